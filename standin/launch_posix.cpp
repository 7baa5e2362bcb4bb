#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standin/launch.h"

std::string own_program_name(const char* argv0) {
  char path[4096];
  // readlink adds no terminating zero, so only the first length bytes are taken.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string name;
  if (length > 0) {
    name.assign(path, static_cast<std::size_t>(length));
  } else if (argv0 != nullptr) {
    name = argv0;
  }
  std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return name.empty() ? "menu.exe" : name;
}

bool input_is_terminal() {
  return isatty(STDIN_FILENO) != 0;
}

void start_choice(const StandinChoice& choice) {
  std::vector<char*> argv;
  for (const std::string& arg : choice.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::string path = "./" + choice.program;
  // Output still in the buffer would be lost once execv replaces the process image.
  std::fflush(stdout);
  execv(path.c_str(), argv.data());
  std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(errno));
}
