#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "standin/standin.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"

extern char** environ;

namespace {

using Strings = std::vector<std::string>;

struct ArgsCase {
  const char* name;
  Strings args;
  std::string user;
  Strings codes;
};

// The name and codes sit at different places for the two programs, and a
// list cut short at an empty argument leaves the demo values in place.
TEST(StandinArgs, FindsNameAndCodesWhereEachProgramGetsThem) {
  // Per the expectations, menu.exe and standin read the name at index 2 and codes from index 3,
  // while screen.exe reads four codes then the name. Anything absent stays "learner" or the 01 to
  // 04 demo codes, as in the three-code menu case, where code 4 stays 04.
  const ArgsCase cases[] = {
      {"menu.exe", {" ", "A", "ann", "11", "12", "13"}, "ann", {"11", "12", "13", "04"}},
      {"menu.exe", {" ", "A", "ann"}, "ann", {"01", "02", "03", "04"}},
      {"menu.exe", {" ", "A"}, "learner", {"01", "02", "03", "04"}},
      {"menu.exe", {" "}, "learner", {"01", "02", "03", "04"}},
      {"screen.exe", {" ", "11", "12", "13", "14", "ann"}, "ann", {"11", "12", "13", "14"}},
      {"screen.exe", {" ", "11", "12", "13", "14"}, "learner", {"11", "12", "13", "14"}},
      {"standin", {" ", "A", "bo", "21"}, "bo", {"21", "02", "03", "04"}},
  };
  for (const ArgsCase& c : cases) {
    StandinContext context = read_standin_args(c.name, c.args);
    // Program names repeat across cases, so the argument count tells the cases apart in a failure
    // message.
    SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.args.size()) + " arguments");
    EXPECT_EQ(context.user_name, c.user);
    // Each code is checked on its own so a failure names which one differs.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(context.codes[i], c.codes[i]) << "code " << i + 1;
  }
}

TEST(StandinArgs, ChoicesStartTheProgramsAsTheTutorWould) {
  StandinContext context{"ann", {"11", "12", "13", "14"}};
  std::vector<StandinChoice> choices = standin_choices(context);
  // Stops here on a wrong count, so the indexing below never reads past the end.
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].key, '1');
  EXPECT_EQ(choices[0].program, "adjust.exe");
  EXPECT_EQ(choices[0].argv, (Strings{" ", "M", "ann"}));
  EXPECT_EQ(choices[1].key, '2');
  EXPECT_EQ(choices[1].program, "adjust.exe");
  EXPECT_EQ(choices[1].argv, (Strings{" ", "S", "ann", "11", "12", "13", "14"}));
  EXPECT_EQ(choices[2].key, '3');
  EXPECT_EQ(choices[2].program, "huepad.exe");
  EXPECT_EQ(choices[2].argv, (Strings{" ", "S", "ann", "11", "12", "13", "14"}));
}

TEST(StandinArgs, PrintsEveryArgumentNumberedAndQuoted) {
  // A quote and a backslash get a backslash, bytes outside printable ASCII print as upper-case \x
  // pairs, and an empty argument still gets its quotes.
  EXPECT_EQ(describe_start("menu.exe", {" ", "A", "say \"hi\"\\", std::string("\x01\xE9", 2), ""}),
            "menu.exe (a stand-in for the tutor's main menu) received 5 arguments:\n"
            "  0: \" \"\n"
            "  1: \"A\"\n"
            "  2: \"say \\\"hi\\\"\\\\\"\n"
            "  3: \"\\x01\\xE9\"\n"
            "  4: \"\"\n");
}

// The hand-overs pass " " as argument 0, so the installed copy must learn
// its name from the executable; without a terminal it prints and ends.
TEST(StandinProgram, NamesItselfByItsFileAndEndsWithoutATerminal) {
  const char* bin_dir = std::getenv("KEYMARCH_BIN_DIR");
  ASSERT_NE(bin_dir, nullptr) << "KEYMARCH_BIN_DIR is not set";
  testsupport::TempFolder folder;
  ASSERT_TRUE(folder.make("standin_test"));
  const std::filesystem::path dir = folder.path();
  // The copy's file name, not argument 0, must decide which role it plays.
  std::filesystem::copy_file(std::filesystem::path(bin_dir) / "standin", dir / "screen.exe");

  std::filesystem::path output = dir / "out.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input from /dev/null gives the child no terminal, so it prints and ends instead of
  // waiting for keys.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = (dir / "screen.exe").string();
  // The same order a hand-over to the previous screen uses: four codes, then the user name.
  const char* argv[] = {" ", "11", "12", "13", "14", "ann", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(
      posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Any exit other than a normal status 0 fails, a signal included.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(testsupport::read_text(output),
            "screen.exe (a stand-in for the tutor's previous screen) received 6 arguments:\n"
            "  0: \" \"\n  1: \"11\"\n  2: \"12\"\n  3: \"13\"\n  4: \"14\"\n  5: \"ann\"\n");
}

}  // namespace
