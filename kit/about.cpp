/*
 * Answers the options both menus share: the help, the version line, an error dialog or a usage
 * error. print writes to standard output and returns 1 when the output cannot be written, 0
 * otherwise. usage_error writes one line naming the mistake, then the help's usage lines, to
 * standard error and returns 2.
 */
#include "kit/about.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/names.h"
#include "platform/session.h"

namespace {

// The end of both menus' help.
const char kSharedHelp[] =
    "\n"
    "Environment: KEYMARCH_VIDEO=headless runs without a window, KEYMARCH_KEYS=FILE\n"
    "types keys from a key script, KEYMARCH_DESKTOP=1 (set by keymarch-open on the\n"
    "user's own folder) lets the main menu and exit keys end the program where the\n"
    "folder has no menu.exe or screen.exe.\n"
    "Exit status: 0 the window was closed, the key script used up or the program\n"
    "left to the desktop; 1 no adjust.par; 2 a usage error, no window could be\n"
    "opened, or a bad key script. A hand-over ends with the status of the program\n"
    "it started.\n"
    "\n"
    "The manual: man ";

// Writes text to standard output; the exit status.
int print(const char* program, const std::string& text) {
  // The fwrite result is not checked because the error flag it sets stays set, so the check below
  // also catches it.
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Text that never arrives is a failure the caller must hear of.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: can't write the output: %s\n", program, std::strerror(errno));
    return 1;
  }
  return 0;
}

// One line naming the mistake, then the usage: the help's first lines.
int usage_error(const char* program, const std::string& message, const char* help_text) {
  // With help "usage: a\n  b\n\nrest", end points at the first of the two line breaks, so the
  // usage is "usage: a\n  b\n"; without a blank line the whole help is used.
  const char* end = std::strstr(help_text, "\n\n");
  const std::string usage(help_text, end != nullptr ? end + 1 : help_text + std::strlen(help_text));
  std::fprintf(stderr, "%s: %s\n%s", program, message.c_str(), usage.c_str());
  return 2;
}

}  // namespace

const char* keymarch_version() {
  return KEYMARCH_VERSION;
}

int answer_options(int argc, char** argv, const char* program, const char* help_text,
                   const char* window_title) {
  // Only argument 1 is examined, so a learner's name in argument 2 may start with '-'.
  if (argc < 2 || argv[1] == nullptr || argv[1][0] != '-') return -1;
  const std::string option = argv[1];
  // Anything after -h is ignored. The program name completes the closing "The manual: man " line.
  if (option == "-h" || option == "--help")
    return print(program, std::string(help_text) + kSharedHelp + program + "\n");
  if (option == "--version") {
    if (argc > 2) return usage_error(program, "--version takes nothing after it", help_text);
    return print(program, std::string(program) + " (Keymarch adjustment tools) " +
                              keymarch_version() + "\n");
  }
  if (option == "--error-dialog") {
    // Exactly one text must follow the option: two or more is a usage error.
    if (argc != 3) return usage_error(program, "--error-dialog takes one text", help_text);
    return show_error_dialog(window_title, argv[2]) ? 0 : 1;
  }
  return usage_error(program, "unknown option " + quoted(option), help_text);
}
