// The menu screen both programs share: frame, row list geometry, selector
// moves and key reading.
//
// Every part of the frame follows from the box: the light-grey frame lies 7
// pixels wider left and right and 4 up and down, the strips are the box's
// top and bottom 10 pixels with a black square at their right ends, and the
// texts and arrows stand at fixed offsets inside them. The selector's bar
// spans the box's inside, the pointer stands 8 to 19 pixels left of it.
#include "kit/menu.h"

#include <cassert>

#include "kit/notice.h"
#include "kit/shapes.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"

namespace {

constexpr char kArrowDown[] = "\x1f";
constexpr char kArrowUp[] = "\x1e";

}  // namespace

int row_text_x(const MenuLayout& layout) {
  return layout.left + 8;
}

int row_bullet_x(const MenuLayout& layout) {
  return layout.left + 22;
}

int next_selectable_row(const MenuRow* rows, int row_count, int row, int direction) {
  assert(direction == 1 || direction == -1);
  for (int next = row + direction; next >= 0 && next < row_count; next += direction)
    if (!rows[next].header) return next;
  return row;
}

void draw_menu_frame(const MenuLayout& layout, const char* heading, const char* footer) {
  const int left = layout.left, top = layout.top, right = layout.right, bottom = layout.bottom;
  int16_t box[10], frame[10], heading_strip[10], footer_strip[10], top_square[10],
      bottom_square[10];
  set_box(box, left, top, right, bottom);
  set_box(frame, left - 7, top - 4, right + 7, bottom + 4);
  set_box(heading_strip, left, top, right, top + 10);
  set_box(footer_strip, left, bottom - 10, right, bottom);
  set_box(top_square, right - 11, top, right, top + 10);
  set_box(bottom_square, right - 11, bottom - 10, right, bottom);

  fill_shape(LIGHTGRAY, 5, frame);
  fill_shape(RED, 5, box);
  fill_shape(YELLOW, 5, heading_strip);
  fill_shape(YELLOW, 5, footer_strip);
  setcolor(BLACK);
  line(left, top + 10, right, top + 10);
  line(left, bottom - 10, right, bottom - 10);
  outtextxy(left + 8, top + 2, heading);
  outtextxy(layout.columns_x, top + 2, "Your choice   Default");
  outtextxy(left + 8, bottom - 8, footer);
  fill_shape(BLACK, 5, top_square);
  fill_shape(BLACK, 5, bottom_square);
  setcolor(WHITE);
  outtextxy(right - 8, top + 1, kArrowDown);
  outtextxy(right - 8, bottom - 8, kArrowUp);
  setcolor(BLACK);
  drawpoly(5, box);
  drawpoly(5, frame);
}

Selector make_selector(const MenuLayout& layout, int text_y, int compose_page, int shown_page) {
  Selector selector;
  set_box(selector.bar, layout.left + 1, text_y - 1, layout.right - 1, text_y + 7);
  const int tip_x = layout.left - 8, back_x = layout.left - 19;
  const int16_t pointer[6] = {int16_t(back_x),     int16_t(text_y - 1), int16_t(tip_x),
                              int16_t(text_y + 3), int16_t(back_x),     int16_t(text_y + 7)};
  for (int i = 0; i < 6; ++i) selector.pointer[i] = pointer[i];
  selector.compose_page = compose_page;
  selector.shown_page = shown_page;
  selector.strip_left = layout.left + 1;
  selector.strip_right = layout.right - 1;
  const unsigned strip_bytes = imagesize(selector.strip_left, 0, selector.strip_right, 8);
  selector.strip_left_row.resize(strip_bytes);
  selector.strip_reached_row.resize(strip_bytes);
  return selector;
}

int selected_text_y(const Selector& selector) {
  return selector.bar[1] + 1;
}

void move_selector(Selector& selector, int from_row, int to_row, int step,
                   const RowDrawer& draw_row) {
  const int old_top = selector.bar[1];
  const int new_top = old_top + step;

  setactivepage(selector.compose_page);
  fill_shape(RED, 5, selector.bar);
  draw_row(from_row, old_top + 1, false);
  getimage(selector.strip_left, old_top, selector.strip_right, old_top + 8,
           selector.strip_left_row.data());

  move_poly_y(selector.bar, 5, step);
  move_poly_y(selector.pointer, 3, step);
  fill_shape(WHITE, 5, selector.bar);
  draw_row(to_row, new_top + 1, true);
  getimage(selector.strip_left, new_top, selector.strip_right, new_top + 8,
           selector.strip_reached_row.data());

  setactivepage(selector.shown_page);
  putimage(selector.strip_left, old_top, selector.strip_left_row.data(), COPY_PUT);
  putimage(selector.strip_left, new_top, selector.strip_reached_row.data(), COPY_PUT);
  // The old pointer is painted over in the screen colour; the two never
  // overlap, since a row is 10 pixels high and the pointer 9.
  int16_t old_pointer[6];
  for (int i = 0; i < 6; ++i) old_pointer[i] = selector.pointer[i];
  move_poly_y(old_pointer, 3, -step);
  fill_shape(kScreenColour, 3, old_pointer);
  fill_shape(RED, 3, selector.pointer);
}

void release_selector(Selector& selector) {
  std::vector<uint8_t>().swap(selector.strip_left_row);
  std::vector<uint8_t>().swap(selector.strip_reached_row);
}

int read_key(KeyReader& keys) {
  for (;;) {
    int code = getch();
    if (code == KEY_QUIT) return KEY_QUIT;
    if (keys.notice_shown) {
      clear_notice();
      keys.notice_shown = false;
    }
    const bool extended = code == 0;
    if (extended) code = getch();
    if (code != SCAN_F1 || (!extended && !keys.typed_f1_code_opens_help)) return code;
    keys.press('0', 0);
    keys.help();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }
}
