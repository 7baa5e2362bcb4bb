// Test bench for the colour program: a temporary current folder holding an
// adjust.par, an in-process run driven by a key script that leaves the pages
// for the checks, and a recorder in place of the hand-over.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "huepad/huepad.h"
#include "platform/graphics/graphics.h"
#include "platform/process/process.h"
#include "platform/session.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/pages.h"
#include "tests/support/pixels.h"
#include "tests/support/program.h"
#include "tests/support/record.h"
#include "tests/support/text.h"

namespace huetest {

using testsupport::Bytes;

// Colours of the test record: every keyboard zone differs, the background is
// not the screen's cyan, and the fields no menu edits hold odd values that a
// save must carry through.
inline const int16_t kColours[20] = {0x1234, 5,  2, 9,  12, 11, 1, 6, 4, 7,
                                     15,     14, 0, -7, 14, 12, 6, 6, 8, 0x7F7F};
inline const char kFlags[14] = {'k', 'Y', 'N', 'Y', 'h', 'Y',  'Y',
                                'Y', 's', 'Y', 'N', 'Y', 0x01, '\xFE'};

// The record's 54 file bytes (no colour is 10, so no 0x0D is added).
inline Bytes record_file(const int16_t* colours = kColours) {
  return record_bytes(testsupport::record_of(kFlags, colours));
}

inline int row_y(int row) {
  return 55 + 10 * row;
}

// Key-script tokens moving the selector bar down n rows (headings skipped).
inline std::string downs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<down> ";
  return s;
}

// A preview box's blue border, 3 pixels wide, its corners left out: box
// (x0, lin - 5) to (x0 + 70, lin + 65).
inline ::testing::AssertionResult border_at(int page, int x0, int lin, int colour) {
  for (auto r : {testpix::rect_is(page, x0 - 1, lin - 3, x0 + 1, lin + 63, colour),
                 testpix::rect_is(page, x0 + 69, lin - 3, x0 + 71, lin + 63, colour),
                 testpix::rect_is(page, x0 + 2, lin - 6, x0 + 68, lin - 4, colour),
                 testpix::rect_is(page, x0 + 2, lin + 64, x0 + 68, lin + 66, colour)})
    if (!r) return r;
  return ::testing::AssertionSuccess();
}

struct ExecCall {
  std::string file;
  std::vector<std::string> argv;
};

class HuepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.enter("huepad-test"));
    dir_ = folder_.path();
    // A hand-over must never start a real program from a test; the
    // recorder answers as a failed start would.
    set_exec_hook([this](const char* file, const std::vector<std::string>& argv) {
      execs.push_back({file, argv});
      return ENOENT;
    });
  }

  void TearDown() override {
    set_exec_hook({});
    platform_close();
    folder_.remove();
  }

  void write_par(const Bytes& b) { testsupport::write_file("adjust.par", b); }
  Bytes read_par() { return testsupport::read_file("adjust.par"); }

  // Runs huepad_main until the script is used up (or it hands over) and
  // returns its status; the pages stay readable afterwards.
  int run(const std::string& script,
          std::vector<std::string> args = {"huepad", "M", "Ann", "11", "22", "33", "44"}) {
    platform_close();
    return testsupport::run_main(huepad_main, script, std::move(args));
  }

  std::filesystem::path dir_;
  std::vector<ExecCall> execs;

 private:
  testsupport::TempFolder folder_;
};

}  // namespace huetest
