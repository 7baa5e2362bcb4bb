// Modal help window: five pages of five lines, Space for the next page,
// Esc to close. Returns 0 (also when the window was closed meanwhile).
#pragma once

int help2();  // options program: paints the window's area cyan on Esc
int help3();  // colour program: puts back the screen under the window
