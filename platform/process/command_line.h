// The command line of a Windows program start. Windows passes a program one
// string, not a list: the started program splits it again by the rules of
// its C runtime and of CommandLineToArgvW. The hand-over builds that string
// here so that every argument (a learner's name with spaces, quotes or
// backslashes) arrives whole and unchanged. Pure code, built and tested on
// every system; only the Windows backend starts programs with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One argument (not the first) as the splitting rules read it back: as it
// is when it has no space, tab, newline or quote and is not empty; else in
// double quotes, with every quote escaped by a backslash and the
// backslashes before a quote, or before the closing quote, doubled.
std::string quote_windows_argument(std::string_view argument);

// The whole command line of argv. Argument 0 is read back by the rule for a
// program name (up to the next quote, no escapes), so it is always put in
// quotes and must hold none itself.
std::string windows_command_line(const std::vector<std::string>& argv);
