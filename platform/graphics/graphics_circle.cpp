// Circles as rings of row spans. The disc of radius R is every pixel with
// x² + y² <= R² + R; its one-pixel circle is the disc's pixels that have an
// outward neighbour (away from the centre along x or y) outside it, which is
// the familiar midpoint circle, the same in all eight octants. A thick circle
// is everything between the circles of radius r - 1 and r + 1, both
// included, so it has no holes. Only the rows on the page are visited, so a
// huge circle costs no more than a small one.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics/internal/graphics_state.h"

namespace {

int64_t isqrt(int64_t n) {
  int64_t v = int64_t(std::sqrt(static_cast<long double>(n)));
  while (v > 0 && v * v > n) --v;
  while ((v + 1) * (v + 1) <= n) ++v;
  return v;
}

// Half-width of row dy (dy >= 0) of the disc of radius r, or -1 past its end.
int64_t extent(int64_t r, int64_t dy) {
  if (r < 0 || dy > r) return -1;
  return isqrt(r * r + r - dy * dy);
}

// Draws the pixels of the disc of radius outer that are not inside the disc
// of radius inner (inner <= outer; its own one-pixel circle is kept).
void ring(int64_t cx, int64_t cy, int64_t inner, int64_t outer, uint8_t colour) {
  uint8_t* page = graphics_state().active();
  const int64_t top = std::max<int64_t>(cy - outer, 0);
  const int64_t bottom = std::min<int64_t>(cy + outer, kScreenHeight - 1);
  for (int64_t y = top; y <= bottom; ++y) {
    const int64_t dy = y > cy ? y - cy : cy - y;
    const int64_t out = extent(outer, dy);
    // Last column from the centre that lies inside the inner circle.
    int64_t hole = -1;
    if (dy <= inner) hole = std::min(extent(inner, dy) - 1, extent(inner, dy + 1));
    if (hole < 0) {
      fill_span(page, y, cx - out, cx + out, colour);
    } else {
      fill_span(page, y, cx - out, cx - hole - 1, colour);
      fill_span(page, y, cx + hole + 1, cx + out, colour);
    }
  }
}

}  // namespace

// A negative radius draws nothing.
void circle(int x, int y, int radius) {
  if (radius < 0) return;
  GraphicsState& g = graphics_state();
  if (g.thick())
    ring(x, y, int64_t(radius) - 1, int64_t(radius) + 1, g.colour);
  else
    ring(x, y, radius, radius, g.colour);
}
