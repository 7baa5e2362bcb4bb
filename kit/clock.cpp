// Sand-clock preview: a framed square at x 20..90 from lin - 5 with two
// glass bulbs, two plates and a sand heap, crossed out when the clock is
// switched off. The square of the last draw is kept for the next erase.
#include "kit/clock.h"

#include <cstdint>

#include "kit/shapes.h"
#include "platform/graphics.h"

namespace {

int16_t rect[10];  // square of the last draw

}  // namespace

int adjclock(char flag_display, int lin, int clr_sand, int clr_glass, int clr_base, int clr_back,
             const char* ptr_yes_no) {
  if (flag_display == '2') {
    erase_panel(rect);
    return 0;
  }

  auto y = [lin](int dy) { return static_cast<int16_t>(lin + dy); };
  set_box(rect, 20, lin - 5, 90, lin + 65);
  const int16_t frame1[12] = {47, y(2), 63, y(2), 63, y(22), 55, y(30), 47, y(22), 47, y(2)};
  const int16_t frame2[12] = {47, y(57), 63, y(57), 63, y(37), 55, y(29), 47, y(37), 47, y(57)};
  const int16_t rect1[10] = {44, y(-1), 66, y(-1), 66, y(2), 44, y(2), 44, y(-1)};
  const int16_t rect2[10] = {44, y(60), 66, y(60), 66, y(57), 44, y(57), 44, y(60)};
  const int16_t sand_bot[10] = {48, y(56), 62, y(56), 62, y(37), 55, y(35), 48, y(37)};

  draw_panel(rect, clr_back);

  setcolor(clr_glass);
  setfillstyle(SOLID_FILL, clr_glass);
  fillpoly(6, frame1);
  fillpoly(6, frame2);
  setcolor(0);
  drawpoly(6, frame1);
  drawpoly(6, frame2);

  setcolor(clr_base);
  setfillstyle(SOLID_FILL, clr_base);
  fillpoly(5, rect1);
  fillpoly(5, rect2);
  setcolor(0);
  drawpoly(5, rect1);
  drawpoly(5, rect2);

  fill_shape(clr_sand, 5, sand_bot);

  if (*ptr_yes_no == 'N') {
    setcolor(0);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(32, lin + 2, 78, lin + 58);
    line(78, lin + 2, 32, lin + 58);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  }
  return 0;
}
