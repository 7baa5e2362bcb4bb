// Hand-over: the next program gets the argument list, the environment and the
// key script's position (KEYMARCH_KEYS_POS), and goes on from there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keys/keyboard.h"
#include "platform/process/process.h"
#include "platform/session.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"

namespace {

class HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.make("keymarch_process"));
    dir_ = folder_.path();
    unsetenv("KEYMARCH_KEYS_POS");
  }
  void TearDown() override {
    set_exec_hook(nullptr);
    platform_close();
    folder_.remove();
    unsetenv("KEYMARCH_KEYS");
    unsetenv("KEYMARCH_KEYS_POS");
    unsetenv("KEYMARCH_VIDEO");
  }
  testsupport::TempFolder folder_;
  std::filesystem::path dir_;
};

TEST_F(HandOver, HookSeesFileArgumentsAndTheScriptPosition) {
  ASSERT_TRUE(platform_open_test("<f4> 5 <down>"));
  ASSERT_EQ(getch(), 0);
  ASSERT_EQ(getch(), SCAN_F4);
  std::string file, position;
  std::vector<std::string> arguments;
  set_exec_hook([&](const char* f, const std::vector<std::string>& argv) {
    file = f;
    arguments = argv;
    const char* p = std::getenv("KEYMARCH_KEYS_POS");
    position = p ? p : "(unset)";
    return ENOENT;
  });
  EXPECT_EQ(replace_process("huepad.exe", {" ", "S", "learner"}), ENOENT);
  EXPECT_EQ(file, "huepad.exe");
  EXPECT_EQ(arguments, (std::vector<std::string>{" ", "S", "learner"}));
  EXPECT_EQ(position, "1");  // 5 was typed ahead but not read
  // The position is for the next program only; this one is left as it was.
  EXPECT_EQ(std::getenv("KEYMARCH_KEYS_POS"), nullptr);
  EXPECT_EQ(getch(), '5');  // a failed hand-over loses no key
}

TEST_F(HandOver, NextProgramGoesOnAtTheHandedPosition) {
  std::ofstream(dir_ / "keys.txt") << "<f4>  # in the first program\nY wait:10 <down>\n";
  setenv("KEYMARCH_KEYS", (dir_ / "keys.txt").c_str(), 1);
  setenv("KEYMARCH_KEYS_POS", "1", 1);
  setenv("KEYMARCH_VIDEO", "headless", 1);
  ASSERT_EQ(platform_open("huepad", "Keymarch - Paintbrush Menu"), 0);
  EXPECT_EQ(getch(), 'Y');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), SCAN_DOWN);
  EXPECT_EQ(getch(), KEY_QUIT);
}

// The real start: ./probe (a shell script) replaces a child process and
// writes down its arguments and the position it was handed.
TEST_F(HandOver, RealStartRunsTheFileInTheCurrentDirectory) {
  std::filesystem::path probe = dir_ / "probe.exe";
  std::ofstream(probe) << "#!/bin/sh\n"
                          "{ echo \"pos=$KEYMARCH_KEYS_POS keep=$KEEP_ME\"; "
                          "for a in \"$@\"; do echo \"[$a]\"; done; } > out.txt\n";
  chmod(probe.c_str(), 0755);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(100);
    setenv("KEEP_ME", "kept", 1);
    if (!platform_open_test("a b c")) _exit(101);
    getch();
    replace_process("probe.exe", {"probe", "A", "two words", ""});
    _exit(102);  // only if the start failed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testsupport::read_text(dir_ / "out.txt"), "pos=1 keep=kept\n[A]\n[two words]\n[]\n");
}

TEST_F(HandOver, FailedStartReturnsTheError) {
  ASSERT_TRUE(platform_open_test("a"));
  std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  std::ofstream("not-executable.exe") << "data";
  int missing = replace_process("menu.exe", {" ", "A"});
  int denied = replace_process("not-executable.exe", {" ", "A"});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(missing, ENOENT);
  EXPECT_EQ(denied, EACCES);
  EXPECT_EQ(std::getenv("KEYMARCH_KEYS_POS"), nullptr);
}

}  // namespace
