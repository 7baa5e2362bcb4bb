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

// The key feed the environment asks for; false after one line on stderr.
bool load_key_feed(bool headless, KeyFeed* feed) {
  const char* file = std::getenv("KEYMARCH_KEYS");
  if (file == nullptr || *file == '\0') {
    // Headless without a script: an empty script, used up at the first
    // look for a key.
    *feed = headless ? KeyFeed(KeyScript(), 0) : KeyFeed();
    return true;
  }
  std::string text, error;
  if (!read_script_file(file, &text, &error)) {
    std::fprintf(stderr, "%s: cannot read key script: %s\n", printable(file).c_str(),
                 error.c_str());
    return false;
  }
  KeyScript script;
  ScriptError bad;
  if (!parse_key_script(text, &script, &bad)) {
    std::fprintf(stderr, "%s\n", describe_script_error(file, bad).c_str());
    return false;
  }
  size_t start = 0;
  if (const char* position = std::getenv("KEYMARCH_KEYS_POS"); position != nullptr) {
    auto parsed = parse_position(position, script.size());
    if (!parsed) {
      std::fprintf(stderr, "KEYMARCH_KEYS_POS=%s: not a token position of %s (0 to %zu)\n",
                   printable(position).c_str(), printable(file).c_str(), script.size());
      return false;
    }
    start = *parsed;
  }
  *feed = KeyFeed(std::move(script), start);
  return true;
}

}  // namespace

int platform_open(const char* program, const char* window_title, const WindowIcon& icon) {
  const char* video = std::getenv("KEYMARCH_VIDEO");
  bool headless = video != nullptr && strcasecmp(video, "headless") == 0;
  if (!headless && video != nullptr && *video != '\0' && strcasecmp(video, "window") != 0) {
    std::fprintf(stderr, "KEYMARCH_VIDEO=%s: unknown display; use headless, or window\n",
                 printable(video).c_str());
    return 2;
  }
  KeyFeed feed;
  if (!load_key_feed(headless, &feed)) return 2;

  std::unique_ptr<Display> display;
  if (headless) {
    // No window of this program's will replace one a hand-over left.
    release_previous_window(take_previous_window());
    display = open_headless_display(false);
  } else {
    std::string error;
    display = open_sdl_display(program, window_title, icon, take_remembered_placement(), &error);
    if (display == nullptr) {
      std::fprintf(stderr,
                   "%s: cannot open a window: %s (set KEYMARCH_VIDEO=headless to run without "
                   "one)\n",
                   program, printable(error).c_str());
      return 2;
    }
  }
  attach_display(std::move(display), std::move(feed));
  return 0;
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
