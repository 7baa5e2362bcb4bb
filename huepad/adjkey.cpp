// Keyboard finger-zone preview of the colour program.
//
// A draw paints a 70 x 70 box in the background colour with a thick blue
// border, one key seen slightly from above (sides, then top, then the black
// corner lines) and the legend of the selected keyboard row. The box of the
// last draw is kept in a static table, so an erase paints exactly that box in
// the screen's cyan whatever arguments it is given.
#include "huepad/adjkey.h"

#include <cstdint>

#include "kit/shapes.h"
#include "platform/graphics/graphics.h"

namespace {

// rect: the box of the most recent draw; all zero until the first one.
int16_t panel[10] = {};

struct KeyLegend {
  const char* top;     // legend on the white strip at the top of the box
  const char* letter;  // double-size character on the key top
  const char* second;  // legend on a second white strip at the bottom
};

// Indexed by menu_line 1..12; rows 10 and 11 show the bare key.
const KeyLegend legends[13] = {
    {nullptr, nullptr, nullptr},       // menu_line 0: not a keyboard row
    {"1,Q,A,Z", "A", nullptr},         // left little finger
    {"2,W,S,X", "S", nullptr},         // left ring finger
    {"3,E,D,C", "D", nullptr},         // left middle finger
    {"4,R,F,V", "F", "5,T,G,B"},       // left index finger
    {"7,U,J,M", "J", "6,Y,H,N"},       // right index finger
    {"8,I,K ,", "K", nullptr},         // right middle finger
    {"9,O,L,.", "L", nullptr},         // right ring finger
    {"0,P,;,/", ";", "P,[,],'"},       // right little finger
    {"\x18,\x1B,`", "\x18", nullptr},  // additional keys: arrow up, arrow left, grave
    {nullptr, nullptr, nullptr},       // space bar
    {nullptr, nullptr, nullptr},       // key sides
    {nullptr, "A", nullptr},           // key symbol
};

}  // namespace

int adjkey(char flag_display, char flag_side, int menu_line, int lin, int clr_key, int clr_side,
           int clr_sym, int clr_back) {
  if (flag_display == '2') {
    erase_panel(panel);
    return 0;
  }

  const int left = flag_side == 'L' ? 20 : 550;  // the box's left edge
  const int key_left = left + 21;                // the key top's left edge
  set_box(panel, left, lin - 5, left + 70, lin + 65);
  int16_t top_strip[10], bottom_strip[10];  // rectn, rectb: white under the legends
  set_box(top_strip, left + 6, lin - 1, left + 62, lin + 7);
  set_box(bottom_strip, left + 6, lin + 52, left + 62, lin + 60);

  draw_panel(panel, clr_back);

  draw_key(key_left, lin, clr_key, clr_side);

  if (menu_line < 10) fill_shape(WHITE, 5, top_strip);
  setcolor(clr_sym);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

  if (menu_line >= 1 && menu_line <= 12) {
    const KeyLegend& legend = legends[menu_line];
    if (legend.top != nullptr) outtextxy(left + 6, lin, legend.top);
    if (legend.letter != nullptr) {
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
      outtextxy(key_left + 7, lin + 20, legend.letter);
    }
    if (legend.second != nullptr) {
      fill_shape(WHITE, 5, bottom_strip);
      setcolor(clr_sym);
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
      outtextxy(left + 6, lin + 53, legend.second);
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    }
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  return 0;
}
