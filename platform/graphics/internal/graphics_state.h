// The one drawing state behind the procedural calls of graphics.h, and the
// span writers the primitives share. Every primitive clips its work to the
// page once, at its top, and then writes whole spans through these helpers.
// Only the graphics layer's own files (and tests that must save and put back
// the whole state) include it.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "platform/graphics/graphics.h"

struct GraphicsState {
  using Page = std::array<uint8_t, kScreenWidth * kScreenHeight>;

  std::array<Page, kPageCount> pages{};
  int active_page = 0;
  int visual_page = 0;
  bool open = false;

  uint8_t colour = 15;  // drawing colour, already masked to 0..15
  int fill_pattern = SOLID_FILL;
  uint8_t fill_colour = 15;
  int line_style = SOLID_LINE;
  unsigned line_pattern = 0xFFFF;
  int thickness = NORM_WIDTH;

  int font = DEFAULT_FONT;
  int direction = HORIZ_DIR;
  int text_size = 1;  // 1..10
  bool user_scale = false;
  int user_mx = 1, user_dx = 1, user_my = 1, user_dy = 1;  // all > 0

  // Per page, the rows written since the display last took them (first
  // after last: none), so that it compares only those with what it shows.
  // Every row counts as written at first.
  std::array<int, kPageCount> written_first{}, written_last{};

  const int* driver = nullptr;  // what registerbgidriver / registerbgifont were given
  const int* stroked_font = nullptr;
  void (*visual_page_hook)() = nullptr;

  GraphicsState() { written_last.fill(kScreenHeight - 1); }

  uint8_t* active() { return pages[active_page].data(); }
  // Notes rows first..last (clipped to the page) of `page` as written;
  // buffers that are not one of the pages are not followed.
  void mark_written(const uint8_t* page, int64_t first, int64_t last) {
    for (int p = 0; p < kPageCount; ++p) {
      if (page != pages[p].data()) continue;
      if (first < 0) first = 0;
      if (last > kScreenHeight - 1) last = kScreenHeight - 1;
      if (first > last) return;
      if (first < written_first[p]) written_first[p] = int(first);
      if (last > written_last[p]) written_last[p] = int(last);
      return;
    }
  }
  bool thick() const { return thickness == THICK_WIDTH; }
  // The drawing settings initgraph starts from; pages, registrations and the
  // hook are left alone.
  void reset_drawing();
};

GraphicsState& graphics_state();

inline bool row_on_page(int64_t y) {
  return y >= 0 && y < kScreenHeight;
}

// Sets x0..x1 (inclusive, any order of magnitude) of row y, which must be on
// the page, clipped to the page width.
inline void fill_span(uint8_t* page, int64_t y, int64_t x0, int64_t x1, uint8_t colour) {
  assert(row_on_page(y));
  if (x0 < 0) x0 = 0;
  if (x1 > kScreenWidth - 1) x1 = kScreenWidth - 1;
  if (x0 > x1) return;
  graphics_state().mark_written(page, y, y);
  std::memset(page + y * kScreenWidth + x0, colour, size_t(x1 - x0 + 1));
}

// A Bresenham line, both ends included, clipped to the page; thick lines add
// one pixel on each side across the line's major direction.
void draw_line(uint8_t* page, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t colour,
               bool thick);
