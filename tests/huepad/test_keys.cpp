// What the colour program's keys do to the record, the file and the next
// program: the colour codes, F2's bytes and its failure, the hand-overs, the
// missing file and the end of the key script.

#include "platform/keys/keyboard.h"
#include "record/record.h"
#include "tests/huepad/huepad_fixture.h"

namespace {

using huetest::Bytes;
using huetest::HuepadTest;
using huetest::kColours;
using huetest::record_file;
using testpix::copy_page;
using testpix::GlyphMask;
using testpix::mask_is;
using testpix::rect_is;
using testpix::text_mask;

// The record's first colour as the file holds it after the run.
int saved_clr1(const Bytes& file) {
  return decode_record(file.data(), file.size()).rec.clr[1];
}

TEST_F(HuepadTest, CodeCharactersAndNothingElseGiveColours) {
  struct CodeCase {
    const char* key;
    int colour;  // 99: the record keeps what the file had
  } cases[] = {
      {"0", 15},
      {"1", 14},
      {"2", 13},
      {"3", 12},
      {"4", 11},
      {"5", 10},
      {"6", 9},
      {"7", 7},
      {"8", 0},
      {"9", 6},
      {"A", 5},
      {"B", 4},
      {"C", 3},
      {"D", 2},
      {"E", 1},
      {"F", 8},
      {"a", 5},
      {"b", 4},
      {"c", 3},
      {"d", 2},
      {"e", 1},
      {"f", 8},
      {"<f7>", 5},
      {"<f8>", 4},
      {"<f9>", 3},
      {"<f10>", 2},
      // No codes: a zero byte (a 0 after the extended prefix), letters past
      // F, a blank, F6 and the arrow keys.
      {"<byte:0> <byte:0>", 99},
      {"G", 99},
      {"g", 99},
      {"<space>", 99},
      {"<f6>", 99},
      {"<down> <up>", 99},
  };
  int16_t colours[20];
  std::copy(kColours, kColours + 20, colours);
  colours[1] = 99;
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.key);
    write_par(record_file(colours));
    EXPECT_EQ(run(std::string(c.key) + " <f2>"), 0);
    EXPECT_EQ(saved_clr1(read_par()), c.colour);
  }
}

TEST_F(HuepadTest, SaveWritesTheRecordInTextModeAndKeepsOtherFields) {
  write_par(huetest::record_file());
  EXPECT_EQ(run("<down> <down> 5 <f2>"), 0);  // row 3 becomes light green (10)
  Bytes want = record_file();
  want[20] = 0x0A;
  want.insert(want.begin() + 20, 0x0D);
  EXPECT_EQ(read_par(), want);
  // A typed '<' saves like F2.
  write_par(huetest::record_file());
  EXPECT_EQ(run("<down> <down> 5 <"), 0);
  EXPECT_EQ(read_par(), want);
}

TEST_F(HuepadTest, FailedSaveKeepsTheFileAndSaysSoUntilTheNextKey) {
  const GlyphMask notice = text_mask("Can't write 'adjust.par'");
  const Bytes file = record_file();
  write_par(file);
  {
    testsupport::FileSizeLimit limit(10);
    EXPECT_EQ(run("7 <f2>"), 0);
  }
  EXPECT_EQ(read_par(), file);
  const int left = (640 - 24 * 8) / 2;
  EXPECT_TRUE(mask_is(1, left, 322, notice, 0, testpix::kAnyColour));
  {
    testsupport::FileSizeLimit limit(10);
    EXPECT_EQ(run("7 <f2> <down>"), 0);
  }
  EXPECT_EQ(read_par(), file);
  EXPECT_TRUE(rect_is(1, 0, 322, 639, 329, 3));
  EXPECT_TRUE(rect_is(1, 121, 74, 127, 82, 15));  // the key after it still acts
  // The folder holds no half-written temporary file.
  EXPECT_EQ(testsupport::listing(dir_), std::vector<std::string>{"adjust.par"});
}

struct HandoverCase {
  std::vector<std::string> args;
  std::string keys;
  std::string file;
  std::vector<std::string> argv;
};

TEST_F(HuepadTest, LeavingKeysStartTheNextProgramWithoutSaving) {
  const std::vector<std::string> mode_s = {"huepad", "S", "Ann", "11", "22", "33", "44"};
  const std::vector<std::string> mode_m = {"huepad", "M", "Ann", "11", "22", "33", "44"};
  const std::vector<std::string> mode_s_lower = {"huepad", "s", "Ann", "11", "22", "33", "44"};
  const HandoverCase cases[] = {
      {mode_s, "<f3>", "huepad.exe", {" ", "S", "Ann", "11", "22", "33", "44"}},
      {mode_s, "<f4>", "menu.exe", {" ", "A", "Ann", "11", "22", "33"}},
      {mode_s, "<f5>", "screen.exe", {" ", "11", "22", "33", "44", "Ann"}},
      {mode_m, "=", "huepad.exe", {" ", "M", "Ann", "11", "22", "33", "44"}},
      {mode_m, ">", "menu.exe", {" ", "A", "Ann", "11", "22", "33"}},
      {mode_m, "?", "menu.exe", {" ", "A", "Ann", "11", "22", "33"}},
      {mode_s_lower, "<f5>", "menu.exe", {" ", "A", "Ann", "11", "22", "33"}},
      {mode_s, "?", "screen.exe", {" ", "11", "22", "33", "44", "Ann"}},
      // Started with only a mode and a name: the missing codes end the lists.
      {{"huepad", "M", "Ann"}, "<f3>", "huepad.exe", {" ", "M", "Ann"}},
      {{"huepad", "M", "Ann"}, "<f5>", "menu.exe", {" ", "A", "Ann"}},
  };
  for (const HandoverCase& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.keys);
    write_par(record_file());
    execs.clear();
    // A colour change first: leaving must not save it.
    EXPECT_EQ(run("9 " + c.keys + " 3 <f2>", c.args), 1);  // the recorder fails the start
    ASSERT_EQ(execs.size(), 1u);
    EXPECT_EQ(execs[0].file, c.file);
    EXPECT_EQ(execs[0].argv, c.argv);
    EXPECT_EQ(read_par(), record_file());
  }
}

TEST_F(HuepadTest, MissingFileShowsTheMessageAndEndsWithStatusOne) {
  const GlyphMask message = text_mask("Can't open input file 'adjust.par'");
  EXPECT_EQ(run("x <f3>"), 1);
  EXPECT_TRUE(execs.empty());
  EXPECT_FALSE(std::filesystem::exists("adjust.par"));
  EXPECT_TRUE(mask_is(0, 140, 60, message, 0, 3));
  EXPECT_TRUE(rect_is(0, 0, 0, 639, 59, 3));
  EXPECT_TRUE(rect_is(0, 0, 68, 639, 349, 3));  // no function-key bar
  EXPECT_TRUE(rect_is(1, 0, 0, 639, 349, 0));   // nothing built on page 1
  EXPECT_EQ(getvisualpage(), 0);
}

TEST_F(HuepadTest, EndOfTheKeysEndsTheProgramWithoutSaving) {
  for (const char* script : {"3 <down> 4", "5 <f1> <space>", "5 <byte:0>"}) {
    SCOPED_TRACE(script);
    write_par(record_file());
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(read_par(), record_file());
    EXPECT_TRUE(execs.empty());
    EXPECT_TRUE(quit_requested());
  }
}

// The pressed cell (dark top bevel) of each function key during its pause.
TEST_F(HuepadTest, FunctionKeysShowTheirCellPressed) {
  struct PressCase {
    const char* keys;
    int cell_left;
  } cases[] = {{"<f1>", 66},  {";", 66},     {"<f2>", 137}, {"<", 137},
               {"<f3>", 304}, {"<f4>", 392}, {"<f5>", 513}};
  write_par(record_file());
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.keys);
    std::vector<int> top_bevel;
    set_pause_observer(
        [&](unsigned) { top_bevel.push_back(testpix::at(1, c.cell_left + 5, 331)); });
    run(c.keys);
    set_pause_observer({});
    ASSERT_FALSE(top_bevel.empty());
    EXPECT_EQ(top_bevel[0], 8);
    EXPECT_TRUE(testpix::pixel_is(1, c.cell_left + 5, 331, 15));  // raised again
  }
}

}  // namespace

TEST_F(HuepadTest, MissingNextProgramLeavesTheScreenWithANotice) {
  set_exec_hook({});  // the check looks at the real folder, which has no menu.exe
  write_par(huetest::record_file());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("<f4>"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "huepad: can't start 'menu.exe': No such file or directory\n");
  EXPECT_TRUE(testpix::text_is(1, 232, 322, "Can't start 'menu.exe'", 0));
  // It goes at the next key, and the user can save.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("<f4> 9 <f2>"), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(testpix::rect_is(1, 0, 322, 639, 329, 3));
  EXPECT_NE(read_par(), huetest::record_file());
}
