// Keyboard finger-zone preview of the colour program.
//
// A draw paints a 70 x 70 box in the background colour with a thick blue
// border, one key seen slightly from above (sides, then top, then the black
// corner lines) and the legend of the selected keyboard row. The box of the
// last draw is kept in a static table, so an erase paints exactly that box in
// the screen's cyan whatever arguments it is given.
#include <cstdint>

#include "huepad/huepad.h"
#include "kit/shapes.h"
#include "platform/graphics.h"

namespace {

// Box of the most recent draw; all zero until the first one.
int16_t rect[10] = {};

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
    erase_panel(rect);
    return 0;
  }

  const int x0 = flag_side == 'L' ? 20 : 550;  // box's left edge
  const int kx0 = x0 + 21;                     // key top's left edge
  auto s = [](int v) { return static_cast<int16_t>(v); };

  set_box(rect, x0, lin - 5, x0 + 70, lin + 65);
  const int16_t rectn[10] = {s(x0 + 6),  s(lin - 1), s(x0 + 62), s(lin - 1), s(x0 + 62),
                             s(lin + 7), s(x0 + 6),  s(lin + 7), s(x0 + 6),  s(lin - 1)};
  const int16_t rectb[10] = {s(x0 + 6),   s(lin + 52), s(x0 + 62),  s(lin + 52), s(x0 + 62),
                             s(lin + 60), s(x0 + 6),   s(lin + 60), s(x0 + 6),   s(lin + 52)};

  draw_panel(rect, clr_back);

  draw_key(kx0, lin, clr_key, clr_side);

  if (menu_line < 10) fill_shape(15, 5, rectn);
  setcolor(clr_sym);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

  if (menu_line >= 1 && menu_line <= 12) {
    const KeyLegend& legend = legends[menu_line];
    if (legend.top != nullptr) outtextxy(x0 + 6, lin, legend.top);
    if (legend.letter != nullptr) {
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
      outtextxy(kx0 + 7, lin + 20, legend.letter);
    }
    if (legend.second != nullptr) {
      fill_shape(15, 5, rectb);
      setcolor(clr_sym);
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
      outtextxy(x0 + 6, lin + 53, legend.second);
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    }
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  return 0;
}
