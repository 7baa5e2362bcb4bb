#include "kit/shapes.h"

#include "platform/graphics/graphics.h"

void fill_shape(int colour, int point_count, const int16_t* points) {
  setcolor(colour);
  setfillstyle(SOLID_FILL, colour);
  fillpoly(point_count, points);
}

void set_box(int16_t* points, int left, int top, int right, int bottom) {
  const int16_t x0 = static_cast<int16_t>(left), y0 = static_cast<int16_t>(top);
  const int16_t x1 = static_cast<int16_t>(right), y1 = static_cast<int16_t>(bottom);
  const int16_t box[10] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
  for (int i = 0; i < 10; ++i) points[i] = box[i];
}

void move_poly_y(int16_t* points, int point_count, int dy) {
  for (int i = 0; i < point_count; ++i)
    points[2 * i + 1] = static_cast<int16_t>(points[2 * i + 1] + dy);
}

// The thick outline reaches one pixel past the panel; the second fill
// covers the inner pixels that thick line painted in the frame's place.
void erase_panel(const int16_t* panel) {
  fill_shape(kScreenColour, 5, panel);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  drawpoly(5, panel);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  fillpoly(5, panel);
}

void draw_panel(const int16_t* panel, int clr_back) {
  fill_shape(clr_back, 5, panel);
  setcolor(BLUE);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  drawpoly(5, panel);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// The outline (recte) runs around the top face and then along the base's
// outer edge, so that filled it leaves the sides showing between the two.
void draw_key(int left, int lin, int clr_key, int clr_side) {
  const int right = left + 28;
  auto s = [](int v) { return static_cast<int16_t>(v); };
  const int16_t sides[18] = {s(left),      s(lin + 15), s(left),     s(lin + 40),  s(right),
                             s(lin + 40),  s(right),    s(lin + 15), s(right + 5), s(lin + 20),
                             s(right + 5), s(lin + 45), s(left - 5), s(lin + 45),  s(left - 5),
                             s(lin + 20),  s(left),     s(lin + 15)};
  // recti
  const int16_t top_face[10] = {s(left),     s(lin + 15), s(left),     s(lin + 40), s(right),
                                s(lin + 40), s(right),    s(lin + 15), s(left),     s(lin + 15)};
  fill_shape(clr_side, 9, sides);
  setcolor(BLACK);
  drawpoly(9, sides);
  fill_shape(clr_key, 5, top_face);
  setcolor(BLACK);
  drawpoly(5, top_face);
  line(left, lin + 15, left - 5, lin + 20);
  line(right, lin + 15, right + 5, lin + 20);
  line(right, lin + 40, right + 5, lin + 45);
  line(left, lin + 40, left - 5, lin + 45);
}
