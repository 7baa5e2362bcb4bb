// Calling a program's main, or any routine that reads a C argument list,
// in-process with arguments given as strings, and running a program on a
// headless session whose keys come from a key script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/session.h"

namespace testsupport {

// fn(argc, argv) with argv built from the strings and ended by a null, as a
// shell would pass them; the strings live as long as the call.
template <typename Fn>
auto call_with_args(Fn&& fn, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return fn(static_cast<int>(args.size()), argv.data());
}

// Runs the program's main in-process until it returns (the key script used
// up, or a hand-over) and gives its status; the pages stay for the checks.
inline int run_main(int (*main_fn)(int, char**), const std::string& script,
                    std::vector<std::string> args) {
  std::string error;
  EXPECT_TRUE(platform_open_test(script.c_str(), &error)) << error;
  return call_with_args(main_fn, std::move(args));
}

}  // namespace testsupport
