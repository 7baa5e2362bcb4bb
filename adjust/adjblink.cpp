// Keyboard key preview of the options program: one raised key with the
// letter "A" in a framed panel at the left edge, a Yes/No label under it, and,
// when the option is set, a movement (pressed/released, or a blinking letter)
// that runs until a key is waiting. The waiting key is left for the caller.
//
// The panel of the last drawing call is kept, so that the next erase call
// paints exactly that area in the screen colour.

#include <cstdint>

#include "adjust/adjust.h"
#include "kit/shapes.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

constexpr int kScreenColour = 3;
constexpr unsigned kPhase_ms = 200;

// Panel of the last drawing call; all zero until the first one.
int16_t rect[10];

// Left edge of the key's top face.
constexpr int kKeyLeft = 41;

}  // namespace

int adjblink(char flag_display, char option, const char* ptr_yes_no, int lin, int clr_key,
             int clr_side, int clr_sym, int clr_back) {
  if (flag_display == '2') {
    erase_panel(rect);
    return 0;
  }

  // Every shape hangs from the row's text y; x is fixed.
  auto y = [lin](int dy) { return static_cast<int16_t>(lin + dy); };
  set_box(rect, 20, lin - 5, 90, lin + 65);
  // The strip above the base, painted over while the key is down.
  const int16_t rect1[10] = {41, y(15), 69, y(15), 74, y(20), 36, y(20), 41, y(15)};
  const int16_t rect2[10] = {36, y(20), 74, y(20), 74, y(45), 36, y(45), 36, y(20)};
  const int16_t rectb[10] = {38, y(52), 70, y(52), 70, y(60), 38, y(60), 38, y(52)};
  const bool yes = *ptr_yes_no == 'Y';

  draw_panel(rect, clr_back);
  draw_key(kKeyLeft, lin, clr_key, clr_side);

  fill_shape(15, 5, rectb);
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
        fill_shape(clr_back, 5, rect1);
        fill_shape(clr_key, 5, rect2);
        setcolor(0);
        drawpoly(5, rect2);
        setcolor(clr_sym);
        outtextxy(48, lin + 25, "A");
        flag_switch = 'Y';
      } else {
        draw_key(kKeyLeft, lin, clr_key, clr_side);
        flag_switch = ' ';
        setcolor(clr_sym);
        outtextxy(48, lin + 20, "A");
      }
      delay_or_key(kPhase_ms);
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
      delay_or_key(kPhase_ms);
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }
  return 0;
}
