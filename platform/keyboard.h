// Console keyboard and timing.
//
// Keys come from the display backend (a real window) and from a key script
// (KEYMARCH_KEYS); both feed one queue of bytes. An extended key arrives as a
// 0 byte followed by its PC scan code. Waiting for a key or pausing sleeps
// and brings the window up to date; nothing here spins.
#pragma once

// getch's answer once the window was closed or the key script is used up:
// the program should end at once with status 0, saving nothing.
constexpr int KEY_QUIT = -1;

// Blocking read of one byte (0..255), or KEY_QUIT.
int getch();
// Whether a byte (or KEY_QUIT) is waiting; the byte stays for the next getch.
int kbhit();
// Pauses for the given milliseconds, always in full, as the console's
// delay does: keys typed meanwhile wait in the queue and are read after.
void delay(unsigned milliseconds);
// Pauses like delay, but ends as soon as a key arrives that was not already
// waiting when the pause began: the step of an animation that polls kbhit
// between pauses, so that a key typed during it is answered at once.
void delay_or_key(unsigned milliseconds);
// True once the window was closed or the script is used up.
bool quit_requested();

// PC scan codes of the extended keys the programs and scripts use.
enum : int {
  SCAN_F1 = 59, SCAN_F2 = 60, SCAN_F3 = 61, SCAN_F4 = 62, SCAN_F5 = 63,
  SCAN_F6 = 64, SCAN_F7 = 65, SCAN_F8 = 66, SCAN_F9 = 67, SCAN_F10 = 68,
  SCAN_HOME = 71, SCAN_UP = 72, SCAN_PGUP = 73, SCAN_LEFT = 75,
  SCAN_RIGHT = 77, SCAN_END = 79, SCAN_DOWN = 80, SCAN_PGDN = 81,
  SCAN_INS = 82, SCAN_DEL = 83,
};
