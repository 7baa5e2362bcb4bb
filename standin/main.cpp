// The stand-in program: prints how it was started and, at a terminal, offers
// to start one of the adjustment programs in its place.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process/start.h"
#include "standin/launch.h"
#include "standin/standin.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  start_process(&argc, &argv);
  std::string name = own_program_name(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args(argv, argv + argc);
  std::fputs(describe_start(name, args).c_str(), stdout);
  if (!input_is_terminal()) return 0;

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
      start_choice(choice);  // comes back only when the program could not be started
    }
    if (!known && key != '\n') std::printf("No choice '%c'.\n", key);
  }
}
