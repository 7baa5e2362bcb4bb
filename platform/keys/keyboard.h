// Console keyboard and timing.
//
// Keys come from the display backend (a real window) and from a key script
// (KEYMARCH_KEYS); both feed one queue of bytes. An extended key arrives as a
// 0 byte followed by its PC scan code. Waiting for a key or pausing sleeps
// and brings the window up to date; nothing here spins.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/keys/pointer.h"
#include "platform/window/window_state.h"

class Display;
class KeyFeed;
struct DialogQuestion;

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
// Takes the window's events that have come, without waiting and without
// playing the key script: keys typed join the queue, and the window redraws
// itself when asked. False once the window was closed. For work that holds
// the program up outside a pause (a save waiting for another program's
// lock), so the window stays responsive and can be closed meanwhile.
bool tend_window();

// True when the input ended because the user asked the window to close
// (not a used-up key script, a signal or a lost display): a program with
// unsaved changes may then ask before it ends.
bool close_was_asked();
// Takes such a close back: the window stays and getch reads keys again.
void keep_window_open();
// Asks in a dialog of the desktop's over the window, after showing the
// shown page as it is; the index of the button chosen, or -1 without one
// (headless, or no dialog could be shown).
int ask_in_dialog(const DialogQuestion& question);

// The platform's side: the session hands the keyboard its display and key
// feed, and tests look at the clock and the pauses.
//
// Hands the keyboard a new display and key feed, dropping all input state
// (queued keys, a quit). Installs the page-switch hook. `program` starts the
// keyboard's lines on standard error.
void attach_display(std::unique_ptr<Display> display, KeyFeed feed,
                    const char* program = "keymarch");
// Closes the display; the keyboard then answers KEY_QUIT.
void detach_display();
// Whether a display is attached.
bool display_attached();
// Where a program started now should go on in the key script, or -1 when
// no script is being played.
long script_resume_position();
// Milliseconds on the display's clock (virtual in tests); 0 without one.
long long platform_now_ms();
// For tests: called at the start of every pause with its length, so a test
// can look at the picture the pause holds (a pressed key, an animation phase).
void set_pause_observer(std::function<void(unsigned milliseconds)> observer);
// The window's placement now, or nullopt without a window.
std::optional<WindowPlacement> window_placement();
// Writes the window's placement to the state file; a failure (or refusal)
// changes nothing else, and its first one in this run is told in one line
// on standard error.
void remember_window_placement();
// The display's hand_on_window and keep_window; false without a display.
bool hand_on_window();
void keep_window();

// How the window's mouse actions become keys from now on (none: they are
// dropped); returns the way before, for a part that holds the screen for a
// while (the help window) to put back.
PointerKeys set_pointer_keys(PointerKeys keys);

// The mouse turned into keys by `keys` while the scope lasts.
class PointerKeysScope {
 public:
  explicit PointerKeysScope(PointerKeys keys) : previous_(set_pointer_keys(std::move(keys))) {}
  ~PointerKeysScope() { set_pointer_keys(std::move(previous_)); }
  PointerKeysScope(const PointerKeysScope&) = delete;
  PointerKeysScope& operator=(const PointerKeysScope&) = delete;

 private:
  PointerKeys previous_;
};

// PC scan codes of the extended keys the programs and scripts use.
enum : int {
  SCAN_F1 = 59,
  SCAN_F2 = 60,
  SCAN_F3 = 61,
  SCAN_F4 = 62,
  SCAN_F5 = 63,
  SCAN_F6 = 64,
  SCAN_F7 = 65,
  SCAN_F8 = 66,
  SCAN_F9 = 67,
  SCAN_F10 = 68,
  SCAN_HOME = 71,
  SCAN_UP = 72,
  SCAN_PGUP = 73,
  SCAN_LEFT = 75,
  SCAN_RIGHT = 77,
  SCAN_END = 79,
  SCAN_DOWN = 80,
  SCAN_PGDN = 81,
  SCAN_INS = 82,
  SCAN_DEL = 83,
  SCAN_TAB = 15,  // typed as byte 9; only Shift+Tab is extended
};

// Codes of the keys held with Shift, Ctrl or Alt, as the PC's BIOS numbers
// them; 0 where the console has none.
enum class KeyModifier { kShift, kCtrl, kAlt };

// The extended code of the key with scan code `scan` (F1..F10, Tab and the
// editing keys above) held with the modifier: F1..F10 with Shift 84..93, with
// Ctrl 94..103, with Alt 104..113; Shift+Tab 15; Ctrl with Left 115, Right
// 116, End 117, PgDn 118, Home 119, PgUp 132.
constexpr int modified_scan_code(int scan, KeyModifier modifier) {
  if (scan >= SCAN_F1 && scan <= SCAN_F10) {
    const int first = modifier == KeyModifier::kShift  ? 84
                      : modifier == KeyModifier::kCtrl ? 94
                                                       : 104;
    return first + scan - SCAN_F1;
  }
  if (modifier == KeyModifier::kShift) return scan == SCAN_TAB ? SCAN_TAB : 0;
  if (modifier != KeyModifier::kCtrl) return 0;
  switch (scan) {
    case SCAN_LEFT: return 115;
    case SCAN_RIGHT: return 116;
    case SCAN_END: return 117;
    case SCAN_PGDN: return 118;
    case SCAN_HOME: return 119;
    case SCAN_PGUP: return 132;
    default: return 0;
  }
}

// The extended code of Alt with a key that types `character`: a letter
// 'a'..'z' gives its key's scan code (Alt+A is 30), a digit '1'..'9', '0'
// gives 120..129; 0 for anything else.
constexpr int alt_scan_code(char character) {
  // Scan codes of the letter keys a..z.
  constexpr unsigned char kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (character >= 'a' && character <= 'z') return kLetters[character - 'a'];
  if (character >= '1' && character <= '9') return 120 + character - '1';
  if (character == '0') return 129;
  return 0;
}
