#pragma once

#include <string>

#include "platform/keys/pointer.h"

// The window's title, also the title of the program's dialogs.
inline constexpr char kPaintbrushWindowTitle[] = "Keymarch - Paintbrush Menu";

// The colour program ("Paintbrush Menu"). Returns the process exit status as
// adjust_main does.
int huepad_main(int argc, char** argv);

// The keys a mouse action on the Paintbrush Menu stands for, with the
// selected row as it is when it is read: the Up or Down presses to a row
// clicked, the code of a palette colour clicked, the key of a function-key
// cell, Up or Down for the wheel. None for any other place or button.
std::string huepad_click_keys(int selected_row, const PointerEvent& event);
