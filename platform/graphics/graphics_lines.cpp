// Lines and polygons. A line is walked along its major axis; the range of
// steps that land on the page is worked out first (exactly, in wide
// integers, so any int coordinates are safe), then only those steps are
// written. A polygon is filled row by row from its edge crossings, then its
// outline is drawn over the fill with the same lines.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/internal/graphics_state.h"

namespace {

using Wide = __int128;

// Smallest integer >= n / d for d > 0.
Wide ceil_div(Wide n, Wide d) {
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}
// Largest integer <= n / d for d > 0.
Wide floor_div(Wide n, Wide d) {
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// One-pixel line with |dmajor| >= |dminor|, written through a transposed view
// so the same code draws x-major and y-major lines. major/minor are the
// coordinates along and across; major_size/minor_size the page's extent in
// each; stride_major/stride_minor the index steps in the page. A step that
// falls exactly halfway between two pixels takes the one further along the
// major axis, or with halves_down (for x-major lines) the lower one, so a
// shape mirrored left to right gives mirrored pixels.
void walk(uint8_t* page, int64_t a0, int64_t b0, int64_t a1, int64_t b1, int64_t major_size,
          int64_t minor_size, int64_t stride_major, int64_t stride_minor, bool halves_down,
          uint8_t colour) {
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const Wide da = Wide(a1) - a0;  // >= 0
  const Wide db = b1 >= b0 ? Wide(b1) - b0 : Wide(b0) - b1;
  const int64_t sb = b1 >= b0 ? 1 : -1;
  // Step i lands on a = a0 + i, b = b0 + sb * q(i), q(i) = floor((2*i*db + c) / (2*da)):
  // the nearest pixel; c = da rounds halves up in q, c = da - 1 down.
  const Wide c = halves_down && sb < 0 ? da - 1 : da;
  Wide lo = std::max<Wide>(0, -Wide(a0));
  Wide hi = std::min<Wide>(da, Wide(major_size - 1) - a0);
  // q must keep b on the page.
  Wide qa = sb > 0 ? -Wide(b0) : Wide(b0) - (minor_size - 1);
  Wide qb = sb > 0 ? Wide(minor_size - 1) - b0 : Wide(b0);
  qa = std::max<Wide>(qa, 0);
  qb = std::min<Wide>(qb, db);
  if (lo > hi || qa > qb) return;
  if (db > 0) {
    if (qa > 0) lo = std::max(lo, ceil_div(2 * da * qa - c, 2 * db));
    if (qb < db) hi = std::min(hi, ceil_div(2 * da * (qb + 1) - c, 2 * db) - 1);
  }
  if (lo > hi) return;
  const Wide first = 2 * lo * db + c;
  const Wide two_da = 2 * da;
  int64_t q = int64_t(first / two_da);
  int64_t rest = int64_t(first - Wide(q) * two_da);  // 0 <= rest < 2*da
  const int64_t step = int64_t(2 * db), limit = int64_t(two_da);
  int64_t a = a0 + int64_t(lo);
  int64_t b = b0 + sb * q;
  int64_t index = a * stride_major + b * stride_minor;
  const int64_t minor_step = sb * stride_minor;
  const int64_t first_index = index;
  int64_t last_index = index;
  for (int64_t n = int64_t(hi - lo); n >= 0; --n) {
    page[index] = colour;
    last_index = index;
    index += stride_major;
    rest += step;
    if (rest >= limit) {
      rest -= limit;
      index += minor_step;
    }
  }
  // The rows of the first and the last pixel hold all the others.
  const int64_t row_a = first_index / kScreenWidth, row_b = last_index / kScreenWidth;
  graphics_state().mark_written(page, std::min(row_a, row_b), std::max(row_a, row_b));
}

void thin_line(uint8_t* page, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t colour) {
  const Wide dx = Wide(x1) - x0, dy = Wide(y1) - y0;
  const Wide adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (ady == 0) {
    if (row_on_page(y0)) fill_span(page, y0, std::min(x0, x1), std::max(x0, x1), colour);
  } else if (adx >= ady) {
    walk(page, x0, y0, x1, y1, kScreenWidth, kScreenHeight, 1, kScreenWidth, true, colour);
  } else {
    walk(page, y0, x0, y1, x1, kScreenHeight, kScreenWidth, kScreenWidth, 1, false, colour);
  }
}

// Draws the segments from point i to point i + 1; with closed, also from the
// last point back to the first.
void outline(int point_count, const int16_t* points, bool closed) {
  GraphicsState& g = graphics_state();
  const int segments = closed ? point_count : point_count - 1;
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % point_count;
    draw_line(g.active(), points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1],
              g.colour, g.thick());
  }
}

// An edge crossing of one row: x = num / den, den > 0.
struct Crossing {
  int64_t num, den;
};

// Fills every pixel whose centre lies inside the polygon (even-odd rule).
// Each edge counts on the rows from its upper end up to, not including, its
// lower end, so a vertex between two edges is crossed once.
void fill(int point_count, const int16_t* points, uint8_t colour) {
  int ymin = points[1], ymax = points[1];
  for (int i = 1; i < point_count; ++i) {
    ymin = std::min<int>(ymin, points[2 * i + 1]);
    ymax = std::max<int>(ymax, points[2 * i + 1]);
  }
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, kScreenHeight - 1);
  static std::vector<Crossing> row;
  uint8_t* page = graphics_state().active();
  for (int y = ymin; y <= ymax; ++y) {
    row.clear();
    for (int i = 0; i < point_count; ++i) {
      const int j = (i + 1) % point_count;
      int64_t xa = points[2 * i], ya = points[2 * i + 1];
      int64_t xb = points[2 * j], yb = points[2 * j + 1];
      if (ya == yb) continue;
      if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
      }
      if (y < ya || y >= yb) continue;
      row.push_back({xa * (yb - ya) + (y - ya) * (xb - xa), yb - ya});
    }
    std::sort(row.begin(), row.end(),
              [](const Crossing& l, const Crossing& r) { return l.num * r.den < r.num * l.den; });
    for (size_t k = 0; k + 1 < row.size(); k += 2) {
      const int64_t left = int64_t(ceil_div(row[k].num, row[k].den));
      const int64_t right = int64_t(floor_div(row[k + 1].num, row[k + 1].den));
      fill_span(page, y, left, right, colour);
    }
  }
}

}  // namespace

void draw_line(uint8_t* page, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t colour,
               bool thick) {
  if (!thick) {
    thin_line(page, x0, y0, x1, y1, colour);
    return;
  }
  const bool x_major = (x1 > x0 ? x1 - x0 : x0 - x1) >= (y1 > y0 ? y1 - y0 : y0 - y1);
  for (int64_t side = -1; side <= 1; ++side) {
    if (x_major)
      thin_line(page, x0, y0 + side, x1, y1 + side, colour);
    else
      thin_line(page, x0 + side, y0, x1 + side, y1, colour);
  }
}

void line(int x0, int y0, int x1, int y1) {
  GraphicsState& g = graphics_state();
  draw_line(g.active(), x0, y0, x1, y1, g.colour, g.thick());
}

void drawpoly(int point_count, const int16_t* points) {
  if (point_count <= 0 || !points) return;
  outline(point_count, points, false);
}

void fillpoly(int point_count, const int16_t* points) {
  if (point_count <= 0 || !points) return;
  fill(point_count, points, graphics_state().fill_colour);
  outline(point_count, points, true);
}
