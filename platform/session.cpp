// Start-up of the platform: reads the environment, loads and checks the key
// script before anything is shown, opens the chosen display and hands both
// to the keyboard.
#include "platform/session.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "files/names.h"
#include "platform/display.h"
#include "platform/display_headless.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyscript.h"
#include "platform/keys/script_file.h"
#include "platform/window/display_sdl.h"

namespace {

// KEYMARCH_KEYS_POS: a token index from 0 to token_count; nullopt if bad.
std::optional<size_t> parse_position(const char* text, size_t token_count) {
  if (*text == '\0') return std::nullopt;
  size_t value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(*c - '0');
    if (value > token_count) return std::nullopt;
  }
  return value;
}

// The key feed the environment asks for; false with the one line that
// says why in *failure.
bool load_key_feed(bool headless, KeyFeed* feed, std::string* failure) {
  const char* file = std::getenv("KEYMARCH_KEYS");
  if (file == nullptr || *file == '\0') {
    // Headless without a script: an empty script, used up at the first
    // look for a key.
    *feed = headless ? KeyFeed(KeyScript(), 0) : KeyFeed();
    return true;
  }
  std::string text, error;
  if (!read_script_file(file, &text, &error)) {
    *failure = printable(file) + ": cannot read key script: " + error;
    return false;
  }
  KeyScript script;
  ScriptError bad;
  if (!parse_key_script(text, &script, &bad)) {
    *failure = describe_script_error(file, bad);
    return false;
  }
  size_t start = 0;
  if (const char* position = std::getenv("KEYMARCH_KEYS_POS"); position != nullptr) {
    auto parsed = parse_position(position, script.size());
    if (!parsed) {
      *failure = "KEYMARCH_KEYS_POS=" + printable(position) + ": not a token position of " +
                 printable(file) + " (0 to " + std::to_string(script.size()) + ")";
      return false;
    }
    start = *parsed;
  }
  *feed = KeyFeed(std::move(script), start);
  return true;
}

bool headless_requested() {
  const char* video = std::getenv("KEYMARCH_VIDEO");
  return video != nullptr && strcasecmp(video, "headless") == 0;
}

// platform_open, with the line that says why it failed in *failure.
int open_session(const char* program, const char* window_title, const WindowIcon& icon,
                 std::string* failure) {
  const char* video = std::getenv("KEYMARCH_VIDEO");
  const bool headless = headless_requested();
  if (!headless && video != nullptr && *video != '\0' && strcasecmp(video, "window") != 0) {
    *failure = "KEYMARCH_VIDEO=" + printable(video) + ": unknown display; use headless, or window";
    return 2;
  }
  KeyFeed feed;
  if (!load_key_feed(headless, &feed, failure)) return 2;

  std::unique_ptr<Display> display;
  if (headless) {
    // No window of this program's will replace one a hand-over left.
    release_previous_window(take_previous_window());
    display = open_headless_display(false);
  } else {
    std::string error;
    display = open_sdl_display(program, window_title, icon, take_remembered_placement(), &error);
    if (display == nullptr) {
      *failure = std::string(program) + ": cannot open a window: " + printable(error) +
                 " (set KEYMARCH_VIDEO=headless to run without one)";
      return 2;
    }
  }
  attach_display(std::move(display), std::move(feed), program);
  return 0;
}

}  // namespace

int platform_open(const char* program, const char* window_title, const WindowIcon& icon,
                  std::string* failure) {
  std::string line;
  const int status = open_session(program, window_title, icon, &line);
  if (status != 0) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (failure != nullptr) *failure = line;
  }
  return status;
}

bool platform_open_test(const char* script_text, std::string* error) {
  KeyScript script;
  ScriptError bad;
  if (!parse_key_script(script_text, &script, &bad)) {
    if (error != nullptr) *error = describe_script_error("script", bad);
    return false;
  }
  attach_display(open_headless_display(true), KeyFeed(std::move(script), 0));
  return true;
}

void platform_close() {
  detach_display();
}

bool show_error_dialog(const char* title, const std::string& text) {
  if (display_attached()) {
    DialogQuestion question;
    question.title = title;
    question.text = text;
    question.buttons = {"OK"};
    question.error = true;
    return ask_in_dialog(question) >= 0;
  }
  if (headless_requested()) return false;
  std::string error;
  return show_error_dialog_without_window(title, text, &error);
}
