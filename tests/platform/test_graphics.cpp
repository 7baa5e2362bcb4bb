// Drawing primitives against hand-worked pixels: polygons, lines, circles,
// pages and screen images, and every call fed hostile values.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/graphics.h"
#include "tests/support/pages.h"
#include "tests/support/pixels.h"

namespace {

using testpix::at;
using testpix::fill_box;
using testpix::picture_is;
using testpix::pixel_is;
using testpix::rect_is;

// Each test starts from a fresh initgraph in VGA/VGAMED and ends by clearing the visual page hook
// and closing graphics. PagesKeepTheirOwnPixels checks that such a start gives blank pages, page 0
// active and visible, and drawing colour 15.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = VGA, mode = VGAMED;
    initgraph(&driver, &mode, "");
  }
  void TearDown() override {
    // The hook is cleared before closegraph, so no later call can reach a hook whose captured
    // counter belonged to a test that has ended.
    set_visual_page_hook(nullptr);
    closegraph();
  }

  // A page is blank when its count of colour-0 pixels equals the whole page. On this 640 by 350
  // page that is 224000 pixels.
  static bool page_is_blank(int page) {
    return testpix::count(page, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 0) ==
           kScreenWidth * kScreenHeight;
  }
};

// '.' background 3, '#' outline 0, 'o' fill 14.
const testpix::Legend kShape = {{'.', 3}, {'#', 0}, {'o', 14}};

// Polygon vertices are flat x,y pairs. The picture's first character lies at (left, top) on page
// 0, and the picture is read through kShape.
struct PolygonCase {
  const char* name;
  std::vector<int16_t> points;
  int left, top;  // of the picture
  std::vector<std::string> picture;
};

class Polygons : public Graphics, public ::testing::WithParamInterface<PolygonCase> {};

// The 0..200 square is painted in background 3 first, so both the outline (0) and the fill (14)
// stand out. The point count is half the value count; for example, the rectangle's 10 values give
// 5 points.
TEST_P(Polygons, FillInsideThenOutlineOnTop) {
  const PolygonCase& c = GetParam();
  fill_box(0, 0, 200, 200, 3);
  setcolor(0);
  setfillstyle(SOLID_FILL, 14);
  fillpoly(int(c.points.size() / 2), c.points.data());
  EXPECT_TRUE(picture_is(0, c.left, c.top, c.picture, kShape));
}

// The key-sides polygon runs down the inner left wall to y=140, across to (69,140), and up to
// (69,115). From there it steps diagonally out to (74,120), down to y=145, across to x=36, up to
// y=120, and diagonally back to (41,115). The fill lies between the inner and outer walls, and the
// three pictures cover its two upper corners and its base.
INSTANTIATE_TEST_SUITE_P(
    Cases, Polygons,
    ::testing::Values(
        // Closed by repeating its first point; corners inclusive.
        PolygonCase{"rectangle",
                    {10, 20, 16, 20, 16, 24, 10, 24, 10, 20},
                    9,
                    19,
                    {
                        ".........",
                        ".#######.",
                        ".#ooooo#.",
                        ".#ooooo#.",
                        ".#ooooo#.",
                        ".#######.",
                        ".........",
                    }},
        // Three points: the closing edge from the last back to the first is drawn.
        PolygonCase{"triangle",
                    {101, 94, 112, 98, 101, 102},
                    100,
                    93,
                    {
                        "..............",
                        ".##...........",
                        ".#o###........",
                        ".#oooo##......",
                        ".#oooooo###...",
                        ".#ooooooooo##.",
                        ".#oooooo###...",
                        ".#oooo##......",
                        ".#o###........",
                        ".##...........",
                        "..............",
                    }},
        // The key sides of the previews: a band round the key top, open above
        // it (no edge joins (69,115) to (41,115)). Upper left corner.
        PolygonCase{
            "key sides, upper left",
            {41, 115, 41, 140, 69, 140, 69, 115, 74, 120, 74, 145, 36, 145, 36, 120, 41, 115},
            34,
            114,
            {
                "..........",
                ".......#..",
                "......##..",
                ".....#o#..",
                "....#oo#..",
                "...#ooo#..",
                "..#oooo#..",
                "..#oooo#..",
            }},
        PolygonCase{
            "key sides, upper right",
            {41, 115, 41, 140, 69, 140, 69, 115, 74, 120, 74, 145, 36, 145, 36, 120, 41, 115},
            67,
            114,
            {
                "..........",
                "..#.......",
                "..##......",
                "..#o#.....",
                "..#oo#....",
                "..#ooo#...",
                "..#oooo#..",
                "..#oooo#..",
            }},
        PolygonCase{
            "key sides, bottom",
            {41, 115, 41, 140, 69, 140, 69, 115, 74, 120, 74, 145, 36, 145, 36, 120, 41, 115},
            34,
            138,
            {
                "..#oooo#...........................#oooo#..",
                "..#oooo#...........................#oooo#..",
                "..#oooo#############################oooo#..",
                "..#ooooooooooooooooooooooooooooooooooooo#..",
                "..#ooooooooooooooooooooooooooooooooooooo#..",
                "..#ooooooooooooooooooooooooooooooooooooo#..",
                "..#ooooooooooooooooooooooooooooooooooooo#..",
                "..#######################################..",
                "...........................................",
            }}),
    [](const auto& info) {
      // gtest test names allow only letters, digits and underscores, so every other character
      // becomes '_'. For example, "key sides, upper left" becomes "key_sides__upper_left".
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The nine-point band from the key-sides cases is drawn alone, and every region it must not touch
// is checked to still hold the background colour 3.
TEST_F(Graphics, KeySidesLeaveTheKeyTopAndTheOutsideAlone) {
  fill_box(0, 0, 200, 200, 3);
  const int16_t sides[] = {41,  115, 41,  140, 69,  140, 69,  115, 74,
                           120, 74,  145, 36,  145, 36,  120, 41,  115};
  setcolor(0);
  setfillstyle(SOLID_FILL, 14);
  fillpoly(9, sides);
  // The key top's interior, x 42..68 and y 110..139, must stay background. This includes rows
  // 110..114, which lie above the band's topmost vertex.
  EXPECT_TRUE(rect_is(0, 42, 110, 68, 139, 3));  // the key top, open to the top
  // Rows 0..113 sit above the band, rows 146..200 below it, columns 0..35 to its left and columns
  // 75..200 to its right.
  EXPECT_TRUE(rect_is(0, 0, 0, 200, 113, 3));
  EXPECT_TRUE(rect_is(0, 0, 146, 200, 200, 3));
  EXPECT_TRUE(rect_is(0, 0, 0, 35, 200, 3));
  EXPECT_TRUE(rect_is(0, 75, 0, 200, 200, 3));
}

// A hand outline of 27 points, open at the wrist (fillpoly closes it), and
// its mirror image about x = 319, as the previews draw the two hands: the
// fill stays inside the outline, and the mirror gets the mirrored pixels.
TEST_F(Graphics, MirroredOpenOutlineFillsMirrored) {
  // There are 54 values, i.e. 27 points. The first point (30,82) and the last (61,82) are the open
  // wrist ends.
  std::vector<int16_t> hand = {30, 82, 30, 72, 21, 45, 21, 35, 21, 20, 24, 17, 28, 17,
                               31, 20, 31, 8,  34, 5,  39, 5,  42, 8,  42, 3,  45, 0,
                               50, 0,  53, 3,  53, 10, 56, 7,  61, 7,  64, 10, 64, 42,
                               72, 28, 76, 25, 81, 25, 83, 28, 61, 72, 61, 82};
  // Odd indices are y values, so the whole hand moves 135 rows down.
  for (size_t i = 1; i < hand.size(); i += 2) hand[i] += 135;
  std::vector<int16_t> mirror = hand;
  // x' = 638 - x reflects about x = 319. For example, 30 maps to 608 and 319 stays at 319.
  for (size_t i = 0; i < mirror.size(); i += 2) mirror[i] = int16_t(638 - mirror[i]);
  // Each page is cleared to 3 and gets one hand: page 0 the original, page 1 the mirror.
  for (int page : {0, 1}) {
    setactivepage(page);
    fill_box(0, 0, kScreenWidth - 1, kScreenHeight - 1, 3);
    setcolor(0);
    setfillstyle(SOLID_FILL, 5);
    fillpoly(27, page == 0 ? hand.data() : mirror.data());
  }
  // Page memory is row-major with one byte per pixel, so (x, y) is at y * kScreenWidth + x.
  const uint8_t* left = graph_page_pixels(0);
  // The loops skip the outer row and column. This keeps every neighbour lookup on the page and
  // keeps the mirrored column 638 - x inside 1..637.
  for (int y = 1; y < kScreenHeight - 1; ++y)
    for (int x = 1; x < kScreenWidth - 1; ++x) {
      // Symmetry is checked pixel for pixel, so any rounding that depends on which way an edge
      // leans shows up here.
      ASSERT_TRUE(pixel_is(1, 638 - x, y, left[y * kScreenWidth + x]))
          << "mirror of (" << x << ", " << y << ")";
      // A fill pixel next to the background has leaked past the outline.
      if (left[y * kScreenWidth + x] != 5) continue;
      // These are the four edge neighbours; a fill pixel touching background on any side has
      // escaped the outline.
      for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
        ASSERT_NE(at(0, nx, ny), 3) << "fill at (" << x << ", " << y << ") leaks";
      }
    }
  // After the 135-row shift the wrist ends are (30,217) and (61,217). The closing edge that
  // fillpoly adds must paint that whole row in outline colour 0.
  EXPECT_TRUE(rect_is(0, 30, 217, 61, 217, 0)) << "closing edge across the wrist missing";
  // A minimum fill count stops an empty or tiny fill from passing the symmetry and leak checks.
  EXPECT_GT(testpix::count(0, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 5), 2500);
}

TEST_F(Graphics, FillpolyCoversThePageFromFarOutside) {
  // The corners sit at the int16_t limits, so all four edges lie far off the page. Every page
  // pixel lies inside, so the page takes fill colour 5 and none of outline colour 2.
  const int16_t huge[] = {-32768, -32768, 32767, -32768, 32767, 32767, -32768, 32767};
  setcolor(2);
  setfillstyle(SOLID_FILL, 5);
  fillpoly(4, huge);
  EXPECT_TRUE(rect_is(0, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 5));
}

// '#' the line in colour 15, '.' untouched.
const testpix::Legend kLine = {{'.', 0}, {'#', 15}};

// A line is given by its two ends, a thickness, and the top-left corner of the expected picture on
// the page.
struct LineCase {
  const char* name;
  int ends[4];  // x0, y0, x1, y1
  int thickness;
  int corner[2];  // top-left of the picture
  std::vector<std::string> picture;
};

// gtest would otherwise print the case byte by byte, padding included.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

// Thick lines widen three pixels across their minor axis only. Shallow (10,10)-(15,12) has exact y
// values 10.4, 10.8, 11.2 and 11.6 at x=11..14, rounding to 10, 11, 11 and 12. For falling_tie,
// x=12 gives y=10.5 and the pixel taken is y=11. For rising_tie, x=12 also gives 10.5 and again
// lands on row 11. For steep_tie, y=12 gives x=10.5 and the pixel taken is x=11.
const LineCase kLineCases[] = {
    {"horizontal", {10, 10, 15, 10}, NORM_WIDTH, {9, 9}, {"........", ".######.", "........"}},
    {"horizontal_thick",
     {10, 10, 15, 10},
     THICK_WIDTH,
     {9, 8},
     {"........", ".######.", ".######.", ".######.", "........"}},
    {"vertical", {10, 10, 10, 13}, NORM_WIDTH, {9, 9}, {"...", ".#.", ".#.", ".#.", ".#.", "..."}},
    {"vertical_thick",
     {10, 10, 10, 13},
     THICK_WIDTH,
     {8, 9},
     {".....", ".###.", ".###.", ".###.", ".###.", "....."}},
    // Nearest pixel at every step of the major axis.
    {"shallow",
     {10, 10, 15, 12},
     NORM_WIDTH,
     {9, 9},
     {"........", ".##.....", "...##...", ".....##.", "........"}},
    {"shallow_thick",
     {10, 10, 15, 12},
     THICK_WIDTH,
     {9, 8},
     {"........", ".##.....", ".####...", ".######.", "...####.", ".....##.", "........"}},
    // A halfway step goes to the lower pixel, whichever way the line leans,
    // so mirrored shapes get mirrored pixels.
    {"falling_tie",
     {10, 10, 14, 11},
     NORM_WIDTH,
     {9, 9},
     {".......", ".##....", "...###.", "......."}},
    {"rising_tie",
     {10, 11, 14, 10},
     NORM_WIDTH,
     {9, 9},
     {".......", "....##.", ".###...", "......."}},
    // On a steep line it goes to the pixel further down.
    {"steep_tie",
     {10, 10, 11, 14},
     NORM_WIDTH,
     {9, 9},
     {"....", ".#..", ".#..", "..#.", "..#.", "..#.", "...."}},
    {"steep",
     {10, 10, 12, 15},
     NORM_WIDTH,
     {9, 9},
     {".....", ".#...", ".#...", "..#..", "..#..", "...#.", "...#.", "....."}},
    {"steep_thick",
     {10, 10, 12, 15},
     THICK_WIDTH,
     {8, 9},
     {".......", ".###...", ".###...", "..###..", "..###..", "...###.", "...###.", "......."}},
    {"point", {10, 10, 10, 10}, NORM_WIDTH, {9, 9}, {"...", ".#.", "..."}},
};

class Lines : public Graphics, public ::testing::WithParamInterface<LineCase> {};

// Each case is drawn both ways round: a line's pixels do not depend on its direction.
TEST_P(Lines, PixelsInBothDirections) {
  const LineCase& c = GetParam();
  // The structured binding unpacks the four-element ends array in order.
  const auto [x0, y0, x1, y1] = c.ends;
  setlinestyle(SOLID_LINE, 0, c.thickness);
  setcolor(15);
  line(x0, y0, x1, y1);
  EXPECT_TRUE(picture_is(0, c.corner[0], c.corner[1], c.picture, kLine));
  // The reversed line goes on the untouched page 1, so its pixels cannot mix with the first
  // drawing.
  setactivepage(1);
  line(x1, y1, x0, y0);
  EXPECT_TRUE(picture_is(1, c.corner[0], c.corner[1], c.picture, kLine)) << "drawn backwards";
}

INSTANTIATE_TEST_SUITE_P(Cases, Lines, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The thick top edge covers rows 19..21 only between x 20 and 30. The thick left edge covers
// columns 19..21 only between y 20 and 28. So a corner pixel such as (19,19) is hit by neither.
TEST_F(Graphics, ThickRectangleOutlineMissesItsOuterCorners) {
  const int16_t outline[] = {20, 20, 30, 20, 30, 28, 20, 28, 20, 20};
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(15);
  // Five points with the last repeating the first give four edges; drawpoly closes nothing by
  // itself.
  drawpoly(5, outline);
  EXPECT_TRUE(picture_is(0, 18, 18,
                         {
                             "...............",
                             "..###########..",
                             ".#############.",
                             ".#############.",
                             ".###.......###.",
                             ".###.......###.",
                             ".###.......###.",
                             ".###.......###.",
                             ".###.......###.",
                             ".#############.",
                             ".#############.",
                             "..###########..",
                             "...............",
                         },
                         kLine));
}

// With three points drawpoly draws only two segments. Unlike fillpoly, it adds no edge from
// (14,12) back to (10,10).
TEST_F(Graphics, DrawpolyLeavesThePolygonOpen) {
  const int16_t open[] = {10, 10, 14, 10, 14, 12};
  setcolor(15);
  drawpoly(3, open);
  EXPECT_TRUE(picture_is(0, 9, 9, {".......", ".#####.", ".....#.", ".....#.", "......."}, kLine));
}

struct CircleCase {
  const char* name;
  int radius, thickness;
  // Each picture has an odd side, so size / 2 rows lie on either side of the centre. For example,
  // 9 rows give half 4 and a top-left of (46,46).
  std::vector<std::string> picture;  // centred on (50, 50)
};

class Circles : public Graphics, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(Circles, Pixels) {
  const CircleCase& c = GetParam();
  setlinestyle(SOLID_LINE, 0, c.thickness);
  setcolor(15);
  circle(50, 50, c.radius);
  const int half = int(c.picture.size() / 2);
  EXPECT_TRUE(picture_is(0, 50 - half, 50 - half, c.picture, kLine));
}

// The thick radius-3 circle covers every radius from 2 to 4, so its picture is 11 rows with half
// 5. Radius 0 lights only the centre, and a negative radius draws nothing in the 3 by 3 box.
INSTANTIATE_TEST_SUITE_P(
    Cases, Circles,
    ::testing::Values(CircleCase{"thin",
                                 3,
                                 NORM_WIDTH,
                                 {
                                     ".........",
                                     "...###...",
                                     "..#...#..",
                                     ".#.....#.",
                                     ".#.....#.",
                                     ".#.....#.",
                                     "..#...#..",
                                     "...###...",
                                     ".........",
                                 }},
                      // Radii 2 to 4 and all between.
                      CircleCase{"thick",
                                 3,
                                 THICK_WIDTH,
                                 {
                                     "...........",
                                     "...#####...",
                                     "..#######..",
                                     ".#########.",
                                     ".###...###.",
                                     ".###...###.",
                                     ".###...###.",
                                     ".#########.",
                                     "..#######..",
                                     "...#####...",
                                     "...........",
                                 }},
                      CircleCase{"radius_0", 0, NORM_WIDTH, {"...", ".#.", "..."}},
                      CircleCase{"negative_radius", -5, NORM_WIDTH, {"...", "...", "..."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the lowest row of a circle far above the page reaches it: the circle's
// flat bottom, wider than the page, and nothing beside it.
TEST_F(Graphics, HugeCircleIsClippedToThePage) {
  setcolor(9);
  // The circle's bottom lands at -1000000 + 1000175 = 175. At 320 columns from the centre the
  // curve rises about 320² / (2 × 1000175) ≈ 0.05 rows, which rounds to none, so the whole of row
  // 175 is lit.
  circle(320, -1000000, 1000175);
  EXPECT_TRUE(rect_is(0, 0, 175, kScreenWidth - 1, 175, 9));
  // Only the outline is drawn, so the page rows above and below row 175 keep colour 0.
  EXPECT_TRUE(rect_is(0, 0, 0, kScreenWidth - 1, 174, 0));
  EXPECT_TRUE(rect_is(0, 0, 176, kScreenWidth - 1, kScreenHeight - 1, 0));
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  // These thick circles with extreme centres and radii must put nothing above row 175. Row 175
  // itself already holds colour 9.
  circle(INT_MAX, INT_MIN, INT_MAX);
  circle(INT_MIN, INT_MAX, INT_MAX);
  circle(320, 175, INT_MAX);
  EXPECT_TRUE(rect_is(0, 0, 0, kScreenWidth - 1, 174, 0));
}

TEST_F(Graphics, PagesKeepTheirOwnPixels) {
  int hook_calls = 0;
  // The hook lambda captures nothing, so it reaches the local counter through a static pointer
  // that is set on each run.
  static int* calls;
  calls = &hook_calls;
  set_visual_page_hook([] { ++*calls; });

  setactivepage(1);
  fill_box(10, 10, 20, 20, 4);
  // Drawing on active page 1 must leave page 0 untouched.
  EXPECT_TRUE(page_is_blank(0));
  setactivepage(0);
  fill_box(15, 15, 30, 30, 2);
  EXPECT_TRUE(rect_is(1, 10, 10, 20, 20, 4));
  EXPECT_TRUE(rect_is(0, 15, 15, 30, 30, 2));
  // Page 0 at (10,10) lies outside its own square, which starts at 15, so it stays 0. getpixel
  // reads only the active page.
  EXPECT_TRUE(pixel_is(0, 10, 10, 0));
  EXPECT_EQ(getpixel(10, 10), 0);
  setactivepage(1);
  EXPECT_EQ(getpixel(10, 10), 4);

  // Showing page 1 leaves the active page as it was and calls the hook exactly once.
  setvisualpage(1);
  EXPECT_EQ(getvisualpage(), 1);
  EXPECT_EQ(getactivepage(), 1);
  EXPECT_EQ(hook_calls, 1);
  // Only pages 0 and 1 exist. Any other number is ignored by both setters, without a page change
  // or a hook call.
  for (int bad : {-1, 2, INT_MAX, INT_MIN}) {
    setactivepage(bad);
    setvisualpage(bad);
  }
  EXPECT_EQ(getactivepage(), 1);
  EXPECT_EQ(getvisualpage(), 1);
  EXPECT_EQ(hook_calls, 1) << "an ignored page number still called the hook";

  // closegraph keeps the pixels; initgraph clears both pages and the state.
  closegraph();
  // Page memory is read through the test helpers after closegraph, and it still holds the square.
  EXPECT_TRUE(rect_is(1, 10, 10, 20, 20, 4));
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  EXPECT_TRUE(page_is_blank(0));
  EXPECT_TRUE(page_is_blank(1));
  EXPECT_EQ(getactivepage(), 0);
  EXPECT_EQ(getvisualpage(), 0);
  // A one-pixel line at (0,0) shows the drawing colour has returned to 15.
  line(0, 0, 0, 0);
  EXPECT_TRUE(pixel_is(0, 0, 0, 15)) << "drawing colour not reset to 15";
}

TEST_F(Graphics, ImageRoundTripToAnotherPlaceAndPage) {
  // Every pixel gets (x * 7 + y * 3) % 16. For example, (1,0) gets 7, (0,1) gets 3 and (0,0) gets
  // 0.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) putpixel(100 + x, 40 + y, (x * 7 + y * 3) % 16);
  // Corners are inclusive: 100..111 is 12 columns and 40..48 is 9 rows.
  std::vector<uint8_t> buffer(imagesize(100, 40, 111, 48));
  getimage(100, 40, 111, 48, buffer.data());
  setactivepage(1);
  putimage(300, 200, buffer.data(), COPY_PUT);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_TRUE(pixel_is(1, 300 + x, 200 + y, (x * 7 + y * 3) % 16));
  // Page 1 loses 108 zero pixels to the block, then gains back those block pixels whose pattern
  // value is itself 0. Their number is counted on page 0.
  EXPECT_EQ(testpix::count(1, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 0),
            kScreenWidth * kScreenHeight - 12 * 9 + testpix::count(0, 100, 40, 111, 48, 0));
  // The corners may come in any order.
  EXPECT_EQ(imagesize(111, 48, 100, 40), imagesize(100, 40, 111, 48));
  // The size must hold at least one byte for each of 640 × 19 pixels, rows 330..348.
  EXPECT_GE(imagesize(0, 330, 639, 348), 640u * 19u);
}

TEST_F(Graphics, ImagesPartlyOffThePage) {
  fill_box(0, 0, kScreenWidth - 1, kScreenHeight - 1, 6);
  // Off-page pixels are stored as 0.
  std::vector<uint8_t> corner(imagesize(-2, -1, 2, 1));
  getimage(-2, -1, 2, 1, corner.data());
  setactivepage(1);
  putimage(50, 50, corner.data(), COPY_PUT);
  // In the stored image, the off-page top row and two left columns come back as 0, and the on-page
  // part comes back as 6.
  EXPECT_TRUE(picture_is(1, 50, 50, {".....", "..666", "..666"}, {{'.', 0}, {'6', 6}}));

  // Put partly off the page: only what lies on it is written, nothing wraps
  // round to the other side or the next row.
  std::vector<uint8_t> block(imagesize(0, 0, 9, 9));
  setactivepage(0);
  getimage(0, 0, 9, 9, block.data());
  setactivepage(1);
  // The 10 by 10 block of colour 6 at (636,346) keeps only 636..639 by 346..349, which is 16
  // pixels.
  putimage(636, 346, block.data(), COPY_PUT);
  // At (-7,-8) the block covers x -7..2 and y -8..1, which leaves 3 by 2, or 6 pixels, on the
  // page.
  putimage(-7, -8, block.data(), COPY_PUT);
  EXPECT_TRUE(rect_is(1, 636, 346, 639, 349, 6));
  EXPECT_TRUE(rect_is(1, 0, 0, 2, 1, 6));
  // These pixels lie just past the clipped part. The bottom-left and top-right checks cover the
  // places a wrapped row or column would land.
  EXPECT_TRUE(pixel_is(1, 3, 0, 0));
  EXPECT_TRUE(pixel_is(1, 0, 2, 0));
  EXPECT_TRUE(rect_is(1, 0, 347, 5, 349, 0));
  EXPECT_TRUE(rect_is(1, 630, 0, 639, 10, 0));
  // The total is 16 and 6 from the block, plus 6 from the earlier corner image at (52..54,
  // 51..52).
  EXPECT_EQ(testpix::count(1, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 6), 16 + 6 + 6);
}

// The rows a display is told were drawn: every changed row among them,
// and no more than a row beyond the changed ones on either side, so that a
// display comparing only those rows misses nothing and compares little.
struct WrittenRowsCase {
  const char* name;
  // The draw call runs on active page 0 after the whole page has been set to colour 3.
  std::function<void()> draw;  // on page 0, which holds colour 3 throughout
};

class WrittenRows : public Graphics, public ::testing::WithParamInterface<WrittenRowsCase> {};

TEST_P(WrittenRows, CoverEveryChangedRowAndLittleMore) {
  fill_box(0, 0, kScreenWidth - 1, kScreenHeight - 1, 3);
  setcolor(14);
  // Taking the rows on both pages discards what fill_box and setup marked, so the tally starts
  // empty.
  graph_take_written_rows(0);
  graph_take_written_rows(1);
  const std::vector<uint8_t> before(graph_page_pixels(0),
                                    graph_page_pixels(0) + kScreenWidth * kScreenHeight);
  GetParam().draw();
  const PageRows rows = graph_take_written_rows(0);
  // First starts past the last row and last below the first, so the first changed pixel replaces
  // both.
  int first_changed = kScreenHeight, last_changed = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (graph_page_pixels(0)[y * kScreenWidth + x] != before[y * kScreenWidth + x]) {
        ASSERT_TRUE(y >= rows.first && y <= rows.last)
            << "(" << x << ", " << y << ") changed outside rows " << rows.first << ".."
            << rows.last;
        first_changed = std::min(first_changed, y);
        last_changed = std::max(last_changed, y);
      }
  ASSERT_GE(last_changed, 0) << "the case draws nothing";
  // The reported range may be at most one row wider on each side. For example, a change only in
  // row 77 allows rows 76..78.
  EXPECT_GE(rows.first, first_changed - 1);
  EXPECT_LE(rows.last, last_changed + 1);
  const PageRows again = graph_take_written_rows(0);
  // An empty range is reported with first greater than last.
  EXPECT_GT(again.first, again.last) << "taking the rows did not start anew";
  const PageRows other = graph_take_written_rows(1);
  EXPECT_GT(other.first, other.last) << "drawing on page 0 marked page 1";
}

// The triangle's vertices span rows 40 to 120.
const int16_t kTriangle[] = {100, 40, 160, 90, 60, 120};

INSTANTIATE_TEST_SUITE_P(
    Calls, WrittenRows,
    ::testing::Values(WrittenRowsCase{"putpixel", [] { putpixel(5, 77, 14); }},
                      WrittenRowsCase{"thin_line_upwards", [] { line(10, 200, 300, 150); }},
                      WrittenRowsCase{"thick_line_across",
                                      [] {
                                        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
                                        line(10, 60, 300, 64);
                                      }},
                      WrittenRowsCase{"line_from_far_off_the_page",
                                      [] { line(-5000, -900, 40, 20); }},
                      WrittenRowsCase{"drawpoly", [] { drawpoly(3, kTriangle); }},
                      WrittenRowsCase{"fillpoly",
                                      [] {
                                        setfillstyle(SOLID_FILL, 12);
                                        // Fill 12 differs from the background 3, so the fill's
                                        // rows show up as changed.
                                        fillpoly(3, kTriangle);
                                      }},
                      WrittenRowsCase{"thick_circle_over_the_bottom",
                                      [] {
                                        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
                                        // The thick circle reaches past the last page row, so its
                                        // clipped bottom must still be reported.
                                        circle(320, 340, 30);
                                      }},
                      WrittenRowsCase{"bitmap_text_size_2",
                                      [] {
                                        settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
                                        // Size 2 bitmap text, where 'g' reaches below the base
                                        // line.
                                        outtextxy(20, 100, "Wg");
                                      }},
                      WrittenRowsCase{"stroked_text",
                                      [] {
                                        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
                                        outtextxy(20, 100, "Qy");
                                      }},
                      WrittenRowsCase{"putimage_over_the_top",
                                      [] {
                                        // Page 1 is blank since setup, so the image is all 0. Put
                                        // at y = -4, it turns page 0's colour 3 into 0 in rows
                                        // 0..5.
                                        std::vector<uint8_t> image(imagesize(0, 0, 9, 9), 0);
                                        setactivepage(1);
                                        getimage(0, 0, 9, 9, image.data());
                                        setactivepage(0);
                                        putimage(30, -4, image.data(), COPY_PUT);
                                      }}),
    [](const ::testing::TestParamInfo<WrittenRowsCase>& info) {
      return std::string(info.param.name);
    });

// After initgraph both pages report every row, 0 to the last, as written.
TEST_F(Graphics, EveryRowCountsAsWrittenAfterInitgraph) {
  // Marking and then taking rows first leaves no earlier tally that could explain the full range.
  putpixel(0, 0, 1);
  graph_take_written_rows(0);
  graph_take_written_rows(1);
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  for (int page : {0, 1}) {
    const PageRows rows = graph_take_written_rows(page);
    EXPECT_EQ(rows.first, 0) << page;
    EXPECT_EQ(rows.last, kScreenHeight - 1) << page;
  }
}

TEST_F(Graphics, HostileValuesAreClippedMaskedOrIgnored) {
  // Colours by their low four bits.
  setcolor(0x7FFF);
  line(0, 0, 0, 0);
  setcolor(-1);
  line(1, 0, 1, 0);
  setcolor(16);
  line(2, 0, 2, 0);
  putpixel(3, 0, 0x12);
  setcolor(0);
  setfillstyle(SOLID_FILL, 0x7FFC);
  const int16_t square[] = {4, 0, 6, 0, 6, 2, 4, 2};
  fillpoly(4, square);
  EXPECT_TRUE(picture_is(0, 0, 0, {"FF02000", "00000C0", "0000000"},
                         {{'F', 15}, {'0', 0}, {'2', 2}, {'C', 12}}));

  // Extreme ends still give the exact on-page part of the line.
  setcolor(1);
  // The diagonal's on-page part is (k,k) for each row k. Columns past the last row fall below the
  // page, so exactly kScreenHeight pixels are lit.
  line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  for (int k = 0; k < kScreenHeight; ++k) ASSERT_TRUE(pixel_is(0, k, k, 1));
  EXPECT_EQ(testpix::count(0, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 1), kScreenHeight);
  setactivepage(1);
  // The line's halfway y of 0.5 falls near x = 0, so its whole on-page part lies in row 1.
  line(INT_MIN, 0, INT_MAX, 1);  // steps down one row where it crosses x = 0
  EXPECT_TRUE(rect_is(1, 0, 1, kScreenWidth - 1, 1, 1));
  EXPECT_TRUE(rect_is(1, 0, 0, kScreenWidth - 1, 0, 0));
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  // The thick vertical covers columns 199..201 over every row of the page.
  line(200, INT_MIN, 200, INT_MAX);
  EXPECT_TRUE(rect_is(1, 199, 0, 201, kScreenHeight - 1, 1));
  // These lines and the point lie wholly off the page.
  line(INT_MAX, INT_MAX, INT_MAX, INT_MIN);
  line(INT_MIN, INT_MIN, INT_MIN, INT_MAX);
  putpixel(INT_MIN, INT_MAX, 5);
  // Off-page reads, including x = kScreenWidth one past the last column, return 0.
  EXPECT_EQ(getpixel(INT_MIN, INT_MAX), 0);
  EXPECT_EQ(getpixel(kScreenWidth, 0), 0);

  // Point counts and point arrays that make no polygon are ignored.
  const int16_t points[] = {1, 1, 5, 5, 1, 5};
  // This snapshot of page 0 is compared at the end, and every ignored call below must leave it
  // unchanged.
  setactivepage(0);
  const std::vector<uint8_t> before(graph_page_pixels(0),
                                    graph_page_pixels(0) + kScreenWidth * kScreenHeight);
  for (int n : {0, -1, INT_MIN}) {
    fillpoly(n, points);
    drawpoly(n, points);
  }
  fillpoly(3, nullptr);
  drawpoly(3, nullptr);

  // Null buffers, a buffer getimage did not fill, and images too large to hold.
  getimage(0, 0, 10, 10, nullptr);
  putimage(0, 0, nullptr, COPY_PUT);
  std::vector<uint8_t> garbage(4096);
  // These bytes (i * 37 + 11, kept to 8 bits) and the later all-0xFF bytes form buffers that
  // getimage never wrote.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
  putimage(0, 0, garbage.data(), COPY_PUT);
  std::memset(garbage.data(), 0xFF, garbage.size());
  putimage(0, 0, garbage.data(), COPY_PUT);
  // The rectangle spanning the whole int range gets size 0.
  EXPECT_EQ(imagesize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0u);
  // Filling with 0xA5 shows up any byte getimage writes.
  std::vector<uint8_t> sentinel(64, 0xA5);
  getimage(INT_MIN, INT_MIN, INT_MAX, INT_MAX, sentinel.data());
  EXPECT_EQ(sentinel, std::vector<uint8_t>(64, 0xA5)) << "getimage wrote a refused rectangle";
  EXPECT_TRUE(0 == std::memcmp(before.data(), graph_page_pixels(0), before.size()))
      << "an ignored call changed page 0";
}

}  // namespace
