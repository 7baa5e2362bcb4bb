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

// The preview's places: x on the screen, y below the row's text y (lin).
struct Box {
  int left, top, right, bottom;
};
struct Spot {
  int x, y;
};
// A strip wider at its bottom than at its top.
struct Trapezoid {
  int top_left, top_right, top;
  int bottom_left, bottom_right, bottom;
};
struct PreviewPlaces {
  Box panel;                    // rect: the framed panel
  int key_left;                 // the key's top face (draw_key)
  Trapezoid raised_strip;       // rect1: above the base, painted over while the key is down
  Box pressed_key;              // rect2: the key pressed down
  Box label_strip;              // rectb: the white strip of the Yes/No label
  Spot yes, no;                 // the label's text
  Spot letter, pressed_letter;  // the double-size "A", up and down
};
constexpr PreviewPlaces kPlaces = {
    .panel = {20, -5, 90, 65},
    .key_left = 41,
    .raised_strip = {41, 69, 15, 36, 74, 20},
    .pressed_key = {36, 20, 74, 45},
    .label_strip = {38, 52, 70, 60},
    .yes = {44, 53},
    .no = {47, 53},
    .letter = {48, 20},
    .pressed_letter = {48, 25},
};

// Shapes of the table as the five points of a closed polygon at row lin.
void box_at(int16_t* points, const Box& box, int lin) {
  set_box(points, box.left, lin + box.top, box.right, lin + box.bottom);
}
void trapezoid_at(int16_t* points, const Trapezoid& shape, int lin) {
  const int corners[10] = {shape.top_left,    lin + shape.top,    shape.top_right,
                           lin + shape.top,   shape.bottom_right, lin + shape.bottom,
                           shape.bottom_left, lin + shape.bottom, shape.top_left,
                           lin + shape.top};
  for (int i = 0; i < 10; ++i) points[i] = static_cast<int16_t>(corners[i]);
}

}  // namespace

int adjblink(char flag_display, char option, const char* ptr_yes_no, int lin, int clr_key,
             int clr_side, int clr_sym, int clr_back) {
  if (flag_display == '2') {
    erase_panel(panel);
    return 0;
  }

  box_at(panel, kPlaces.panel, lin);
  int16_t raised_strip[10];
  trapezoid_at(raised_strip, kPlaces.raised_strip, lin);
  int16_t pressed_key[10], label_strip[10];
  box_at(pressed_key, kPlaces.pressed_key, lin);
  box_at(label_strip, kPlaces.label_strip, lin);
  const bool yes = *ptr_yes_no == 'Y';
  auto text_at = [lin](const Spot& spot, const char* text) {
    outtextxy(spot.x, lin + spot.y, text);
  };

  draw_panel(panel, clr_back);
  draw_key(kPlaces.key_left, lin, clr_key, clr_side);

  fill_shape(WHITE, 5, label_strip);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(BLACK);
  if (yes)
    text_at(kPlaces.yes, "Yes");
  else
    text_at(kPlaces.no, "No ");

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  setcolor(clr_sym);
  text_at(kPlaces.letter, "A");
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
        text_at(kPlaces.pressed_letter, "A");
        down = true;
      } else {
        draw_key(kPlaces.key_left, lin, clr_key, clr_side);
        down = false;
        setcolor(clr_sym);
        text_at(kPlaces.letter, "A");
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
      text_at(kPlaces.letter, "A");
      delay_or_key(kPhaseMs);
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }
  return 0;
}
