// Start-up arguments and the hand-over to the next program.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "kit/handover.h"
#include "platform/keys/keyboard.h"
#include "platform/process/process.h"
#include "tests/support/program.h"

using Args = std::vector<std::string>;

namespace {

// Runs a read_*_args on a list given as strings.
CommandLine read_args(CommandLine (*reader)(int, char**), Args list) {
  // The list is moved into call_with_args, which hands it to the reader as argc and argv.
  return testsupport::call_with_args(reader, std::move(list));
}

// Turns a CommandLine into the strings a case expects: a mode of 0 becomes "" and any other
// becomes one character, so 'S' gives "S".
Args fields(const CommandLine& c) {
  return {
      std::string(c.prog_id ? 1 : 0, c.prog_id), c.user_name, c.menu1, c.menu2, c.menu3, c.menu4};
}

const Args kFull = {"x", "", "anna", "a1", "b2", "c3", "d4"};  // mode filled in by each case

// Puts the mode in place of the empty slot of kFull and reads the list with the given reader.
CommandLine started(CommandLine (*reader)(int, char**), const char* mode) {
  Args list = kFull;
  list[1] = mode;
  return read_args(reader, list);
}

// One key pressed in one mode, with the program it must start and the exact argv handed to it.
struct HandoverCase {
  const char* mode;
  int key;
  const char* program;
  Args argv;
};

}  // namespace

// The name keeps at most 14 bytes and each code at most 2: 26 letters give "abcdefghijklmn", and
// "123" gives "12". With UTF-8, 13 letters and é make 15 bytes; a 14-byte cut would split é, so 13
// are kept. Seven é make 14 bytes and are kept whole, out of eight.
TEST(CommandLine, TakesModeNameAndCodesWithinTheirLimits) {
  struct Case {
    const char* name;
    CommandLine (*reader)(int, char**);
    Args argv;
    Args expected;  // mode, user name, codes 1..4
  };
  const Case cases[] = {
      {"adjust, mode S",
       read_adjust_args,
       {"adj", "S", "anna", "a1", "b2", "c3", "d4"},
       {"S", "anna", "a1", "b2", "c3", "d4"}},
      {"adjust, only the first character of the mode",
       read_adjust_args,
       {"adj", "Sx", "anna", "a1"},
       {"S", "anna", "a1", "", "", ""}},
      {"adjust, mode M reads no codes",
       read_adjust_args,
       {"adj", "M", "anna", "a1", "b2"},
       {"M", "anna", "", "", "", ""}},
      {"huepad, mode M reads the codes",
       read_huepad_args,
       {"hue", "M", "anna", "a1", "b2"},
       {"M", "anna", "a1", "b2", "", ""}},
      {"long name and codes are cut",
       read_huepad_args,
       {"hue", "S", "abcdefghijklmnopqrstuvwxyz", "123", "4567", "8", "90x"},
       {"S", "abcdefghijklmn", "12", "45", "8", "90"}},
      // 13 letters and a 2-byte character: the character is dropped, not
      // split; a 14-byte name of such characters is kept whole; Latin-1
      // bytes (no UTF-8) are cut by bytes. Codes follow the same rule.
      {"a cut never splits a UTF-8 character",
       read_huepad_args,
       {"hue", "S", "abcdefghijklm\xC3\xA9z", "a\xC3\xA9", "\xC3\xA9x"},
       {"S", "abcdefghijklm", "a", "\xC3\xA9", "", ""}},
      {"whole UTF-8 characters are kept",
       read_huepad_args,
       {"hue", "S", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
       {"S", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "", "", "", ""}},
      {"Latin-1 bytes are cut by bytes",
       read_huepad_args,
       {"hue", "S", "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"},
       {"S", "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9", "", "", "", ""}},
      {"nothing but the program", read_adjust_args, {"adj"}, {"", "", "", "", "", ""}},
      {"empty mode", read_huepad_args, {"hue", "", "anna"}, {"", "anna", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // read_adjust_args in mode M reads no codes, while read_huepad_args reads them in M too.
    EXPECT_EQ(fields(read_args(c.reader, c.argv)), c.expected);
  }
}

// For adjust, F3 always hands over mode M, and F6 starts screen.exe only from mode S. Lowercase m
// and s act as any other mode: F5 and F6 start menu.exe with mode A, the name and three codes.
TEST(Handover, AdjustEveryKeyInEveryMode) {
  const HandoverCase cases[] = {
      {"M", SCAN_F3, "adjust.exe", {" ", "M", "anna"}},
      {"M", SCAN_F4, "huepad.exe", {" ", "M", "anna"}},
      {"M", SCAN_F5, "menu.exe", {" ", "A", "anna"}},
      {"M", SCAN_F6, "menu.exe", {" ", "A", "anna"}},
      {"S", SCAN_F3, "adjust.exe", {" ", "M", "anna", "a1", "b2", "c3", "d4"}},
      {"S", SCAN_F4, "huepad.exe", {" ", "S", "anna", "a1", "b2", "c3", "d4"}},
      {"S", SCAN_F5, "menu.exe", {" ", "A", "anna"}},
      {"S", SCAN_F6, "screen.exe", {" ", "a1", "b2", "c3", "d4", "anna"}},
      {"X", SCAN_F3, "adjust.exe", {" ", "M", "anna", "a1", "b2", "c3", "d4"}},
      {"X", SCAN_F4, "huepad.exe", {" ", "S", "anna", "a1", "b2", "c3", "d4"}},
      {"X", SCAN_F5, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
      {"X", SCAN_F6, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
      {"m", SCAN_F3, "adjust.exe", {" ", "M", "anna", "a1", "b2", "c3", "d4"}},
      {"m", SCAN_F6, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
      {"s", SCAN_F5, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
      {"s", SCAN_F6, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
  };
  for (const HandoverCase& c : cases) {
    // The label numbers the key by its distance from SCAN_F1.
    SCOPED_TRACE(std::string("mode ") + c.mode + ", F" + std::to_string(c.key - SCAN_F1 + 1));
    const Handover h = adjust_handover(started(read_adjust_args, c.mode), c.key);
    EXPECT_STREQ(h.program, c.program);
    EXPECT_EQ(h.argv, c.argv);
  }
}

// For huepad, F3 keeps the mode as given, so "s" stays "s". F4 always starts menu.exe with A, the
// name and three codes, and F5 starts screen.exe only from mode S.
TEST(Handover, HuepadEveryKeyInEveryMode) {
  const HandoverCase cases[] = {
      {"S", SCAN_F3, "huepad.exe", {" ", "S", "anna", "a1", "b2", "c3", "d4"}},
      {"S", SCAN_F4, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
      {"S", SCAN_F5, "screen.exe", {" ", "a1", "b2", "c3", "d4", "anna"}},
      {"M", SCAN_F3, "huepad.exe", {" ", "M", "anna", "a1", "b2", "c3", "d4"}},
      {"M", SCAN_F4, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
      {"M", SCAN_F5, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
      {"s", SCAN_F3, "huepad.exe", {" ", "s", "anna", "a1", "b2", "c3", "d4"}},
      {"s", SCAN_F5, "menu.exe", {" ", "A", "anna", "a1", "b2", "c3"}},
  };
  for (const HandoverCase& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode + ", F" + std::to_string(c.key - SCAN_F1 + 1));
    const Handover h = huepad_handover(started(read_huepad_args, c.mode), c.key);
    EXPECT_STREQ(h.program, c.program);
    EXPECT_EQ(h.argv, c.argv);
  }
}

// The list handed on ends at the first empty argument.
TEST(Handover, EmptyValuesEndTheList) {
  const CommandLine no_name = read_args(read_adjust_args, {"adj", "S", "", "a1", "b2", "c3", "d4"});
  // The empty name ends the list for F5, so no code follows A. F6 puts the codes before the name,
  // so all four come through.
  EXPECT_EQ(adjust_handover(no_name, SCAN_F5).argv, (Args{" ", "A"}));
  EXPECT_EQ(adjust_handover(no_name, SCAN_F6).argv, (Args{" ", "a1", "b2", "c3", "d4"}));
  EXPECT_EQ(adjust_handover(no_name, SCAN_F4).argv, (Args{" ", "S"}));

  const CommandLine one_code = read_args(read_adjust_args, {"adj", "S", "anna", "a1"});
  // The empty second code ends the list after "a1".
  EXPECT_EQ(adjust_handover(one_code, SCAN_F6).argv, (Args{" ", "a1"}));

  // huepad started by adjust in mode M: mode and name only.
  const CommandLine from_adjust = read_args(read_huepad_args, {" ", "M", "anna"});
  // Started by adjust in mode M, huepad gets no codes, so each list stops after the name.
  EXPECT_EQ(huepad_handover(from_adjust, SCAN_F3).argv, (Args{" ", "M", "anna"}));
  EXPECT_EQ(huepad_handover(from_adjust, SCAN_F4).argv, (Args{" ", "A", "anna"}));
  EXPECT_EQ(huepad_handover(from_adjust, SCAN_F5).argv, (Args{" ", "A", "anna"}));

  const CommandLine no_mode = read_args(read_huepad_args, {"hue"});
  // An empty mode stops the list right after the leading " ".
  EXPECT_EQ(huepad_handover(no_mode, SCAN_F3).argv, (Args{" "}));
}

class StartHandover : public ::testing::Test {
 protected:
  // The hooks in these tests capture locals by reference; clearing the hook keeps it from
  // outliving them.
  void TearDown() override { set_exec_hook({}); }
};

// A hook that returns 0 stands for a start that succeeds: start_handover returns 0, writes nothing
// to standard error, and passes the program and argv exactly as the Handover built them.
TEST_F(StartHandover, HandsTheExactListToTheProcessStart) {
  std::string program;
  Args seen;
  set_exec_hook([&](const char* file, const Args& argv) {
    program = file;
    seen = argv;
    return 0;
  });
  const Handover h = adjust_handover(started(read_adjust_args, "S"), SCAN_F6);
  testing::internal::CaptureStderr();
  EXPECT_EQ(start_handover("adjust", h), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(program, "screen.exe");
  EXPECT_EQ(seen, (Args{" ", "a1", "b2", "c3", "d4", "anna"}));
}

// A failing hook's error comes back as the result, and the message starts with the name given as
// start_handover's first argument.
TEST_F(StartHandover, AFailedStartSaysWhyAndReturnsTheError) {
  set_exec_hook([](const char*, const Args&) { return ENOENT; });
  const Handover h = adjust_handover(started(read_adjust_args, "X"), SCAN_F5);
  testing::internal::CaptureStderr();
  EXPECT_EQ(start_handover("adjust", h), ENOENT);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "adjust: can't start 'menu.exe': No such file or directory\n");
}
