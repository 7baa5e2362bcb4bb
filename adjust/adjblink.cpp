// Keyboard key preview of the options program: one raised key with the
// letter "A" in a framed panel at the left edge, a Yes/No label under it, and,
// when the option is set, a movement (pressed/released, or a blinking letter)
// that runs until a key is waiting. The waiting key is left for the caller.
//
// The panel of the last drawing call is kept, so that the next erase call
// paints exactly that area in the screen colour.

#include "adjust/adjblink.h"

#include <cstdint>

#include "kit/shapes.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"

namespace {

constexpr unsigned kPhaseMs = 200;

// rect: the panel of the last drawing call; all zero until the first one.
int16_t panel[10];

// Left edge of the key's top face.
constexpr int kKeyLeft = 41;

}  // namespace

int adjblink(char flag_display, char option, const char* ptr_yes_no, int lin, int clr_key,
             int clr_side, int clr_sym, int clr_back) {
  if (flag_display == '2') {
    erase_panel(panel);
    return 0;
  }

  // Every shape hangs from the row's text y; x is fixed.
  auto y = [lin](int dy) { return static_cast<int16_t>(lin + dy); };
  set_box(panel, 20, lin - 5, 90, lin + 65);
  // rect1: the strip above the base, painted over while the key is down;
  // rect2: the key pressed down; rectb: the white strip of the Yes/No label.
  const int16_t raised_strip[10] = {41, y(15), 69, y(15), 74, y(20), 36, y(20), 41, y(15)};
  int16_t pressed_key[10], label_strip[10];
  set_box(pressed_key, 36, lin + 20, 74, lin + 45);
  set_box(label_strip, 38, lin + 52, 70, lin + 60);
  const bool yes = *ptr_yes_no == 'Y';

  draw_panel(panel, clr_back);
  draw_key(kKeyLeft, lin, clr_key, clr_side);

  fill_shape(WHITE, 5, label_strip);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(BLACK);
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
    bool down = false;  // flag_switch == 'Y'
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    while (!kbhit()) {
      if (!down) {
        fill_shape(clr_back, 5, raised_strip);
        fill_shape(clr_key, 5, pressed_key);
        setcolor(BLACK);
        drawpoly(5, pressed_key);
        setcolor(clr_sym);
        outtextxy(48, lin + 25, "A");
        down = true;
      } else {
        draw_key(kKeyLeft, lin, clr_key, clr_side);
        down = false;
        setcolor(clr_sym);
        outtextxy(48, lin + 20, "A");
      }
      delay_or_key(kPhaseMs);
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  } else if (option == '2') {
    // Blinking: the letter is drawn in turn in its own colour and in the
    // face's colour, which hides it.
    bool show = true;  // flag_switch == ' '
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    while (!kbhit()) {
      setcolor(show ? clr_sym : clr_key);
      show = !show;
      outtextxy(48, lin + 20, "A");
      delay_or_key(kPhaseMs);
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }
  return 0;
}
