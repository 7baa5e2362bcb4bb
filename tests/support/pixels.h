// Exact-pixel checks on the graphics pages that name the first wrong pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/graphics/graphics.h"

namespace testpix {

inline int at(int page, int x, int y) {
  return graph_page_pixels(page)[y * kScreenWidth + x];
}

// Every pixel of the inclusive rectangle has the colour.
inline ::testing::AssertionResult rect_is(int page, int x0, int y0, int x1, int y1, int colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (at(page, x, y) != colour)
        return ::testing::AssertionFailure()
               << "page " << page << " pixel (" << x << ", " << y << ") is " << at(page, x, y)
               << ", expected " << colour << " in (" << x0 << ", " << y0 << ")-(" << x1 << ", "
               << y1 << ")";
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult pixel_is(int page, int x, int y, int colour) {
  return rect_is(page, x, y, x, y, colour);
}

// How many pixels of the inclusive rectangle have the colour.
inline int count(int page, int x0, int y0, int x1, int y1, int colour) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += at(page, x, y) == colour;
  return n;
}

}  // namespace testpix
