// The two built-in fonts, as tables generated at build time by tools/fontgen
// (see README.md, section Fonts, for where the data comes from).
#pragma once

#include <cstdint>

namespace font {

// 8 x 8 bitmap glyphs of the 256 IBM PC character codes; one byte a row,
// top row first, the most significant bit the leftmost pixel.
extern const uint8_t kBitmap8x8[256][8];

// Stroked glyphs for codes kStrokeFirst.. in font units: x from the glyph's
// left edge to the right, y downward with 0 on the font's middle line
// (capitals span -12..9, the baseline is 9, descenders reach 16).
constexpr int kStrokeFirst = 32;
constexpr int kStrokeGlyphCount = 96;
constexpr int8_t kPenUp = -128;  // x and y of a point that lifts the pen

struct StrokePoint {
  int8_t x, y;
};
struct StrokeGlyph {
  uint8_t width;   // advance to the next glyph
  uint16_t first;  // index of the first point in kStrokePoints
  uint16_t count;  // points, pen lifts included
};

extern const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount];
extern const StrokePoint kStrokePoints[];

}  // namespace font
