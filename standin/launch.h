// What the stand-in asks of the system: its own file's name, whether a
// person types at it, and starting the chosen program in its place
// (launch_posix.cpp, launch_windows.cpp).
#pragma once

#include <string>

#include "standin/standin.h"

// The name this copy is installed under. Hand-overs pass " " as argument 0,
// so the name comes from the executable itself; argument 0 is the fallback.
std::string own_program_name(const char* argv0);

// Whether standard input is a terminal (a console on Windows).
bool input_is_terminal();

// Starts the chosen program from the current folder in place of this one:
// exec on POSIX; on Windows a start with the arguments quoted by the
// command-line rules, after which the stand-in ends with its status.
// Returns only on failure, after one line on standard error.
void start_choice(const StandinChoice& choice);
