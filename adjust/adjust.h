#pragma once

#include <string>

#include "platform/keys/pointer.h"
#include "record/record.h"

// The window's title, also the title of the program's dialogs.
inline constexpr char kSettingsWindowTitle[] = "Keymarch - Settings Menu";

// The options program ("Settings Menu"). Returns the process exit status:
// 0 after the window was closed, 1 when adjust.par is missing or the next
// program could not be started.
int adjust_main(int argc, char** argv);

// The keys a mouse action on the Settings Menu stands for, with the record
// and the selected row as they are when it is read: the Up or Down presses
// to a row clicked, then Y or N when its "Your choice" value was clicked
// (the other value); the key of a function-key cell; Up or Down for the
// wheel. None for any other place or button.
std::string adjust_click_keys(const adjust_rec& rec, int selected_row, const PointerEvent& event);
