#pragma once

// Keyboard key preview beside "Display keystroke" (option '1') and
// "Blinking for keys" (option '2'). With *ptr_yes_no == 'Y' it animates
// until a key is waiting and returns without reading it. Draws on the active
// page and leaves the 8 x 8 font at size 1; an erase leaves the drawing and
// fill colour cyan.
int adjblink(char flag_display, char option, const char* ptr_yes_no, int lin, int clr_key,
             int clr_side, int clr_sym, int clr_back);
