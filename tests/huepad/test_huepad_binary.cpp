// The real binaries, headless, driven by key scripts that end with a
// snapshot: huepad on its own, and adjust handing over to huepad with F4.
// Each snapshot must show what the same keys show in-process.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/huepad/huepad_fixture.h"

namespace {

using huetest::HuepadTest;
using huetest::record_file;
using testpix::copy_page;
using testpix::PageImage;
using testpix::read_snapshot;
using testpix::same_pixels;

std::string bin_dir() {
  const char* dir = std::getenv("KEYMARCH_BIN_DIR");
  return dir != nullptr ? dir : "";
}

// Runs command in the current folder with a headless display and the key
// script keys.txt; returns its exit status, or -1 when it did not exit.
int run_headless(const std::string& script, const std::string& command) {
  std::ofstream("keys.txt") << script << "\n";
  const int status =
      std::system(("KEYMARCH_VIDEO=headless KEYMARCH_KEYS=keys.txt " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HuepadTest, BinaryRunsHeadlessFromAKeyScript) {
  ASSERT_FALSE(bin_dir().empty());
  write_par(record_file());
  EXPECT_EQ(run_headless("<down> <down> 5 shot:x.png", "'" + bin_dir() + "/huepad' M Ann"), 0);
  const PageImage shot = read_snapshot("x.png");
  ASSERT_FALSE(shot.empty()) << "no 640 x 350 indexed snapshot";
  EXPECT_EQ(shot[5 * 640 + 5], 3);       // screen
  EXPECT_EQ(shot[88 * 640 + 378], 10);   // row 3's new colour
  EXPECT_EQ(shot[88 * 640 + 125], 15);   // selector bar on row 3
  EXPECT_EQ(read_par(), record_file());  // nothing saved

  run("<down> <down> 5");
  EXPECT_TRUE(same_pixels(shot, copy_page(1)));
}

TEST_F(HuepadTest, AdjustHandsOverToHuepadWithF4) {
  ASSERT_FALSE(bin_dir().empty());
  write_par(record_file());
  std::filesystem::create_symlink(bin_dir() + "/adjust", "adjust.exe");
  std::filesystem::create_symlink(bin_dir() + "/huepad", "huepad.exe");
  EXPECT_EQ(run_headless("<f4> 1 shot:paint.png", "./adjust.exe S Ann 11 22 33 44"), 0);
  const PageImage shot = read_snapshot("paint.png");
  ASSERT_FALSE(shot.empty()) << "no 640 x 350 indexed snapshot";

  run("1", {"huepad", "S", "Ann", "11", "22", "33", "44"});
  EXPECT_TRUE(same_pixels(shot, copy_page(1)));
}

}  // namespace
