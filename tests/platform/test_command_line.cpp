// The Windows command line of a hand-over: every argument a learner or a
// menu code can hold must come back whole when the started program splits
// the line. The splitting is done here by a reference reader that follows
// the rules the C runtime and CommandLineToArgvW apply, so the check runs on
// every system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/command_line.h"

namespace {

using Strings = std::vector<std::string>;

// Splits a command line as a Windows program's C runtime does: argument 0
// by the program-name rule (up to the next quote when it starts with one,
// else up to white space, no escapes); the rest at spaces and tabs outside
// quotes, where 2n backslashes before a quote give n and the quote opens or
// closes quoting, 2n+1 give n and a literal quote, backslashes elsewhere
// stay, and "" inside quotes is a literal quote.
Strings split_like_windows(const std::string& line) {
  Strings args;
  std::size_t i = 0;
  std::string name;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') name += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') name += line[i++];
  }
  args.push_back(name);
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return args;
    std::string arg;
    bool quoting = false;
    while (i < line.size()) {
      const char c = line[i];
      if (!quoting && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
        if (i < line.size() && line[i] == '"') {
          arg.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(backslashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoting && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        quoting = !quoting;
        ++i;
        continue;
      }
      arg += c;
      ++i;
    }
    args.push_back(arg);
  }
}

// Names a learner might type or a folder might hold, and the worst a
// command line can meet: each must survive the line unchanged.
const Strings kNastyArguments = {
    "anna",
    "",
    "Anna Lena",
    "  two  spaces  ",
    "tab\there",
    "new\nline",
    "say \"hi\"",
    "\"",
    "\"\"",
    "\\",
    "\\\\",
    "trailing\\",
    "C:\\Program Files\\Keymarch\\",
    "\\\\server\\share\\",
    "back\\\"quote",
    "back\\\\\"quotes",
    "a\\b\\\\c",
    "\\\"",
    "J\xC3\xBCrgen \xCE\xA9 \xE5\x90\x8D\xE5\x89\x8D",
    "emoji \xF0\x9F\x98\x80\\",
    "end\\ \"",
    "%PATH% ^& | < > !",
};

TEST(WindowsCommandLine, EveryNastyArgumentComesBackWhole) {
  for (const std::string& argument : kNastyArguments) {
    const Strings argv = {" ", argument, "S"};
    const std::string line = windows_command_line(argv);
    EXPECT_EQ(split_like_windows(line), argv)
        << "argument [" << argument << "] line [" << line << "]";
  }
}

TEST(WindowsCommandLine, AllNastyArgumentsInOneLine) {
  Strings argv = {"menu.exe"};
  argv.insert(argv.end(), kNastyArguments.begin(), kNastyArguments.end());
  EXPECT_EQ(split_like_windows(windows_command_line(argv)), argv);
}

// The exact forms: plain arguments are left as they are, so the line stays
// readable in a process list, and the escapes are the fewest that work.
TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
  const struct {
    std::string argument, expected;
  } cases[] = {
      {"anna", "anna"},
      {"01", "01"},
      {"C:\\dir\\", "C:\\dir\\"},  // no quotes, so the backslashes are plain
      {"a\\b", "a\\b"},
      {"", "\"\""},
      {"Anna Lena", "\"Anna Lena\""},
      {"a\"b", "\"a\\\"b\""},
      {"my dir\\", "\"my dir\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a \\b", "\"a \\b\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quote_windows_argument(c.argument), c.expected) << c.argument;
}

TEST(WindowsCommandLine, ProgramNameIsQuotedWithoutEscapes) {
  EXPECT_EQ(windows_command_line({" ", "M", "anna"}), "\" \" M anna");
  EXPECT_EQ(windows_command_line({"C:\\Keymarch\\adjust.exe"}), "\"C:\\Keymarch\\adjust.exe\"");
  EXPECT_EQ(split_like_windows("\"C:\\Keymarch\\adjust.exe\""),
            Strings{"C:\\Keymarch\\adjust.exe"});
}

}  // namespace
