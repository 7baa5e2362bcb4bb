#pragma once

// Keyboard finger-zone preview: a key in the zone's colour with the finger's
// legend, left of the list (flag_side 'L') or right of it. Draws on the
// active page and leaves the drawing colour clr_sym and the 8 x 8 font at
// size 1; an erase leaves the drawing and fill colour cyan.
int adjkey(char flag_display, char flag_side, int menu_line, int lin, int clr_key, int clr_side,
           int clr_sym, int clr_back);
