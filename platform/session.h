// Start-up of the platform: which display backend shows the pages and where
// the keys come from.
//
//   KEYMARCH_VIDEO=headless  no window; without a key script the program
//                            ends at its first wait for a key.
//   KEYMARCH_KEYS=FILE       keys, pauses and snapshots from a key script;
//   KEYMARCH_KEYS_POS=N      set by a hand-over: the next program goes on
//                            with token N of the same script.
#pragma once

#include <string>

#include "platform/display.h"

// Opens the display and the key script named by the environment. Returns 0,
// or 2 after one line on standard error (no window, unreadable or bad key
// script), which *failure then holds too when given; no graphics have
// started then. A window takes the title and the icon and opens where the
// last one was (window_state.h). `program` starts the window's error lines,
// as it starts the program's own.
int platform_open(const char* program, const char* window_title, const WindowIcon& icon = {},
                  std::string* failure = nullptr);

// For in-process tests: headless, keys from script_text (same language as a
// key script file), and a virtual clock, so pauses and wait: tokens take no
// real time. Returns false with a message in *error on a bad script.
bool platform_open_test(const char* script_text, std::string* error = nullptr);

// Closes the display; safe to call twice.
void platform_close();

// Shows text in an error dialog of the desktop's, titled `title`: over the
// window while one is open, else on its own where a display can be reached
// (a start that failed). False when none was shown: a headless session
// (KEYMARCH_VIDEO=headless, or the tests'), no display, no SDL.
bool show_error_dialog(const char* title, const std::string& text);
