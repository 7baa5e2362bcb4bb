// Window placement: its text form and the window's default size. Where the
// state file lies and how a hand-over keeps the old window differ by
// system: window_state_posix.cpp, window_state_windows.cpp.
#include "platform/window/window_state.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Takes only text that is wholly one decimal number (from_chars accepts a leading minus but no
// plus sign or spaces) within [low, high]; on failure *value is left as it was.
bool read_int(std::string_view text, int low, int high, int* value) {
  int parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

}  // namespace

WindowSize default_window_size(int usable_width, int usable_height) {
  // A title bar and the frame below: about 30 pixels at 1x, more on
  // larger (usually denser) screens.
  const int title_room = std::max(32, usable_height / 24);
  // Rounding down to a multiple of 4 makes width * 3 / 4 exact. For example, a usable 1920 x 1040
  // gives title_room 43, then min(1920, 997 * 4 / 3 = 1329) rounded to 1328.
  const int width = std::min(usable_width, (usable_height - title_room) * 4 / 3) / 4 * 4;
  if (width < kMinWindowWidth) return {kMinWindowWidth, kMinWindowHeight};
  const int whole = std::min(width / kMinWindowWidth, (width * 3 / 4) / kMinWindowHeight);
  // The 7/8 test in integers: for 1328, whole is min(2, 996 / 480) = 2, and 2 * 640 * 8 = 10240 >=
  // 1328 * 7 = 9296, so the window opens at 1280 x 960.
  if (whole * kMinWindowWidth * 8 >= width * 7)
    return {whole * kMinWindowWidth, whole * kMinWindowHeight};
  return {width, width * 3 / 4};
}

std::string format_window_placement(const WindowPlacement& placement) {
  char line[160];
  std::snprintf(line, sizeof line, "width=%d height=%d x=%d y=%d fullscreen=%s\n", placement.width,
                placement.height, placement.x, placement.y, placement.fullscreen ? "yes" : "no");
  return line;
}

std::optional<WindowPlacement> parse_window_placement(std::string_view text) {
  WindowPlacement placement;
  bool width = false, height = false, x = false, y = false, fullscreen = false;
  bool placement_line = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // front() is only read once the line is known to hold a character that is not blank.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos || line.front() == '#') continue;
    // A second line holding settings rejects the whole text, even when it repeats the first.
    if (placement_line) return std::nullopt;  // one line only
    placement_line = true;
    while (!line.empty()) {
      const size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const size_t stop = line.find_first_of(" \t\r");
      const std::string_view word = line.substr(0, stop);
      // The rest keeps its leading blanks, which the next pass skips.
      line = stop == std::string_view::npos ? std::string_view() : line.substr(stop);
      const size_t equals = word.find('=');
      if (equals == std::string_view::npos) return std::nullopt;
      const std::string_view key = word.substr(0, equals), value = word.substr(equals + 1);
      bool* seen;
      bool good;
      if (key == "width") {
        seen = &width;
        good = read_int(value, kMinWindowWidth, kMaxWindowSide, &placement.width);
      } else if (key == "height") {
        seen = &height;
        good = read_int(value, kMinWindowHeight, kMaxWindowSide, &placement.height);
      } else if (key == "x") {
        seen = &x;
        good = read_int(value, -kMaxWindowSide, kMaxWindowSide, &placement.x);
      } else if (key == "y") {
        seen = &y;
        good = read_int(value, -kMaxWindowSide, kMaxWindowSide, &placement.y);
      } else if (key == "fullscreen") {
        seen = &fullscreen;
        good = value == "yes" || value == "no";
        placement.fullscreen = value == "yes";
      } else {
        return std::nullopt;
      }
      // A key given twice rejects the text, as does a bad value; any value other than yes or no
      // fails here too.
      if (!good || *seen) return std::nullopt;
      *seen = true;
    }
  }
  // Every key is required, so empty text or text of comments only gives nullopt.
  if (!(width && height && x && y && fullscreen)) return std::nullopt;
  return placement;
}
