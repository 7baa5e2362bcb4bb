// The mouse in the window, as the programs see it: a press of a button or
// a turn of the wheel at a place of the 640 x 350 page. The programs know
// no mouse of their own; each turns a pointer event into the keys a user
// would press for it, which join the key queue where the event stood.
#pragma once

#include <functional>
#include <string>

struct PointerEvent {
  enum class Kind { kPress, kWheel };
  enum Button { kLeft = 1, kMiddle = 2, kRight = 3 };
  Kind kind = Kind::kPress;
  int button = kLeft;  // kPress
  int wheel = 0;       // kWheel: notches, positive away from the user
  int x = 0, y = 0;    // page pixels, 0..639 and 0..349
};

// The bytes of the keys a pointer event stands for (a 0 byte and a scan
// code for an extended key), or none. Asked when the event is the next
// input, so that it sees the screen as every key before it left it.
using PointerKeys = std::function<std::string(const PointerEvent&)>;
