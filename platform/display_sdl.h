// The window backend: the pages in an SDL window, scaled, with the window's
// keys. SDL is loaded when the first window opens, so a headless run never
// maps it.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

// A window titled `title`; nullptr with SDL's reason in *error when none
// can be opened.
std::unique_ptr<Display> open_sdl_display(const char* title, std::string* error);
