// The stand-in program: prints how it was started and, at a terminal, offers
// to start one of the adjustment programs in its place.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standin/standin.h"

namespace {

// The name this copy is installed under. Hand-overs pass " " as argument 0,
// so the name comes from the executable itself; argument 0 is the fallback.
std::string own_name(const char* argv0) {
  char path[4096];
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

// The command as a person would type it; only arguments that need quotes
// get them.
std::string command_text(const StandinChoice& choice) {
  std::string text = "./" + choice.program;
  for (std::size_t i = 1; i < choice.argv.size(); ++i) {
    const std::string& arg = choice.argv[i];
    bool plain = !arg.empty();
    for (unsigned char c : arg)
      plain = plain && (std::isalnum(c) || c == '-' || c == '_' || c == '.');
    text += " " + (plain ? arg : quoted(arg));
  }
  return text;
}

// Starts the chosen program in place of this one; returns only on failure.
void start(const StandinChoice& choice) {
  std::vector<char*> argv;
  for (const std::string& arg : choice.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::string path = "./" + choice.program;
  std::fflush(stdout);
  execv(path.c_str(), argv.data());
  std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = own_name(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args(argv, argv + argc);
  std::fputs(describe_start(name, args).c_str(), stdout);
  if (!isatty(STDIN_FILENO)) return 0;

  std::vector<StandinChoice> choices = standin_choices(read_standin_args(name, args));
  for (;;) {
    std::printf("\nStart in place of %s:\n", name.c_str());
    for (const StandinChoice& choice : choices)
      std::printf("  %c  %-16s %s\n", choice.key, choice.label.c_str(),
                  command_text(choice).c_str());
    std::printf("  q  quit\nChoice: ");
    std::fflush(stdout);

    char line[256];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
      std::printf("\n");
      return 0;
    }
    char key = line[0];
    if (key == 'q' || key == 'Q') return 0;
    bool known = false;
    for (const StandinChoice& choice : choices) {
      if (choice.key != key) continue;
      known = true;
      start(choice);  // comes back only when the program could not be started
    }
    if (!known && key != '\n') std::printf("No choice '%c'.\n", key);
  }
}
