// Hand preview.
//
// Both programs draw the same left hand and its mirror image from the same
// shapes by the same steps; they differ in the hands' top, the panel height
// and the marks only the options program adds (fingertips, circled
// letters, Yes/No labels). Each routine owns its own set of tables: the
// first drawing call moves its left hand down to the hands' top and builds
// the right hand by mirroring, once; every drawing call records the panels
// it painted for the next erase.
#include "kit/hands.h"

#include <cstdint>

#include "kit/shapes.h"
#include "platform/graphics.h"

namespace {

constexpr int kPointCount = 27;
constexpr int kFingerPoints = 7;
constexpr int kFingers = 5;
constexpr int16_t kCenter = 319;  // mirror axis: x of the right hand = 2 * center - x

// The left hand, y counted from the tip of the middle finger; open at the
// wrist (the last point is not the first).
constexpr int16_t kHandShape[2 * kPointCount] = {
    30, 82, 30, 72, 21, 45, 21, 35, 21, 20, 24, 17, 28, 17, 31, 20, 31, 8,
    34, 5,  39, 5,  42, 8,  42, 3,  45, 0,  50, 0,  53, 3,  53, 10, 56, 7,
    61, 7,  64, 10, 64, 42, 72, 28, 76, 25, 81, 25, 83, 28, 61, 72, 61, 82,
};

// Fingertip marks of the left hand, little finger to thumb, y from the top.
constexpr int16_t kFingerShapes[kFingers][2 * kFingerPoints] = {
    {22, 20, 24, 17, 28, 17, 30, 20, 29, 24, 23, 24, 22, 20},
    {32, 8, 34, 5, 39, 5, 41, 8, 40, 13, 33, 13, 32, 8},
    {43, 3, 45, 0, 50, 0, 52, 3, 51, 8, 44, 8, 43, 3},
    {54, 10, 56, 7, 61, 7, 63, 10, 62, 15, 55, 15, 54, 10},
    {73, 28, 76, 25, 81, 25, 82, 28, 80, 33, 75, 31, 73, 28},
};

struct HandTables {
  int16_t top;
  int16_t panel_depth;  // panel bottom below lin
  int16_t hand_l[2 * kPointCount];
  int16_t hand_r[2 * kPointCount];
  int16_t fin_l[kFingers][2 * kFingerPoints];  // screen coordinates
  int16_t fin_r[kFingers][2 * kFingerPoints];
  int16_t flag_start;
  int16_t rect1[10];
  int16_t rect2[10];
  int16_t rec1[10];
  int16_t rec2[10];
};

constexpr HandTables make_tables(int16_t top, int16_t panel_depth) {
  HandTables t{};
  t.top = top;
  t.panel_depth = panel_depth;
  for (int i = 0; i < 2 * kPointCount; ++i) t.hand_l[i] = kHandShape[i];
  for (int f = 0; f < kFingers; ++f)
    for (int i = 0; i < 2 * kFingerPoints; i += 2) {
      t.fin_l[f][i] = kFingerShapes[f][i];
      t.fin_l[f][i + 1] = static_cast<int16_t>(kFingerShapes[f][i + 1] + top);
    }
  t.flag_start = 'Y';
  return t;
}

HandTables adjhanda_tables = make_tables(135, 102);
HandTables adjhand_tables = make_tables(225, 86);

// What the options program adds to the hands.
struct HandMarks {
  int clr_circle1, clr_circle2, clr_sym;
  const char* ptr_flag1;
  const char* ptr_flag2;
  const char* ptr_yes_no;
};

void thick() {
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
}
void thin() {
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void erase(const HandTables& t) {
  erase_panel(t.rect1);
  erase_panel(t.rect2);
}

// Moves the left hand to the hands' top and mirrors both hands' tables.
void convert(HandTables& t) {
  for (int i = 0; i < 2 * kPointCount; i += 2) {
    t.hand_r[i] = static_cast<int16_t>(2 * kCenter - t.hand_l[i]);
    t.hand_l[i + 1] = static_cast<int16_t>(t.hand_l[i + 1] + t.top);
    t.hand_r[i + 1] = t.hand_l[i + 1];
  }
  for (int f = 0; f < kFingers; ++f)
    for (int i = 0; i < 2 * kFingerPoints; i += 2) {
      t.fin_r[f][i] = static_cast<int16_t>(2 * kCenter - t.fin_l[f][i]);
      t.fin_r[f][i + 1] = t.fin_l[f][i + 1];
    }
}

void draw(HandTables& t, int lin, int clr_hand, int clr_back, const HandMarks* marks) {
  set_box(t.rect1, 13, lin - 5, 90, lin + t.panel_depth);
  set_box(t.rect2, 549, lin - 5, 626, lin + t.panel_depth);
  if (marks != nullptr) {
    set_box(t.rec1, 32, lin + 88, 60, lin + 96);
    set_box(t.rec2, 578, lin + 88, 606, lin + 96);
  }

  draw_panel(t.rect1, clr_back);
  draw_panel(t.rect2, clr_back);

  if (t.flag_start == 'Y') {
    t.flag_start = 'N';
    convert(t);
  }

  fill_shape(clr_hand, kPointCount, t.hand_l);
  fill_shape(clr_hand, kPointCount, t.hand_r);
  setcolor(0);
  drawpoly(kPointCount, t.hand_l);
  drawpoly(kPointCount, t.hand_r);

  const int top = t.top;
  line(31, top + 21, 31, top + 36);
  line(607, top + 21, 607, top + 36);
  line(42, top + 9, 42, top + 34);
  line(596, top + 9, 596, top + 34);
  line(53, top + 11, 53, top + 34);
  line(585, top + 11, 585, top + 34);

  if (marks != nullptr && *marks->ptr_flag2 == 'Y') {
    fill_shape(marks->clr_circle1, kFingerPoints, t.fin_l[2]);
    fill_shape(marks->clr_circle2, kFingerPoints, t.fin_r[3]);
    setcolor(0);
  }
  for (int f = 0; f < kFingers; ++f) {
    drawpoly(kFingerPoints, t.fin_l[f]);
    drawpoly(kFingerPoints, t.fin_r[f]);
  }
  if (marks == nullptr) return;

  if (*marks->ptr_flag1 == 'Y') {
    thick();
    setcolor(marks->clr_circle1);
    circle(48, lin + 50, 15);
    setcolor(marks->clr_circle2);
    circle(594, lin + 50, 15);
    thin();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    setcolor(marks->clr_sym);
    outtextxy(40, lin + 44, "E");
    outtextxy(588, lin + 44, "T");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }

  fill_shape(15, 5, t.rec1);
  fill_shape(15, 5, t.rec2);
  setcolor(0);
  if (*marks->ptr_yes_no == 'Y') {
    outtextxy(34, lin + 89, "Yes");
    outtextxy(580, lin + 89, "Yes");
  } else {
    outtextxy(38, lin + 89, "No");
    outtextxy(584, lin + 89, "No");
  }
}

}  // namespace

int adjhanda(char flag_display, int lin, int clr_hand, int clr_back, int clr_circle1,
             int clr_circle2, int clr_sym, const char* ptr_flag1, const char* ptr_flag2,
             const char* ptr_yes_no) {
  if (flag_display == '2') {
    erase(adjhanda_tables);
  } else {
    const HandMarks marks{clr_circle1, clr_circle2, clr_sym, ptr_flag1, ptr_flag2, ptr_yes_no};
    draw(adjhanda_tables, lin, clr_hand, clr_back, &marks);
  }
  return 0;
}

int adjhand(char flag_display, int lin, int clr_hand, int clr_back) {
  if (flag_display == '2') {
    erase(adjhand_tables);
  } else {
    draw(adjhand_tables, lin, clr_hand, clr_back, nullptr);
  }
  return 0;
}
