// PNG snapshots read back with libpng: size, bit depth, palette and every
// pixel; a failed write leaves nothing behind. And the whole program run
// headless with a one-shot script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/snapshot.h"
#include "tests/support/folder.h"
#include "tests/support/png.h"

namespace {

using testsupport::PngPicture;
using testsupport::read_png;

class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.make("keymarch_snapshot"));
    dir_ = folder_.path();
  }
  void TearDown() override { folder_.remove(); }
  testsupport::TempFolder folder_;
  std::filesystem::path dir_;
};

TEST_F(Snapshot, ReadsBackAsIndexedPngWithThePaletteAndEveryPixel) {
  std::vector<uint8_t> page(kScreenWidth * kScreenHeight);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
  page[5] = 0x1C;  // only the low four bits count
  page[page.size() - 1] = 0xFF;
  std::string path = (dir_ / "page.png").string();
  std::string error;
  ASSERT_TRUE(write_png_snapshot(path.c_str(), page.data(), &error)) << error;

  PngPicture png;
  ASSERT_TRUE(read_png(path, &png, &error)) << error;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 350);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette,
            (std::vector<uint32_t>{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}));
  ASSERT_EQ(png.indexes.size(), page.size());
  for (size_t i = 0; i < page.size(); ++i)
    if (png.indexes[i] != (page[i] & 0x0F)) {
      ADD_FAILURE() << "pixel (" << i % 640 << ", " << i / 640 << ") is " << +png.indexes[i]
                    << ", expected " << (page[i] & 0x0F);
      break;
    }
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(Snapshot, UnwritablePathFailsWithAReasonAndLeavesNothing) {
  std::vector<uint8_t> page(kScreenWidth * kScreenHeight, 3);
  std::string error;
  std::string missing = (dir_ / "missing" / "x.png").string();
  EXPECT_FALSE(write_png_snapshot(missing.c_str(), page.data(), &error));
  EXPECT_FALSE(error.empty());

  // A directory where the file should go: the temporary file is written,
  // the rename fails, and the temporary file is removed again.
  std::filesystem::create_directories(dir_ / "taken.png");
  std::string taken = (dir_ / "taken.png").string();
  error.clear();
  EXPECT_FALSE(write_png_snapshot(taken.c_str(), page.data(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(taken + ".tmp"));
}

// The real program, headless, with a script of one shot: a 640 x 350
// indexed PNG of the screen it shows, and status 0 when the script ends.
TEST_F(Snapshot, ProgramRunHeadlessWritesTheShot) {
  const char* bin = std::getenv("KEYMARCH_BIN_DIR");
  if (bin == nullptr) GTEST_SKIP() << "KEYMARCH_BIN_DIR not set";
  std::ofstream(dir_ / "keys.txt") << "shot:x.png\n";
  std::string record(14, 'Y');
  for (int i = 0; i < 20; ++i) record += std::string{static_cast<char>(i % 16), '\0'};
  std::ofstream(dir_ / "adjust.par", std::ios::binary) << record;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(100);
    setenv("KEYMARCH_VIDEO", "headless", 1);
    setenv("KEYMARCH_KEYS", "keys.txt", 1);
    unsetenv("KEYMARCH_KEYS_POS");
    std::string program = std::string(bin) + "/adjust";
    execl(program.c_str(), "adjust", "M", "learner", nullptr);
    _exit(101);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  PngPicture png;
  std::string error;
  ASSERT_TRUE(read_png((dir_ / "x.png").string(), &png, &error)) << error;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 350);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  // A screen was drawn: more than one colour.
  EXPECT_NE(std::count(png.indexes.begin(), png.indexes.end(), png.indexes[0]),
            static_cast<long>(png.indexes.size()));
}

}  // namespace
