// adjpar set: sets named fields of a settings file and saves only those.
#pragma once

#include <string>
#include <vector>

// Takes its whole command line (args[0] is "set"), as adjpar_run hands it
// on, and returns adjpar's exit status.
int set_command(const std::vector<std::string>& args, std::string* out, std::string* err);
