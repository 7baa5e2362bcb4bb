// The sand-clock preview: its shapes and colours, the cross, the erase.
#include "kit/clock.h"
#include "tests/kit/kit_screen.h"

using kittest::erased;
using kittest::Screen;
using testpix::copy_page;
using testpix::count;
using testpix::PageImage;
using testpix::pixel_is;
using testpix::rect_is;

namespace {

constexpr int kSand = 14, kGlass = 11, kBase = 5, kBack = 2;

// Command '1' draws the preview with its top plate on line lin, so every spot below is given
// relative to that line.
void draw_at(int lin, const char* yes_no) {
  adjclock('1', lin, kSand, kGlass, kBase, kBack, yes_no);
}

}  // namespace

using Clock = Screen;

TEST_F(Clock, DrawsTheSquareBulbsPlatesAndSand) {
  const int lin = 95;
  draw_at(lin, "Y");
  struct Spot {
    const char* what;
    int x, y, colour;
  };
  const Spot spots[] = {
      {"square background", 25, lin + 30, kBack},
      {"blue border, left, 3 wide", 19, lin + 30, 1},
      {"", 21, lin + 30, 1},
      {"blue border, bottom", 50, lin + 66, 1},
      {"outside the border", 18, lin + 30, 0},
      {"", 50, lin + 67, 0},
      {"upper bulb glass", 55, lin + 10, kGlass},
      {"upper bulb outline", 47, lin + 10, 0},
      {"upper bulb tip", 55, lin + 30, 0},
      {"glass above the sand", 55, lin + 32, kGlass},
      {"sand peak", 55, lin + 35, kSand},
      {"sand heap", 55, lin + 50, kSand},
      {"sand inside the bulb's side", 48, lin + 50, kSand},
      {"lower bulb outline", 47, lin + 50, 0},
      {"top plate", 45, lin + 0, kBase},
      {"top plate outline", 55, lin - 1, 0},
      {"bottom plate", 65, lin + 59, kBase},
      {"bottom plate outline", 55, lin + 60, 0},
      {"plates stand out of the bulbs", 44, lin + 58, 0},
  };
  // Each spot names itself in the failure message; an entry with an empty name continues the one
  // above it.
  for (const Spot& s : spots) EXPECT_TRUE(pixel_is(0, s.x, s.y, s.colour)) << s.what;
  // The sand lies only below the neck: in the upper bulb, lines lin+3 to lin+21, no pixel has the
  // sand colour.
  EXPECT_EQ(count(0, 48, lin + 3, 62, lin + 21, kSand), 0) << "sand in the upper bulb";
}

TEST_F(Clock, OnlyNCrossesTheClockOut) {
  const struct {
    const char* flag;
    bool crossed;
  } cases[] = {{"N", true}, {"Y", false}, {"n", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("flag '") + c.flag + "'");
    // Each round draws over the last at the same line, so the zero counts after the N case also
    // show that a fresh draw paints the cross away.
    draw_at(95, c.flag);
    // Beside the bulbs each arm of the cross crosses the plain background.
    const int left_arm = count(0, 30, 98, 40, 110, 0);
    const int right_arm = count(0, 70, 98, 80, 110, 0);
    if (c.crossed) {
      // With lin 95 each 11 by 13 box covers lines lin+3 to lin+15 beside a bulb; more than ten
      // black pixels there means an arm runs through it.
      EXPECT_GT(left_arm, 10);
      EXPECT_GT(right_arm, 10);
      EXPECT_TRUE(pixel_is(0, 34, 99, 0));   // near (32, lin+2), 3 wide
      EXPECT_TRUE(pixel_is(0, 76, 151, 0));  // near (78, lin+58)
    } else {
      EXPECT_EQ(left_arm, 0);
      EXPECT_EQ(right_arm, 0);
    }
  }
}

// The erase paints the square of the last draw, thick border included,
// whatever lin it is given.
TEST_F(Clock, EraseCoversTheLastSquareAndItsThickBorder) {
  draw_at(200, "N");
  const PageImage blank = copy_page(0);
  draw_at(95, "N");
  const PageImage drawn = copy_page(0);
  auto square = [](int x, int y) { return x >= 20 && x <= 90 && y >= 90 && y <= 160; };

  // The colours given to the erase play no part: erased expects cyan, colour 3, wherever the draw
  // or the square reached.
  adjclock('2', 200, 9, 9, 9, 9, "N");
  EXPECT_TRUE(erased(copy_page(0), blank, drawn, square));
  EXPECT_TRUE(rect_is(0, 19, 90, 21, 160, 3)) << "thick left border";
  adjclock('2', 0, 0, 0, 0, 0, "Y");  // a second erase paints the same square
  EXPECT_TRUE(erased(copy_page(0), blank, drawn, square));
}

// With the glass in the background colour, the bulb at lin+10 shows only the background, while the
// outlines at x 47 and 63 stay black.
TEST_F(Clock, EqualColoursShowOnlyTheOutlines) {
  adjclock('1', 95, kSand, kBack, kBase, kBack, "Y");
  EXPECT_TRUE(pixel_is(0, 55, 105, kBack));
  EXPECT_TRUE(pixel_is(0, 47, 105, 0));
  EXPECT_TRUE(pixel_is(0, 63, 105, 0));
}
