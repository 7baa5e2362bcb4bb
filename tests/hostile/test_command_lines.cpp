// Both programs started with odd command lines: nothing, one argument,
// arguments far past their limits, bytes outside ASCII. Whatever they got,
// the programs come up and every function key that leaves hands over
// exactly the list of the hand-over table, with the user name cut to 14
// bytes and each code to 2, ended at the first empty argument.
#include <string>
#include <vector>

#include "platform/process/process.h"
#include "tests/hostile/hostile_support.h"

namespace hostile {
namespace {

using List = std::vector<std::string>;

const std::string kLongName(100000, 'n');  // cut to 14
const std::string kName14(14, 'n');        // what is kept of it
// A UTF-8 name whose 14-byte cut falls inside its last but one character.
const std::string kUtf8Name = "J\xC3\xBCrgen M\xC3\xBCll\xC3\xA9r";
// Cut at 14 bytes, but never inside a character: the 'é' whose first byte
// is the 14th goes whole.
const std::string kUtf8Kept = "J\xC3\xBCrgen M\xC3\xBCll";

struct CaseRow {
  const char* what;
  Program prog;
  List args;        // after argv[0]
  const char* key;  // script token of the function key
  const char* target;
  List passed;  // after the " " of argument 0
};

const CaseRow kCases[] = {
    // No arguments: no mode (any other mode), no name, no codes.
    {"no arguments", Program::adjust, {}, "<f3>", "adjust.exe", {"M"}},
    {"no arguments", Program::adjust, {}, "<f4>", "huepad.exe", {"S"}},
    {"no arguments", Program::adjust, {}, "<f6>", "menu.exe", {"A"}},
    {"no arguments", Program::huepad, {}, "<f3>", "huepad.exe", {}},
    {"no arguments", Program::huepad, {}, "<f5>", "menu.exe", {"A"}},
    // The mode alone.
    {"mode S alone", Program::adjust, {"S"}, "<f6>", "screen.exe", {}},
    {"mode S alone", Program::adjust, {"S"}, "<f5>", "menu.exe", {"A"}},
    {"mode S alone", Program::huepad, {"S"}, "<f3>", "huepad.exe", {"S"}},
    {"mode S alone", Program::huepad, {"S"}, "<f5>", "screen.exe", {}},
    // Long arguments: only the first byte of the mode counts, the rest is cut.
    {"long",
     Program::adjust,
     {"Sxxxxxxxx", kLongName, "abc", "defg", "hi", "jklmn", "extra"},
     "<f6>",
     "screen.exe",
     {"ab", "de", "hi", "jk", kName14}},
    {"long",
     Program::adjust,
     {"Sxxxxxxxx", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f3>",
     "adjust.exe",
     {"M", kName14, "ab", "de", "hi", "jk"}},
    {"long",
     Program::adjust,
     {"Mode", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f4>",
     "huepad.exe",
     {"M", kName14}},
    {"long",
     Program::huepad,
     {"Q", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f4>",
     "menu.exe",
     {"A", kName14, "ab", "de", "hi"}},
    {"long",
     Program::huepad,
     {"Q", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f3>",
     "huepad.exe",
     {"Q", kName14, "ab", "de", "hi", "jk"}},
    // Bytes outside ASCII are carried as bytes; a cut never splits a UTF-8
    // character, and bytes that are not UTF-8 are cut one by one.
    {"non-ASCII",
     Program::adjust,
     {"\xE9", kUtf8Name, "\xC3\xA9x", "\xFF\xFE\xFD", "c", "d"},
     "<f5>",
     "menu.exe",
     {"A", kUtf8Kept, "\xC3\xA9", "\xFF\xFE", "c"}},
    {"non-ASCII",
     Program::huepad,
     {"\xE9", kUtf8Name, "\xC3\xA9x", "\xFF\xFE\xFD", "c", "d"},
     "<f3>",
     "huepad.exe",
     {"\xE9", kUtf8Kept, "\xC3\xA9", "\xFF\xFE", "c", "d"}},
    // An empty argument ends the list, whatever follows it.
    {"empty code",
     Program::huepad,
     {"S", "Ann", "a1", "", "c3", "d4"},
     "<f5>",
     "screen.exe",
     {"a1"}},
    {"empty name", Program::adjust, {"X", "", "a1", "b2", "c3", "d4"}, "<f5>", "menu.exe", {"A"}},
};

class CommandLines : public TempFolder {};

TEST_F(CommandLines, EveryHandOverPassesTheTableListWithCutValues) {
  write_file("adjust.par", {});  // defaults
  for (const CaseRow& c : kCases) {
    SCOPED_TRACE(::testing::Message() << name_of(c.prog) << ", " << c.what << ", " << c.key);
    struct Call {
      std::string file;
      List argv;
    };
    std::vector<Call> calls;
    set_exec_hook([&calls](const char* file, const List& argv) {
      calls.push_back({file, argv});
      return 0;
    });
    run(c.prog, c.key, c.args);
    set_exec_hook(nullptr);

    List want{" "};
    want.insert(want.end(), c.passed.begin(), c.passed.end());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, c.target);
    EXPECT_EQ(calls[0].argv, want);
  }
}

TEST_F(CommandLines, ScreenComesUpWithAnyArguments) {
  write_file("adjust.par", {});
  const List odd[] = {
      {}, {""}, {"", "", "", "", "", "", "", ""}, {"S", kLongName}, {"\xFF", kUtf8Name}};
  for (Program prog : {Program::adjust, Program::huepad}) {
    for (const List& args : odd) {
      SCOPED_TRACE(::testing::Message()
                   << name_of(prog) << " with " << args.size() << " arguments");
      EXPECT_EQ(run(prog, "", args), 0);
      EXPECT_TRUE(shows_menu_box(shown_page(prog)));
    }
  }
}

}  // namespace
}  // namespace hostile
