// The real adjust binary, headless, driven by a key script that ends with a
// snapshot: it must show the menu with the hand preview and end with 0.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adjust_harness.h"

namespace {

TEST(AdjustBinary, HeadlessRunWritesTheSnapshotAndEndsWithZero) {
  const char* bin_dir = std::getenv("KEYMARCH_BIN_DIR");
  ASSERT_NE(bin_dir, nullptr);
  testsupport::TempFolder folder;
  ASSERT_TRUE(folder.make("adjust_bin"));
  const std::filesystem::path dir = folder.path();
  testsupport::write_file((dir / kParamFile).string(), encode_record(adjtest::vivid_record()));
  std::ofstream(dir / "keys.txt") << "# to the first hand row, then a picture\n"
                                     "<down> <down> <down> shot:x.png\n";

  const std::string command = "cd '" + dir.string() +
                              "' && KEYMARCH_VIDEO=headless KEYMARCH_KEYS=keys.txt '" + bin_dir +
                              "/adjust' S anna 01 02 03 04";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  testsupport::PngPicture shot;
  std::string error;
  ASSERT_TRUE(testsupport::read_png((dir / "x.png").string(), &shot, &error)) << error;
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 350);
  EXPECT_EQ(shot.at(5, 5), 0x00AAAAu);      // screen
  EXPECT_EQ(shot.at(345, 134), 0xFFFFFFu);  // selector bar on row 5
  EXPECT_EQ(shot.at(345, 104), 0xAA0000u);  // row 2 back to the box colour
  EXPECT_EQ(shot.at(103, 138), 0xAA0000u);  // pointer
  EXPECT_EQ(shot.at(623, 133), 0x00AA00u);  // right hand panel's background
  EXPECT_EQ(shot.at(45, 195), 0x555555u);   // left hand
}

}  // namespace
