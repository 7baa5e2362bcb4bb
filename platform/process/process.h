// Hand-over: the running program is replaced by another one in the current
// directory, with the same environment. No shell is involved.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts ./file (a bare file name, looked up in the current directory) in
// place of the running process with argv as its argument list (argv[0]
// included). The rest of a key script and the window's placement are
// handed on; with hand_on (for a program that knows to take it away) so is
// the window itself, which then stays until the next one is shown. Returns
// only on failure, with the errno value.
int replace_process(const char* file, const std::vector<std::string>& argv, bool hand_on = false);

// Whether ./file could be started now: 0 when it is a regular file this
// process may execute, else the errno value execv would most likely give
// (ENOENT for none, EACCES for a folder or a file without the x bit). With
// a test's hook installed (below) every file counts as startable.
int check_startable(const char* file);

// Tests put a recorder in place of the real process start. The hook's
// return value is what replace_process returns.
using ExecHook = std::function<int(const char* file, const std::vector<std::string>& argv)>;
void set_exec_hook(ExecHook hook);  // an empty hook restores the real start
