// The hand-over's command line against Windows' own splitting: every nasty
// argument comes back whole from CommandLineToArgvW, the rule the started
// programs' C runtime follows too.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "files/utf16.h"
#include "platform/process/command_line.h"

namespace {

using Strings = std::vector<std::string>;

// Joins nothing itself: it takes the finished line, turns it into UTF-16, lets CommandLineToArgvW
// split it, and turns each piece back into UTF-8, so the result compares directly with the
// arguments that went in; LocalFree releases the array the call returns.
Strings split_by_windows(const std::string& line) {
  const std::optional<std::u16string> units = utf8_to_utf16(line);
  EXPECT_TRUE(units.has_value());
  const std::wstring wide(units->begin(), units->end());
  int count = 0;
  wchar_t** parts = CommandLineToArgvW(wide.c_str(), &count);
  Strings args;
  for (int i = 0; i < count; ++i)
    args.push_back(utf16_to_utf8(std::u16string(parts[i], parts[i] + wcslen(parts[i]))));
  LocalFree(parts);
  return args;
}

TEST(WindowsCommandLine, CommandLineToArgvWGivesEveryArgumentBack) {
  const Strings nasty = {
      "anna",
      "",
      "Anna Lena",
      "  two  spaces  ",
      "tab\there",
      "say \"hi\"",
      "\"",
      "\\",
      "\\\\",
      "trailing\\",
      "C:\\Program Files\\Keymarch\\",
      "\\\\server\\share\\",
      "back\\\"quote",
      "a\\b\\\\c",
      "J\xC3\xBCrgen \xCE\xA9 \xE5\x90\x8D\xE5\x89\x8D",
      "emoji \xF0\x9F\x98\x80\\",
      "%PATH% ^& | < > !",
  };
  for (const std::string& argument : nasty) {
    // Each argument sits between a single space and a plain letter, so a lost boundary, two
    // arguments run together, or a quote or backslash leaking into a neighbour shows up as unequal
    // vectors.
    const Strings argv = {" ", argument, "S"};
    EXPECT_EQ(split_by_windows(windows_command_line(argv)), argv) << argument;
  }
}

}  // namespace
