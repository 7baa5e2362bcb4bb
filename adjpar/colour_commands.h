// adjpar's colour commands: colours, which reports the colour choices that
// are hard to see, and preset, which gives the colours a named set.
#pragma once

#include <string>
#include <vector>

// Each takes its whole command line (args[0] is the command's name), as
// adjpar_run hands it on, and returns adjpar's exit status.
int colours_command(const std::vector<std::string>& args, std::string* out, std::string* err);
int preset_command(const std::vector<std::string>& args, std::string* out, std::string* err);
