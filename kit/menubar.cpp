// Function-key bar.
//
// One routine serves both programs; each entry point hands it that
// program's table. A draw composes the bar on the hidden page, recording
// every cell's polygon in the table, and copies the finished strip to the
// shown page as one image. The press effect redraws the four bevel lines of
// one recorded cell reversed, waits 350 ms and raises them again.
#include "kit/menubar.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "kit/shapes.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"

namespace {

constexpr int kBarTop = kFunctionBarTop;
constexpr int kBarBottom = kFunctionBarBottom;
constexpr unsigned kPressDelayMs = 350;

struct KeyCell {
  const char* text;
  int16_t len;
  int16_t rect[10];  // the cell as last drawn; zeros until the first draw
};

struct BarTable {
  KeyCell* keys;
  int key_count;
  int16_t grey_strip[8];  // rect2
  int16_t first_left;     // the first cell's left edge
  int draw_page;          // hidden: the bar is composed here
  int copy_page;          // shown: the finished bar is copied here
};

// rect1: the screen-coloured strip under the whole bar.
const int16_t kBackgroundStrip[8] = {0, 330, 639, 330, 639, 348, 0, 348};

KeyCell menua_keys[] = {
    {"F1 Help", 70, {}},        {"F2 Save Adjustment", 166, {}}, {"F3 Cancel", 87, {}},
    {"F4 Paintbrush", 119, {}}, {"F5 Main Menu", 120, {}},       {"F6 Exit", 68, {}},
};
BarTable menua_table = {menua_keys, 6, {2, 330, 637, 330, 637, 348, 2, 348}, 2, 1, 0};

KeyCell menuc_keys[] = {
    {"F1 Help", 70, {}},   {"F2 Save Adjustment", 166, {}},
    {"F3 Cancel", 87, {}}, {"F4 Main Menu", 120, {}},
    {"F5 Exit", 68, {}},
};
BarTable menuc_table = {menuc_keys, 5, {66, 330, 579, 330, 579, 348, 66, 348}, 66, 0, 1};

// The left and right edge of key i's cell: each cell begins one pixel
// right of the one before.
void cell_edges(const BarTable& table, int i, int16_t* left, int16_t* right) {
  *left = table.first_left;
  for (int k = 0; k < i; ++k) *left = static_cast<int16_t>(*left + table.keys[k].len + 1);
  *right = static_cast<int16_t>(*left + table.keys[i].len);
}

int key_at(const BarTable& table, int x, int y) {
  if (y < kBarTop || y > kBarBottom) return -1;
  for (int i = 0; i < table.key_count; ++i) {
    int16_t left, right;
    cell_edges(table, i, &left, &right);
    if (x >= left && x <= right) return i;
  }
  return -1;
}

// The four bevel lines of a cell: top and left in one colour, bottom and
// right in the other.
void bevel(int left, int right, int top_left, int bottom_right) {
  setcolor(top_left);
  line(left + 1, 331, right - 1, 331);
  line(left + 1, 331, left + 1, 347);
  setcolor(bottom_right);
  line(right - 1, 347, left + 1, 347);
  line(right - 1, 347, right - 1, 331);
}

// Every drawing step of the bar, on the active page.
void compose(BarTable& table) {
  fill_shape(kScreenColour, 4, kBackgroundStrip);
  fill_shape(LIGHTGRAY, 4, table.grey_strip);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
  setusercharsize(1, 2, 1, 2);

  // rect3: the light-red patch behind a label's key name; each cell sets its x.
  int16_t key_patch[8] = {0, 332, 0, 332, 0, 344, 0, 344};
  for (int i = 0; i < table.key_count; ++i) {
    setcolor(BLACK);
    int16_t left, right;
    cell_edges(table, i, &left, &right);
    int16_t* cell = table.keys[i].rect;
    const int16_t outline[10] = {left,       kBarTop, right,      kBarTop, right,
                                 kBarBottom, left,    kBarBottom, left,    kBarTop};
    for (int k = 0; k < 10; ++k) cell[k] = outline[k];
    drawpoly(5, cell);

    bevel(left, right, WHITE, DARKGRAY);

    key_patch[0] = key_patch[6] = static_cast<int16_t>(left + 3);
    key_patch[2] = key_patch[4] = static_cast<int16_t>(left + 22);
    fill_shape(LIGHTRED, 4, key_patch);

    setcolor(BLACK);
    outtextxy(left + 4, 328, table.keys[i].text);
  }
}

void draw_bar(BarTable& table) {
  void* strip = std::malloc(imagesize(0, kBarTop, 639, kBarBottom));  // buf
  setactivepage(table.draw_page);
  compose(table);
  if (strip != nullptr) {
    getimage(0, kBarTop, 639, kBarBottom, strip);
    setactivepage(table.copy_page);
    putimage(0, kBarTop, strip, COPY_PUT);
    std::free(strip);
  } else {
    // No room for the strip image: build the bar a second time in place.
    setactivepage(table.copy_page);
    compose(table);
  }
}

void press(const BarTable& table, int pf_key) {
  assert(pf_key >= 0 && pf_key < table.key_count);
  const int16_t* cell = table.keys[pf_key].rect;
  const int left = cell[0], right = cell[2];
  bevel(left, right, DARKGRAY, WHITE);
  delay(kPressDelayMs);
  bevel(left, right, WHITE, DARKGRAY);
}

int menu(BarTable& table, char option, int pf_key) {
  if (option == '0') {
    press(table, pf_key);
  } else {
    draw_bar(table);
  }
  return 0;
}

}  // namespace

int menua(char option, int pf_key) {
  return menu(menua_table, option, pf_key);
}

int menuc(char option, int pf_key) {
  return menu(menuc_table, option, pf_key);
}

int menua_key_at(int x, int y) {
  return key_at(menua_table, x, y);
}

int menuc_key_at(int x, int y) {
  return key_at(menuc_table, x, y);
}
