// Sand-clock preview: a framed square at x 20..90 from lin - 5 with two
// glass bulbs, two plates and a sand heap, crossed out when the clock is
// switched off. The square of the last draw is kept for the next erase.
#include "kit/clock.h"

#include <cstdint>

#include "kit/shapes.h"
#include "platform/graphics/graphics.h"

namespace {

int16_t panel[10];  // rect: the square of the last draw

}  // namespace

int adjclock(char flag_display, int lin, int clr_sand, int clr_glass, int clr_base, int clr_back,
             const char* ptr_yes_no) {
  if (flag_display == '2') {
    erase_panel(panel);
    return 0;
  }

  // Every shape hangs from the row's text y; x is fixed.
  auto y = [lin](int dy) { return static_cast<int16_t>(lin + dy); };
  set_box(panel, 20, lin - 5, 90, lin + 65);
  // frame1, frame2; rect1, rect2; sand_bot
  const int16_t upper_bulb[12] = {47, y(2), 63, y(2), 63, y(22), 55, y(30), 47, y(22), 47, y(2)};
  const int16_t lower_bulb[12] = {47, y(57), 63, y(57), 63, y(37), 55, y(29), 47, y(37), 47, y(57)};
  const int16_t top_plate[10] = {44, y(-1), 66, y(-1), 66, y(2), 44, y(2), 44, y(-1)};
  const int16_t base_plate[10] = {44, y(60), 66, y(60), 66, y(57), 44, y(57), 44, y(60)};
  const int16_t sand[10] = {48, y(56), 62, y(56), 62, y(37), 55, y(35), 48, y(37)};

  draw_panel(panel, clr_back);

  // The glass and the plates are filled first, their black outlines after.
  setcolor(clr_glass);
  setfillstyle(SOLID_FILL, clr_glass);
  fillpoly(6, upper_bulb);
  fillpoly(6, lower_bulb);
  setcolor(BLACK);
  drawpoly(6, upper_bulb);
  drawpoly(6, lower_bulb);

  setcolor(clr_base);
  setfillstyle(SOLID_FILL, clr_base);
  fillpoly(5, top_plate);
  fillpoly(5, base_plate);
  setcolor(BLACK);
  drawpoly(5, top_plate);
  drawpoly(5, base_plate);

  fill_shape(clr_sand, 5, sand);

  if (*ptr_yes_no == 'N') {
    setcolor(BLACK);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(32, lin + 2, 78, lin + 58);
    line(78, lin + 2, 32, lin + 58);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  }
  return 0;
}
