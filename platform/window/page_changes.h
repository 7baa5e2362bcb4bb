// What changed between the page last shown and the next one, as the few
// rectangles a window sends again.
//
// Each changed row's runs of changed pixels join the rectangle above them
// that they overlap or come close to; rows or columns a little apart still
// share a rectangle, since each rectangle costs a request of its own and a
// few unchanged pixels cost little. A row is compared whole first; a
// changed one is compared 16 pixels at a time into a mask of its changed
// pixels, in which gaps too short to part two runs are filled in a few
// steps a word, so that a page of scattered changes costs little.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/graphics.h"

struct PageRect {
  int left, top, right, bottom;  // page pixels, inclusive
};

class PageChanges {
 public:
  // Compares rows `rows` of `now` with `was` (both kScreenWidth x
  // kScreenHeight bytes; the other rows must be equal already), sets
  // *changes to rectangles that cover every changed pixel, and makes `was`
  // equal to `now`.
  void find(const uint8_t* now, uint8_t* was, std::vector<PageRect>* changes,
            PageRows rows = kAllPageRows);

 private:
  void add_run(int left, int right, int y);
  std::vector<PageRect> open_;  // rectangles still growing downwards
};
