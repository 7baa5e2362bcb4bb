// Mouse actions and the keys they stand for, for the tests of the click
// tables: a press or a wheel turn at a page point, the arrow presses, and a
// case of a table with its name.
#pragma once

#include <ostream>
#include <string>

#include "platform/keys/pointer.h"

namespace testsupport {

inline const std::string kDownKey("\0P", 2), kUpKey("\0H", 2);

// keys n times over.
inline std::string times(int n, const std::string& keys) {
  std::string all;
  for (int i = 0; i < n; ++i) all += keys;
  return all;
}

inline PointerEvent press(int x, int y, int button = PointerEvent::kLeft) {
  PointerEvent event;
  event.kind = PointerEvent::Kind::kPress;
  event.button = button;
  event.x = x, event.y = y;
  return event;
}

inline PointerEvent wheel(int notches) {
  PointerEvent event;
  event.kind = PointerEvent::Kind::kWheel;
  event.wheel = notches;
  event.x = 320, event.y = 175;
  return event;
}

// A click on a screen with row `selected_row` selected, and the keys it
// stands for.
struct ClickCase {
  const char* name;
  int selected_row;
  PointerEvent event;
  std::string keys;
};

inline void PrintTo(const ClickCase& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace testsupport
