// The keyboard key preview on its own: the still key and its label, the
// pressed/released and blinking movements phase by phase on the virtual
// clock, the key that ends them left unread, and the erase.
#include <string>
#include <vector>

#include "adjust/adjblink.h"
#include "adjust_harness.h"
#include "platform/keys/keyboard.h"

namespace {

using testpix::count;
using testpix::pixel_is;
using testpix::rect_is;
using testpix::text_is;

constexpr int kLin = 95;
constexpr int kKey = 13, kSide = 6, kSym = 10, kBack = 2;

class Adjblink : public ::testing::Test {
 protected:
  // Graphics up on a key script.
  void start(const char* keys) {
    std::string error;
    ASSERT_TRUE(platform_open_test(keys, &error)) << error;
    int driver = VGA, mode = VGAMED;
    registerbgidriver(&egavga_driver);
    initgraph(&driver, &mode, "");
  }
  void TearDown() override { set_pause_observer({}); }

  int blink(char option, char flag, int lin = kLin) {
    return adjblink('1', option, &flag, lin, kKey, kSide, kSym, kBack);
  }
};

// The raised key: face, sides, black corner lines and outlines, letter up.
void expect_key_up(int lin) {
  EXPECT_TRUE(pixel_is(0, 55, lin + 17, kKey));
  EXPECT_TRUE(pixel_is(0, 72, lin + 30, kSide));
  EXPECT_TRUE(pixel_is(0, 55, lin + 43, kSide));
  EXPECT_TRUE(pixel_is(0, 39, lin + 17, 0));
  EXPECT_TRUE(pixel_is(0, 55, lin + 15, 0));
  EXPECT_TRUE(pixel_is(0, 55, lin + 45, 0));
  EXPECT_TRUE(text_is(0, 48, lin + 20, "A", kSym, 2));
}

// The pressed key: the strip above the base in the panel colour, the base in
// the face colour, the letter 5 pixels lower.
void expect_key_down(int lin) {
  EXPECT_TRUE(pixel_is(0, 55, lin + 17, kBack));
  EXPECT_TRUE(pixel_is(0, 72, lin + 30, kKey));
  EXPECT_TRUE(pixel_is(0, 55, lin + 45, 0));
  EXPECT_TRUE(text_is(0, 48, lin + 25, "A", kSym, 2));
}

struct StillCase {
  char option, flag;
  const char* label;
};

// gtest would otherwise print the case byte by byte, padding included.
void PrintTo(const StillCase& c, std::ostream* os) {
  *os << "option " << int(c.option) << ", flag " << int(c.flag) << ", label \"" << c.label << '"';
}

class StillKey : public Adjblink, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillKey, DrawsTheKeyAndLabelAndReturnsAtOnce) {
  start("wait:1000 x");
  int pauses = 0;
  set_pause_observer([&pauses](unsigned) { ++pauses; });
  EXPECT_EQ(blink(GetParam().option, GetParam().flag), 0);
  EXPECT_EQ(pauses, 0);

  EXPECT_TRUE(pixel_is(0, 25, kLin - 3, kBack));
  EXPECT_TRUE(pixel_is(0, 85, kLin + 63, kBack));
  EXPECT_TRUE(pixel_is(0, 20, kLin + 30, 1));
  EXPECT_TRUE(pixel_is(0, 90, kLin + 30, 1));
  EXPECT_TRUE(pixel_is(0, 55, kLin - 5, 1));
  EXPECT_TRUE(pixel_is(0, 55, kLin + 65, 1));
  expect_key_up(kLin);
  EXPECT_TRUE(rect_is(0, 38, kLin + 52, 70, kLin + 52, 15));
  const bool yes = GetParam().label[0] == 'Y';
  EXPECT_TRUE(text_is(0, yes ? 44 : 47, kLin + 53, GetParam().label, 0));
  EXPECT_EQ(getch(), 'x');
}

INSTANTIATE_TEST_SUITE_P(Adjust, StillKey,
                         ::testing::Values(StillCase{'1', 'N', "No "}, StillCase{'2', 'N', "No "},
                                           StillCase{'1', 'y', "No "}, StillCase{'2', 0, "No "},
                                           // Options other than 1 and 2 never move.
                                           StillCase{'3', 'Y', "Yes"}));

// The movement runs until "x" arrives; each phase's picture is checked at
// its pause.
TEST_F(Adjblink, KeystrokeAlternatesPressedAndReleased) {
  start("wait:1000 x");
  std::vector<unsigned> pauses;
  set_pause_observer([&pauses](unsigned ms) {
    if (pauses.size() % 2 == 0)
      expect_key_down(kLin);
    else
      expect_key_up(kLin);
    pauses.push_back(ms);
  });
  EXPECT_EQ(blink('1', 'Y'), 0);
  EXPECT_EQ(pauses, (std::vector<unsigned>{200, 200, 200, 200, 200}));
  EXPECT_EQ(getch(), 'x');
}

TEST_F(Adjblink, BlinkingShowsAndHidesTheLetter) {
  start("wait:600 x");
  std::vector<unsigned> pauses;
  set_pause_observer([&pauses](unsigned ms) {
    if (pauses.size() % 2 == 0)
      EXPECT_TRUE(text_is(0, 48, kLin + 20, "A", kSym, 2));
    else
      EXPECT_TRUE(rect_is(0, 42, kLin + 16, 68, kLin + 39, kKey));
    pauses.push_back(ms);
  });
  EXPECT_EQ(blink('2', 'Y'), 0);
  EXPECT_EQ(pauses, (std::vector<unsigned>{200, 200, 200}));
  expect_key_up(kLin);
  EXPECT_EQ(getch(), 'x');
}

TEST_F(Adjblink, KeyAlreadyWaitingKeepsTheKeyStill) {
  for (char option : {'1', '2'}) {
    start("x");
    int pauses = 0;
    set_pause_observer([&pauses](unsigned) { ++pauses; });
    EXPECT_EQ(blink(option, 'Y'), 0);
    EXPECT_EQ(pauses, 0) << option;
    expect_key_up(kLin);
    EXPECT_TRUE(text_is(0, 44, kLin + 53, "Yes", 0));
    EXPECT_EQ(getch(), 'x');
  }
}

TEST_F(Adjblink, EraseCoversTheLastPanelOnly) {
  start("");
  const char no = 'N';
  for (int lin : {95, 105}) {
    blink('1', 'N', lin);
    // The erase ignores its other arguments and uses the panel just drawn.
    adjblink('2', '2', &no, 200, 1, 1, 1, 1);
    EXPECT_TRUE(rect_is(0, 20, lin - 5, 90, lin + 65, 3)) << lin;
    EXPECT_EQ(count(0, 15, lin - 10, 95, lin + 70, 1), 0) << lin;
    EXPECT_TRUE(pixel_is(0, 95, lin + 30, 0));
    EXPECT_TRUE(pixel_is(0, 55, lin + 70, 0));
  }
}

}  // namespace
