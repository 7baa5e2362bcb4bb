// Start-up arguments and the hand-over to the next program.
//
// Both programs take: 1 the run mode (first character used), 2 the user
// name, 3..6 four menu codes. A function key that leaves starts the next
// program in place of the running one with " " as argument 0, then the
// arguments of its table, cut at the first empty one.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  char prog_id = 0;         // run mode: 'M', 'S' or anything else
  char user_name[15] = {};  // at most 14 characters
  char menu1[3] = {}, menu2[3] = {}, menu3[3] = {}, menu4[3] = {};
};

// adjust reads the menu codes only when the mode is not 'M'.
CommandLine read_adjust_args(int argc, char** argv);
// huepad always reads them.
CommandLine read_huepad_args(int argc, char** argv);

struct Handover {
  const char* program = nullptr;  // "adjust.exe", "huepad.exe", "menu.exe", "screen.exe"
  std::vector<std::string> argv;  // complete list, argv[0] == " "
};

// The hand-over of adjust's F3..F6 (scan codes 61..64).
Handover adjust_handover(const CommandLine& cmd, int scan_code);
// The hand-over of huepad's F3..F5 (scan codes 61..63).
Handover huepad_handover(const CommandLine& cmd, int scan_code);

// Checks, before the screen is closed, that the hand-over's program can be
// started. When it cannot, one line on standard error names it and the
// reason after prefix, the notice "Can't start 'NAME'" stands above the
// function-key bar until the next key, and false is returned: the program
// goes on, so the user can still save. Draws only then, on the active page,
// and leaves what show_notice leaves (kit/notice.h): the drawing colour
// black, the fill colour light red, the 8 x 8 font at size 1. When the
// program can be started nothing is drawn and the drawing state is as it
// was.
bool check_handover(const char* prefix, const Handover& handover);

// Starts the hand-over's program in place of this one. Returns only on
// failure, with the errno value, after one line on standard error naming
// the program and the reason; prefix is the running program's name for
// that line.
int start_handover(const char* prefix, const Handover& handover);
