// Keyboard key preview of the options program: one raised key with the
// letter "A" in a framed panel at the left edge, a Yes/No label under it, and,
// when the option is set, a movement (pressed/released, or a blinking letter)
// that runs until a key is waiting. The waiting key is left for the caller.
//
// The panel of the last drawing call is kept, so that the next erase call
// paints exactly that area in the screen colour.

#include <cstdint>

#include "adjust/adjust.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

constexpr int kScreenColour = 3;
constexpr int kFrameColour = 1;
constexpr unsigned kPhase_ms = 200;

// Panel of the last drawing call; all zero until the first one.
int16_t rect[10];

void fill(int points, const int16_t* shape, int colour) {
  setcolor(colour);
  setfillstyle(SOLID_FILL, colour);
  fillpoly(points, shape);
}

// The still key: sides, top face and the four corner lines, all outlined in
// black.
void key_up(const int16_t* recte, const int16_t* recti, int lin, int clr_key, int clr_side) {
  fill(9, recte, clr_side);
  setcolor(0);
  drawpoly(9, recte);
  fill(5, recti, clr_key);
  setcolor(0);
  drawpoly(5, recti);
  line(41, lin + 15, 36, lin + 20);
  line(69, lin + 15, 74, lin + 20);
  line(69, lin + 40, 74, lin + 45);
  line(41, lin + 40, 36, lin + 45);
}

}  // namespace

int adjblink(char flag_display, char option, const char* ptr_yes_no, int lin, int clr_key,
             int clr_side, int clr_sym, int clr_back) {
  if (flag_display == '2') {
    fill(5, rect, kScreenColour);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    drawpoly(5, rect);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    fillpoly(5, rect);
    return 0;
  }

  // Every shape hangs from the row's text y; x is fixed.
  auto y = [lin](int dy) { return static_cast<int16_t>(lin + dy); };
  const int16_t panel[10] = {20, y(-5), 90, y(-5), 90, y(65), 20, y(65), 20, y(-5)};
  for (int k = 0; k < 10; ++k) rect[k] = panel[k];
  // Around the top face, then along the base's outer edge: the sides show
  // between the two.
  const int16_t recte[18] = {41,    y(15), 41,    y(40), 69,    y(40), 69,    y(15), 74,
                             y(20), 74,    y(45), 36,    y(45), 36,    y(20), 41,    y(15)};
  const int16_t recti[10] = {41, y(15), 41, y(40), 69, y(40), 69, y(15), 41, y(15)};
  // The strip above the base, painted over while the key is down.
  const int16_t rect1[10] = {41, y(15), 69, y(15), 74, y(20), 36, y(20), 41, y(15)};
  const int16_t rect2[10] = {36, y(20), 74, y(20), 74, y(45), 36, y(45), 36, y(20)};
  const int16_t rectb[10] = {38, y(52), 70, y(52), 70, y(60), 38, y(60), 38, y(52)};
  const bool yes = *ptr_yes_no == 'Y';

  fill(5, rect, clr_back);
  setcolor(kFrameColour);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  drawpoly(5, rect);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

  key_up(recte, recti, lin, clr_key, clr_side);

  fill(5, rectb, 15);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(0);
  if (yes)
    outtextxy(44, lin + 53, "Yes");
  else
    outtextxy(47, lin + 53, "No ");

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  setcolor(clr_sym);
  outtextxy(48, lin + 20, "A");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

  if (!yes) return 0;

  if (option == '1') {
    // Keystroke: pressed and released in turn, starting with the press.
    char flag_switch = ' ';
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    while (!kbhit()) {
      if (flag_switch == ' ') {
        fill(5, rect1, clr_back);
        fill(5, rect2, clr_key);
        setcolor(0);
        drawpoly(5, rect2);
        setcolor(clr_sym);
        outtextxy(48, lin + 25, "A");
        flag_switch = 'Y';
      } else {
        key_up(recte, recti, lin, clr_key, clr_side);
        flag_switch = ' ';
        setcolor(clr_sym);
        outtextxy(48, lin + 20, "A");
      }
      delay(kPhase_ms);
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  } else if (option == '2') {
    // Blinking: the letter is drawn in turn in its own colour and in the
    // face's colour, which hides it.
    char flag_switch = ' ';
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    while (!kbhit()) {
      if (flag_switch == ' ') {
        setcolor(clr_sym);
        flag_switch = 'Y';
      } else {
        setcolor(clr_key);
        flag_switch = ' ';
      }
      outtextxy(48, lin + 20, "A");
      delay(kPhase_ms);
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }
  return 0;
}
