// Shared pieces of the hostile-input tests: a temporary current folder, file
// helpers, and one in-process run of either program driven by a key script.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adjust/adjust.h"
#include "huepad/huepad.h"
#include "platform/graphics/graphics.h"
#include "platform/session.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/program.h"

namespace hostile {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::listing;
using testsupport::read_file;
using testsupport::write_file;

enum class Program { adjust, huepad };

inline const char* name_of(Program p) {
  return p == Program::adjust ? "adjust" : "huepad";
}
inline void PrintTo(Program p, std::ostream* os) {
  *os << name_of(p);
}

// The page each program shows once its screen is up.
inline int shown_page(Program p) {
  return p == Program::adjust ? 0 : 1;
}

// Runs the program in-process on the current folder with the key script and
// the arguments after argv[0]; returns its exit status.
inline int run(Program p, const std::string& script, std::vector<std::string> args = {}) {
  args.insert(args.begin(), name_of(p));
  const int status = testsupport::run_main(p == Program::adjust ? adjust_main : huepad_main, script,
                                           std::move(args));
  platform_close();
  return status;
}

// A fresh temporary folder made the current directory for the test, and
// removed with everything in it afterwards.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.enter("keymarch-hostile"));
    dir_ = folder_.path();
  }
  void TearDown() override { folder_.remove(); }

  testsupport::TempFolder folder_;
  fs::path dir_;
};

// True when the page shows the missing-file message: black text where the
// message stands, and no menu box.
inline bool shows_missing_file_message(int page) {
  const uint8_t* px = graph_page_pixels(page);
  int black = 0;
  for (int y = 60; y < 68; ++y)
    for (int x = 140; x < 140 + 34 * 8; ++x) black += px[y * kScreenWidth + x] == 0;
  return black > 100 && px[150 * kScreenWidth + 515] == 3;
}

// True when the page shows a program's menu box: the light-grey frame and
// the red box inside it, at a place both screens share and no text covers.
inline bool shows_menu_box(int page) {
  const uint8_t* px = graph_page_pixels(page);
  return px[150 * kScreenWidth + 116] == 7 && px[150 * kScreenWidth + 515] == 4;
}

}  // namespace hostile
