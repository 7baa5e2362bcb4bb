// The window backend: the pages in an SDL window, scaled, with the window's
// keys. SDL is loaded when the first window opens, so a headless run never
// maps it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"

// A window titled `title` with the icon (none when icon.size is 0), where
// `remembered` places it or else at its default size in the middle of the
// screen; nullptr with SDL's reason in *error when none can be opened.
// `program` starts the line that ends the program when the display is lost.
std::unique_ptr<Display> open_sdl_display(const char* program, const char* title,
                                          const WindowIcon& icon,
                                          const std::optional<WindowPlacement>& remembered,
                                          std::string* error);

// An error in a dialog of the desktop's when no window is open (a start that
// failed): false with the reason in *error when none can be shown (no
// display, no SDL).
bool show_error_dialog_without_window(const char* title, const std::string& text,
                                      std::string* error);
