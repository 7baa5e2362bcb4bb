// The colour program ("Paintbrush Menu"): its screen and its key loop.
//
// Start-up fills the shown page 0 cyan, loads adjust.par into the record,
// builds the whole screen on page 1 and switches the display to it once.
// From then on page 1 is shown and active; page 0 is a scratch page where a
// selector move composes the two row strips before copying them over. Each
// key is read as one code: a function key (59..63), a colour code, or an
// up/down move. A code stores its colour in clr[row] and redraws the row's
// swatch and preview, and only F2 writes the record back. F3..F5 hand over
// to the next program.
#include "huepad/huepad.h"

#include <cstdint>

#include "huepad/adjkey.h"
#include "kit/clicks.h"
#include "kit/clock.h"
#include "kit/desktop.h"
#include "kit/handover.h"
#include "kit/hands.h"
#include "kit/help.h"
#include "kit/menu.h"
#include "kit/menubar.h"
#include "kit/notice.h"
#include "kit/shapes.h"
#include "kit/startup.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "record/colour_codes.h"
#include "record/fields.h"
#include "record/record.h"

namespace {

// The menu's rows; row r shows and edits clr[r].
constexpr int kRowCount = 19;
constexpr MenuRow kRows[kRowCount] = {
    // text, header, bullet
    {"KEYBOARD:                  ", true, false},   // 0
    {"   Left hand/Little finger ", false, true},   // 1
    {"   Left hand/Ring finger   ", false, true},   // 2
    {"   Left hand/Middle finger ", false, true},   // 3
    {"   left hand/Index finger  ", false, true},   // 4
    {"   Right hand/Index finger ", false, true},   // 5
    {"   Right hand/Middle finger", false, true},   // 6
    {"   Right hand/Ring finger  ", false, true},   // 7
    {"   Right hand/Little finger", false, true},   // 8
    {"   Additional Keys         ", false, true},   // 9
    {"   Space Bar               ", false, true},   // 10
    {"   Key Sides               ", false, true},   // 11
    {"   Key Symbol              ", false, true},   // 12
    {"CLOCK:                     ", true, false},   // 13
    {"   Sand                    ", false, true},   // 14
    {"   Glass                   ", false, true},   // 15
    {"   Base and Top            ", false, true},   // 16
    {"Hands                      ", false, false},  // 17
    {"Background                 ", false, false},  // 18
};

// The rows the previews speak of, by the area each colours.
using namespace colour_row;

// Where the screen's parts stand: the box (rect1), row 0's text y, and the
// columns inside the box; a row's two swatches are 16 x 7 pixels from the
// choice and default x at its text y.
constexpr MenuLayout kLayout = {120, 40, 520, 258, 55, 330, 370, 468};
constexpr int kSwatchWidth = 16, kSwatchHeight = 7;
constexpr int kTitleX = 192, kTitleY = 10;

// The palette box (rectc) and its sixteen cells (rectclr): two lines of
// eight cells 22 x 10 pixels, 44 pixels apart, each with its code 10 pixels
// to its left.
constexpr int kPaletteLeft = 138, kPaletteTop = 270, kPaletteRight = 502, kPaletteBottom = 320;
constexpr int kPaletteHeadingX = 256, kPaletteHeadingY = 273;
constexpr int kCellLeft = 156, kCellPitch = 44, kCellWidth = 22, kCellHeight = 10;
constexpr int kCellTops[2] = {285, 305};
constexpr int kCellsPerLine = 8;

constexpr int kFirstRow = 1;
constexpr int kComposePage = 0;  // scratch: the moved rows are drawn here
constexpr int kShownPage = 1;

constexpr char kBullet[] = "\x07";

const adjust_rec& defaults() {
  static const adjust_rec record = default_record();
  return record;
}

// One row's bullet, text and its two swatches, on the active page. The
// selected row has black text and swatch outlines, the others yellow text
// and white outlines.
void draw_row(int row, int y, bool selected, const adjust_rec& rec) {
  const MenuRow& item = kRows[row];
  setcolor(selected ? BLACK : YELLOW);
  if (item.bullet) outtextxy(row_bullet_x(kLayout), y, kBullet);
  outtextxy(row_text_x(kLayout), y, item.text);
  if (item.header) return;
  int16_t choice[10], fallback[10];  // clr1, clr2
  set_box(choice, kLayout.choice_x, y, kLayout.choice_x + kSwatchWidth, y + kSwatchHeight);
  set_box(fallback, kLayout.default_x, y, kLayout.default_x + kSwatchWidth, y + kSwatchHeight);
  fill_shape(rec.clr[row], 5, choice);
  fill_shape(defaults().clr[row], 5, fallback);
  setcolor(selected ? BLACK : WHITE);
  drawpoly(5, choice);
  drawpoly(5, fallback);
}

// Preview of a row with the record's current colours; "Background" has none.
void draw_preview(int row, int y, const adjust_rec& rec) {
  const int16_t* clr = rec.clr;
  const int sides = clr[kKeySides], symbol = clr[kKeySymbol], background = clr[kBackground];
  if (row >= kLeftLittle && row <= kLeftIndex)
    adjkey('1', 'L', row, y, clr[row], sides, symbol, background);
  else if (row >= kRightIndex && row <= kRightLittle)
    adjkey('1', 'R', row, y, clr[row], sides, symbol, background);
  else if (row <= kSpaceBar)
    adjkey('1', 'L', row, y, clr[row], sides, symbol, background);
  // Key sides and key symbol show a key in the left little finger's colour.
  else if (row <= kKeySymbol)
    adjkey('1', 'L', row, y, clr[kLeftLittle], sides, symbol, background);
  else if (row >= kSand && row <= kBaseAndTop)
    adjclock('1', y, clr[kSand], clr[kGlass], clr[kBaseAndTop], background, "Y");
  else if (row == kHands)
    adjhand('1', y, clr[kHands], background);
}

// Erases the box the row's preview routine drew last.
void erase_preview(int row, int y, const adjust_rec& rec) {
  const int16_t* clr = rec.clr;
  const int background = clr[kBackground];
  if (row >= kLeftLittle && row <= kKeySymbol)
    adjkey('2', ' ', 1, y, clr[kLeftLittle], clr[kKeySides], clr[kKeySymbol], background);
  else if (row >= kSand && row <= kBaseAndTop)
    adjclock('2', y, clr[kSand], clr[kGlass], clr[kBaseAndTop], background, "Y");
  else if (row == kHands)
    adjhand('2', y, clr[kHands], background);
}

// Top-left corner of palette position p.
int cell_left(int position) {
  return kCellLeft + kCellPitch * (position % kCellsPerLine);
}
int cell_top(int position) {
  return kCellTops[position / kCellsPerLine];
}

// Where the mouse acts on this screen: a row (the bar moves there), the
// palette (the colour clicked, or its code, types that code) and the
// function-key bar. The first area that holds a click answers it.
constexpr ClickArea kClickAreas[] = {
    {ClickPart::kRow, kLayout.left + 1, rows_top(kLayout, 0), kLayout.right - 1,
     rows_bottom(kLayout, kRowCount - 1)},
    {ClickPart::kPalette, kPaletteLeft, kPaletteTop, kPaletteRight, kPaletteBottom},
    {ClickPart::kFunctionKey, 0, kFunctionBarTop, kScreenWidth - 1, kFunctionBarBottom},
};

// The palette position whose colour cell, or the code left of it, holds
// (x, y); -1 for none.
int palette_position_at(int x, int y) {
  for (int position = 0; position < 16; ++position) {
    const int left = cell_left(position), top = cell_top(position);
    if (x >= left - 10 && x <= left + kCellWidth && y >= top && y <= top + kCellHeight)
      return position;
  }
  return -1;
}

// Everything the key loop works on, kept for the whole run.
struct Screen {
  adjust_rec rec;
  Selector selector;
  int row = kFirstRow;  // the selected row
  KeyReader keys = {menuc, help3, false};

  int text_y() const { return selected_text_y(selector); }
};

// The palette's cells show the codes in order (kPaletteCodes), each in the
// colour it types (lin).
void draw_palette() {
  int16_t palette_box[10];  // rectc
  set_box(palette_box, kPaletteLeft, kPaletteTop, kPaletteRight, kPaletteBottom);
  fill_shape(LIGHTGRAY, 5, palette_box);
  setcolor(BLUE);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  drawpoly(5, palette_box);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setcolor(BLACK);
  outtextxy(kPaletteHeadingX, kPaletteHeadingY, "Colors and Codes");
  char code[2] = {' ', '\0'};  // chr
  for (int position = 0; position < 16; ++position) {
    const int left = cell_left(position), top = cell_top(position);
    code[0] = kPaletteCodes[position];
    setcolor(BLACK);
    outtextxy(left - 10, top + 1, code);
    int16_t cell[10];  // rectclr
    set_box(cell, left, top, left + kCellWidth, top + kCellHeight);
    fill_shape(colour_of_code(code[0]), 5, cell);
    setcolor(BLACK);
    drawpoly(5, cell);
  }
}

// The whole screen, on the active page.
void build_screen(Screen& screen) {
  fill_screen();
  setcolor(BLACK);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(kTitleX, kTitleY, "Paintbrush Menu");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  draw_menu_frame(kLayout, "Area and Color", "Enter Code to change a color of selected area");
  fill_shape(RED, 3, screen.selector.pointer);

  for (int row = 0; row < kRowCount; ++row) {
    const int y = row_text_y(kLayout, row);
    if (row == kFirstRow) {
      fill_shape(WHITE, 5, screen.selector.bar);
      draw_preview(row, y, screen.rec);
    }
    draw_row(row, y, row == kFirstRow, screen.rec);
  }
  draw_palette();
}

// Moves the selection to the next area row in `direction` (+1 down, -1 up),
// over the headings; nothing at either end. The row left loses its preview,
// the row reached gets its own.
void move_selection(Screen& screen, int direction) {
  const int from = screen.row;
  const int to = next_selectable_row(kRows, kRowCount, from, direction);
  if (to == from) return;
  screen.row = to;
  const adjust_rec& rec = screen.rec;
  move_selector(screen.selector, from, to, (to - from) * kRowPitch,
                [&rec](int row, int y, bool selected) { draw_row(row, y, selected, rec); });
  erase_preview(from, screen.text_y(), rec);
  draw_preview(to, screen.text_y(), rec);
}

// Gives the selected row a colour: its swatch, the record and the preview.
void set_colour(Screen& screen, int colour) {
  const int y = screen.text_y();
  int16_t choice[10];  // clr1
  set_box(choice, kLayout.choice_x, y, kLayout.choice_x + kSwatchWidth, y + kSwatchHeight);
  fill_shape(colour, 5, choice);
  setcolor(BLACK);
  drawpoly(5, choice);
  screen.rec.clr[screen.row] = static_cast<int16_t>(colour);
  draw_preview(screen.row, screen.text_y(), screen.rec);
}

}  // namespace

std::string huepad_click_keys(int selected_row, const PointerEvent& event) {
  if (event.kind == PointerEvent::Kind::kWheel) return wheel_keys(event.wheel);
  if (event.button != PointerEvent::kLeft) return {};
  const ClickArea* area = click_area_at(kClickAreas, event.x, event.y);
  if (area == nullptr) return {};
  switch (area->part) {
    case ClickPart::kRow:
      return keys_to_row(kRows, kRowCount, selected_row, menu_row_at(kLayout, kRowCount, event.y));
    case ClickPart::kPalette: {
      const int position = palette_position_at(event.x, event.y);
      return position < 0 ? std::string() : std::string(1, kPaletteCodes[position]);
    }
    case ClickPart::kFunctionKey: return function_key(menuc_key_at(event.x, event.y));
    case ClickPart::kChoice: break;
  }
  return {};
}

int huepad_main(int argc, char** argv) {
  start_graphics();

  const CommandLine cmd = read_huepad_args(argc, argv);

  fill_screen();

  Screen screen;
  RecordFile param;
  if (!load_or_report("huepad", &screen.rec, &param))
    return stop_without_param_file(kPaintbrushWindowTitle, load_failure_message(param));
  const LeavingProgram leaving = {"huepad", kPaintbrushWindowTitle, kColourFields};

  screen.selector =
      make_selector(kLayout, row_text_y(kLayout, kFirstRow), kComposePage, kShownPage);
  setactivepage(kShownPage);
  build_screen(screen);
  setvisualpage(kShownPage);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  menuc('1', 0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  PointerKeysScope mouse(
      [&screen](const PointerEvent& event) { return huepad_click_keys(screen.row, event); });

  for (;;) {
    const int key = read_key(screen.keys);
    if (key == KEY_QUIT) {
      // A close the user asked for waits for the answer about unsaved
      // changes; a used-up key script or a signal ends at once.
      if (!close_was_asked() || may_leave(leaving, &param, screen.rec, &screen.keys.notice_shown))
        break;
      keep_window_open();
      continue;
    }

    if (key >= SCAN_F1 && key <= SCAN_F5) {
      menuc('0', key - SCAN_F1);
      if (key == SCAN_F1) continue;  // a typed ';': the press effect only
      if (key == SCAN_F2) {
        const bool notice = save_or_notify("huepad", &param, screen.rec, kColourFields);
        if (notice && quit_requested())
          break;  // the window was closed while the save waited: it gave up, and so do we
        if (notice) screen.keys.notice_shown = true;
        continue;
      }
      const Handover next = huepad_handover(cmd, key);
      if (leads_to_desktop(next)) {
        // On the desktop the main menu and the previous screen are the
        // desktop itself: the program ends.
        if (may_leave(leaving, &param, screen.rec, &screen.keys.notice_shown)) break;
        continue;
      }
      if (!check_handover("huepad", next)) {
        // The next program is missing: the notice says so and the user
        // can still save.
        screen.keys.notice_shown = true;
        continue;
      }
      release_selector(screen.selector);
      closegraph();
      // Returns only when the next program could not be started after
      // all; the reason is already on standard error.
      start_handover("huepad", next);
      return 1;
    }

    if (const int colour = colour_of_code(key); colour >= 0) {
      set_colour(screen, colour);
      continue;
    }

    if (key == SCAN_DOWN) move_selection(screen, +1);
    if (key == SCAN_UP) move_selection(screen, -1);
  }

  // The window was closed, the key script is used up, or a key led to the
  // desktop: no hand-over.
  closegraph();
  return 0;
}
