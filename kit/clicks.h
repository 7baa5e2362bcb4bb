// The mouse on the menu screens: each program keeps one table of the parts
// of its screen that answer a click, built from the geometry it draws
// them with, and turns a click into the keys a user would press there.
// These are the pieces such tables and their readers share.
#pragma once

#include <span>
#include <string>

#include "kit/menu.h"
#include "platform/keys/pointer.h"

// What a part of a screen does when clicked.
enum class ClickPart {
  kRow,          // the bar moves to the row clicked
  kChoice,       // and the row's value changes (the Settings Menu's Y/N)
  kPalette,      // the colour clicked is typed (the Paintbrush Menu)
  kFunctionKey,  // the function key of the cell clicked
};

// A part of the screen, in page pixels, edges included.
struct ClickArea {
  ClickPart part;
  int left, top, right, bottom;
};

// The first area of the table that holds (x, y), or nullptr.
const ClickArea* click_area_at(std::span<const ClickArea> areas, int x, int y);

// The top and bottom of the band of a menu's rows from first_row to
// last_row: each row's band runs from its bar's top to the pixel above the
// next row's bar, so the bands meet.
constexpr int rows_top(const MenuLayout& layout, int first_row) {
  return row_text_y(layout, first_row) - 1;
}
constexpr int rows_bottom(const MenuLayout& layout, int last_row) {
  return rows_top(layout, last_row + 1) - 1;
}

// The row whose band holds y (any row, header or not), or -1.
int menu_row_at(const MenuLayout& layout, int row_count, int y);

// The Up or Down presses that move the bar from row `from` to row `to` as
// the arrow keys would, over the headers: one press a selectable row.
// Empty when `to` is a header or `from` itself.
std::string keys_to_row(const MenuRow* rows, int row_count, int from, int to);

// The two bytes of function key index (0 for F1); none for -1, a place
// that is no key's cell.
std::string function_key(int index);

// Up presses for a wheel turned away from the user, Down presses toward;
// a few dozen at most, however fast it spun.
std::string wheel_keys(int notches);

// Both programs' reading of a click on the help window: Space for a left
// click (the next page), Esc for a right click (close).
std::string help_click_keys(const PointerEvent& event);
