// The options program ("Settings Menu"): its screen and its key loop.
//
// Start-up loads adjust.par into the record, builds the menu box on the
// hidden page 1 and copies it to page 0, which stays shown for the whole
// run. Each key is read as one code (a typed character or the scan code
// after a zero byte, not told apart): F1 opens help, F2 saves, F3..F6 hand
// over to the next program, Y/N set the selected option on page 0, and the
// arrows move the selector bar, whose two changed rows are composed on page
// 1 and copied over as strips. After every key the preview rules erase the
// preview of the row left and draw the one of the current row.

#include "adjust/adjust.h"

#include <cstdint>
#include <vector>

#include "adjust/adjblink.h"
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
#include "record/fields.h"
#include "record/record.h"

namespace {

// The menu's rows; row r shows and edits flag_adj[r].
constexpr int kRowCount = 12;
constexpr MenuRow kRows[kRowCount] = {
    // text, header, bullet
    {"Keyboard:                 ", true, false},   // 0
    {"   Display keystroke      ", false, true},   // 1
    {"   Blinking for keys      ", false, true},   // 2
    {"   Keyboard is colored    ", false, true},   // 3
    {"Hands:                    ", true, false},   // 4
    {"   Display character      ", false, true},   // 5
    {"   Use color for fingers  ", false, true},   // 6
    {"Display clock             ", false, false},  // 7
    {"Sound/Tone:               ", true, false},   // 8
    {"   After each pressing    ", false, true},   // 9
    {"   If something wrong     ", false, true},   // 10
    {"   If time is over        ", false, true},   // 11
};

// The rows the preview rules speak of.
constexpr int kKeystrokeRow = 1;
constexpr int kBlinkingRow = 2;
constexpr int kColouredKeysRow = 3;
constexpr int kCharacterRow = 5;
constexpr int kFingersRow = 6;
constexpr int kClockRow = 7;

// Where the screen's parts stand: the box (rect1), row 0's text y, and the
// columns inside the box. A row's choice value sits in a box from choice_x
// to kChoiceBoxRight, which Y and N paint white before the new value.
constexpr MenuLayout kLayout = {120, 70, 520, 218, 85, 338, 362, 464};
constexpr int kChoiceBoxRight = 386;
constexpr int kTitleX = 208, kTitleY = 45;

constexpr int kFirstRow = 1;
constexpr int kComposePage = 1;  // hidden: the box and the moved rows are drawn here
constexpr int kShownPage = 0;

constexpr char kBullet[] = "\x07";

const char* yes_no(char flag) {
  return flag == 'Y' ? "Yes" : "No";
}

const adjust_rec& defaults() {
  static const adjust_rec record = default_record();
  return record;
}

// Bullet, default value, choice value and text of a row at text y `y`, on
// the active page; a header gets its text only.
void draw_row(int row, int y, char flag, bool selected) {
  const MenuRow& item = kRows[row];
  setcolor(selected ? BLACK : YELLOW);
  if (!item.header) {
    if (item.bullet) outtextxy(row_bullet_x(kLayout), y, kBullet);
    outtextxy(kLayout.default_x, y, yes_no(defaults().flag_adj[row]));
    outtextxy(kLayout.choice_x, y, yes_no(flag));
  }
  outtextxy(row_text_x(kLayout), y, item.text);
}

// Where the mouse acts on this screen: a row's "Your choice" value (the bar
// moves there and the value turns to the other one), the rest of a row (the
// bar moves there), and the function-key bar. The first area that holds a
// click answers it.
constexpr ClickArea kClickAreas[] = {
    {ClickPart::kChoice, kLayout.choice_x, rows_top(kLayout, 0), kChoiceBoxRight,
     rows_bottom(kLayout, kRowCount - 1)},
    {ClickPart::kRow, kLayout.left + 1, rows_top(kLayout, 0), kLayout.right - 1,
     rows_bottom(kLayout, kRowCount - 1)},
    {ClickPart::kFunctionKey, 0, kFunctionBarTop, kScreenWidth - 1, kFunctionBarBottom},
};

// Everything the key loop works on, kept for the whole run.
struct Screen {
  adjust_rec rec;
  Selector selector;
  int row = kFirstRow;  // i: the selected row
  int left_row = -1;    // l: the row left at the last move; none before the first
  KeyReader keys = {menua, help2, true};

  int text_y() const { return selected_text_y(selector); }  // j
};

// The box and its rows on the hidden page, copied to the shown page with
// the title, the function-key bar and the pointer.
void build_screen(Screen& screen) {
  setactivepage(kComposePage);
  draw_menu_frame(kLayout, "Options", "Enter [ / ] to change selected item");
  // A red Y and N into the blanks of "[ / ]": the hint reads [Y/N].
  setcolor(RED);
  outtextxy(row_text_x(kLayout), kLayout.bottom - 8, "       Y N");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  for (int row = 0; row < kRowCount; ++row) {
    if (row == kFirstRow) fill_shape(WHITE, 5, screen.selector.bar);
    draw_row(row, row_text_y(kLayout, row), screen.rec.flag_adj[row], row == kFirstRow);
  }

  // The whole framed box as one image.
  const int left = kLayout.left - 7, top = kLayout.top - 4;
  const int right = kLayout.right + 7, bottom = kLayout.bottom + 4;
  std::vector<uint8_t> box_image(imagesize(left, top, right, bottom));
  getimage(left, top, right, bottom, box_image.data());

  setactivepage(kShownPage);
  setcolor(BLACK);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(kTitleX, kTitleY, "Settings Menu");
  menua('1', 0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  putimage(left, top, box_image.data(), COPY_PUT);
  fill_shape(RED, 3, screen.selector.pointer);
}

// Moves the selection to the next option row in `direction` (+1 down, -1
// up), over the headers; nothing at either end.
void move_selection(Screen& screen, int direction) {
  const int from = screen.row;
  const int to = next_selectable_row(kRows, kRowCount, from, direction);
  if (to == from) return;
  screen.left_row = from;
  screen.row = to;
  move_selector(screen.selector, from, to, (to - from) * kRowPitch,
                [&screen](int row, int y, bool selected) {
                  draw_row(row, y, screen.rec.flag_adj[row], selected);
                });
}

// Y or N on the selected row: the new choice on the shown page and in the
// record; the file is written only by F2.
void set_option(Screen& screen, bool yes) {
  const int16_t top = screen.selector.bar[1], bottom = screen.selector.bar[5];
  const int16_t left = kLayout.choice_x, right = kChoiceBoxRight;
  const int16_t choice_box[8] = {left, top, right, top, right, bottom, left, bottom};  // rectz
  fill_shape(WHITE, 4, choice_box);
  setcolor(BLACK);
  outtextxy(kLayout.choice_x, screen.text_y(), yes ? "Yes" : "No ");
  screen.rec.flag_adj[screen.row] = yes ? 'Y' : 'N';
}

// The previews take their colours from the record at the moment of the
// call, the Yes/No flags by pointer.
void key_preview(Screen& screen, char flag_display, int option_row) {
  using namespace colour_row;
  adjust_rec& rec = screen.rec;
  adjblink(flag_display, static_cast<char>('0' + option_row), &rec.flag_adj[option_row],
           screen.text_y(), rec.clr[kLeftLittle], rec.clr[kKeySides], rec.clr[kKeySymbol],
           rec.clr[kBackground]);
}

void hands_preview(Screen& screen, char flag_display, int text_y, const char* ptr_yes_no) {
  using namespace colour_row;
  adjust_rec& rec = screen.rec;
  adjhanda(flag_display, text_y, rec.clr[kHands], rec.clr[kBackground], rec.clr[kLeftMiddle],
           rec.clr[kLeftIndex], rec.clr[kKeySymbol], &rec.flag_adj[kCharacterRow],
           &rec.flag_adj[kFingersRow], ptr_yes_no);
}

void clock_preview(Screen& screen, char flag_display) {
  using namespace colour_row;
  adjust_rec& rec = screen.rec;
  adjclock(flag_display, screen.text_y(), rec.clr[kSand], rec.clr[kGlass], rec.clr[kBaseAndTop],
           rec.clr[kBackground], &rec.flag_adj[kClockRow]);
}

// After every key: erase what the row left showed, then draw the current
// row's preview, in this order. The row left keeps its value until the next
// move, so a key that does not move the bar repeats the erase and redraws
// the preview with the current values.
void run_preview_rules(Screen& screen) {
  const int row = screen.row, left = screen.left_row;
  const char* character_flag = &screen.rec.flag_adj[kCharacterRow];
  if (left == kKeystrokeRow) key_preview(screen, '2', kKeystrokeRow);
  if (left == kBlinkingRow || left == kColouredKeysRow || row == kBlinkingRow)
    key_preview(screen, '2', kBlinkingRow);
  if (left == kCharacterRow || left == kFingersRow || row == kClockRow)
    hands_preview(screen, '2', screen.text_y(), character_flag);
  if (left == kClockRow || row == kFingersRow) clock_preview(screen, '2');
  if (row == kKeystrokeRow) key_preview(screen, '1', kKeystrokeRow);
  if (row == kBlinkingRow) key_preview(screen, '1', kBlinkingRow);
  if (row == kCharacterRow) hands_preview(screen, '1', screen.text_y(), character_flag);
  // The fingers row shows the same hands as the row above, at the same place.
  if (row == kFingersRow)
    hands_preview(screen, '1', screen.text_y() - kRowPitch, &screen.rec.flag_adj[kFingersRow]);
  if (row == kClockRow) clock_preview(screen, '1');
}

}  // namespace

std::string adjust_click_keys(const adjust_rec& rec, int selected_row, const PointerEvent& event) {
  if (event.kind == PointerEvent::Kind::kWheel) return wheel_keys(event.wheel);
  if (event.button != PointerEvent::kLeft) return {};
  const ClickArea* area = click_area_at(kClickAreas, event.x, event.y);
  if (area == nullptr) return {};
  switch (area->part) {
    case ClickPart::kChoice:
    case ClickPart::kRow: {
      const int row = menu_row_at(kLayout, kRowCount, event.y);
      if (row < 0 || kRows[row].header) return {};
      std::string keys = keys_to_row(kRows, kRowCount, selected_row, row);
      if (area->part == ClickPart::kChoice) keys += rec.flag_adj[row] == 'Y' ? 'N' : 'Y';
      return keys;
    }
    case ClickPart::kFunctionKey: return function_key(menua_key_at(event.x, event.y));
    case ClickPart::kPalette: break;
  }
  return {};
}

int adjust_main(int argc, char** argv) {
  start_graphics();

  const CommandLine cmd = read_adjust_args(argc, argv);

  fill_screen();

  Screen screen;
  RecordFile param;
  if (!load_or_report("adjust", &screen.rec, &param))
    return stop_without_param_file(kSettingsWindowTitle, load_failure_message(param));
  const LeavingProgram leaving = {"adjust", kSettingsWindowTitle, kFlagFields};

  screen.selector =
      make_selector(kLayout, row_text_y(kLayout, kFirstRow), kComposePage, kShownPage);
  build_screen(screen);
  PointerKeysScope mouse([&screen](const PointerEvent& event) {
    return adjust_click_keys(screen.rec, screen.row, event);
  });
  key_preview(screen, '1', kKeystrokeRow);

  for (;;) {
    const int key = read_key(screen.keys);
    if (key == KEY_QUIT) {
      // A close the user asked for waits for the answer about unsaved
      // changes; a used-up key script or a signal ends at once.
      if (!close_was_asked() || may_leave(leaving, &param, screen.rec, &screen.keys.notice_shown))
        break;
      keep_window_open();
      run_preview_rules(screen);
      continue;
    }

    if (key >= SCAN_F2 && key <= SCAN_F6) {
      menua('0', key - SCAN_F1);
      if (key == SCAN_F2) {
        const bool notice = save_or_notify("adjust", &param, screen.rec, kFlagFields);
        if (notice && quit_requested())
          break;  // the window was closed while the save waited: it gave up, and so do we
        if (notice) screen.keys.notice_shown = true;
      } else if (const Handover next = adjust_handover(cmd, key); leads_to_desktop(next)) {
        // On the desktop the main menu and the previous screen are the
        // desktop itself: the program ends.
        if (may_leave(leaving, &param, screen.rec, &screen.keys.notice_shown)) break;
      } else if (!check_handover("adjust", next)) {
        // The next program is missing: the notice says so and the user
        // can still save.
        screen.keys.notice_shown = true;
      } else {
        closegraph();
        release_selector(screen.selector);
        // Returns only when the next program could not be started after
        // all; the reason is already on standard error.
        start_handover("adjust", next);
        return 1;
      }
    }

    if (key == 'Y' || key == 'y') set_option(screen, true);
    if (key == 'N' || key == 'n') set_option(screen, false);
    if (key == SCAN_DOWN) move_selection(screen, +1);
    if (key == SCAN_UP) move_selection(screen, -1);

    run_preview_rules(screen);
  }

  // The window was closed, the key script is used up, or a key led to the
  // desktop: no hand-over.
  closegraph();
  return 0;
}
