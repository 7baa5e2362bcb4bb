// Display backends: where the shown page goes and where window keys and the
// passing of time come from.
//
// The keyboard (keyboard.cpp) owns the one Display in use: it presents the
// shown page whenever the program waits for a key or pauses, and sleeps in
// pump() until the next window event or the end of the wait. The session
// (session.cpp) picks the backend and hands it over with attach_display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyscript.h"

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

// A window titled `title`; nullptr with SDL's reason in *error when none
// can be opened.
std::unique_ptr<Display> open_sdl_display(const char* title, std::string* error);
// No window. With virtual_clock, pump() advances a clock of its own at once
// instead of sleeping (for in-process tests).
std::unique_ptr<Display> open_headless_display(bool virtual_clock);

// The 16 standard colours as 0xRRGGBB, by colour number.
extern const uint32_t kPaletteRgb[16];

// Hands the keyboard a new display and key feed, dropping all input state
// (queued keys, a quit). Installs the page-switch hook.
void attach_display(std::unique_ptr<Display> display, KeyFeed feed);
// Closes the display; the keyboard then answers KEY_QUIT.
void detach_display();
// Where a program started now should go on in the key script, or -1 when
// no script is being played.
long script_resume_position();
