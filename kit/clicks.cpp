// The shared pieces of the programs' click tables.
#include "kit/clicks.h"

#include <algorithm>
#include <cstdlib>

#include "platform/keys/keyboard.h"
#include "platform/keys/pointer.h"

// Areas are checked in table order, so where two overlap the earlier one wins; a point on any edge
// counts as inside.
const ClickArea* click_area_at(std::span<const ClickArea> areas, int x, int y) {
  for (const ClickArea& area : areas)
    if (x >= area.left && x <= area.right && y >= area.top && y <= area.bottom) return &area;
  return nullptr;
}

int menu_row_at(const MenuLayout& layout, int row_count, int y) {
  const int top = rows_top(layout, 0);
  // With row_count 0, rows_bottom of row -1 is top - 1, so every y is rejected and -1 comes back.
  if (y < top || y > rows_bottom(layout, row_count - 1)) return -1;
  // Example: y = top + 2 * kRowPitch + 3 gives (2 * kRowPitch + 3) / kRowPitch = row 2.
  return (y - top) / kRowPitch;
}

std::string keys_to_row(const MenuRow* rows, int row_count, int from, int to) {
  // A target past either end of the table gives no keys, like a header or the row the bar is on.
  if (to < 0 || to >= row_count || rows[to].header || to == from) return {};
  const int direction = to > from ? 1 : -1;
  // Each press is a zero byte followed by the scan code, the two-byte form of an extended key.
  const std::string press{'\0', static_cast<char>(direction > 0 ? SCAN_DOWN : SCAN_UP)};
  std::string keys;
  for (int row = from; row != to;) {
    const int next = next_selectable_row(rows, row_count, row, direction);
    // An unchanged row means nothing selectable lies further that way; stopping keeps the loop
    // from spinning and returns the presses made so far.
    if (next == row) break;
    keys += press;
    row = next;
  }
  return keys;
}

std::string function_key(int index) {
  if (index < 0) return {};
  return std::string{'\0', static_cast<char>(SCAN_F1 + index)};
}

// More presses than any menu has rows would only queue up.
constexpr int kMaxWheelPresses = 32;

std::string wheel_keys(int notches) {
  const std::string press{'\0', static_cast<char>(notches > 0 ? SCAN_UP : SCAN_DOWN)};
  std::string keys;
  // Example: 40 notches give 32 presses, zero notches give none.
  for (int i = 0; i < std::min(std::abs(notches), kMaxWheelPresses); ++i) keys += press;
  return keys;
}

std::string help_click_keys(const PointerEvent& event) {
  // Releases give no keys, and neither do buttons other than left and right.
  if (event.kind != PointerEvent::Kind::kPress) return {};
  if (event.button == PointerEvent::kLeft) return " ";
  if (event.button == PointerEvent::kRight) return "\x1b";
  return {};
}
