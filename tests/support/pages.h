// Whole pictures of a page: copies of the graphics pages and snapshots read
// back as colour numbers, so what a program left on a page, or wrote to a
// file, can be held and compared with another picture; and a page part
// compared with a picture drawn in characters. Every comparison names the
// first pixel that differs.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "tests/support/pixels.h"
#include "tests/support/png.h"

namespace testpix {

// A page's colour numbers, row after row.
using PageImage = std::vector<uint8_t>;

inline PageImage copy_page(int page) {
  const uint8_t* p = graph_page_pixels(page);
  return PageImage(p, p + kScreenWidth * kScreenHeight);
}

inline int at(const PageImage& img, int x, int y) {
  return img[y * kScreenWidth + x];
}

// The two pictures agree everywhere except where skip(x, y) holds.
inline ::testing::AssertionResult same_pixels(const PageImage& got, const PageImage& want,
                                              const std::function<bool(int, int)>& skip = {}) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (skip && skip(x, y)) continue;
      if (at(got, x, y) != at(want, x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << at(got, x, y) << ", expected " << at(want, x, y);
    }
  return ::testing::AssertionSuccess();
}

using Legend = std::map<char, int>;  // picture character -> colour number

// The page part whose top-left pixel is (x0, y0) looks like the picture,
// one string a row, each character standing for its colour in the legend.
inline ::testing::AssertionResult picture_is(int page, int x0, int y0,
                                             const std::vector<std::string>& rows,
                                             const Legend& legend) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const int x = x0 + int(c), y = y0 + int(r);
      const auto colour = legend.find(rows[r][c]);
      if (colour == legend.end())
        return ::testing::AssertionFailure() << "picture has '" << rows[r][c] << "' at row " << r
                                             << " with no colour in the legend";
      if (at(page, x, y) != colour->second)
        return ::testing::AssertionFailure()
               << "page " << page << " pixel (" << x << ", " << y << ") is " << at(page, x, y)
               << ", expected " << colour->second << " ('" << rows[r][c] << "')";
    }
  return ::testing::AssertionSuccess();
}

// Paints the inclusive rectangle of the active page in one colour, as the
// background a test draws on.
inline void fill_box(int x0, int y0, int x1, int y1, int colour) {
  const int16_t points[8] = {static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                             static_cast<int16_t>(x1), static_cast<int16_t>(y0),
                             static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                             static_cast<int16_t>(x0), static_cast<int16_t>(y1)};
  setcolor(colour);
  setfillstyle(SOLID_FILL, colour);
  fillpoly(4, points);
}

// The colour numbers of a snapshot: a 640 x 350 palette PNG whose pixels
// show the colours of the platform's palette, by their own index. Empty
// when the file is not such a picture.
inline PageImage read_snapshot(const std::string& path) {
  testsupport::PngPicture png;
  if (!testsupport::read_png(path, &png) || png.width != kScreenWidth ||
      png.height != kScreenHeight || png.colour_type != PNG_COLOR_TYPE_PALETTE)
    return {};
  for (std::size_t i = 0; i < png.indexes.size(); ++i)
    if (png.indexes[i] >= 16 || png.rgb[i] != kPaletteRgb[png.indexes[i]]) return {};
  return png.indexes;
}

}  // namespace testpix
