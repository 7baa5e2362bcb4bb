// Sand-clock preview at the left edge, beside the selected row. '2' erases
// the preview of the last draw; any other flag_display draws at lin; the
// character 'N' at ptr_yes_no crosses the clock out.
//
// Draws on the active page. Leaves thin lines and the text style untouched;
// the drawing and fill colour are cyan after an erase, clr_sand after a
// draw (the drawing colour black when the clock is crossed out).
#pragma once

int adjclock(char flag_display, int lin, int clr_sand, int clr_glass, int clr_base, int clr_back,
             const char* ptr_yes_no);
