/*
 * Passes straight to setenv, overwriting any existing value, and unsetenv.
 */
#include <cstdlib>

#include "platform/process/environment.h"

bool set_environment(const char* name, const char* value) {
  return setenv(name, value, 1) == 0;
}

void unset_environment(const char* name) {
  unsetenv(name);
}
