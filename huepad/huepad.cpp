// The colour program: the "Paintbrush Menu" screen and its key loop.
//
// Start-up fills the shown page 0 cyan, loads adjust.par into rec, builds the
// whole screen on page 1 and switches the display to it once. From then on
// page 1 is shown and active; page 0 is a scratch page where a selector move
// composes the two row strips before copying them over. Each key byte is a
// function key (59..63), a colour code, or an up/down move; a code stores its
// colour in rec.clr[row] and redraws the row's swatch and preview, and only
// F2 writes rec back. F3..F5 hand over to the next program.
#include "huepad/huepad.h"

#include <cstdint>
#include <cstdlib>

#include "kit/clock.h"
#include "kit/handover.h"
#include "kit/hands.h"
#include "kit/help.h"
#include "kit/menubar.h"
#include "kit/notice.h"
#include "kit/record.h"
#include "kit/shapes.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

constexpr int kRowCount = 19;
constexpr int kFirstRow = 1;
constexpr int kLastRow = 18;
constexpr int kClockHeading = 13;

const char menu[kRowCount][30] = {
    "KEYBOARD:                  ", "   Left hand/Little finger ", "   Left hand/Ring finger   ",
    "   Left hand/Middle finger ", "   left hand/Index finger  ", "   Right hand/Index finger ",
    "   Right hand/Middle finger", "   Right hand/Ring finger  ", "   Right hand/Little finger",
    "   Additional Keys         ", "   Space Bar               ", "   Key Sides               ",
    "   Key Symbol              ", "CLOCK:                     ", "   Sand                    ",
    "   Glass                   ", "   Base and Top            ", "Hands                      ",
    "Background                 ",
};

// Default colour of each row, shown in the "Default" column only.
const int16_t deflt[kRowCount] = {0, 5, 2, 9, 12, 11, 9, 2, 5, 7, 7, 14, 0, 0, 14, 12, 6, 6, 3};

// Palette: code character and colour of each position, and the inverse
// tables giving the code of each colour in upper and lower case.
const char codc[] = "0123456789ABCDEF";
const int16_t lin[16] = {15, 14, 13, 12, 11, 10, 9, 7, 0, 6, 5, 4, 3, 2, 1, 8};
const char cod1[] = "8EDCBA97F6543210";
const char cod2[] = "8edcba97f6543210";

int row_y(int row) {
  return 55 + 10 * row;
}

// Fills a shape in one colour, outline included.

// Colour number of a code character, or -1. A zero byte is no code.
int code_colour(int key) {
  if (key <= 0 || key > 255) return -1;
  for (int k = 0; k < 16; ++k)
    if (cod1[k] == key) return k;
  for (int k = 0; k < 16; ++k)
    if (cod2[k] == key) return k;
  return -1;
}

// The headings and the "Hands" and "Background" rows have no bullet.
bool has_bullet(int row) {
  return row != 0 && row != kClockHeading && row < 17;
}

// One row's bullet, text and its two swatches. The selected row has black text
// and swatch outlines, the others yellow text and white outlines.
void draw_row(int row, int y, bool selected, const adjust_rec& rec) {
  setcolor(selected ? 0 : 14);
  if (has_bullet(row)) outtextxy(142, y, "\x07");
  outtextxy(128, y, menu[row]);
  if (row == 0 || row == kClockHeading) return;
  int16_t clr1[10], clr2[10];
  set_box(clr1, 370, y, 386, y + 7);
  set_box(clr2, 468, y, 484, y + 7);
  fill_shape(rec.clr[row], 5, clr1);
  fill_shape(deflt[row], 5, clr2);
  setcolor(selected ? 0 : 15);
  drawpoly(5, clr1);
  drawpoly(5, clr2);
}

// Preview of a row with the record's current colours; "Background" has none.
void draw_preview(int row, int y, const adjust_rec& rec) {
  const int16_t* c = rec.clr;
  if (row >= 1 && row <= 4)
    adjkey('1', 'L', row, y, c[row], c[11], c[12], c[18]);
  else if (row >= 5 && row <= 8)
    adjkey('1', 'R', row, y, c[row], c[11], c[12], c[18]);
  else if (row == 9 || row == 10)
    adjkey('1', 'L', row, y, c[row], c[11], c[12], c[18]);
  else if (row == 11 || row == 12)
    adjkey('1', 'L', row, y, c[1], c[11], c[12], c[18]);
  else if (row >= 14 && row <= 16)
    adjclock('1', y, c[14], c[15], c[16], c[18], "Y");
  else if (row == 17)
    adjhand('1', y, c[17], c[18]);
}

// Erases the box the row's preview routine drew last.
void erase_preview(int row, int y, const adjust_rec& rec) {
  const int16_t* c = rec.clr;
  if (row >= 1 && row <= 12)
    adjkey('2', ' ', 1, y, c[1], c[11], c[12], c[18]);
  else if (row >= 14 && row <= 16)
    adjclock('2', y, c[14], c[15], c[16], c[18], "Y");
  else if (row == 17)
    adjhand('2', y, c[17], c[18]);
}

// Everything the key loop works on, kept for the whole run.
struct screen {
  adjust_rec rec;
  int16_t rectn[10];  // selector bar, at the selected row
  int16_t rectr1[6];  // red pointer triangle, at the selected row
  int row = kFirstRow;
  int y = 0;  // selected row's text y
  void* buf1 = nullptr;
  void* buf2 = nullptr;
};

void build_screen(screen& s) {
  int16_t rect[10], rect1[10];
  set_box(rect, 0, 0, 639, 349);
  set_box(rect1, 120, 40, 520, 258);
  const menu_box_parts box = derive_menu_box(rect1);

  fill_shape(3, 5, rect);
  setcolor(0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(192, 10, "Paintbrush Menu");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  fill_shape(7, 5, box.rectm);
  fill_shape(4, 5, rect1);
  fill_shape(4, 3, s.rectr1);
  fill_shape(14, 5, box.rectu);
  fill_shape(14, 5, box.rectd);
  setcolor(0);
  line(120, 50, 520, 50);
  line(120, 248, 520, 248);
  outtextxy(128, 42, "Area and Color");
  outtextxy(330, 42, "Your choice   Default");
  outtextxy(128, 250, "Enter Code to change a color of selected area");
  fill_shape(0, 5, box.rectv);
  fill_shape(0, 5, box.rectb);
  setcolor(15);
  outtextxy(512, 41, "\x1F");
  outtextxy(512, 250, "\x1E");
  setcolor(0);
  drawpoly(5, rect1);
  drawpoly(5, box.rectm);

  const unsigned row_bytes = imagesize(113, 36, 527, 46);
  s.buf1 = std::malloc(row_bytes);
  s.buf2 = std::malloc(row_bytes);

  for (int row = 0; row < kRowCount; ++row) {
    const int y = row_y(row);
    if (row == kFirstRow) {
      fill_shape(15, 5, s.rectn);
      draw_preview(row, y, s.rec);
    }
    draw_row(row, y, row == kFirstRow, s.rec);
  }

  int16_t rectc[10], rectclr[10];
  set_box(rectc, 138, 270, 502, 320);
  fill_shape(7, 5, rectc);
  setcolor(1);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  drawpoly(5, rectc);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setcolor(0);
  outtextxy(256, 273, "Colors and Codes");
  char chr[2] = {' ', '\0'};
  set_box(rectclr, 156, 285, 178, 295);
  for (int p = 0; p < 16; ++p) {
    chr[0] = codc[p];
    setcolor(0);
    outtextxy(rectclr[0] - 10, rectclr[1] + 1, chr);
    fill_shape(lin[p], 5, rectclr);
    setcolor(0);
    drawpoly(5, rectclr);
    if (p == 7)
      set_box(rectclr, 156, 305, 178, 315);
    else
      for (int i = 0; i < 10; i += 2) rectclr[i] = static_cast<int16_t>(rectclr[i] + 44);
  }
}

// Moves the selector bar by step pixels (negative: up) onto row `to`. Both
// row strips are composed on page 0 and copied to the shown page whole.
void move_selection(screen& s, int to, int step) {
  const int from = s.row;
  const int y_old = s.y;
  const int y_new = y_old + step;

  setactivepage(0);
  fill_shape(4, 5, s.rectn);
  draw_row(from, y_old, false, s.rec);
  getimage(121, y_old - 1, 519, y_old + 7, s.buf1);

  move_poly_y(s.rectn, 5, step);
  move_poly_y(s.rectr1, 3, step);
  s.row = to;
  s.y = y_new;
  fill_shape(15, 5, s.rectn);
  draw_row(to, y_new, true, s.rec);
  getimage(121, y_new - 1, 519, y_new + 7, s.buf2);

  setactivepage(1);
  erase_preview(from, y_new, s.rec);
  putimage(121, y_old - 1, s.buf1, COPY_PUT);
  putimage(121, y_new - 1, s.buf2, COPY_PUT);
  int16_t rectr2[6];
  for (int i = 0; i < 6; ++i) rectr2[i] = s.rectr1[i];
  move_poly_y(rectr2, 3, -step);
  fill_shape(3, 3, rectr2);
  fill_shape(4, 3, s.rectr1);
  draw_preview(to, y_new, s.rec);
}

// Gives the selected row colour k: its swatch, the record and the preview.
void set_colour(screen& s, int k) {
  int16_t clr1[10];
  set_box(clr1, 370, s.y, 386, s.y + 7);
  fill_shape(k, 5, clr1);
  setcolor(0);
  drawpoly(5, clr1);
  s.rec.clr[s.row] = static_cast<int16_t>(k);
  draw_preview(s.row, s.y, s.rec);
}

// Reads one key byte (the scan code after a zero byte) or KEY_QUIT. F1 is
// served here: its press effect and the help window, then the next key.
int read_key(bool* notice_shown) {
  for (;;) {
    int key = getch();
    if (key == KEY_QUIT) return KEY_QUIT;
    if (*notice_shown) {
      clear_notice();
      *notice_shown = false;
    }
    if (key != 0) return key;
    key = getch();
    if (key != SCAN_F1) return key;
    menuc('0', 0);
    help3();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }
}

void release(screen& s) {
  std::free(s.buf1);
  std::free(s.buf2);
  s.buf1 = s.buf2 = nullptr;
  closegraph();
}

}  // namespace

int huepad_main(int argc, char** argv) {
  screen s;
  set_box(s.rectn, 121, 64, 519, 72);
  const int16_t pointer[6] = {101, 64, 112, 68, 101, 72};
  for (int i = 0; i < 6; ++i) s.rectr1[i] = pointer[i];

  int driver = VGA, mode = VGAMED;
  registerbgidriver(&egavga_driver);
  registerbgifont(&triplex_font);
  initgraph(&driver, &mode, "");

  const command_line cmd = read_huepad_args(argc, argv);

  int16_t rect[10];
  set_box(rect, 0, 0, 639, 349);
  fill_shape(3, 5, rect);

  if (!load_record(kParamFile, &s.rec)) {
    return stop_without_param_file();
  }

  setactivepage(1);
  s.y = row_y(kFirstRow);
  build_screen(s);
  setvisualpage(1);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  menuc('1', 0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

  bool notice_shown = false;
  for (;;) {
    const int key = read_key(&notice_shown);
    if (key == KEY_QUIT) break;

    if (key >= SCAN_F1 && key <= SCAN_F5) {
      menuc('0', key - SCAN_F1);
      if (key == SCAN_F1) continue;  // a typed ';': the press effect only
      if (key == SCAN_F2) {
        if (save_or_notify("huepad", s.rec)) notice_shown = true;
        continue;
      }
      release(s);
      start_handover("huepad", huepad_handover(cmd, key));
      return 1;
    }

    if (const int k = code_colour(key); k >= 0) {
      set_colour(s, k);
      continue;
    }

    if (key == SCAN_DOWN && s.row < kLastRow) {
      const int step = s.row == kClockHeading - 1 ? 20 : 10;
      move_selection(s, s.row + step / 10, step);
    } else if (key == SCAN_UP && s.row > kFirstRow) {
      const int step = s.row == kClockHeading + 1 ? 20 : 10;
      move_selection(s, s.row - step / 10, -step);
    }
  }

  release(s);
  return 0;
}
