// The window's size, place and fullscreen state, kept across hand-overs
// and from one start to the next.
//
// A hand-over passes it to the next program in the environment
// (KEYMARCH_WINDOW), as the key script's position travels; every program
// that closes its window also writes it to
// $XDG_STATE_HOME/keymarch/window (~/.local/state/keymarch/window; on
// Windows %LOCALAPPDATA%\Keymarch\window), which the next start reads when
// no hand-over passed one. Both hold one line:
//
//   width=960 height=720 x=160 y=90 fullscreen=no
//
// width and height are the size of the window (not fullscreen) in the
// desktop's units, x and y the place of the top-left corner of its frame
// (the window manager's title bar and borders), which is what a window
// manager places; Wayland gives none, and a window there passes on the
// place it was given. A file that is
// missing, unreadable or damaged in any way counts as none, and a failure to
// write it changes nothing else: the window opens at its default size.
//
// Only the folders below an existing $XDG_STATE_HOME (keymarch), or below an
// existing HOME (.local, .local/state, keymarch), are made, mode 0700. The
// keymarch folder and the file in it are never followed where they are
// symbolic links, and nothing is made or written in a folder of another
// user's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct WindowPlacement {
  int width = 0, height = 0;
  int x = 0, y = 0;
  bool fullscreen = false;
};

// Sizes outside these limits are taken as damage.
constexpr int kMinWindowWidth = 640, kMinWindowHeight = 480;
constexpr int kMaxWindowSide = 32768;

struct WindowSize {
  int width = 0, height = 0;
};

// The size a window opens at on a display whose usable area (the screen
// less panels and docks) is usable_width x usable_height: the largest 4:3
// size that leaves room for a title bar, or the largest whole multiple of
// 640 x 480 that fits when it is nearly as large (at least 7/8 of the
// width), since the page's columns then map onto whole window pixels; never
// under 640 x 480, even where that does not fit.
WindowSize default_window_size(int usable_width, int usable_height);

// The one-line form above, with a newline.
std::string format_window_placement(const WindowPlacement& placement);
// Reads that form; lines starting with '#' and blank lines are skipped.
// nullopt when anything is missing, repeated, unknown or out of range.
std::optional<WindowPlacement> parse_window_placement(std::string_view text);

// The state file's path, or empty when neither XDG_STATE_HOME (an absolute
// path) nor HOME is set (on Windows: LOCALAPPDATA).
std::string window_state_path();

// Where the window should open: the hand-over's placement, else the state
// file's; nullopt for neither. Takes KEYMARCH_WINDOW out of the environment,
// so that it reaches only the program a hand-over starts.
std::optional<WindowPlacement> take_remembered_placement();

// Writes the state file (its folders made as needed, as above) as every
// file of the programs is written (files/write.h): replaced in one
// step, never half; false with one line in *error ("can't write '...':
// reason") when that fails or is refused, leaving any old file whole.
bool save_window_placement(const WindowPlacement& placement, std::string* error);

// The environment variable a hand-over sets.
constexpr const char* kWindowPlacementVariable = "KEYMARCH_WINDOW";

// A hand-over between the two programs leaves the old window on the screen
// until the new one shows its first picture: the old program's connection
// to the display stays open across the start (its descriptor number in
// KEYMARCH_PREVIOUS_WINDOW), and the new program closes it then, which
// takes the old window away. Returns that descriptor, or -1 when none was
// handed on (or it is no socket); takes the variable out of the
// environment.
//
// On Windows the old program lives on instead, until the new one shows:
// what passes is an event it waits for (its handle in the same variable),
// which the new program sets then.
int take_previous_window();
constexpr const char* kPreviousWindowVariable = "KEYMARCH_PREVIOUS_WINDOW";

// The new program's side: the old window may go now (closes the descriptor,
// or sets the event). Nothing for -1.
void release_previous_window(int previous);

// The old program's side, before the start: makes what keeps its window
// (connection: the X connection's descriptor; unused on Windows) pass to
// the next program. Returns what keep_previous_window takes back, or -1
// when the window cannot be handed on.
int hand_on_previous_window(int connection);
// The start failed: the window stays this program's.
void keep_previous_window(int handed_on);
