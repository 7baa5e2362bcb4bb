// Display backends: where the shown page goes and where window keys and the
// passing of time come from.
//
// The keyboard (keyboard.h) owns the one Display in use: it presents the
// shown page whenever the program waits for a key or pauses, and sleeps in
// pump() until the next window event or the end of the wait. The session
// (session.cpp) picks the backend and hands it over with attach_display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Display {
 public:
  virtual ~Display() = default;
  // Shows a page: kScreenWidth * kScreenHeight colour numbers, low 4 bits used.
  virtual void present(const uint8_t* pixels) = 0;
  // Waits for window events for at most timeout_ms (-1: until one comes, 0:
  // only take what is there) and appends the bytes of typed keys to *typed.
  // Returns false once the window was closed.
  virtual bool pump(long long timeout_ms, std::string* typed) = 0;
  // Milliseconds on this backend's clock.
  virtual long long now_ms() = 0;
};

// The backends: display_sdl.h (a window) and display_headless.h (none).
