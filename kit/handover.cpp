// Command line and hand-over.
//
// The start-up values are copied into fixed fields, cut to their limits.
// A hand-over is a program name and an argument list built from those
// values by the tables of each program; the list ends at its first empty
// argument, so missing values never leave gaps in what the next program
// reads.
#include "kit/handover.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "files/names.h"
#include "kit/notice.h"
#include "platform/keys/keyboard.h"
#include "platform/process/process.h"

namespace {

// Copies at most size - 1 bytes of arg (absent: empty) into field, cut
// before a UTF-8 character that would not fit whole.
template <std::size_t N>
void copy_arg(char (&field)[N], int argc, char** argv, int index) {
  std::memset(field, 0, N);
  if (index >= argc || argv[index] == nullptr) return;
  const std::string_view src = argv[index];
  std::memcpy(field, src.data(), utf8_prefix_length(src, N - 1));
}

CommandLine read_common(int argc, char** argv) {
  CommandLine cmd;
  if (argc > 1 && argv[1] != nullptr) cmd.prog_id = argv[1][0];
  copy_arg(cmd.user_name, argc, argv, 2);
  return cmd;
}

void read_codes(CommandLine* cmd, int argc, char** argv) {
  copy_arg(cmd->menu1, argc, argv, 3);
  copy_arg(cmd->menu2, argc, argv, 4);
  copy_arg(cmd->menu3, argc, argv, 5);
  copy_arg(cmd->menu4, argc, argv, 6);
}

Handover make(const char* program, std::initializer_list<std::string> arguments) {
  Handover handover;
  handover.program = program;
  handover.argv.push_back(" ");
  for (const std::string& argument : arguments) {
    if (argument.empty()) break;
    handover.argv.push_back(argument);
  }
  return handover;
}

}  // namespace

CommandLine read_adjust_args(int argc, char** argv) {
  CommandLine cmd = read_common(argc, argv);
  if (cmd.prog_id != 'M') read_codes(&cmd, argc, argv);
  return cmd;
}

CommandLine read_huepad_args(int argc, char** argv) {
  CommandLine cmd = read_common(argc, argv);
  read_codes(&cmd, argc, argv);
  return cmd;
}

// The tables name the user u and the codes c1 to c4, as the README's
// hand-over tables do, so each line reads like its row there.
Handover adjust_handover(const CommandLine& cmd, int scan_code) {
  const std::string u = cmd.user_name;
  const std::string c1 = cmd.menu1, c2 = cmd.menu2, c3 = cmd.menu3, c4 = cmd.menu4;
  const bool mode_m = cmd.prog_id == 'M';
  switch (scan_code) {
    case SCAN_F3:
      if (mode_m) return make("adjust.exe", {"M", u});
      return make("adjust.exe", {"M", u, c1, c2, c3, c4});
    case SCAN_F4:
      if (mode_m) return make("huepad.exe", {"M", u});
      return make("huepad.exe", {"S", u, c1, c2, c3, c4});
    case SCAN_F5:
      if (mode_m || cmd.prog_id == 'S') return make("menu.exe", {"A", u});
      return make("menu.exe", {"A", u, c1, c2, c3});
    case SCAN_F6:
      if (mode_m) return make("menu.exe", {"A", u});
      if (cmd.prog_id == 'S') return make("screen.exe", {c1, c2, c3, c4, u});
      return make("menu.exe", {"A", u, c1, c2, c3});
  }
  assert(!"adjust hands over on F3..F6 only");
  return Handover{};
}

Handover huepad_handover(const CommandLine& cmd, int scan_code) {
  const std::string m(cmd.prog_id != 0 ? 1 : 0, cmd.prog_id);  // the run mode, as given
  const std::string u = cmd.user_name;
  const std::string c1 = cmd.menu1, c2 = cmd.menu2, c3 = cmd.menu3, c4 = cmd.menu4;
  switch (scan_code) {
    case SCAN_F3: return make("huepad.exe", {m, u, c1, c2, c3, c4});
    case SCAN_F4: return make("menu.exe", {"A", u, c1, c2, c3});
    case SCAN_F5:
      if (cmd.prog_id == 'S') return make("screen.exe", {c1, c2, c3, c4, u});
      return make("menu.exe", {"A", u, c1, c2, c3});
  }
  assert(!"huepad hands over on F3..F5 only");
  return Handover{};
}

bool check_handover(const char* prefix, const Handover& handover) {
  assert(handover.program != nullptr);
  const int error = check_startable(handover.program);
  if (error == 0) return true;
  std::fprintf(stderr, "%s: can't start %s: %s\n", prefix, quoted(handover.program).c_str(),
               std::strerror(error));
  show_notice((std::string("Can't start '") + handover.program + "'").c_str());
  return false;
}

int start_handover(const char* prefix, const Handover& handover) {
  assert(handover.program != nullptr && !handover.argv.empty());
  // The two programs take the window a hand-over leaves them away once
  // their own is shown; any other program would leave it standing.
  const bool ours = std::strcmp(handover.program, "adjust.exe") == 0 ||
                    std::strcmp(handover.program, "huepad.exe") == 0;
  const int error = replace_process(handover.program, handover.argv, ours);
  if (error != 0)
    std::fprintf(stderr, "%s: can't start %s: %s\n", prefix, quoted(handover.program).c_str(),
                 std::strerror(error));
  return error;
}
