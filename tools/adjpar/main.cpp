/*
 * Passes the arguments after the program name to adjpar_run, then prints its collected output and
 * errors and returns its status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "tools/adjpar/adjpar.h"

int main(int argc, char** argv) {
  // With argc 0 there is no program name to skip, so args stays empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  int status = adjpar_run(args, &out, &err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return status;
}
