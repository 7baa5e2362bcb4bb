// The start of both programs, up to the point where each builds its own
// screen: graphics on, the screen cyan, and the stop when there is no
// settings file to edit.
#pragma once

#include <string>

// Starts graphics with the built-in driver and stroked font: VGA 640 x 350,
// 16 colours, two pages, page 0 active and shown, the default drawing state.
void start_graphics();

// Paints the whole active page in the screen colour. Leaves the drawing and
// fill colour cyan.
void fill_screen();

// The stop when "adjust.par" can't be opened: the message in black on the
// cyan screen (the 8 x 8 font at size 1), one key, graphics closed. Returns
// the exit status, 1. In desktop mode (kit/desktop.h) the reason is shown
// in an error dialog titled window_title over the message as well, and its
// OK takes the key's place.
int stop_without_param_file(const char* window_title, const std::string& reason);
