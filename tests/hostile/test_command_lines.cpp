// Both programs started with odd command lines: nothing, one argument,
// arguments far past their limits, bytes outside ASCII. Whatever they got,
// the programs come up and every function key that leaves hands over
// exactly the list of the hand-over table, with the user name cut to 14
// bytes and each code to 2, ended at the first empty argument.
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/hostile/hostile_support.h"

namespace hostile {
namespace {

using list = std::vector<std::string>;

const std::string kLongName(100000, 'n');  // cut to 14
const std::string kName14(14, 'n');        // what is kept of it
// A UTF-8 name whose 14-byte cut falls inside its last but one character.
const std::string kUtf8Name = "J\xC3\xBCrgen M\xC3\xBCll\xC3\xA9r";
const std::string kUtf8Kept = "J\xC3\xBCrgen M\xC3\xBCll\xC3";

struct case_row {
  const char* what;
  program prog;
  list args;        // after argv[0]
  const char* key;  // script token of the function key
  const char* target;
  list passed;  // after the " " of argument 0
};

const case_row kCases[] = {
    // No arguments: no mode (any other mode), no name, no codes.
    {"no arguments", program::adjust, {}, "<f3>", "adjust.exe", {"M"}},
    {"no arguments", program::adjust, {}, "<f4>", "huepad.exe", {"S"}},
    {"no arguments", program::adjust, {}, "<f6>", "menu.exe", {"A"}},
    {"no arguments", program::huepad, {}, "<f3>", "huepad.exe", {}},
    {"no arguments", program::huepad, {}, "<f5>", "menu.exe", {"A"}},
    // The mode alone.
    {"mode S alone", program::adjust, {"S"}, "<f6>", "screen.exe", {}},
    {"mode S alone", program::adjust, {"S"}, "<f5>", "menu.exe", {"A"}},
    {"mode S alone", program::huepad, {"S"}, "<f3>", "huepad.exe", {"S"}},
    {"mode S alone", program::huepad, {"S"}, "<f5>", "screen.exe", {}},
    // Long arguments: only the first byte of the mode counts, the rest is cut.
    {"long",
     program::adjust,
     {"Sxxxxxxxx", kLongName, "abc", "defg", "hi", "jklmn", "extra"},
     "<f6>",
     "screen.exe",
     {"ab", "de", "hi", "jk", kName14}},
    {"long",
     program::adjust,
     {"Sxxxxxxxx", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f3>",
     "adjust.exe",
     {"M", kName14, "ab", "de", "hi", "jk"}},
    {"long",
     program::adjust,
     {"Mode", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f4>",
     "huepad.exe",
     {"M", kName14}},
    {"long",
     program::huepad,
     {"Q", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f4>",
     "menu.exe",
     {"A", kName14, "ab", "de", "hi"}},
    {"long",
     program::huepad,
     {"Q", kLongName, "abc", "defg", "hi", "jklmn"},
     "<f3>",
     "huepad.exe",
     {"Q", kName14, "ab", "de", "hi", "jk"}},
    // Bytes outside ASCII are carried as bytes; a code cut inside a UTF-8
    // character keeps its first two bytes.
    {"non-ASCII",
     program::adjust,
     {"\xE9", kUtf8Name, "\xC3\xA9x", "\xFF\xFE\xFD", "c", "d"},
     "<f5>",
     "menu.exe",
     {"A", kUtf8Kept, "\xC3\xA9", "\xFF\xFE", "c"}},
    {"non-ASCII",
     program::huepad,
     {"\xE9", kUtf8Name, "\xC3\xA9x", "\xFF\xFE\xFD", "c", "d"},
     "<f3>",
     "huepad.exe",
     {"\xE9", kUtf8Kept, "\xC3\xA9", "\xFF\xFE", "c", "d"}},
    // An empty argument ends the list, whatever follows it.
    {"empty code",
     program::huepad,
     {"S", "Ann", "a1", "", "c3", "d4"},
     "<f5>",
     "screen.exe",
     {"a1"}},
    {"empty name", program::adjust, {"X", "", "a1", "b2", "c3", "d4"}, "<f5>", "menu.exe", {"A"}},
};

class CommandLines : public TempFolder {};

TEST_F(CommandLines, EveryHandOverPassesTheTableListWithCutValues) {
  write_file("adjust.par", {});  // defaults
  for (const case_row& c : kCases) {
    SCOPED_TRACE(::testing::Message() << name_of(c.prog) << ", " << c.what << ", " << c.key);
    struct call {
      std::string file;
      list argv;
    };
    std::vector<call> calls;
    set_exec_hook([&calls](const char* file, const list& argv) {
      calls.push_back({file, argv});
      return 0;
    });
    run(c.prog, c.key, c.args);
    set_exec_hook(nullptr);

    list want{" "};
    want.insert(want.end(), c.passed.begin(), c.passed.end());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, c.target);
    EXPECT_EQ(calls[0].argv, want);
  }
}

TEST_F(CommandLines, ScreenComesUpWithAnyArguments) {
  write_file("adjust.par", {});
  const list odd[] = {
      {}, {""}, {"", "", "", "", "", "", "", ""}, {"S", kLongName}, {"\xFF", kUtf8Name}};
  for (program prog : {program::adjust, program::huepad}) {
    for (const list& args : odd) {
      SCOPED_TRACE(::testing::Message()
                   << name_of(prog) << " with " << args.size() << " arguments");
      EXPECT_EQ(run(prog, "", args), 0);
      EXPECT_TRUE(shows_menu_box(shown_page(prog)));
    }
  }
}

}  // namespace
}  // namespace hostile
