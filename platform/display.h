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
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/keys/pointer.h"
#include "platform/window/window_state.h"

// A window's icon: size x size pixels, 0xAARRGGBB, rows top down.
struct WindowIcon {
  int size = 0;
  const uint32_t* argb = nullptr;
};

// A question in a dialog of the desktop's, over the window: a title, a
// text and buttons left to right. Enter chooses enter_button; Esc and the
// dialog's own close button choose escape_button.
struct DialogQuestion {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
  int enter_button = 0;
  int escape_button = 0;
  bool error = false;  // an error's icon rather than a warning's
};

// A mouse action of one pump(), with the number of bytes typed in that
// pump before it, so the two keep their order in the key queue.
struct PumpedPointer {
  size_t after_bytes = 0;
  PointerEvent event;
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows a page: kScreenWidth * kScreenHeight colour numbers, low 4 bits
  // used. Outside rows `written` it equals the page presented last (the
  // first present is always of every row).
  virtual void present(const uint8_t* pixels, PageRows written) = 0;
  // Waits for window events for at most timeout_ms (-1: until one comes,
  // though a backend may return sooner with none; 0: only take what is
  // there) and appends the bytes of typed keys to *typed. Returns false once
  // the window was closed.
  virtual bool pump(long long timeout_ms, std::string* typed) = 0;
  // Milliseconds on this backend's clock.
  virtual long long now_ms() = 0;
  // The mouse actions of the last pump(), taken once.
  virtual std::vector<PumpedPointer> take_pointer_events() { return {}; }
  // Where the window is and how large, to remember; nullopt without one.
  virtual std::optional<WindowPlacement> placement() { return std::nullopt; }
  // Leaves the window to the program a hand-over starts, which takes it
  // away once its own is shown (window_state.h); false when this display
  // cannot, and must be closed before the start.
  virtual bool hand_on_window() { return false; }
  // Takes the window back after a start that failed.
  virtual void keep_window() {}
  // After pump() returned false: true when the user asked the window to
  // close (its close button, Alt+F4, the window manager), which the program
  // may answer with a question and take back with keep_open(); false for an
  // end it must obey (a signal, a lost display).
  virtual bool close_was_asked() { return false; }
  virtual void keep_open() {}
  // Asks in a modal dialog; the index of the button chosen, or -1 when this
  // display shows no dialogs (headless: it answers at once) or none could
  // be shown.
  virtual int ask(const DialogQuestion&) { return -1; }
};

// The backends: display_sdl.h (a window) and display_headless.h (none).
