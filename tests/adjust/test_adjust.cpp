// The Settings Menu driven with key scripts in-process: the screen, the
// selector bar, Y/N, the previews and their erase rules, help, saving and
// the hand-overs, checked on the pages and in adjust.par.

#include <cerrno>
#include <string>
#include <vector>

#include "adjust_harness.h"
#include "platform/keys/keyboard.h"

namespace {

using adjtest::AdjustRun;
using testpix::at;
using testpix::count;
using testpix::pixel_is;
using testpix::PlacedText;
using testpix::rect_is;
using testpix::text_is;
using testpix::texts_are;
using testsupport::read_file;

int text_y(int row) {
  return 85 + 10 * row;
}

const char* const kRowText[12] = {
    "Keyboard:                 ", "   Display keystroke      ", "   Blinking for keys      ",
    "   Keyboard is colored    ", "Hands:                    ", "   Display character      ",
    "   Use color for fingers  ", "Display clock             ", "Sound/Tone:               ",
    "   After each pressing    ", "   If something wrong     ", "   If time is over        ",
};

// Everything a menu row shows: text, bullet, choice and default columns.
std::vector<PlacedText> row_texts(int row, char flag) {
  const int y = text_y(row);
  std::vector<PlacedText> texts = {{128, y, kRowText[row]}};
  if (row == 0 || row == 4 || row == 8) return texts;
  if (row != 7) texts.push_back({142, y, "\x07"});
  texts.push_back({362, y, flag == 'Y' ? "Yes" : "No"});
  texts.push_back({464, y, row == 2 ? "No" : "Yes"});
  return texts;
}

// The selected row is black on the white bar, every other row yellow on red.
void expect_rows(const adjust_rec& rec, int selected) {
  for (int r = 0; r < 12; ++r)
    EXPECT_TRUE(texts_are(0, r == selected ? 0 : 14, row_texts(r, rec.flag_adj[r]))) << "row " << r;
}

// The white selector bar covers bar_top..bar_top + 8 and the red pointer
// stands level with it, with nothing left of its earlier places.
void expect_bar_at(int bar_top) {
  EXPECT_EQ(count(0, 345, 81, 345, 207, 15), 9);
  EXPECT_TRUE(rect_is(0, 345, bar_top, 345, bar_top + 8, 15));
  EXPECT_TRUE(pixel_is(0, 103, bar_top + 4, 4));
  EXPECT_TRUE(rect_is(0, 100, 66, 112, bar_top - 1, 3));
  EXPECT_TRUE(rect_is(0, 100, bar_top + 9, 112, 222, 3));
}

// Cases print as their key script in test reports.
template <typename T>
requires requires(const T& c) {
  c.keys;
}
std::ostream& operator<<(std::ostream& out, const T& c) {
  return out << "keys \"" << c.keys << "\"";
}

std::string repeat(const std::string& keys, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += keys + " ";
  return out;
}

TEST_F(AdjustRun, StartScreenShowsTheMenuFromTheFile) {
  adjust_rec rec = adjtest::vivid_record();
  const char flags[12] = {'?', 'Y', 'Y', 0x00, 0, 'N', 'Y', 'N', 0, 'y', 'Y', 'N'};
  for (int r = 1; r < 12; ++r) rec.flag_adj[r] = flags[r];
  write_record(rec);

  EXPECT_EQ(run(""), 0);

  EXPECT_TRUE(text_is(0, 208, 45, "Settings Menu", 0, 2));
  EXPECT_TRUE(pixel_is(0, 5, 5, 3));
  EXPECT_TRUE(pixel_is(0, 630, 300, 3));
  // Grey frame with black outlines around the red box.
  for (auto [x, y] : {std::pair{113, 150},
                      {527, 150},
                      {300, 66},
                      {300, 222},
                      {120, 150},
                      {520, 150},
                      {300, 80},
                      {300, 208}})
    EXPECT_TRUE(pixel_is(0, x, y, 0)) << x << ", " << y;
  EXPECT_TRUE(pixel_is(0, 116, 150, 7));
  EXPECT_TRUE(pixel_is(0, 345, 93, 4));
  // Yellow strips with their texts and the arrows on black squares.
  EXPECT_TRUE(pixel_is(0, 300, 75, 14));
  EXPECT_TRUE(pixel_is(0, 450, 213, 14));
  EXPECT_TRUE(text_is(0, 128, 72, "Options", 0));
  EXPECT_TRUE(text_is(0, 338, 72, "Your choice   Default", 0));
  EXPECT_TRUE(text_is(0, 128, 210, "Enter [ / ] to change selected item", 0));
  EXPECT_TRUE(text_is(0, 128, 210, "       Y N", 4));
  EXPECT_TRUE(pixel_is(0, 510, 79, 0));
  EXPECT_TRUE(pixel_is(0, 510, 216, 0));
  EXPECT_TRUE(text_is(0, 512, 71, "\x1f", 15));
  EXPECT_TRUE(text_is(0, 512, 210, "\x1e", 15));

  expect_rows(rec, 1);
  expect_bar_at(94);

  // The function-key bar is there (its own tests check it whole).
  EXPECT_TRUE(pixel_is(0, 2, 340, 0));
  EXPECT_TRUE(pixel_is(0, 3, 340, 15));

  // The frame was built on page 1 and copied: both pages hold it alike.
  for (int y = 66; y <= 222; ++y)
    for (int x = 113; x <= 527; ++x)
      ASSERT_EQ(at(1, x, y), at(0, x, y)) << "frame differs at (" << x << ", " << y << ")";
}

struct MoveCase {
  std::string keys;
  int row;
  int bar_top;
};

class Moves : public AdjustRun, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, BarPointerAndRowsFollowTheArrows) {
  const adjust_rec rec = adjtest::vivid_record();
  write_record(rec);
  EXPECT_EQ(run(GetParam().keys), 0);
  expect_bar_at(GetParam().bar_top);
  expect_rows(rec, GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, Moves,
    ::testing::Values(
        MoveCase{"", 1, 94}, MoveCase{"<down>", 2, 104}, MoveCase{"<down> <down>", 3, 114},
        // Over the headers in one 20-pixel step.
        MoveCase{repeat("<down>", 3), 5, 134}, MoveCase{repeat("<down>", 5), 7, 154},
        MoveCase{repeat("<down>", 6), 9, 174}, MoveCase{repeat("<down>", 3) + "<up>", 3, 114},
        MoveCase{repeat("<down>", 6) + "<up>", 7, 154},
        // The ends of the list hold the bar.
        MoveCase{repeat("<down>", 8), 11, 194}, MoveCase{repeat("<down>", 10), 11, 194},
        MoveCase{"<up>", 1, 94},
        // Typed P and H move like the arrows.
        MoveCase{"P P P P", 6, 144}, MoveCase{"P P H", 2, 104},
        // Keys without a meaning change nothing.
        MoveCase{"<down> <esc> <f7> <f10> <home> <byte:200> <byte:0> <byte:200> x", 2, 104}));

struct ChoiceCase {
  std::string keys;
  int row;
  const char* shown;
};

class Choices : public AdjustRun, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choices, YesNoOnTheSelectedRowLeaveTheFileAlone) {
  write_record(adjtest::vivid_record());
  const std::vector<uint8_t> before = read_file(kParamFile);
  EXPECT_EQ(run(GetParam().keys), 0);
  EXPECT_TRUE(text_is(0, 362, text_y(GetParam().row), GetParam().shown, 0));
  EXPECT_EQ(read_file(kParamFile), before);
}

INSTANTIATE_TEST_SUITE_P(Adjust, Choices,
                         ::testing::Values(ChoiceCase{"<down> Y", 2, "Yes"},
                                           ChoiceCase{"<down> y", 2, "Yes"},
                                           ChoiceCase{"N", 1, "No "}, ChoiceCase{"n", 1, "No "},
                                           ChoiceCase{"N Y", 1, "Yes"},
                                           ChoiceCase{repeat("<down>", 5) + "N", 7, "No "},
                                           ChoiceCase{repeat("<down>", 8) + "n", 11, "No "}));

TEST_F(AdjustRun, RowLeftAfterAChoiceShowsTheNewValue) {
  adjust_rec rec = adjtest::vivid_record();
  write_record(rec);
  EXPECT_EQ(run("N <down> Y <up>"), 0);
  rec.flag_adj[1] = 'N';
  rec.flag_adj[2] = 'Y';
  expect_rows(rec, 1);
}

class Saves : public AdjustRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(Saves, SaveWritesTheRecordAsEdited) {
  adjust_rec rec = adjtest::vivid_record();
  write_record(rec);
  EXPECT_EQ(run(GetParam()), 0);
  rec.flag_adj[1] = 'N';
  rec.flag_adj[2] = 'Y';
  // Colour 10 among the symbols: the file carries the CR before its LF.
  EXPECT_EQ(read_file(kParamFile), encode_record(rec));
  EXPECT_EQ(read_file(kParamFile).size(), kRecordBytes + 1);
}

INSTANTIATE_TEST_SUITE_P(Adjust, Saves,
                         ::testing::Values("N <down> Y <f2>", "N <down> Y <",
                                           // Changes after the save stay in memory only.
                                           "N <down> Y <f2> <up> Y"));

TEST_F(AdjustRun, FailedSaveKeepsTheFileAndSaysSoUntilTheNextKey) {
  write_record(adjtest::vivid_record());
  const std::vector<uint8_t> before = read_file(kParamFile);
  int status;
  {
    testsupport::FileSizeLimit limit(0);
    status = run("N <f2>");
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(kParamFile), before);
  EXPECT_TRUE(text_is(0, 224, 322, "Can't write 'adjust.par'", 0));
  EXPECT_EQ(testsupport::listing(dir_), std::vector<std::string>{kParamFile});

  {
    testsupport::FileSizeLimit limit(0);
    status = run("<f2> <down>");
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(rect_is(0, 0, 322, 639, 329, 3));
  expect_bar_at(104);
}

// Places of the three previews with the vivid colours: background 2, key
// face 13, sides 6, symbol 10; hands 8 with circles 9 and 12; clock sand 14,
// glass 11, base 5.
bool key_preview_shown() {
  return at(0, 25, 120) == 2;
}
bool hands_shown() {
  return at(0, 623, 133) == 2;
}
bool clock_shown() {
  return at(0, 55, 213) == 5;
}

void expect_key_preview(int lin, const char* label) {
  EXPECT_TRUE(pixel_is(0, 25, lin - 3, 2));
  EXPECT_TRUE(pixel_is(0, 20, lin + 30, 1));
  EXPECT_TRUE(pixel_is(0, 43, lin + 38, 13));
  EXPECT_TRUE(pixel_is(0, 72, lin + 30, 6));
  EXPECT_TRUE(text_is(0, 48, lin + 20, "A", 10, 2));
  EXPECT_TRUE(text_is(0, label[0] == 'Y' ? 44 : 47, lin + 53, label, 0));
}

TEST_F(AdjustRun, KeyPreviewOnTheTwoKeyboardRows) {
  write_record(adjtest::vivid_record());
  EXPECT_EQ(run(""), 0);
  expect_key_preview(95, "Yes");

  EXPECT_EQ(run("<down>"), 0);
  expect_key_preview(105, "No ");
  // The row-1 panel is gone above the new one.
  EXPECT_TRUE(rect_is(0, 16, 86, 94, 98, 3));
}

struct HandsCase {
  char display_character, use_colour;  // in the file
  std::string keys;
  bool circles, tips;
  const char* label;
};

class HandsPreview : public AdjustRun, public ::testing::WithParamInterface<HandsCase> {};

TEST_P(HandsPreview, BothHandRowsDrawTheSameHandsWithTheirOwnLabel) {
  const HandsCase& c = GetParam();
  adjust_rec rec = adjtest::vivid_record();
  rec.flag_adj[5] = c.display_character;
  rec.flag_adj[6] = c.use_colour;
  write_record(rec);
  EXPECT_EQ(run(c.keys), 0);

  // Panels from y 130 whichever hand row is selected.
  EXPECT_TRUE(pixel_is(0, 16, 133, 2));
  EXPECT_TRUE(pixel_is(0, 623, 133, 2));
  EXPECT_TRUE(pixel_is(0, 13, 180, 1));
  EXPECT_TRUE(pixel_is(0, 45, 195, 8));
  EXPECT_TRUE(pixel_is(0, 593, 195, 8));
  EXPECT_EQ(at(0, 47, 139) == 9 && at(0, 580, 146) == 12, c.tips);
  EXPECT_EQ(at(0, 48, 170) == 9 && at(0, 594, 170) == 12, c.circles);
  const bool yes = c.label[0] == 'Y';
  EXPECT_TRUE(text_is(0, yes ? 34 : 38, 224, c.label, 0));
  EXPECT_TRUE(text_is(0, yes ? 580 : 584, 224, c.label, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, HandsPreview,
    ::testing::Values(HandsCase{'N', 'Y', repeat("<down>", 3), false, true, "No"},
                      HandsCase{'N', 'Y', repeat("<down>", 4), false, true, "Yes"},
                      HandsCase{'Y', 'N', repeat("<down>", 3), true, false, "Yes"},
                      HandsCase{'Y', 'N', repeat("<down>", 4), true, false, "No"},
                      HandsCase{'y', 0, repeat("<down>", 4), false, false, "No"},
                      // A choice shows in the preview at once.
                      HandsCase{'Y', 'N', repeat("<down>", 4) + "Y", true, true, "Yes"},
                      HandsCase{'Y', 'N', repeat("<down>", 3) + "n", false, false, "No"}));

struct ClockCase {
  char flag;
  std::string keys;
  bool crossed;
};

class ClockPreview : public AdjustRun, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockPreview, ClockBesideItsRowCrossedOutWhenOff) {
  adjust_rec rec = adjtest::vivid_record();
  rec.flag_adj[7] = GetParam().flag;
  write_record(rec);
  EXPECT_EQ(run(repeat("<down>", 5) + GetParam().keys), 0);
  EXPECT_TRUE(pixel_is(0, 25, 153, 2));
  EXPECT_TRUE(pixel_is(0, 20, 200, 1));
  EXPECT_TRUE(pixel_is(0, 55, 165, 11));
  EXPECT_TRUE(pixel_is(0, 55, 205, 14));
  EXPECT_TRUE(pixel_is(0, 55, 213, 5));
  EXPECT_TRUE(pixel_is(0, 40, 167, GetParam().crossed ? 0 : 2));
}

INSTANTIATE_TEST_SUITE_P(Adjust, ClockPreview,
                         ::testing::Values(ClockCase{'Y', "", false}, ClockCase{'N', "", true},
                                           ClockCase{'Y', "N", true}, ClockCase{'N', "y", false},
                                           ClockCase{0x00, "", false}));

struct EraseCase {
  std::string keys;
  bool key, hands, clock;
};

class EraseRules : public AdjustRun, public ::testing::WithParamInterface<EraseCase> {};

// Only the current row's preview stays; everything else is plain cyan.
TEST_P(EraseRules, OnlyTheCurrentRowsPreviewIsLeft) {
  const EraseCase& c = GetParam();
  write_record(adjtest::vivid_record());
  EXPECT_EQ(run(c.keys), 0);
  if (c.key) {
    EXPECT_TRUE(key_preview_shown());
  } else {
    EXPECT_TRUE(rect_is(0, 16, 85, 94, 127, 3));
  }
  if (c.hands) {
    EXPECT_TRUE(hands_shown());
  } else {
    EXPECT_TRUE(rect_is(0, 545, 125, 630, 241, 3));
  }
  EXPECT_EQ(clock_shown(), c.clock);
  // Below the key panel, the left column is plain when neither is shown.
  if (!c.hands && !c.clock) {
    EXPECT_TRUE(rect_is(0, 16, c.key ? 172 : 128, 94, 241, 3));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, EraseRules,
    ::testing::Values(EraseCase{"", true, false, false},
                      EraseCase{"<down> <up>", true, false, false},
                      EraseCase{"<down>", true, false, false},
                      EraseCase{"<down> <down>", false, false, false},
                      EraseCase{repeat("<down>", 3), false, true, false},
                      EraseCase{repeat("<down>", 3) + "<up>", false, false, false},
                      EraseCase{repeat("<down>", 4), false, true, false},
                      EraseCase{repeat("<down>", 4) + "<up>", false, true, false},
                      EraseCase{repeat("<down>", 5), false, false, true},
                      EraseCase{repeat("<down>", 5) + "<up>", false, true, false},
                      EraseCase{repeat("<down>", 6), false, false, false},
                      EraseCase{repeat("<down>", 6) + "<up>", false, false, true},
                      EraseCase{repeat("<down>", 7), false, false, false},
                      // A key that does not move repeats the last move's rules.
                      EraseCase{repeat("<down>", 5) + "x", false, false, true},
                      EraseCase{repeat("<down>", 3) + "<f7>", false, true, false}));

struct HelpCase {
  std::string keys;  // with a snapshot where the window is looked at
  bool open;
  int bar_top;
};

class Help : public AdjustRun, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(Help, F1OpensTheHelpWindowUntilEsc) {
  write_record(adjtest::vivid_record());
  EXPECT_EQ(run(GetParam().keys), 0);
  testsupport::PngPicture shot;
  ASSERT_TRUE(testsupport::read_png("s.png", &shot));
  if (GetParam().open) {
    EXPECT_EQ(shot.at(140, 240), 0xFF5555u);  // title strip
    EXPECT_EQ(shot.at(134, 300), 0x55FFFFu);  // text area
  } else {
    EXPECT_EQ(shot.at(140, 240), 0x00AAAAu);
    EXPECT_EQ(shot.at(134, 300), 0x00AAAAu);
  }
  expect_bar_at(GetParam().bar_top);
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, Help,
    ::testing::Values(HelpCase{"<f1> shot:s.png", true, 94}, HelpCase{"; shot:s.png", true, 94},
                      HelpCase{"<f1> <esc> shot:s.png", false, 94},
                      // Keys inside the window go to it alone.
                      HelpCase{"<f1> P <enter> <space> H shot:s.png <esc>", true, 94},
                      HelpCase{"<f1> <esc> <down> shot:s.png", false, 104},
                      HelpCase{"<f1> <esc> ; shot:s.png", true, 94}));

TEST_F(AdjustRun, MissingFileIsReportedAndEndsAfterOneKey) {
  EXPECT_EQ(run("x <down>"), 1);
  EXPECT_TRUE(text_is(0, 140, 60, "Can't open input file 'adjust.par'", 0));
  EXPECT_TRUE(rect_is(0, 0, 80, 639, 349, 3));
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), SCAN_DOWN);
  EXPECT_FALSE(std::filesystem::exists(kParamFile));
}

struct Started {
  std::string program;
  std::vector<std::string> argv;
  bool operator==(const Started&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Started& s) {
  out << s.program << ":";
  for (const std::string& a : s.argv) out << " \"" << a << "\"";
  return out;
}

struct HandoverCase {
  std::vector<std::string> args;
  std::string keys;
  Started expected;
};

class Handovers : public AdjustRun, public ::testing::WithParamInterface<HandoverCase> {};

TEST_P(Handovers, FunctionKeysStartTheNextProgram) {
  write_record(adjtest::vivid_record());
  const std::vector<uint8_t> before = read_file(kParamFile);
  std::vector<Started> calls;
  set_exec_hook([&calls](const char* file, const std::vector<std::string>& argv) {
    calls.push_back({file, argv});
    return ENOENT;
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(GetParam().keys, GetParam().args), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], GetParam().expected);
  EXPECT_NE(err.find("adjust: can't start '" + GetParam().expected.program + "'"),
            std::string::npos)
      << err;
  // Leaving saves nothing.
  EXPECT_EQ(read_file(kParamFile), before);
}

const std::vector<std::string> kModeS = {"adjust", "S", "anna", "01", "02", "03", "04"};
const std::vector<std::string> kModeM = {"adjust", "M", "anna", "01", "02", "03", "04"};
const std::vector<std::string> kModeX = {"adjust", "x", "anna", "01", "02", "03", "04"};

INSTANTIATE_TEST_SUITE_P(
    Adjust, Handovers,
    ::testing::Values(
        HandoverCase{kModeS, "N <f3>", {"adjust.exe", {" ", "M", "anna", "01", "02", "03", "04"}}},
        HandoverCase{kModeS, "<f4>", {"huepad.exe", {" ", "S", "anna", "01", "02", "03", "04"}}},
        HandoverCase{kModeS, "<f5>", {"menu.exe", {" ", "A", "anna"}}},
        HandoverCase{kModeS, "<f6>", {"screen.exe", {" ", "01", "02", "03", "04", "anna"}}},
        // The typed characters with the same codes act alike.
        HandoverCase{kModeS, "=", {"adjust.exe", {" ", "M", "anna", "01", "02", "03", "04"}}},
        HandoverCase{kModeS, ">", {"huepad.exe", {" ", "S", "anna", "01", "02", "03", "04"}}},
        HandoverCase{kModeS, "?", {"menu.exe", {" ", "A", "anna"}}},
        HandoverCase{kModeS, "@", {"screen.exe", {" ", "01", "02", "03", "04", "anna"}}},
        HandoverCase{kModeM, "<down> Y <f6>", {"menu.exe", {" ", "A", "anna"}}},
        HandoverCase{kModeX, "<f1> <esc> <f6>", {"menu.exe", {" ", "A", "anna", "01", "02", "03"}}},
        HandoverCase{kModeX, "<f4>", {"huepad.exe", {" ", "S", "anna", "01", "02", "03", "04"}}}));

TEST_F(AdjustRun, LeavingKeyIsShownPressedFirst) {
  write_record(adjtest::vivid_record());
  std::vector<std::pair<unsigned, int>> pauses;  // length, top bevel of F5's cell
  set_pause_observer([&pauses](unsigned ms) { pauses.push_back({ms, at(0, 500, 331)}); });
  bool pressed_before_start = false;
  set_exec_hook([&](const char*, const std::vector<std::string>&) {
    pressed_before_start = !pauses.empty();
    return ENOENT;
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("<f5>"), 1);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(pauses[0].first, 350u);
  EXPECT_EQ(pauses[0].second, 8);
  EXPECT_TRUE(pressed_before_start);
}

TEST_F(AdjustRun, CancelRestartsWithTheSavedValues) {
  write_record(adjtest::vivid_record());
  std::vector<std::string> restart;
  set_exec_hook([&restart](const char*, const std::vector<std::string>& argv) {
    restart = argv;
    return ENOENT;
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("N <f3>"), 1);
  ASSERT_FALSE(restart.empty());

  // The new run reads the file again and, in mode M, leaves for the menu.
  std::vector<std::string> started_with;
  set_exec_hook([&started_with](const char* file, const std::vector<std::string>& argv) {
    started_with = argv;
    started_with.insert(started_with.begin(), file);
    return ENOENT;
  });
  EXPECT_EQ(run("<f6>", restart), 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(text_is(0, 362, 95, "Yes", 0));
  EXPECT_EQ(started_with, (std::vector<std::string>{"menu.exe", " ", "A", "anna"}));
}

}  // namespace

// A next program that is missing, or may not be run, is found out before the
// screen closes: the program stays, with a notice above the function-key
// bar until the next key and the reason on standard error, and the user can
// still save. (No exec hook here: the check looks at the real folder.)
struct MissingNextCase {
  const char* name;
  void (*make)();  // what stands at menu.exe
  const char* reason;
};

void PrintTo(const MissingNextCase& c, std::ostream* out) {
  *out << c.name;
}

class MissingNext : public AdjustRun, public ::testing::WithParamInterface<MissingNextCase> {};

TEST_P(MissingNext, ProgramStaysWithTheNoticeAndCanStillSave) {
  write_record(adjtest::vivid_record());
  GetParam().make();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("<f5>"), 0);  // the script used up, not a hand-over
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, std::string("adjust: can't start 'menu.exe': ") + GetParam().reason + "\n");
  EXPECT_TRUE(text_is(0, 232, 322, "Can't start 'menu.exe'", 0));
  EXPECT_TRUE(pixel_is(0, 229, 325, 12));

  // The next key takes the notice away and acts; F2 still saves.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("<f5> N <f2>"), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(rect_is(0, 0, 322, 639, 329, 3));
  adjust_rec saved;
  RecordFile file;
  ASSERT_TRUE(load_record(kParamFile, &saved, &file));
  EXPECT_EQ(saved.flag_adj[1], 'N');
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, MissingNext,
    ::testing::Values(MissingNextCase{"none", [] {}, "No such file or directory"},
                      MissingNextCase{"not_executable",
                                      [] {
                                        testsupport::write_file("menu.exe", {'#', '!'});
                                      },
                                      "Permission denied"},
                      MissingNextCase{"a_folder",
                                      [] { std::filesystem::create_directory("menu.exe"); },
                                      "Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });
