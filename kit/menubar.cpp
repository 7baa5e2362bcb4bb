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

#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

constexpr int kBarTop = 330;
constexpr int kBarBottom = 348;
constexpr unsigned kPressDelayMs = 350;

struct KeyCell {
  const char* text;
  int16_t len;
  int16_t rect[10];  // the cell as last drawn; zeros until the first draw
};

struct BarTable {
  KeyCell* keys;
  int key_count;
  int16_t rect2[8];  // grey strip
  int16_t first_left;
  int draw_page;
  int copy_page;
};

const int16_t rect1[8] = {0, 330, 639, 330, 639, 348, 0, 348};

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

// The four bevel lines of a cell: top and left in one colour, bottom and
// right in the other.
void bevel(int l, int r, int top_left, int bottom_right) {
  setcolor(top_left);
  line(l + 1, 331, r - 1, 331);
  line(l + 1, 331, l + 1, 347);
  setcolor(bottom_right);
  line(r - 1, 347, l + 1, 347);
  line(r - 1, 347, r - 1, 331);
}

// Every drawing step of the bar, on the active page.
void compose(BarTable& t) {
  setcolor(3);
  setfillstyle(SOLID_FILL, 3);
  fillpoly(4, rect1);
  setcolor(7);
  setfillstyle(SOLID_FILL, 7);
  fillpoly(4, t.rect2);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
  setusercharsize(1, 2, 1, 2);

  int16_t rect3[8] = {0, 332, 0, 332, 0, 344, 0, 344};
  for (int i = 0; i < t.key_count; ++i) {
    setcolor(0);
    const int16_t l = i == 0 ? t.first_left : static_cast<int16_t>(t.keys[i - 1].rect[2] + 1);
    const int16_t r = static_cast<int16_t>(l + t.keys[i].len);
    int16_t* cell = t.keys[i].rect;
    const int16_t poly[10] = {l, kBarTop, r, kBarTop, r, kBarBottom, l, kBarBottom, l, kBarTop};
    for (int k = 0; k < 10; ++k) cell[k] = poly[k];
    drawpoly(5, cell);

    bevel(l, r, 15, 8);

    rect3[0] = rect3[6] = static_cast<int16_t>(l + 3);
    rect3[2] = rect3[4] = static_cast<int16_t>(l + 22);
    setcolor(12);
    setfillstyle(SOLID_FILL, 12);
    fillpoly(4, rect3);

    setcolor(0);
    outtextxy(l + 4, 328, t.keys[i].text);
  }
}

void draw_bar(BarTable& t) {
  void* buf = std::malloc(imagesize(0, kBarTop, 639, kBarBottom));
  setactivepage(t.draw_page);
  compose(t);
  if (buf != nullptr) {
    getimage(0, kBarTop, 639, kBarBottom, buf);
    setactivepage(t.copy_page);
    putimage(0, kBarTop, buf, COPY_PUT);
    std::free(buf);
  } else {
    // No room for the strip image: build the bar a second time in place.
    setactivepage(t.copy_page);
    compose(t);
  }
}

void press(const BarTable& t, int pf_key) {
  assert(pf_key >= 0 && pf_key < t.key_count);
  const int16_t* cell = t.keys[pf_key].rect;
  const int l = cell[0], r = cell[2];
  bevel(l, r, 8, 15);
  delay(kPressDelayMs);
  bevel(l, r, 15, 8);
}

int menu(BarTable& t, char option, int pf_key) {
  if (option == '0') {
    press(t, pf_key);
  } else {
    draw_bar(t);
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
