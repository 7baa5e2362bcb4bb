// Text in both built-in fonts: the 8 x 8 glyphs of the PC character set at
// sizes 1 and 2, transparency, clipping, and the stroked function-key label
// standing inside its key cell.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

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
    // Above 127: the text is read as unsigned bytes.
    {"full_block", 0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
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
