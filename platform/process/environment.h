// Setting the environment a started program inherits. POSIX keeps it in
// setenv's table; Windows in the C runtime's copy and the process's own
// block, which a started program gets, and both must change together.
#pragma once

// Sets name to value (UTF-8) for this process and the programs it starts;
// false when the system refuses.
bool set_environment(const char* name, const char* value);
// Takes name out of the environment.
void unset_environment(const char* name);
