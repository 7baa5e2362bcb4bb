// Both programs edit one adjust.par: a save in either keeps the fields the
// other one edits, and the fields neither edits, as they were.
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
