/*
 * Makes a keysym stay typeable by a key of its own on an X display. If no key types it yet, the
 * first key code above the lowest whose row holds only NoSymbol gets it, both unshifted and
 * shifted. The result is false for an unknown name, a display that does not open, or no free code.
 */
#include "tests/platform/x11_keymap.h"

#include <X11/Xlib.h>

bool give_keysym_a_key(const std::string& display_name, const char* keysym_name) {
  const KeySym keysym = XStringToKeysym(keysym_name);
  if (keysym == NoSymbol) return false;
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return false;
  // A keysym some key already types needs no change, and its true result skips the scan below.
  bool done = XKeysymToKeycode(display, keysym) != 0;
  int first = 0, last = 0, per_code = 0;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map =
      done ? nullptr
           : XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_code);
  // The lowest code is left alone: xdotool takes it for its own short-lived
  // mappings.
  for (int code = first + 1; map != nullptr && !done && code <= last; ++code) {
    // Each code owns per_code entries, so with first 8 and per_code 7, code 9's row starts at
    // entry 7.
    const KeySym* syms = map + (code - first) * per_code;
    bool unused = true;
    for (int i = 0; i < per_code; ++i) unused = unused && syms[i] == NoSymbol;
    if (!unused) continue;
    KeySym both[2] = {keysym, keysym};  // unshifted and shifted
    XChangeKeyboardMapping(display, code, 2, both, 1);
    // Waits until the server has applied the new mapping before the display is closed.
    XSync(display, False);
    done = true;
  }
  if (map != nullptr) XFree(map);
  XCloseDisplay(display);
  return done;
}
