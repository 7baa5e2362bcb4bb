// The hand previews of both programs: panels, hands, separators, the
// options program's fingertips, circles and labels, and the erase.
#include "kit/hands.h"
#include "tests/kit/kit_screen.h"

using kittest::erased;
using kittest::Screen;
using testpix::at;
using testpix::copy_page;
using testpix::count;
using testpix::PageImage;
using testpix::pixel_is;
using testpix::rect_is;
using testpix::same_pixels;
using testpix::text_is;

namespace {

// Distinct colour numbers for the hand, the background, the two circles and the symbol letters, so
// each check can tell which part painted a pixel; black 0, frame 1, label white 15 and erase cyan
// 3 are the other colours the checks look for.
constexpr int kHand = 8, kBack = 2, kCircle1 = 9, kCircle2 = 12, kSym = 10;

// Always passes option '1' and the fixed colours, so each case varies only the row and the three
// flag strings.
void draw_a(int lin, const char* flag1, const char* flag2, const char* yes_no) {
  adjhanda('1', lin, kHand, kBack, kCircle1, kCircle2, kSym, flag1, flag2, yes_no);
}

// One pixel to check: the message shown on failure, its place and the colour it must have.
struct Spot {
  const char* what;
  int x, y, colour;
};

// What both routines draw for hands whose top is `top`.
std::vector<Spot> hand_spots(int top) {
  // The two hands mirror each other about the screen: every left x pairs with 638 - x on the
  // right, e.g. 45 and 593, 21 and 617. The wrist fill ends on row top + 82, and top + 83 is
  // background.
  return {
      {"left palm", 45, top + 60, kHand},
      {"right palm", 593, top + 60, kHand},
      {"little finger's outer edge", 21, top + 40, 0},
      {"its mirror image", 617, top + 40, 0},
      {"wrist: the fill's edge, no black", 45, top + 82, kHand},
      {"under the wrist", 45, top + 83, kBack},
      {"separator x 31", 31, top + 28, 0},
      {"separator x 607", 607, top + 28, 0},
      {"separator x 42", 42, top + 20, 0},
      {"separator x 596", 596, top + 20, 0},
      {"separator x 53", 53, top + 22, 0},
      {"separator x 585", 585, top + 22, 0},
      {"below separator x 31", 31, top + 37, kHand},
      {"little fingertip outline", 23, top + 24, 0},
      {"little fingertip inside", 26, top + 21, kHand},
      {"left index fingertip inside", 58, top + 11, kHand},
      {"right middle fingertip inside", 591, top + 4, kHand},
  };
}

// What both routines draw for the panels at lin, bottom at lin + depth.
std::vector<Spot> panel_spots(int lin, int depth) {
  // An entry with an empty message continues the one above it. On the left the frame runs x 12..14
  // with 11 outside; on the right it ends at 627. It reaches lin - 6 at the top and lin + depth +
  // 1 at the bottom.
  return {
      {"left frame, 3 wide", 12, lin + 30, 1},
      {"", 14, lin + 30, 1},
      {"", 11, lin + 30, 0},
      {"right frame", 549, lin + 30, 1},
      {"", 627, lin + 30, 1},
      {"", 628, lin + 30, 0},
      {"top frame", 88, lin - 6, 1},
      {"", 88, lin - 7, 0},
      {"bottom frame", 88, lin + depth + 1, 1},
      {"", 88, lin + depth + 2, 0},
      {"left background", 86, lin + 40, kBack},
      {"right background", 552, lin + 40, kBack},
  };
}

// Every spot is checked on page 0, and a failure names the spot and does not stop the others.
void expect_spots(const std::vector<Spot>& spots) {
  for (const Spot& s : spots) EXPECT_TRUE(pixel_is(0, s.x, s.y, s.colour)) << s.what;
}

}  // namespace

using Hands = Screen;

// Hands at y 135 whatever lin; marks only for the exact 'Y'.
TEST_F(Hands, OptionsProgramDrawsTheMarksOfItsFlags) {
  // Only the first character of each flag string counts, so lowercase 'y' and a control byte count
  // as not 'Y'.
  const struct {
    int lin;
    const char *flag1, *flag2, *yes_no;
  } cases[] = {
      {135, "Y", "Y", "Y"},
      {135, "N", "N", "N"},
      {175, "y", "\x01", "n"},
      {175, "Y", "N", "Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("lin " + std::to_string(c.lin) + ", flags " + c.flag1 + " " + c.flag2 + " " +
                 c.yes_no);
    // Clearing to black before each draw means any colour found afterwards came from this call.
    testpix::fill_box(0, 0, 639, 349, 0);
    draw_a(c.lin, c.flag1, c.flag2, c.yes_no);
    expect_spots(hand_spots(135));
    // Here the panels are 102 rows deep, against 86 for the colour program.
    expect_spots(panel_spots(c.lin, 102));

    // The fingertip marks follow flag2 alone; for anything but 'Y' the tip keeps the hand colour.
    const bool tips = c.flag2[0] == 'Y';
    EXPECT_TRUE(pixel_is(0, 47, 139, tips ? kCircle1 : kHand)) << "left middle fingertip";
    EXPECT_TRUE(pixel_is(0, 580, 146, tips ? kCircle2 : kHand)) << "right index fingertip";

    const bool circles = c.flag1[0] == 'Y';
    // Row lin + 50 runs through both circles; each letter is looked for as any kSym pixel in a 16
    // by 16 box from lin + 44 to lin + 59.
    const int y = c.lin + 50;
    EXPECT_EQ(at(copy_page(0), 63, y) == kCircle1, circles) << "left circle";
    EXPECT_EQ(at(copy_page(0), 579, y) == kCircle2, circles) << "right circle";
    EXPECT_EQ(count(0, 40, c.lin + 44, 55, c.lin + 59, kSym) > 0, circles) << "letter E";
    EXPECT_EQ(count(0, 588, c.lin + 44, 603, c.lin + 59, kSym) > 0, circles) << "letter T";

    const PageImage img = copy_page(0);
    // The left label box starts on row lin + 88 and the right one on lin + 96, although both texts
    // sit on row lin + 89.
    EXPECT_TRUE(rect_is(0, 32, c.lin + 88, 60, c.lin + 88, 15)) << "left label box";
    EXPECT_TRUE(rect_is(0, 578, c.lin + 96, 606, c.lin + 96, 15)) << "right label box";
    // 'Yes' starts at x 34 and 580; 'No' starts four pixels further in, at 38 and 584, with the
    // left box white from 33 to 37.
    if (c.yes_no[0] == 'Y') {
      EXPECT_TRUE(text_is(img, 34, c.lin + 89, "Yes", 0));
      EXPECT_TRUE(text_is(img, 580, c.lin + 89, "Yes", 0));
    } else {
      EXPECT_TRUE(rect_is(0, 33, c.lin + 89, 37, c.lin + 95, 15));
      EXPECT_TRUE(text_is(img, 38, c.lin + 89, "No", 0));
      EXPECT_TRUE(text_is(img, 584, c.lin + 89, "No", 0));
    }
  }
}

// The hands stay at top 225 for both rows. Every pixel of the two 80-wide panels, from lin - 6 to
// lin + 87, must be hand, background, black or frame colour, so no marks, circles or labels
// appear.
TEST_F(Hands, ColourProgramDrawsTheHandsAlone) {
  for (int lin : {225, 235}) {
    SCOPED_TRACE("lin " + std::to_string(lin));
    testpix::fill_box(0, 0, 639, 349, 0);
    adjhand('1', lin, kHand, kBack);
    expect_spots(hand_spots(225));
    expect_spots(panel_spots(lin, 86));
    const PageImage img = copy_page(0);
    for (int x0 : {12, 548})
      for (int y = lin - 6; y <= lin + 87; ++y)
        for (int x = x0; x <= x0 + 79; ++x) {
          const int c = at(img, x, y);
          // ASSERT stops at the first stray pixel instead of reporting thousands.
          ASSERT_TRUE(c == kHand || c == kBack || c == 0 || c == 1)
              << "pixel (" << x << ", " << y << ") is " << c;
        }
  }
}

// Drawing again gives the same picture: the hands are moved to their top
// once, not on every call.
TEST_F(Hands, RepeatedDrawsAreIdentical) {
  draw_a(135, "Y", "Y", "Y");
  const PageImage first = copy_page(0);
  for (int i = 0; i < 3; ++i) {
    // An erase comes between the draws, with every other argument zero or empty.
    adjhanda('2', 0, 0, 0, 0, 0, 0, "", "", "");
    draw_a(135, "Y", "Y", "Y");
  }
  EXPECT_TRUE(same_pixels(copy_page(0), first));

  adjhand('1', 225, kHand, kBack);
  const PageImage second = copy_page(0);
  adjhand('2', 0, 0, 0);
  adjhand('1', 225, kHand, kBack);
  EXPECT_TRUE(same_pixels(copy_page(0), second));
}

// An erase paints the two panels of the routine's last draw, thick frames
// included, in cyan, and nothing else.
TEST_F(Hands, EraseCoversEverythingTheLastDrawTouched) {
  // Rows top..bottom in x 13..90 and 549..626; for lin 135 and depth 102 that is lin - 5 to lin +
  // 102, rows 130 to 237.
  auto panels = [](int top, int bottom) {
    return [top, bottom](int x, int y) {
      return y >= top && y <= bottom && ((x >= 13 && x <= 90) || (x >= 549 && x <= 626));
    };
  };
  // On a colour no draw uses, with an older picture the erase must keep.
  testpix::fill_box(0, 0, 639, 349, 13);
  // The draw at 300 lies below the rows the later erase covers, so it belongs to the picture that
  // must survive.
  draw_a(300, "Y", "Y", "Y");
  PageImage blank = copy_page(0);
  draw_a(135, "Y", "Y", "Y");
  const PageImage options_drawn = copy_page(0);
  // The erase goes by the last draw at 135 and ignores its own arguments, here a row of 225 and
  // colour 5.
  adjhanda('2', 225, 5, 5, 5, 5, 5, "Y", "Y", "Y");
  EXPECT_TRUE(erased(copy_page(0), blank, options_drawn, panels(130, 237)));

  testpix::fill_box(0, 0, 639, 349, 13);
  adjhand('1', 100, kHand, kBack);
  blank = copy_page(0);
  adjhand('1', 225, kHand, kBack);
  const PageImage hands_drawn = copy_page(0);
  // Likewise the rows 220 to 311 follow the draw at 225, lin - 5 to lin + 86, not the 135 passed
  // here.
  adjhand('2', 135, 5, 5);
  EXPECT_TRUE(erased(copy_page(0), blank, hands_drawn, panels(220, 311)));
}

// Each routine erases the panels it drew itself.
TEST_F(Hands, TheTwoRoutinesKeepTheirOwnPanels) {
  draw_a(135, "Y", "Y", "Y");
  // The options panels cover rows 130 to 237 and the colour ones rows 220 to 311, so the two
  // overlap on rows 220 to 237.
  adjhand('1', 225, kHand, kBack);
  const PageImage both = copy_page(0);

  adjhand('2', 0, 0, 0);
  EXPECT_TRUE(rect_is(0, 13, 220, 90, 311, 3));
  EXPECT_TRUE(rect_is(0, 549, 220, 626, 311, 3));
  // Rows 218 to 313 are left out of the comparison, so everything else, including the options
  // panels above, must be unchanged.
  EXPECT_TRUE(same_pixels(copy_page(0), both, [](int, int y) { return y >= 218 && y <= 313; }));

  const PageImage one = copy_page(0);
  // This erase paints over the overlap rows that the colour erase has just made cyan.
  adjhanda('2', 0, 0, 0, 0, 0, 0, "", "", "");
  EXPECT_TRUE(rect_is(0, 13, 130, 90, 237, 3));
  EXPECT_TRUE(rect_is(0, 549, 130, 626, 237, 3));
  EXPECT_TRUE(same_pixels(copy_page(0), one, [](int, int y) { return y >= 128 && y <= 239; }));
}
