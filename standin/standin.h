// A stand-in for the tutor's main menu ("menu.exe") and its screen program
// ("screen.exe"), which lie outside this system. Installed under both names
// in a demo folder, it shows what a hand-over passed on and lets a person go
// back into the two adjustment programs with the learner's name and codes.
#pragma once

#include <string>
#include <vector>

// The learner's name and menu codes as the stand-in passes them on.
struct StandinContext {
  std::string user_name;
  std::string codes[4];
};

// The name and codes found in args (args[0] is the program's own argument 0)
// at the places where the given program receives them: "screen.exe" gets the
// four codes and then the name; every other name is read as "menu.exe",
// which gets a mode, the name and three codes. What is missing takes the
// demo values "learner" and "01" to "04".
StandinContext read_standin_args(const std::string& program_name,
                                 const std::vector<std::string>& args);

// One choice of the stand-in's menu: the key that picks it and the program
// it starts in the current folder, with the whole argument list (" " first,
// as the tutor's programs pass it).
struct StandinChoice {
  char key;
  std::string label;
  std::string program;  // "adjust.exe" or "huepad.exe"
  std::vector<std::string> argv;
};

std::vector<StandinChoice> standin_choices(const StandinContext& context);

// The lines printed at start: the name the stand-in runs as and every
// argument it received, numbered and quoted.
std::string describe_start(const std::string& program_name, const std::vector<std::string>& args);

// An argument in double quotes, with \" \\ and \xNN for anything unprintable.
std::string quoted(const std::string& text);
