// The Paintbrush Menu on the shown page 1: the start screen, the preview of
// every row, the selector moves, colour changes, and key sequences that must
// leave the same picture as others.
#include <functional>

#include "tests/huepad/huepad_fixture.h"

namespace {

using huetest::border_at;
using huetest::downs;
using huetest::HuepadTest;
using huetest::kColours;
using huetest::record_file;
using huetest::row_y;
using testpix::copy_page;
using testpix::GlyphMask;
using testpix::mask_is;
using testpix::overlay;
using testpix::pixel_is;
using testpix::rect_is;
using testpix::same_pixels;
using testpix::text_mask;

// Row labels indexed by row number, each padded to 27 characters so the expected text mask covers
// the whole text area; rows 0 and 13 are headings with no indent.
const char* const kRows[19] = {
    "KEYBOARD:                  ", "   Left hand/Little finger ", "   Left hand/Ring finger   ",
    "   Left hand/Middle finger ", "   left hand/Index finger  ", "   Right hand/Index finger ",
    "   Right hand/Middle finger", "   Right hand/Ring finger  ", "   Right hand/Little finger",
    "   Additional Keys         ", "   Space Bar               ", "   Key Sides               ",
    "   Key Symbol              ", "CLOCK:                     ", "   Sand                    ",
    "   Glass                   ", "   Base and Top            ", "Hands                      ",
    "Background                 ",
};
// The colour each row's Default swatch must show. row_is returns before reading the entries of
// heading rows 0 and 13.
const int kDefaults[19] = {0, 5, 2, 9, 12, 11, 9, 2, 5, 7, 7, 14, 0, 0, 14, 12, 6, 6, 3};
// Preview boxes are filled with the Background row's colour; NewBackgroundShowsInTheNextPreview
// shows it changing to 2.
constexpr int kBack = 8;  // kColours[18]

// Only rows 1–12 and 14–16 get the extra glyph; the headings (0, 13) and the unindented Hands and
// Background rows (17, 18) do not.
bool has_bullet(int row) {
  return row != 0 && row != 13 && row < 17;
}

GlyphMask row_mask(int row) {
  // The row text at (0, 0) with the extra glyph laid over it at (14, 0), so row 14 differs from
  // row 13 by that glyph.
  if (has_bullet(row)) return overlay({{0, 0, kRows[row]}, {14, 0, "\x07"}});
  return overlay({{0, 0, kRows[row]}});
}

// A row's bar, text and swatches, selected (white bar, black text and
// outlines) or not (red bar, yellow text, white outlines).
::testing::AssertionResult row_is(int row, const GlyphMask& text, bool selected) {
  // row_y gives the text's top; the bar spans y-1 to y+7, nine pixel rows. For row 1 that is 64 to
  // 72, so row_y(1) is 65.
  const int y = row_y(row);
  const int bar = selected ? 15 : 4, outline = selected ? 0 : 15;
  // All three results are built before the loop, and the first failure is returned so its message
  // names the part that differs: the left bar end, the stretch between text and swatches, and the
  // text inked 0 or 14 on the bar colour.
  for (auto r : {rect_is(1, 121, y - 1, 127, y + 7, bar), rect_is(1, 344, y - 1, 369, y + 7, bar),
                 mask_is(1, 128, y, text, selected ? 0 : 14, bar)})
    if (!r) return r;
  // Headings have no swatches, so the bar runs on across 370–519 instead.
  if (row == 0 || row == 13) return rect_is(1, 370, y - 1, 519, y + 7, bar);
  // The Your choice interior holds the record's colour cut to four bits (a stored 17 would show as
  // 1), and the Default interior holds kDefaults. Outlines are sampled only on the first swatch's
  // top edge and the second's bottom edge.
  for (auto r : {rect_is(1, 371, y + 1, 385, y + 6, kColours[row] & 15),
                 rect_is(1, 469, y + 1, 483, y + 6, kDefaults[row]),
                 rect_is(1, 370, y, 386, y, outline), rect_is(1, 468, y + 7, 484, y + 7, outline)})
    if (!r) return r;
  return ::testing::AssertionSuccess();
}

TEST_F(HuepadTest, StartScreen) {
  const GlyphMask title = text_mask("Paintbrush Menu", 2);
  const GlyphMask heading = text_mask("Area and Color");
  const GlyphMask columns = text_mask("Your choice   Default");
  const GlyphMask footer = text_mask("Enter Code to change a color of selected area");
  const GlyphMask down = text_mask("\x1F"), up = text_mask("\x1E");
  const GlyphMask palette = text_mask("Colors and Codes");
  std::vector<GlyphMask> rows, codes;
  for (int r = 0; r < 19; ++r) rows.push_back(row_mask(r));
  for (char c : std::string("0123456789ABCDEF")) codes.push_back(text_mask(std::string(1, c)));
  // Colour shown for each code in palette order; it matches the code table in
  // CodeCharactersAndNothingElseGiveColours, e.g. code 8 gives 0 and F gives 8.
  const int colour_of_code[16] = {15, 14, 13, 12, 11, 10, 9, 7, 0, 6, 5, 4, 3, 2, 1, 8};

  write_par(record_file());
  // With an empty script the program draws its first screen, then the end of the keys ends it with
  // status 0.
  EXPECT_EQ(run(""), 0);

  EXPECT_TRUE(pixel_is(1, 5, 5, 3));
  EXPECT_TRUE(mask_is(1, 192, 10, title, 0, 3));
  // Light-grey frame and red panel, both outlined in black.
  EXPECT_TRUE(rect_is(1, 114, 37, 119, 261, 7));
  // Black outlines on both sides of the grey frame and down the red panel's left edge.
  EXPECT_TRUE(rect_is(1, 113, 36, 113, 262, 0));
  EXPECT_TRUE(rect_is(1, 527, 36, 527, 262, 0));
  EXPECT_TRUE(rect_is(1, 120, 51, 120, 247, 0));
  EXPECT_TRUE(rect_is(1, 121, 51, 127, 63, 4));
  // Heading and footer strips with their texts, lines and black end boxes.
  EXPECT_TRUE(mask_is(1, 128, 42, heading, 0, 14));
  EXPECT_TRUE(mask_is(1, 330, 42, columns, 0, 14));
  EXPECT_TRUE(mask_is(1, 128, 250, footer, 0, 14));
  EXPECT_TRUE(rect_is(1, 120, 50, 520, 50, 0));
  EXPECT_TRUE(rect_is(1, 120, 248, 520, 248, 0));
  EXPECT_TRUE(rect_is(1, 121, 41, 508, 41, 14));
  EXPECT_TRUE(rect_is(1, 509, 40, 511, 50, 0));
  EXPECT_TRUE(mask_is(1, 512, 41, down, 15, 0));
  EXPECT_TRUE(mask_is(1, 512, 250, up, 15, 0));
  // Red pointer left of the frame at row 1.
  EXPECT_TRUE(rect_is(1, 101, 64, 101, 72, 4));
  // The pointer is a vertical line at x 101 across row 1's bar, a square from 101 to 105, and a
  // tip at 111. The two cyan pixels below bound it on the left and underneath.
  EXPECT_TRUE(rect_is(1, 101, 66, 105, 70, 4));
  EXPECT_TRUE(pixel_is(1, 111, 68, 4));
  EXPECT_TRUE(pixel_is(1, 100, 68, 3));
  EXPECT_TRUE(pixel_is(1, 103, 74, 3));

  for (int r = 0; r < 19; ++r) {
    SCOPED_TRACE(::testing::Message() << "row " << r);
    EXPECT_TRUE(row_is(r, rows[r], r == 1));
  }

  // Palette: grey box with a thick blue border, two lines of eight swatches.
  EXPECT_TRUE(rect_is(1, 137, 273, 139, 317, 1));
  // Grey interior inside the blue border, with the heading drawn on the grey.
  EXPECT_TRUE(rect_is(1, 140, 272, 144, 318, 7));
  EXPECT_TRUE(mask_is(1, 256, 273, palette, 0, 7));
  for (int p = 0; p < 16; ++p) {
    SCOPED_TRACE(::testing::Message() << "palette position " << p);
    // Eight swatches per line, 44 pixels apart. For p = 9: x = 156 + 44 = 200 and y = 305, so the
    // interior is 201–221 by 306–314 in colour_of_code[9] = 6, and the code is drawn 10 pixels
    // left, at x 190.
    const int x = 156 + 44 * (p % 8), y = p < 8 ? 285 : 305;
    EXPECT_TRUE(rect_is(1, x + 1, y + 1, x + 21, y + 9, colour_of_code[p]));
    // Black line along the top edge and down the right edge of each swatch.
    EXPECT_TRUE(rect_is(1, x, y, x + 22, y, 0));
    EXPECT_TRUE(rect_is(1, x + 22, y, x + 22, y + 10, 0));
    EXPECT_TRUE(mask_is(1, x - 10, y + 1, codes[p], 0, 7));
  }

  // Function-key bar on both pages, its last cell ending at 581.
  for (int page : {0, 1}) {
    // Black lines at x 66 and 581 bound the cells, with cyan outside them. Both pages are checked.
    EXPECT_TRUE(rect_is(page, 581, 330, 581, 348, 0));
    EXPECT_TRUE(rect_is(page, 582, 330, 639, 348, 3));
    EXPECT_TRUE(rect_is(page, 66, 330, 66, 348, 0));
    EXPECT_TRUE(rect_is(page, 0, 330, 65, 348, 3));
  }
  // Page 0 holds nothing but the cyan and the bar: the screen was built on page 1.
  EXPECT_TRUE(rect_is(0, 0, 0, 639, 329, 3));
  // Page 1 must be the shown page after the start.
  EXPECT_EQ(getvisualpage(), 1);
}

enum class Preview { key, clock, hands, none };

// A null text pointer means the text is absent; its spot is then checked for the back colour.
// key_colour is the colour the key top must have.
struct RowCase {
  int row;
  Preview kind;
  int x0;  // left edge of a key box
  const char* top = nullptr;
  const char* letter = nullptr;
  const char* second = nullptr;
  int key_colour = 0;
};

TEST_F(HuepadTest, EachRowShowsItsPreview) {
  // Row 13 is absent: it is a heading, and the selector skips it.
  const RowCase cases[] = {
      {1, Preview::key, 20, "1,Q,A,Z", "A", nullptr, 5},
      {2, Preview::key, 20, "2,W,S,X", "S", nullptr, 2},
      {3, Preview::key, 20, "3,E,D,C", "D", nullptr, 9},
      {4, Preview::key, 20, "4,R,F,V", "F", "5,T,G,B", 12},
      {5, Preview::key, 550, "7,U,J,M", "J", "6,Y,H,N", 11},
      {6, Preview::key, 550, "8,I,K ,", "K", nullptr, 1},
      {7, Preview::key, 550, "9,O,L,.", "L", nullptr, 6},
      {8, Preview::key, 550, "0,P,;,/", ";", "P,[,],'", 4},
      {9, Preview::key, 20, "\x18,\x1B,`", "\x18", nullptr, 7},
      {10, Preview::key, 20, nullptr, nullptr, nullptr, 15},
      {11, Preview::key, 20, nullptr, nullptr, nullptr, 5},  // key top in row 1's colour
      {12, Preview::key, 20, nullptr, "A", nullptr, 5},
      {14, Preview::clock, 20},
      {15, Preview::clock, 20},
      {16, Preview::clock, 20},
      {17, Preview::hands, 13},
      {18, Preview::none, 0},
  };
  write_par(record_file());
  for (const RowCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row);
    GlyphMask top, letter, second;
    if (c.top) top = text_mask(c.top);
    if (c.letter) letter = text_mask(c.letter, 2);
    if (c.second) second = text_mask(c.second);
    // Down presses start from row 1, and one press crosses the heading, so rows past 13 need one
    // fewer. Row 5 takes 4 presses and row 14 takes 12.
    run(downs(c.row < 13 ? c.row - 1 : c.row - 2));
    const int y = row_y(c.row), x0 = c.x0;

    switch (c.kind) {
      case Preview::key:
        // Key box: its inside is in the back colour, sides in row 11's colour at x0+18, and top in
        // key_colour at x0+24. The texts are inked in row 12's colour, the upper and lower ones on
        // white.
        EXPECT_TRUE(border_at(1, x0, y, 1));
        EXPECT_TRUE(pixel_is(1, x0 + 3, y + 30, kBack));
        EXPECT_TRUE(pixel_is(1, x0 + 18, y + 30, kColours[11]));
        EXPECT_TRUE(pixel_is(1, x0 + 24, y + 37, c.key_colour));
        EXPECT_TRUE(c.top ? mask_is(1, x0 + 6, y, top, kColours[12], 15)
                          : pixel_is(1, x0 + 62, y + 3, kBack));
        if (c.letter) {
          EXPECT_TRUE(mask_is(1, x0 + 28, y + 20, letter, kColours[12], c.key_colour));
        }
        EXPECT_TRUE(c.second ? mask_is(1, x0 + 6, y + 53, second, kColours[12], 15)
                             : pixel_is(1, x0 + 62, y + 56, kBack));
        break;
      // The clock uses rows 15, 14 and 16's colours at y+10, y+50 and y.
      case Preview::clock:
        EXPECT_TRUE(border_at(1, 20, y, 1));
        EXPECT_TRUE(pixel_is(1, 23, y + 30, kBack));
        EXPECT_TRUE(pixel_is(1, 55, y + 10, kColours[15]));
        EXPECT_TRUE(pixel_is(1, 55, y + 50, kColours[14]));
        EXPECT_TRUE(pixel_is(1, 50, y, kColours[16]));
        break;
      // The hands sit at fixed places on both sides, whatever the row's y.
      case Preview::hands:
        EXPECT_TRUE(rect_is(1, 12, 225, 14, 305, 1));
        EXPECT_TRUE(rect_is(1, 625, 225, 627, 305, 1));
        EXPECT_TRUE(pixel_is(1, 16, 240, kBack));
        EXPECT_TRUE(pixel_is(1, 623, 240, kBack));
        EXPECT_TRUE(pixel_is(1, 45, 270, kColours[17]));
        EXPECT_TRUE(pixel_is(1, 593, 270, kColours[17]));
        break;
      case Preview::none: break;
    }
    // Every other preview was erased: the side columns are cyan outside the
    // current box.
    const int top_y = c.kind == Preview::hands ? 218 : y - 7;
    // A box spans y-7 to y+67, except the hands, which span 218 to 313. For row 1 (y 65), the left
    // column must be cyan from 0 to 57 and from 133 to 329.
    const int bottom_y = c.kind == Preview::hands ? 313 : y + 67;
    // The hands count as both left and right. Row 18 has no box, so both columns must be wholly
    // cyan.
    const bool left = c.kind != Preview::none && x0 < 100;
    const bool right = c.kind == Preview::hands || x0 > 500;
    if (left) {
      EXPECT_TRUE(rect_is(1, 0, 0, 99, top_y - 1, 3));
      EXPECT_TRUE(rect_is(1, 0, bottom_y + 1, 99, 329, 3));
    } else {
      EXPECT_TRUE(rect_is(1, 0, 0, 99, 329, 3));
    }
    if (right) {
      EXPECT_TRUE(rect_is(1, 528, 0, 639, top_y - 1, 3));
      EXPECT_TRUE(rect_is(1, 528, bottom_y + 1, 639, 329, 3));
    } else {
      EXPECT_TRUE(rect_is(1, 528, 0, 639, 329, 3));
    }
  }
}

struct MoveCase {
  std::string script;
  int from, to;
};

// The old row is drawn unselected and the new one selected, the whole pointer area at the old row
// is cyan again, and the pointer is drawn at the new row.
TEST_F(HuepadTest, MoveRedrawsBothRowsAndThePointer) {
  const MoveCase cases[] = {
      {downs(4), 4, 5},
      {downs(12), 12, 14},  // across the CLOCK: heading
      {downs(12) + "<up>", 14, 12},
      {downs(16) + "<down>", 17, 18},
      {"<down> <down> H", 3, 2},  // a typed H moves up like the arrow
  };
  write_par(record_file());
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.script);
    const GlyphMask from = row_mask(c.from), to = row_mask(c.to);
    run(c.script);
    EXPECT_TRUE(row_is(c.from, from, false));
    EXPECT_TRUE(row_is(c.to, to, true));
    // The pointer is drawn at the new row.
    EXPECT_TRUE(rect_is(1, 101, row_y(c.from) - 1, 112, row_y(c.from) + 7, 3));
    EXPECT_TRUE(rect_is(1, 101, row_y(c.to) - 1, 101, row_y(c.to) + 7, 4));
    EXPECT_TRUE(rect_is(1, 101, row_y(c.to) + 1, 105, row_y(c.to) + 5, 4));
  }
}

struct ChangeCase {
  std::string script;
  int row;
  int colour;
  std::function<void(int y)> check;
};

TEST_F(HuepadTest, ColourCodeRedrawsSwatchAndPreview) {
  const GlyphMask letter = text_mask("A", 2);
  const ChangeCase cases[] = {
      {downs(10) + "4", 11, 11,
       [](int y) {
         // Code 4 gives 11. The sides at 20+18 take the new colour while the top at 20+24 keeps
         // row 1's colour.
         EXPECT_TRUE(pixel_is(1, 38, y + 30, 11));  // sides in the new colour
         EXPECT_TRUE(pixel_is(1, 44, y + 37, kColours[1]));
       }},
      {downs(11) + "b", 12, 4,
       [&](int y) { EXPECT_TRUE(mask_is(1, 48, y + 20, letter, 4, kColours[1])); }},
      {downs(12) + "5", 14, 10,
       [](int y) {
         // Code 5 gives 10. Only the y+50 part changes; the other two keep their rows' colours.
         EXPECT_TRUE(pixel_is(1, 55, y + 50, 10));
         EXPECT_TRUE(pixel_is(1, 55, y + 10, kColours[15]));
         EXPECT_TRUE(pixel_is(1, 50, y, kColours[16]));
       }},
      {downs(16) + "D", 18, 2,
       [](int) {
         // D gives 2, but Background has no preview, so the side columns stay cyan.
         EXPECT_TRUE(rect_is(1, 0, 0, 99, 329, 3));
         EXPECT_TRUE(rect_is(1, 528, 0, 639, 329, 3));
       }},
  };
  write_par(record_file());
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.script);
    run(c.script);
    const int y = row_y(c.row);
    // The selected row's choice swatch shows the new colour with a black top outline, and its
    // default swatch is unchanged.
    EXPECT_TRUE(rect_is(1, 371, y + 1, 385, y + 6, c.colour));
    EXPECT_TRUE(rect_is(1, 370, y, 386, y, 0));
    EXPECT_TRUE(rect_is(1, 469, y + 1, 483, y + 6, kDefaults[c.row]));
    c.check(y);
  }
}

TEST_F(HuepadTest, NewBackgroundShowsInTheNextPreview) {
  write_par(record_file());
  run(downs(16) + "D <up>");
  // Moving up to row 17 draws the hands box, whose inside now uses the new background 2. Row 18,
  // now unselected, gets a white outline.
  EXPECT_TRUE(pixel_is(1, 16, 240, 2));
  EXPECT_TRUE(pixel_is(1, 45, 270, kColours[17]));
  EXPECT_TRUE(rect_is(1, 371, row_y(18) + 1, 385, row_y(18) + 6, 2));
  EXPECT_TRUE(rect_is(1, 370, row_y(18), 386, row_y(18), 15));
}

TEST_F(HuepadTest, HelpWindowOverTheScreen) {
  const GlyphMask heading = text_mask("  Help: The Selector Bar and Functions Keys  ");
  const GlyphMask f2 = text_mask("      F2 - save the colors on the System     ");
  write_par(record_file());
  // The shot: step writes help.png at that point in the script; the checks read that file, not
  // page 1 after the run.
  run("<f1> <space> <space> <space> shot:help.png");
  const testpix::PageImage shown = testpix::read_snapshot("help.png");
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(mask_is(shown, 136, 239, heading, 0, 12));
  EXPECT_TRUE(mask_is(shown, 135, 265, f2, 0, 11));
}

struct SameCase {
  std::string script, reference;
};

TEST_F(HuepadTest, KeysThatLeaveTheSamePictureAsOthers) {
  const SameCase cases[] = {
      {"<up>", ""},                                   // nothing above row 1
      {downs(17) + "<down>", downs(17)},              // nothing below row 18
      {"<down> <up>", ""},                            // back where it started
      {downs(11) + "<down> <up>", downs(11)},         // 12 to 14 and back
      {"P", "<down>"},                                // typed P moves down
      {";", ""},                                      // a typed ; only presses F1
      {"<f1> <esc>", ""},                             // help puts the screen back
      {downs(16) + "<f1> <space> <esc>", downs(16)},  // also over a preview
      {"<f6> G g <space> <byte:0> <byte:0>", ""},     // no function, no code
      {"a", "A"},                                     // codes in either case
      {"<f7>", "A"},                                  // extended keys whose scan
      {"<f10>", "D"},                                 // code is a code character
      {"5 <f2>", "5"},                                // a save draws nothing
      {"<byte:0> <byte:80>", "<down>"},               // the scan code after a zero
  };
  write_par(record_file());
  for (const SameCase& c : cases) {
    SCOPED_TRACE(c.script + " | " + c.reference);
    // The reference picture is copied before the script's run draws over page 1, then the two
    // pictures are compared pixel by pixel.
    run(c.reference);
    const testpix::PageImage want = copy_page(1);
    run(c.script);
    EXPECT_TRUE(same_pixels(copy_page(1), want));
  }
}

}  // namespace
