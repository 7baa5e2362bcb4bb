// Hand preview: the left hand in a panel at the left edge, its mirror image
// at the right edge. '2' erases the two panels drawn last.
//
// Draws on the active page and leaves thin lines. An erase leaves the
// drawing and fill colour cyan. A draw leaves the drawing colour black; the
// fill colour white after adjhanda (its Yes/No labels), clr_hand after
// adjhand; adjhanda's circled letters leave the 8 x 8 font at size 1.
#pragma once

// Options program: fingertip colours (*ptr_flag2 == 'Y'), circled letters
// (*ptr_flag1 == 'Y') and a Yes/No label from *ptr_yes_no; hands at y 135.
int adjhanda(char flag_display, int lin, int clr_hand, int clr_back, int clr_circle1,
             int clr_circle2, int clr_sym, const char* ptr_flag1, const char* ptr_flag2,
             const char* ptr_yes_no);
// Colour program: the hands alone, at y 225.
int adjhand(char flag_display, int lin, int clr_hand, int clr_back);
