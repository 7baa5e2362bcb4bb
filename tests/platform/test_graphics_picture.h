// Compares a part of a graphics page with a picture drawn in characters, one
// string a row, naming the first pixel that differs.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/pixels.h"

namespace testpix {

using Legend = std::map<char, int>;  // picture character -> colour number

// The picture's top-left character is pixel (x0, y0) of the page.
inline ::testing::AssertionResult picture_is(int page, int x0, int y0,
                                             const std::vector<std::string>& rows,
                                             const Legend& legend) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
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

}  // namespace testpix
