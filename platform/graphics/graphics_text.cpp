// Text. Both fonts set only the pixels of the glyphs, in the drawing colour,
// from the text's top-left corner, so a later text can fill the blanks of an
// earlier one. The bitmap font draws each glyph row as runs of set bits,
// every font pixel a size x size block. The stroked font draws each glyph's
// strokes as one-pixel lines, scaled from font units with rounding.
#include <cstdint>

#include "platform/graphics/font.h"
#include "platform/graphics/internal/graphics_state.h"

namespace {

// Nearest integer to n / d (d > 0), halves upward.
int64_t round_div(int64_t n, int64_t d) {
  const int64_t twice = 2 * n + d, den = 2 * d;
  return twice >= 0 ? twice / den : -((-twice + den - 1) / den);
}

void bitmap_text(int64_t x, int64_t y, const unsigned char* text, int size, uint8_t colour) {
  const int64_t cell = 8 * int64_t(size);
  if (y >= kScreenHeight || y + cell <= 0) return;
  uint8_t* page = graphics_state().active();
  for (; *text && x < kScreenWidth; ++text, x += cell) {
    if (x + cell <= 0) continue;
    const uint8_t* glyph = font::kBitmap8x8[*text];
    for (int row = 0; row < 8; ++row) {
      const unsigned bits = glyph[row];
      if (!bits) continue;
      for (int sub = 0; sub < size; ++sub) {
        const int64_t py = y + row * size + sub;
        if (!row_on_page(py)) continue;
        for (int col = 0; col < 8;) {
          if (!(bits & (0x80u >> col))) {
            ++col;
            continue;
          }
          int end = col;
          while (end < 8 && (bits & (0x80u >> end))) ++end;
          fill_span(page, py, x + col * size, x + end * size - 1, colour);
          col = end;
        }
      }
    }
  }
}

// The stroked font's own size: 6 pixels for 7 font units both ways, so the
// function-key labels (user scale 1/2) have capitals 10 pixel rows high and
// "F2 Save Adjustment" fits its 166-pixel key cell.
constexpr int64_t kStrokeNum = 6, kStrokeDen = 7;
// The font unit row drawn at the text's top: capitals start 12 units below,
// so at the labels' scale they sit on the key name's patch inside the cell.
constexpr int64_t kStrokeTop = -24;
// The plain sizes: size 4 is the font's own size.
constexpr int64_t kStrokeSizeDen = 4;

void stroked_text(int64_t x, int64_t y, const unsigned char* text, uint8_t colour) {
  const GraphicsState& g = graphics_state();
  const int64_t xn = kStrokeNum * (g.user_scale ? g.user_mx : g.text_size);
  const int64_t xd = kStrokeDen * (g.user_scale ? g.user_dx : kStrokeSizeDen);
  const int64_t yn = kStrokeNum * (g.user_scale ? g.user_my : g.text_size);
  const int64_t yd = kStrokeDen * (g.user_scale ? g.user_dy : kStrokeSizeDen);
  uint8_t* page = graphics_state().active();
  int64_t pen = 0;  // font units from the start of the text to this glyph
  for (; *text; ++text) {
    const int code = *text;
    if (code < font::kStrokeFirst || code >= font::kStrokeFirst + font::kStrokeGlyphCount)
      continue;  // no glyph, no advance
    const int64_t left = x + round_div(pen * xn, xd);
    if (left >= kScreenWidth) break;
    const font::StrokeGlyph& glyph = font::kStrokeGlyphs[code - font::kStrokeFirst];
    const font::StrokePoint* points = font::kStrokePoints + glyph.first;
    bool pen_down = false;
    int64_t px = 0, py = 0;
    for (int i = 0; i < glyph.count; ++i) {
      if (points[i].x == font::kPenUp) {
        pen_down = false;
        continue;
      }
      const int64_t nx = x + round_div((pen + points[i].x) * xn, xd);
      const int64_t ny = y + round_div((points[i].y - kStrokeTop) * yn, yd);
      if (pen_down) draw_line(page, px, py, nx, ny, colour, false);
      px = nx;
      py = ny;
      pen_down = true;
    }
    pen += glyph.width;
  }
}

}  // namespace

void outtextxy(int x, int y, const char* text) {
  if (!text) return;
  const GraphicsState& g = graphics_state();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (g.font == TRIPLEX_FONT)
    stroked_text(x, y, bytes, g.colour);
  else
    bitmap_text(x, y, bytes, g.text_size, g.colour);
}
