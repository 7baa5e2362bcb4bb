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
#include "platform/graphics/graphics.h"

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
  int16_t panel_depth;                                    // panel bottom below lin
  int16_t left_hand[2 * kPointCount];                     // hand_l
  int16_t right_hand[2 * kPointCount];                    // hand_r
  int16_t left_fingertips[kFingers][2 * kFingerPoints];   // fin_l, screen coordinates
  int16_t right_fingertips[kFingers][2 * kFingerPoints];  // fin_r
  bool converted;                                         // flag_start == 'N'
  int16_t left_panel[10];                                 // rect1
  int16_t right_panel[10];                                // rect2
  int16_t left_label[10];                                 // rec1: the Yes/No labels
  int16_t right_label[10];                                // rec2
};

constexpr HandTables make_tables(int16_t top, int16_t panel_depth) {
  HandTables tables{};
  tables.top = top;
  tables.panel_depth = panel_depth;
  for (int i = 0; i < 2 * kPointCount; ++i) tables.left_hand[i] = kHandShape[i];
  for (int finger = 0; finger < kFingers; ++finger)
    for (int i = 0; i < 2 * kFingerPoints; i += 2) {
      tables.left_fingertips[finger][i] = kFingerShapes[finger][i];
      tables.left_fingertips[finger][i + 1] =
          static_cast<int16_t>(kFingerShapes[finger][i + 1] + top);
    }
  tables.converted = false;
  return tables;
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

void erase(const HandTables& tables) {
  erase_panel(tables.left_panel);
  erase_panel(tables.right_panel);
}

// Moves the left hand to the hands' top and mirrors both hands' tables.
void convert(HandTables& tables) {
  for (int i = 0; i < 2 * kPointCount; i += 2) {
    tables.right_hand[i] = static_cast<int16_t>(2 * kCenter - tables.left_hand[i]);
    tables.left_hand[i + 1] = static_cast<int16_t>(tables.left_hand[i + 1] + tables.top);
    tables.right_hand[i + 1] = tables.left_hand[i + 1];
  }
  for (int finger = 0; finger < kFingers; ++finger)
    for (int i = 0; i < 2 * kFingerPoints; i += 2) {
      tables.right_fingertips[finger][i] =
          static_cast<int16_t>(2 * kCenter - tables.left_fingertips[finger][i]);
      tables.right_fingertips[finger][i + 1] = tables.left_fingertips[finger][i + 1];
    }
}

void draw(HandTables& tables, int lin, int clr_hand, int clr_back, const HandMarks* marks) {
  set_box(tables.left_panel, 13, lin - 5, 90, lin + tables.panel_depth);
  set_box(tables.right_panel, 549, lin - 5, 626, lin + tables.panel_depth);
  if (marks != nullptr) {
    set_box(tables.left_label, 32, lin + 88, 60, lin + 96);
    set_box(tables.right_label, 578, lin + 88, 606, lin + 96);
  }

  draw_panel(tables.left_panel, clr_back);
  draw_panel(tables.right_panel, clr_back);

  if (!tables.converted) {
    tables.converted = true;
    convert(tables);
  }

  fill_shape(clr_hand, kPointCount, tables.left_hand);
  fill_shape(clr_hand, kPointCount, tables.right_hand);
  setcolor(BLACK);
  drawpoly(kPointCount, tables.left_hand);
  drawpoly(kPointCount, tables.right_hand);

  const int top = tables.top;
  line(31, top + 21, 31, top + 36);
  line(607, top + 21, 607, top + 36);
  line(42, top + 9, 42, top + 34);
  line(596, top + 9, 596, top + 34);
  line(53, top + 11, 53, top + 34);
  line(585, top + 11, 585, top + 34);

  if (marks != nullptr && *marks->ptr_flag2 == 'Y') {
    fill_shape(marks->clr_circle1, kFingerPoints, tables.left_fingertips[2]);
    fill_shape(marks->clr_circle2, kFingerPoints, tables.right_fingertips[3]);
    setcolor(BLACK);
  }
  for (int finger = 0; finger < kFingers; ++finger) {
    drawpoly(kFingerPoints, tables.left_fingertips[finger]);
    drawpoly(kFingerPoints, tables.right_fingertips[finger]);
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

  fill_shape(WHITE, 5, tables.left_label);
  fill_shape(WHITE, 5, tables.right_label);
  setcolor(BLACK);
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
