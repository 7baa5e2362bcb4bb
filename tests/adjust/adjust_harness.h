// Drives the options program in-process: a fresh folder as the current
// directory with an adjust.par in it, a record whose colours tell the
// previews apart, and a key script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "adjust/adjust.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/process/process.h"
#include "platform/session.h"
#include "record/record.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/pixels.h"
#include "tests/support/png.h"
#include "tests/support/program.h"
#include "tests/support/text.h"

namespace adjtest {

// A record whose preview colours all differ from each other and from the
// screen's cyan, with odd values in the fields no menu edits.
inline adjust_rec vivid_record() {
  adjust_rec rec = default_record();
  rec.flag_adj[0] = '?';
  rec.flag_adj[13] = 0x7F;
  rec.clr[0] = -5;
  rec.clr[1] = 13;   // key face
  rec.clr[3] = 9;    // left circle
  rec.clr[4] = 12;   // right circle
  rec.clr[11] = 6;   // key sides
  rec.clr[12] = 10;  // symbols
  rec.clr[14] = 14;  // sand
  rec.clr[15] = 11;  // glass
  rec.clr[16] = 5;   // clock base
  rec.clr[17] = 8;   // hands
  rec.clr[18] = 2;   // preview background
  rec.clr[19] = 1234;
  return rec;
}

// One test's folder, made the current directory for the test's length.
class AdjustRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.enter("adjust_test"));
    dir_ = folder_.path();
  }

  void TearDown() override {
    set_exec_hook({});
    set_pause_observer({});
    folder_.remove();
  }

  void write_record(const adjust_rec& rec) {
    testsupport::write_file(kParamFile, encode_record(rec));
  }

  // Runs adjust with the key script; the pages stay for the checks.
  int run(const std::string& keys,
          std::vector<std::string> args = {"adjust", "S", "anna", "01", "02", "03", "04"}) {
    return testsupport::run_main(adjust_main, keys, std::move(args));
  }

  std::filesystem::path dir_;

 private:
  testsupport::TempFolder folder_;
};

}  // namespace adjtest
