// Modal help window: five pages of five lines, Space for the next page,
// Esc to close. Returns 0 (also when the window was closed meanwhile).
//
// Draws on the active page. Leaves the text style at the 8 x 8 font size 2
// (the callers set size 1 again); help2 leaves the drawing and fill colour
// cyan, help3 the drawing colour black.
#pragma once

int help2();  // options program: paints the window's area cyan on Esc
int help3();  // colour program: puts back the screen under the window
