// Hand preview: the left hand in a panel at the left edge, its mirror image
// at the right edge. '2' erases the two panels drawn last.
#pragma once

// Options program: fingertip colours (*ptr_flag2 == 'Y'), circled letters
// (*ptr_flag1 == 'Y') and a Yes/No label from *ptr_yes_no; hands at y 135.
int adjhanda(char flag_display, int lin, int clr_hand, int clr_back, int clr_circle1,
             int clr_circle2, int clr_sym, const char* ptr_flag1, const char* ptr_flag2,
             const char* ptr_yes_no);
// Colour program: the hands alone, at y 225.
int adjhand(char flag_display, int lin, int clr_hand, int clr_back);
