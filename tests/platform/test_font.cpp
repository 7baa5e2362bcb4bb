// Text in both built-in fonts: the 8 x 8 glyphs of the PC character set at
// sizes 1 and 2 (codes 128 to 255 those of code page 437, double box lines and
// Greek letters in their own shapes), transparency, clipping, and the stroked
// function-key label standing inside its key cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/graphics.h"
#include "tests/support/pages.h"
#include "tests/support/pixels.h"

namespace {

using testpix::fill_box;
using testpix::picture_is;
using testpix::rect_is;

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = VGA, mode = VGAMED;
    initgraph(&driver, &mode, "");
  }
  void TearDown() override { closegraph(); }
};

// Each font pixel becomes a size x size block; a blank border of one pixel
// round the character cell shows that nothing spills out of it.
std::vector<std::string> enlarged_with_border(const std::vector<std::string>& glyph, int size) {
  const std::string blank(8 * size + 2, '.');
  std::vector<std::string> out{blank};
  for (const std::string& row : glyph) {
    std::string line = ".";
    for (char ch : row) line += std::string(size, ch);
    line += ".";
    for (int i = 0; i < size; ++i) out.push_back(line);
  }
  out.push_back(blank);
  return out;
}

// A glyph as rows of '#' and '.', from its eight row bytes (most significant
// bit leftmost), as the IBM PC character set's tables give them.
std::vector<std::string> glyph_rows(const std::array<uint8_t, 8>& bytes) {
  std::vector<std::string> rows;
  for (uint8_t byte : bytes) {
    std::string row;
    for (int bit = 7; bit >= 0; --bit) row += (byte >> bit) & 1 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

struct GlyphCase {
  const char* name;
  unsigned char code;
  std::array<uint8_t, 8> bytes;
};

// gtest would otherwise print the case byte by byte, padding included.
void PrintTo(const GlyphCase& c, std::ostream* os) {
  *os << c.name;
}

// Known glyphs of the IBM PC's 8 x 8 set.
const GlyphCase kGlyphs[] = {
    {"A", 'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
    {"p", 'p', {0x00, 0x00, 0xDC, 0x66, 0x66, 0x7C, 0x60, 0xF0}},
    {"S", 'S', {0x78, 0xCC, 0xE0, 0x70, 0x1C, 0xCC, 0x78, 0x00}},
    {"bullet", 0x07, {0x00, 0x00, 0x18, 0x3C, 0x3C, 0x18, 0x00, 0x00}},
    {"arrow_up", 0x18, {0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x00}},
    {"arrow_left", 0x1B, {0x00, 0x30, 0x60, 0xFE, 0x60, 0x30, 0x00, 0x00}},
    {"triangle_up", 0x1E, {0x00, 0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x00, 0x00}},
    {"triangle_down", 0x1F, {0x00, 0xFF, 0xFF, 0x7E, 0x3C, 0x18, 0x00, 0x00}},
    // Above 127: the text is read as unsigned bytes, and each code shows its
    // glyph of code page 437. A font of another code page, or one that folds
    // what it lacks onto a look-alike, fails here.
    {"full_block", 0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"cent", 0x9B, {0x18, 0x18, 0x7E, 0xC0, 0xC0, 0x7E, 0x18, 0x18}},
    {"yen", 0x9D, {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x18}},
    {"peseta", 0x9E, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},
    {"reversed_not", 0xA9, {0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00}},
    {"right_guillemet", 0xAF, {0x00, 0xCC, 0x66, 0x33, 0x66, 0xCC, 0x00, 0x00}},
    {"light_shade", 0xB0, {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}},
    {"medium_shade", 0xB1, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {"dark_shade", 0xB2, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
    {"double_vertical", 0xBA, {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},
    {"double_down_right", 0xC9, {0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36}},
    {"double_horizontal", 0xCD, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},
    {"single_down_right", 0xDA, {0x00, 0x00, 0x00, 0x00, 0x1F, 0x18, 0x18, 0x18}},
    {"lower_half", 0xDC, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"left_half", 0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
    {"right_half", 0xDE, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
    {"upper_half", 0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
    {"alpha", 0xE0, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},
    {"sharp_s_beta", 0xE1, {0x78, 0xCC, 0xCC, 0xD8, 0xCC, 0xC6, 0xCC, 0x00}},
    {"pi", 0xE3, {0x00, 0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},
    {"capital_sigma", 0xE4, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},
    {"sigma", 0xE5, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},
    {"micro_mu", 0xE6, {0x00, 0x00, 0x66, 0x66, 0x66, 0x66, 0x7C, 0xC0}},
    {"omega", 0xEA, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},
    {"infinity", 0xEC, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},
    {"intersection", 0xEF, {0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00}},
    {"identical_to", 0xF0, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},
    {"bullet_operator", 0xF9, {0x00, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00}},
    {"middle_dot", 0xFA, {0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00}},
};

class Glyphs : public Text, public ::testing::WithParamInterface<std::tuple<GlyphCase, int>> {};

TEST_P(Glyphs, BitmapGlyphAtSize) {
  const auto& [glyph, size] = GetParam();
  const char text[] = {static_cast<char>(glyph.code), '\0'};
  settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
  setcolor(14);
  outtextxy(100, 50, text);
  EXPECT_TRUE(picture_is(0, 99, 49, enlarged_with_border(glyph_rows(glyph.bytes), size),
                         {{'.', 0}, {'#', 14}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Glyphs,
                         ::testing::Combine(::testing::ValuesIn(kGlyphs), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_size" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Lines of a box-drawing glyph, counted where they leave the cell: 1 for a
// single line, 2 for a double one, 0 for none.
struct BoxCase {
  unsigned char code;
  int up, down, left, right;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << "code " << int(c.code);
}

// Every box-drawing code of code page 437, from its Unicode name (U+2500..).
const BoxCase kBoxDrawing[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// Runs of lit pixels along one edge of a glyph.
int runs_along(const uint8_t (&glyph)[8], bool horizontal, int at) {
  int runs = 0;
  bool previous = false;
  for (int i = 0; i < 8; ++i) {
    const bool lit = horizontal ? (glyph[at] >> (7 - i)) & 1 : (glyph[i] >> (7 - at)) & 1;
    if (lit && !previous) ++runs;
    previous = lit;
  }
  return runs;
}

class BoxDrawing : public ::testing::TestWithParam<BoxCase> {};

// A double line meets the cell's edge as two parallel strokes, so that boxes
// of double lines join up and never fold onto single ones.
TEST_P(BoxDrawing, LinesLeaveTheCellSingleOrDouble) {
  const BoxCase& box = GetParam();
  const uint8_t(&glyph)[8] = font::kBitmap8x8[box.code];
  EXPECT_EQ(runs_along(glyph, true, 0), box.up);
  EXPECT_EQ(runs_along(glyph, true, 7), box.down);
  EXPECT_EQ(runs_along(glyph, false, 0), box.left);
  EXPECT_EQ(runs_along(glyph, false, 7), box.right);
}

INSTANTIATE_TEST_SUITE_P(CodePage437, BoxDrawing, ::testing::ValuesIn(kBoxDrawing),
                         [](const auto& info) {
                           char name[8];
                           std::snprintf(name, sizeof name, "x%02X", info.param.code);
                           return std::string(name);
                         });

// The 128 characters of code page 437 from 128 on are all different, so no
// two codes share a glyph; only the no-break space 0xFF is blank.
TEST(UpperHalf, EveryCodeHasAGlyphOfItsOwn) {
  std::set<std::array<uint8_t, 8>> seen;
  for (int code = 128; code < 256; ++code) {
    std::array<uint8_t, 8> rows;
    std::copy_n(font::kBitmap8x8[code], 8, rows.begin());
    EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " repeats an earlier glyph";
    const bool blank = rows == std::array<uint8_t, 8>{};
    EXPECT_EQ(blank, code == 0xFF) << "code " << code;
  }
}

// Blanks leave what is below, so a later text adds characters into the gaps of
// an earlier one; characters advance by 8 pixels a size step.
TEST_F(Text, LaterTextFillsTheBlanksOfAnEarlierOne) {
  const std::vector<std::string> a = glyph_rows(kGlyphs[0].bytes);
  for (int size : {1, 2}) {
    SCOPED_TRACE("size " + std::to_string(size));
    fill_box(0, 0, 200, 100, 3);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    setcolor(14);
    outtextxy(20, 20, "A A");
    setcolor(1);
    outtextxy(20, 20, " A ");
    std::vector<std::string> picture = enlarged_with_border(a, size);
    for (std::string& row : picture) {
      std::string yellow = row.substr(1, 8 * size), blue = yellow;
      for (char& ch : blue)
        if (ch == '#') ch = 'b';
      row = "." + yellow + blue + yellow + ".";
    }
    EXPECT_TRUE(picture_is(0, 19, 19, picture, {{'.', 3}, {'#', 14}, {'b', 1}}));
  }
}

TEST_F(Text, BitmapTextIsClippedAtEveryEdge) {
  setcolor(15);
  // Partly above and left of the page: the rest of the glyph shows.
  outtextxy(-2, -1, "A");
  EXPECT_TRUE(picture_is(0, 0, 0, {"###..", "..##.", "..##.", "####.", "..##.", "..##.", "....."},
                         {{'.', 0}, {'#', 15}}));
  // Partly below and right of it: nothing wraps to the next row or the other side.
  outtextxy(636, 346, "AAAA");
  EXPECT_TRUE(picture_is(0, 636, 346, {"..##", ".###", "##..", "##.."}, {{'.', 0}, {'#', 15}}));
  EXPECT_TRUE(rect_is(0, 5, 0, 20, 10, 0));
  EXPECT_TRUE(rect_is(0, 0, 7, 10, kScreenHeight - 1, 0));
  EXPECT_TRUE(rect_is(0, 600, 0, kScreenWidth - 1, 345, 0));

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(INT_MIN, INT_MIN, "AAAA");
  outtextxy(INT_MAX, INT_MAX, "AAAA");
  outtextxy(INT_MIN, 100, "AAAA");
  outtextxy(100, INT_MAX, "AAAA");
  outtextxy(100, 100, nullptr);
  EXPECT_TRUE(rect_is(0, 10, 10, 600, 340, 0));
}

// The function-key label as the key bar draws it: size 2 in user scale 1/2,
// at (L + 4, 328) in the cell L..L+166, y 330..348, over the key name's patch.
TEST_F(Text, StrokedKeyLabelStandsInsideItsCell) {
  const int left = 73, right = left + 166;
  fill_box(0, 0, kScreenWidth - 1, kScreenHeight - 1, 3);
  fill_box(0, 330, 639, 348, 7);
  fill_box(left + 3, 332, left + 22, 344, 12);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
  setusercharsize(1, 2, 1, 2);
  setcolor(0);
  outtextxy(left + 4, 328, "F2 Save Adjustment");

  // Inside the bevels, starting at L + 4 and ending before L + 165.
  const int label = testpix::count(0, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
  EXPECT_GT(label, 300);
  EXPECT_EQ(label, testpix::count(0, left + 4, 331, right - 2, 347, 0));
  // "F2" lies on its patch.
  const int key_name = testpix::count(0, left + 3, 330, left + 22, 348, 0);
  EXPECT_GT(key_name, 40);
  EXPECT_EQ(key_name, testpix::count(0, left + 3, 332, left + 22, 344, 0));

  // Capitals about 10 pixels high.
  setactivepage(1);
  fill_box(0, 0, kScreenWidth - 1, kScreenHeight - 1, 7);
  setcolor(0);
  outtextxy(300, 100, "H");
  int top = -1, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    if (testpix::count(1, 0, y, kScreenWidth - 1, y, 0) > 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  EXPECT_GE(bottom - top + 1, 9);
  EXPECT_LE(bottom - top + 1, 11);
}

// Any settextstyle leaves the user scale; the bitmap font returns as it was.
TEST_F(Text, SettextstyleLeavesTheStrokedUserScale) {
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
  setusercharsize(1, 2, 1, 2);
  setusercharsize(1, 0, 1, 0);  // ignored: no division by zero
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(14);
  outtextxy(100, 50, "A");
  EXPECT_TRUE(picture_is(0, 99, 49, enlarged_with_border(glyph_rows(kGlyphs[0].bytes), 1),
                         {{'.', 0}, {'#', 14}}));
}

TEST_F(Text, StrokedTextSurvivesHostileValues) {
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 10);
  setusercharsize(INT_MAX, 1, INT_MAX, 1);
  setcolor(15);
  outtextxy(INT_MIN, INT_MIN, "W\x01\xff");
  outtextxy(INT_MAX, INT_MAX, "W");
  outtextxy(0, 0, "\x7f\x80\x1f");
  setusercharsize(1, INT_MAX, 1, INT_MAX);
  outtextxy(INT_MIN, 0, "WWWW");
  outtextxy(10, 10, nullptr);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, INT_MIN);
  outtextxy(-50, -50, "Help");
  SUCCEED();  // the sanitizer build checks there was no overflow or stray write
}

}  // namespace
