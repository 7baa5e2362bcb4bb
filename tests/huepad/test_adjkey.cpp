// The finger-zone preview drawn and erased on its own, on a cleared page.
#include "huepad/adjkey.h"
#include "tests/huepad/huepad_fixture.h"

namespace {

using huetest::border_at;
using testpix::GlyphMask;
using testpix::mask_is;
using testpix::pixel_is;
using testpix::rect_is;
using testpix::text_mask;

constexpr int kKey = 5, kSide = 14, kSym = 0, kBack = 8;

void open_cleared_page() {
  platform_close();
  ASSERT_TRUE(platform_open_test(""));
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
}

struct DrawCase {
  char flag_display;
  char flag_side;
  int menu_line;
  int lin;
  int x0;              // expected left edge of the box
  const char* top;     // legend on the top strip, or none
  const char* letter;  // double-size letter on the key top, or none
  const char* second;  // legend on the bottom strip, or none
};

TEST(Adjkey, DrawsBoxKeyAndLegendOfEachRow) {
  const DrawCase cases[] = {
      {'1', 'L', 1, 65, 20, "1,Q,A,Z", "A", nullptr},
      {'1', 'L', 2, 75, 20, "2,W,S,X", "S", nullptr},
      {'1', 'L', 3, 85, 20, "3,E,D,C", "D", nullptr},
      {'1', 'L', 4, 95, 20, "4,R,F,V", "F", "5,T,G,B"},
      {'1', 'R', 5, 105, 550, "7,U,J,M", "J", "6,Y,H,N"},
      {'1', ' ', 6, 115, 550, "8,I,K ,", "K", nullptr},  // any side but 'L' is right
      {'x', 'R', 7, 125, 550, "9,O,L,.", "L", nullptr},  // any flag but '2' draws
      {'1', 'R', 8, 135, 550, "0,P,;,/", ";", "P,[,],'"},
      {'1', 'L', 9, 145, 20, "\x18,\x1B,`", "\x18", nullptr},
      {'1', 'L', 10, 155, 20, nullptr, nullptr, nullptr},
      {'1', 'l', 11, 165, 550, nullptr, nullptr, nullptr},
      {'1', 'L', 12, 175, 20, nullptr, "A", nullptr},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "menu_line " << c.menu_line);
    GlyphMask top, letter, second;
    if (c.top) top = text_mask(c.top);
    if (c.letter) letter = text_mask(c.letter, 2);
    if (c.second) second = text_mask(c.second);
    open_cleared_page();
    adjkey(c.flag_display, c.flag_side, c.menu_line, c.lin, kKey, kSide, kSym, kBack);

    const int x0 = c.x0, lin = c.lin;
    EXPECT_TRUE(border_at(0, x0, lin, 1));
    EXPECT_TRUE(pixel_is(0, x0 - 2, lin + 30, 0));  // nothing outside the border
    EXPECT_TRUE(pixel_is(0, x0 + 72, lin + 30, 0));
    EXPECT_TRUE(pixel_is(0, x0 + 3, lin + 30, kBack));
    // Key sides left, below and right of the key top, slanted at the top.
    EXPECT_TRUE(pixel_is(0, x0 + 18, lin + 30, kSide));
    EXPECT_TRUE(pixel_is(0, x0 + 35, lin + 43, kSide));
    EXPECT_TRUE(pixel_is(0, x0 + 52, lin + 30, kSide));
    EXPECT_TRUE(pixel_is(0, x0 + 17, lin + 17, kBack));
    EXPECT_TRUE(pixel_is(0, x0 + 35, lin + 13, kBack));
    // Key top (x0+21..x0+49, lin+15..lin+40) with a black outline.
    EXPECT_TRUE(pixel_is(0, x0 + 21, lin + 30, 0));
    EXPECT_TRUE(pixel_is(0, x0 + 49, lin + 30, 0));
    EXPECT_TRUE(pixel_is(0, x0 + 35, lin + 15, 0));
    EXPECT_TRUE(pixel_is(0, x0 + 35, lin + 40, 0));
    EXPECT_TRUE(pixel_is(0, x0 + 24, lin + 37, kKey));

    if (c.menu_line < 10) {
      EXPECT_TRUE(rect_is(0, x0 + 6, lin - 1, x0 + 62, lin - 1, 15));
      EXPECT_TRUE(rect_is(0, x0 + 62, lin - 1, x0 + 62, lin + 7, 15));
      EXPECT_TRUE(pixel_is(0, x0 + 63, lin + 3, kBack));
    } else {
      EXPECT_TRUE(rect_is(0, x0 + 3, lin - 1, x0 + 67, lin + 7, kBack));
    }
    if (c.top) {
      EXPECT_TRUE(mask_is(0, x0 + 6, lin, top, kSym, 15));
    }
    EXPECT_TRUE(c.letter ? mask_is(0, x0 + 28, lin + 20, letter, kSym, kKey)
                         : rect_is(0, x0 + 22, lin + 16, x0 + 48, lin + 39, kKey));
    if (c.second) {
      EXPECT_TRUE(rect_is(0, x0 + 6, lin + 52, x0 + 62, lin + 52, 15));
      EXPECT_TRUE(mask_is(0, x0 + 6, lin + 53, second, kSym, 15));
    } else {
      EXPECT_TRUE(rect_is(0, x0 + 3, lin + 52, x0 + 67, lin + 60, kBack));
    }
  }
}

// Pixels of the box area (border included) that are neither cyan nor the
// cleared page's black.
int stray_pixels(int x0, int lin) {
  const int x1 = x0 + 72, y0 = lin - 7, y1 = lin + 67;
  const int all = (x1 - (x0 - 2) + 1) * (y1 - y0 + 1);
  return all - testpix::count(0, x0 - 2, y0, x1, y1, 3) - testpix::count(0, x0 - 2, y0, x1, y1, 0);
}

TEST(Adjkey, EraseCoversTheLastDrawnBoxWhateverItsArguments) {
  open_cleared_page();
  adjkey('1', 'L', 1, 65, kKey, kSide, kSym, kBack);
  adjkey('1', 'R', 8, 135, kKey, kSide, kSym, kBack);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(::testing::Message() << "erase " << i + 1);
    adjkey('2', 'L', 1, 65, 1, 1, 1, 1);
    EXPECT_TRUE(rect_is(0, 549, 132, 621, 198, 3));
    EXPECT_TRUE(rect_is(0, 551, 129, 619, 201, 3));
    EXPECT_EQ(stray_pixels(550, 135), 0);
    // The earlier left box was not the last drawing and stays.
    EXPECT_TRUE(border_at(0, 20, 65, 1));
    EXPECT_TRUE(pixel_is(0, 44, 102, kKey));
  }
}

}  // namespace
