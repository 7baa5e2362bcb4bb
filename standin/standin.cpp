/*
 * Reads the learner's name and four codes from the argument positions each tutor program uses,
 * builds the three menu choices from them, and formats the start-up report with every argument
 * quoted.
 */
#include "standin/standin.h"

#include <cstdio>

namespace {

const char* const kDemoUser = "learner";
const char* const kDemoCodes[4] = {"01", "02", "03", "04"};

// args[index] when it is there and not empty, else fallback.
std::string arg_or(const std::vector<std::string>& args, std::size_t index, const char* fallback) {
  // An empty argument counts as missing, so a hand-over that passes "" still gets the demo value.
  if (index < args.size() && !args[index].empty()) return args[index];
  return fallback;
}

}  // namespace

StandinContext read_standin_args(const std::string& program_name,
                                 const std::vector<std::string>& args) {
  StandinContext context;
  if (program_name == "screen.exe") {
    // For screen.exe, args[1] to args[4] are codes and args[5] is the name; {" ", "07"} gives
    // codes 07, 02, 03, 04 and the name learner.
    for (int c = 0; c < 4; ++c) context.codes[c] = arg_or(args, 1 + c, kDemoCodes[c]);
    context.user_name = arg_or(args, 5, kDemoUser);
  } else {
    // Otherwise args[1] is passed over as the mode, args[2] is the name and args[3] to args[6] are
    // the codes.
    context.user_name = arg_or(args, 2, kDemoUser);
    for (int c = 0; c < 4; ++c) context.codes[c] = arg_or(args, 3 + c, kDemoCodes[c]);
  }
  return context;
}

std::vector<StandinChoice> standin_choices(const StandinContext& context) {
  const std::string& u = context.user_name;
  const std::string* c = context.codes;
  return {
      {'1', "Settings Menu", "adjust.exe", {" ", "M", u}},
      {'2', "Settings Menu", "adjust.exe", {" ", "S", u, c[0], c[1], c[2], c[3]}},
      {'3', "Paintbrush Menu", "huepad.exe", {" ", "S", u, c[0], c[1], c[2], c[3]}},
  };
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 32 || ch >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

std::string describe_start(const std::string& program_name, const std::vector<std::string>& args) {
  std::string role =
      program_name == "screen.exe" ? "the tutor's previous screen" : "the tutor's main menu";
  std::string out = program_name + " (a stand-in for " + role + ") received " +
                    std::to_string(args.size()) +
                    (args.size() == 1 ? " argument:\n" : " arguments:\n");
  for (std::size_t i = 0; i < args.size(); ++i)
    out += "  " + std::to_string(i) + ": " + quoted(args[i]) + "\n";
  return out;
}
