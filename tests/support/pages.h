// Whole pictures of a page: copies of the graphics pages and snapshots read
// back as colour numbers, so what a program left on a page, or wrote to a
// file, can be held and compared with another picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"
#include "tests/support/png.h"

namespace testpix {

// A page's colour numbers, row after row.
using page_image = std::vector<uint8_t>;

// The colour numbers of a snapshot: a 640 x 350 palette PNG whose pixels
// show the colours of the platform's palette, by their own index. Empty
// when the file is not such a picture.
inline page_image read_snapshot(const std::string& path) {
  testsupport::png_picture png;
  if (!testsupport::read_png(path, &png) || png.width != kScreenWidth ||
      png.height != kScreenHeight || png.colour_type != PNG_COLOR_TYPE_PALETTE)
    return {};
  for (std::size_t i = 0; i < png.indexes.size(); ++i)
    if (png.indexes[i] >= 16 || png.rgb[i] != kPaletteRgb[png.indexes[i]]) return {};
  return png.indexes;
}

}  // namespace testpix
