// --help and --version, which every program answers before it opens a
// window, reads a key script or looks for its settings file. The tutor
// never passes either as a run mode, so taking them out of the command line
// changes nothing a caller relies on.
#pragma once

// The version of the tools, set in one place: the CMake project version.
const char* keymarch_version();

// When the command line is exactly `program --help` or `program --version`,
// prints the help or the version line on standard output and returns the
// exit status: 0, or 1 when the output could not be written (a full disk;
// a closed pipe ends the program by SIGPIPE). Otherwise returns -1 and
// prints nothing. The help is help_text (the usage, what the program is
// for, its arguments and keys) followed by what both menus share: the
// environment, the exit statuses and where the manual is.
int answer_help_or_version(int argc, char** argv, const char* program, const char* help_text);
