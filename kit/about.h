// The options of both menus, which every program answers before it opens a
// window, reads a key script or looks for its settings file. Only argument
// 1 can be an option: the tutor passes a run mode there, always a letter,
// so an argument 1 that starts with '-' was never one it relies on; a
// learner's name (argument 2) may start with '-' all the same.
#pragma once

// The version of the tools, set in one place: the CMake project version.
const char* keymarch_version();

// What the menus do when argument 1 is an option:
//   -h, --help      print the help on standard output (what follows is
//                   ignored, as adjpar ignores it);
//   --version       print the version line (alone);
//   --error-dialog TEXT
//                   show TEXT in an error dialog titled window_title where a
//                   display can be reached, for keymarch-open's own errors;
//                   status 0 when shown, 1 when not;
//   any other argument 1 starting with '-' is a usage error: one line
//   naming it and the usage on standard error, status 2.
// Returns the exit status, or -1 when argument 1 is no option (the run mode
// of a real start); nothing is printed then. The help is help_text (the
// usage up to its first blank line, what the program is for, its arguments
// and keys) followed by what both menus share: the environment, the exit
// statuses and where the manual is. Output that cannot be written gives
// status 1 (a full disk; a closed pipe ends the program by SIGPIPE).
int answer_options(int argc, char** argv, const char* program, const char* help_text,
                   const char* window_title);
