// The menu screen both programs are built on: a red box in a light-grey
// frame with a yellow heading strip and footer strip, a list of rows given
// by a table of MenuRow items, and a white selector bar with a red pointer
// left of the box on the selected row.
//
// A move of the selector composes the row left and the row reached on the
// page that is not shown and copies them over as two strips, so the bar is
// never seen half drawn. Keys are read as one code each, and F1 opens the
// program's help window in place.
//
// None of these routines restores the drawing state; each says what it
// leaves behind.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// One row of a menu list. Row r shows and edits field r of the settings
// record; its default is field r of the default record.
struct MenuRow {
  const char* text;  // drawn whole from the box's left edge + 8, blanks included
  bool header;       // a group heading: no values, never selected
  bool bullet;       // a bullet mark in the blanks before the text
};

// Where a menu's parts stand, in pixels. Row r's text stands at
// first_text_y + 10 * r; its selector bar covers one pixel above the text to
// seven below it, from the box's left edge + 1 to its right edge - 1.
struct MenuLayout {
  int left, top, right, bottom;  // the red box
  int first_text_y;              // text y of row 0
  int columns_x;                 // the heading "Your choice   Default"
  int choice_x;                  // a row's own value
  int default_x;                 // its default value
};

constexpr int kRowPitch = 10;

constexpr int row_text_y(const MenuLayout& layout, int row) {
  return layout.first_text_y + kRowPitch * row;
}
int row_text_x(const MenuLayout& layout);
int row_bullet_x(const MenuLayout& layout);

// The row next to `row` in `direction` (+1 down, -1 up) that is not a
// header, or `row` itself when there is none.
int next_selectable_row(const MenuRow* rows, int row_count, int row, int direction);

// The frame, box, strips with their texts and arrows, and the outlines, on
// the active page. Leaves the drawing colour black, the fill style solid
// black, the text style as it was.
void draw_menu_frame(const MenuLayout& layout, const char* heading, const char* footer);

// The selector bar and pointer, and the two strip images a move composes.
struct Selector {
  int16_t bar[10];     // rectn: white behind the selected row
  int16_t pointer[6];  // rectr1: red, left of the box, level with the bar
  int compose_page;    // the page the strips are drawn on
  int shown_page;      // the page they are copied to
  int strip_left, strip_right;
  std::vector<uint8_t> strip_left_row;     // buf1: the row left
  std::vector<uint8_t> strip_reached_row;  // buf2: the row reached
};

// A selector on the row whose text stands at text_y, with its strip images
// allocated; nothing is drawn.
Selector make_selector(const MenuLayout& layout, int text_y, int compose_page, int shown_page);

// The selector's text y: the row its bar is on.
int selected_text_y(const Selector& selector);

// Draws one row's contents at text y in the colours of a selected or an
// unselected row, over a bar or box already painted, on the active page.
using RowDrawer = std::function<void(int row, int text_y, bool selected)>;

// Moves the bar and pointer by step pixels (negative: up) from row
// from_row to row to_row: both rows are composed on the compose page and
// copied to the shown page, then the pointer is moved there. Leaves the
// shown page active, the drawing and fill colour red.
void move_selector(Selector& selector, int from_row, int to_row, int step,
                   const RowDrawer& draw_row);

// Frees the strip images, as a hand-over does before the next program
// starts.
void release_selector(Selector& selector);

// How a program's key loop reads keys.
struct KeyReader {
  int (*press)(char option, int pf_key);  // the program's function-key bar
  int (*help)();                          // the program's help window
  bool typed_f1_code_opens_help;          // a typed ';' (code 59) acts as F1
  bool notice_shown = false;              // a notice (kit/notice.h) is up
};

// One key code: the typed byte, or the scan code after a zero byte, not
// told apart afterwards; KEY_QUIT once the input is over. The first byte of
// a key removes a notice that is up (a failed save, a missing next
// program), which leaves the drawing and fill colour cyan. F1 shows its
// press effect, runs the help window and reads on; a typed ';' does so only
// where the program says so. After help the text style is the 8 x 8 font at
// size 1.
int read_key(KeyReader& keys);
