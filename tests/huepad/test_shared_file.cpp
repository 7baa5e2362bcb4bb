// Both programs edit one adjust.par: a save in either keeps the fields the
// other one edits, and the fields neither edits, as they were, also when
// both run at once; and a field of its own part that another program set
// while it ran stays, unless its user changed that field.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "adjust/adjust.h"
#include "tests/huepad/huepad_fixture.h"

namespace {

using huetest::Bytes;
using huetest::HuepadTest;
using huetest::record_file;

int run_adjust(const std::string& script) {
  platform_close();
  return testsupport::run_main(adjust_main, script, {"adjust", "M", "Ann"});
}

TEST_F(HuepadTest, SavesInBothProgramsKeepEachOthersFields) {
  // adjust turns "Display keystroke" (flag 1) off; huepad makes the left
  // little finger's zone (colour 1) yellow.
  Bytes want = record_file();
  want[1] = 'N';
  want[16] = 14;
  want[17] = 0;
  ASSERT_EQ(record_file()[1], 'Y');

  for (bool adjust_first : {true, false}) {
    SCOPED_TRACE(adjust_first ? "adjust, then huepad" : "huepad, then adjust");
    write_par(record_file());
    const int first = adjust_first ? run_adjust("N <f2>") : run("1 <f2>");
    const int second = adjust_first ? run("1 <f2>") : run_adjust("N <f2>");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(read_par(), want);
  }
}

}  // namespace

namespace {

// Starts the built program with a headless display and the key script
// `keys`, in the current folder; returns its process id.
pid_t start_binary(const std::string& program, const std::string& keys,
                   std::vector<std::string> args) {
  const char* bin = std::getenv("KEYMARCH_BIN_DIR");
  const std::string path = std::string(bin != nullptr ? bin : ".") + "/" + program;
  args.insert(args.begin(), program);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("KEYMARCH_VIDEO", "headless", 1);
    setenv("KEYMARCH_KEYS", keys.c_str(), 1);
    unsetenv("KEYMARCH_KEYS_POS");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int exit_status(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Both programs run at once on one file and both load it before either
// saves: the test holds the file's lock until each has shown its changed
// screen and pressed F2, so their saves wait and then go one after the
// other, in whichever order. Each save writes its own part over what the
// other one saved, so both changes are in the file.
TEST_F(HuepadTest, TwoRunningProgramsSavingOneAfterTheOtherKeepBothChanges) {
  ASSERT_NE(std::getenv("KEYMARCH_BIN_DIR"), nullptr);
  Bytes want = record_file();
  want[1] = 'N';
  want[16] = 14;
  want[17] = 0;
  write_par(record_file());
  testsupport::write_text("adjust.keys", "N shot:adjust-ready.png <f2>\n");
  testsupport::write_text("huepad.keys", "1 shot:huepad-ready.png <f2>\n");

  const int lock = open("adjust.par", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const pid_t adjust = start_binary("adjust", "adjust.keys", {"M", "Ann"});
  const pid_t huepad = start_binary("huepad", "huepad.keys", {"S", "Ann"});
  // A bound against hanging only; the wait takes a fraction of a second.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(std::filesystem::exists("adjust-ready.png") &&
           std::filesystem::exists("huepad-ready.png")) &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  close(lock);

  EXPECT_EQ(exit_status(adjust), 0);
  EXPECT_EQ(exit_status(huepad), 0);
  EXPECT_EQ(read_par(), want);
}

// Waits until the file exists; a bound against hanging only, as the wait
// takes a fraction of a second.
bool wait_for_file(const char* name) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(name) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return std::filesystem::exists(name);
}

// A field another program sets while a program runs (`adjpar set 'Display
// clock=No'`) survives that program's F2 when its user changed another
// one. The test holds the file's lock from before the program starts until
// the program has loaded the file, made its change and pressed F2; the
// other program's save puts a new file in the old one's place meanwhile.
TEST_F(HuepadTest, AFieldSetWhileAProgramRunsSurvivesItsSave) {
  ASSERT_NE(std::getenv("KEYMARCH_BIN_DIR"), nullptr);
  struct Case {
    const char* program;
    const char* keys;
    std::vector<std::string> args;
    std::size_t changed_at;  // the byte the user changes on screen
    uint8_t changed_to;
    std::size_t set_at;  // the byte the other program sets meanwhile
    uint8_t set_to;
  };
  const Case cases[] = {
      // Display keystroke off; the other program turns Display clock off.
      {"adjust", "N shot:ready.png <f2>\n", {"M", "Ann"}, 1, 'N', 7, 'N'},
      // The left little finger's zone yellow; the other program makes the
      // background blue.
      {"huepad", "1 shot:ready.png <f2>\n", {"S", "Ann"}, 16, 14, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    write_par(record_file());
    std::filesystem::remove("ready.png");
    testsupport::write_text("keys", c.keys);
    Bytes theirs = record_file();
    ASSERT_NE(theirs[c.set_at], c.set_to);
    theirs[c.set_at] = c.set_to;

    const int lock = open("adjust.par", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t program = start_binary(c.program, "keys", c.args);
    const bool ready = wait_for_file("ready.png");
    testsupport::write_file("other.par", theirs);
    std::filesystem::rename("other.par", "adjust.par");
    close(lock);

    EXPECT_TRUE(ready);
    EXPECT_EQ(exit_status(program), 0);
    Bytes want = theirs;
    want[c.changed_at] = c.changed_to;
    EXPECT_EQ(read_par(), want);
  }
}

}  // namespace
