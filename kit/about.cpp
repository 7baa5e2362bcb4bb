#include "kit/about.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The end of both menus' help.
const char kSharedHelp[] =
    "\n"
    "Environment: KEYMARCH_VIDEO=headless runs without a window, KEYMARCH_KEYS=FILE\n"
    "types keys from a key script.\n"
    "Exit status: 0 the window was closed or the key script used up; 1 no\n"
    "adjust.par; 2 no window could be opened, or a bad key script. A hand-over\n"
    "ends with the status of the program it started.\n"
    "\n"
    "The manual: man ";

}  // namespace

const char* keymarch_version() {
  return KEYMARCH_VERSION;
}

int answer_help_or_version(int argc, char** argv, const char* program, const char* help_text) {
  if (argc != 2) return -1;
  const std::string argument = argv[1];
  std::string text;
  if (argument == "--help") {
    text = std::string(help_text) + kSharedHelp + program + "\n";
  } else if (argument == "--version") {
    text = std::string(program) + " (Keymarch adjustment tools) " + keymarch_version() + "\n";
  } else {
    return -1;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Text that never arrives is a failure the caller must hear of.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: can't write the output: %s\n", program, std::strerror(errno));
    return 1;
  }
  return 0;
}
