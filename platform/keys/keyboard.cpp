// Keyboard and timing over the display in use and the key feed.
//
// Every byte, typed in the window or played from a key script, goes through
// the KeyFeed's queue. getch and kbhit first bring the script up to date
// (starting waits, writing due snapshots), then look at the queue; when the
// program has to wait, the shown page is presented and the display sleeps in
// pump() until a window event or the end of a script wait. A pause sleeps the
// same way for its whole length; only an animation's step (delay_or_key)
// ends early when the feed counts a new arrival.
#include "platform/keys/keyboard.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "platform/display.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/snapshot.h"
#include "platform/keys/keyscript.h"

namespace {

struct Input {
  std::unique_ptr<Display> display;
  KeyFeed feed;
  bool quit = false;
  std::function<void(unsigned)> pause_observer;
  PointerKeys pointer_keys;
  bool extended_half_read = false;  // getch gave the zero byte of an extended key last
  int presented_page = -1;          // the page the display showed last, -1 before the first
  std::string program;              // starts the lines on standard error
  bool placement_failure_told = false;
};

Input& input() {
  static Input state;
  return state;
}

// Hands the display the shown page with the rows drawn since its last
// present; after a switch of pages every row may differ.
void present_shown_page() {
  Input& in = input();
  if (!in.display) return;
  const int page = getvisualpage();
  PageRows written = graph_take_written_rows(page);
  if (page != in.presented_page) written = kAllPageRows;
  in.presented_page = page;
  in.display->present(graph_page_pixels(page), written);
}

// Takes the window's events that are there, or waits up to timeout_ms for
// one; a closed window ends the input.
void pump(long long timeout_ms) {
  Input& in = input();
  std::string typed;
  if (!in.display->pump(timeout_ms, &typed)) in.quit = true;
  size_t queued = 0;
  for (const PumpedPointer& pointer : in.display->take_pointer_events()) {
    const size_t before = std::min(pointer.after_bytes, typed.size());
    if (before > queued)
      in.feed.type_window_keys(std::string_view(typed).substr(queued, before - queued));
    queued = std::max(queued, before);
    in.feed.point(pointer.event);
  }
  in.feed.type_window_keys(std::string_view(typed).substr(queued));
}

// Turns the mouse actions at the front of the queue into the keys they
// stand for, now that the program looks for its next key and the screen is
// as the keys before them left it. One that stands for none is dropped.
void read_pointers() {
  Input& in = input();
  while (const PointerEvent* pointer = in.feed.front_pointer())
    in.feed.replace_front_pointer(in.pointer_keys ? in.pointer_keys(*pointer) : std::string());
}

// Script work due when the program asks for a key: starts waits, types
// keys, writes snapshots of the shown page.
void advance_looking() {
  Input& in = input();
  while (auto path = in.feed.advance(in.display->now_ms(), true)) {
    std::string error;
    if (!write_png_snapshot(path->c_str(), graph_page_pixels(getvisualpage()), &error))
      std::fprintf(stderr, "snapshot: %s\n", error.c_str());
  }
  if (in.feed.used_up()) in.quit = true;
}

// Sleep time until the script's wait under way ends; -1 when none is.
long long until_wait_end_ms() {
  Input& in = input();
  long long end = in.feed.wait_end_ms();
  if (end < 0) return -1;
  long long left = end - in.display->now_ms();
  return left > 0 ? left : 0;
}

}  // namespace

void attach_display(std::unique_ptr<Display> display, KeyFeed feed, const char* program) {
  Input& in = input();
  in.display = std::move(display);
  in.feed = std::move(feed);
  in.program = program;
  in.placement_failure_told = false;
  in.quit = false;
  in.extended_half_read = false;
  in.presented_page = -1;
  set_visual_page_hook(present_shown_page);
}

void detach_display() {
  Input& in = input();
  set_visual_page_hook(nullptr);
  // The window's last place is remembered for the next start.
  remember_window_placement();
  in.display.reset();
  in.quit = true;
}

bool display_attached() {
  return input().display != nullptr;
}

std::optional<WindowPlacement> window_placement() {
  Input& in = input();
  if (!in.display) return std::nullopt;
  return in.display->placement();
}

void remember_window_placement() {
  if (std::optional<WindowPlacement> placement = window_placement()) {
    std::string error;
    // Said once: a hand-over that fails to start remembers again at the close.
    Input& in = input();
    if (!save_window_placement(*placement, &error) && !in.placement_failure_told) {
      std::fprintf(stderr, "%s: not remembering the window's place: %s\n", in.program.c_str(),
                   error.c_str());
      in.placement_failure_told = true;
    }
  }
}

bool hand_on_window() {
  Input& in = input();
  return in.display && in.display->hand_on_window();
}

void keep_window() {
  Input& in = input();
  if (in.display) in.display->keep_window();
}

PointerKeys set_pointer_keys(PointerKeys keys) {
  return std::exchange(input().pointer_keys, std::move(keys));
}

long script_resume_position() {
  Input& in = input();
  if (!in.feed.scripted()) return -1;
  return static_cast<long>(in.feed.resume_position());
}

void set_pause_observer(std::function<void(unsigned milliseconds)> observer) {
  input().pause_observer = std::move(observer);
}

long long platform_now_ms() {
  Input& in = input();
  if (in.display) return in.display->now_ms();
  return 0;
}

bool quit_requested() {
  return input().quit;
}

bool close_was_asked() {
  Input& in = input();
  return in.quit && in.display && !in.feed.used_up() && in.display->close_was_asked();
}

void keep_window_open() {
  Input& in = input();
  if (!in.display) return;
  in.display->keep_open();
  in.quit = false;
}

int ask_in_dialog(const DialogQuestion& question) {
  Input& in = input();
  if (!in.display) return -1;
  present_shown_page();
  return in.display->ask(question);
}

bool tend_window() {
  Input& in = input();
  if (!in.display) return true;
  if (!in.quit) pump(0);
  return !in.quit;
}

int kbhit() {
  Input& in = input();
  if (in.quit || !in.display) return 1;
  pump(0);
  if (in.quit) return 1;
  advance_looking();
  if (in.quit) return 1;
  read_pointers();
  present_shown_page();
  return !in.feed.empty();
}

int getch() {
  Input& in = input();
  if (!in.display) in.quit = true;
  bool presented = false;
  // The window is asked for its events once a read: not again right after
  // a wait that brought them, nor for the scan code of an extended key
  // whose zero byte was just read, which arrived with it.
  bool pumped = in.extended_half_read && !in.feed.empty();
  while (!in.quit) {
    if (!pumped) pump(0);
    if (in.quit) break;
    advance_looking();
    read_pointers();
    if (!in.feed.empty()) {
      uint8_t byte = in.feed.front();
      in.feed.pop();
      in.extended_half_read = byte == 0 && !in.extended_half_read;
      return byte;
    }
    if (in.quit) break;
    if (!presented) {
      present_shown_page();
      presented = true;
    }
    pump(until_wait_end_ms());
    pumped = true;
  }
  return KEY_QUIT;
}

namespace {

// A pause of the given length; with ends_on_key it ends early when the feed
// counts a new arrival.
void pause(unsigned milliseconds, bool ends_on_key) {
  Input& in = input();
  if (in.quit || !in.display) return;
  if (in.pause_observer) in.pause_observer(milliseconds);
  present_shown_page();
  unsigned long long arrivals = in.feed.arrivals();
  long long end_ms = in.display->now_ms() + milliseconds;
  while (!in.quit) {
    in.feed.advance(in.display->now_ms(), false);
    if (ends_on_key && in.feed.arrivals() != arrivals) return;
    long long left_ms = end_ms - in.display->now_ms();
    if (left_ms <= 0) return;
    long long wait_ms = until_wait_end_ms();
    pump(wait_ms >= 0 && wait_ms < left_ms ? wait_ms : left_ms);
  }
}

}  // namespace

void delay(unsigned milliseconds) {
  pause(milliseconds, false);
}

void delay_or_key(unsigned milliseconds) {
  pause(milliseconds, true);
}
