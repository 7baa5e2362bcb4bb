// The options program's screen ("Settings Menu") and its key loop.
//
// Start-up loads adjust.par into `rec`, builds the menu frame on the hidden
// page 1 and copies it to page 0, which stays shown for the whole run. Each
// key is then read as one code (a typed character or the scan code after a
// zero byte, not told apart): F1 opens help, F2 saves, F3..F6 hand over to
// the next program, Y/N set the selected option on page 0, and the arrows
// move the selector bar, whose two changed rows are composed on page 1 and
// copied over as strips. After every key the preview rules erase the
// preview of the row left and draw the one of the current row.

#include "adjust/adjust.h"

#include <cstdint>
#include <vector>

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

constexpr int kRows = 12;

// Row texts, 26 visible characters each; row r edits flag_adj[r].
const char menu[kRows][30] = {
    "Keyboard:                 ", "   Display keystroke      ", "   Blinking for keys      ",
    "   Keyboard is colored    ", "Hands:                    ", "   Display character      ",
    "   Use color for fingers  ", "Display clock             ", "Sound/Tone:               ",
    "   After each pressing    ", "   If something wrong     ", "   If time is over        ",
};

constexpr int kScreenColour = 3;
constexpr int kBoxColour = 4;
constexpr int kStripColour = 14;
constexpr int kBarColour = 15;

// Fixed x positions inside the menu box (left edge 120).
constexpr int kTextX = 128;
constexpr int kBulletX = 142;
constexpr int kChoiceX = 362;
constexpr int kDefaultX = 464;

constexpr int kFirstRowY = 85;
constexpr int kStripLeft = 121;
constexpr int kStripRight = 519;

constexpr char kBullet[] = "\x07";
constexpr char kArrowDown[] = "\x1f";
constexpr char kArrowUp[] = "\x1e";

int text_y(int row) {
  return kFirstRowY + 10 * row;
}
bool is_header(int row) {
  return row == 0 || row == 4 || row == 8;
}

// Bullet, default value, choice value and text of option row `row` at text
// y `y`, in `colour`; header rows get their text only.
void draw_row(int row, int y, char flag, int colour) {
  setcolor(colour);
  if (!is_header(row)) {
    if (row != 7) outtextxy(kBulletX, y, kBullet);
    outtextxy(kDefaultX, y, row == 2 ? "No" : "Yes");
    outtextxy(kChoiceX, y, flag == 'Y' ? "Yes" : "No");
  }
  outtextxy(kTextX, y, menu[row]);
}

}  // namespace

int adjust_main(int argc, char** argv) {
  int16_t rect[10], rect1[10], rectn[10];
  set_box(rect, 0, 0, 639, 349);
  set_box(rect1, 120, 70, 520, 218);
  set_box(rectn, 121, 94, 519, 102);
  int16_t rectr1[6] = {101, 94, 112, 98, 101, 102};

  int driver = VGA;
  int mode = VGAMED;
  registerbgidriver(&egavga_driver);
  registerbgifont(&triplex_font);
  initgraph(&driver, &mode, "");

  const command_line cmd = read_adjust_args(argc, argv);

  // The frame, strips and corner squares follow from the menu box.
  const menu_box_parts box = derive_menu_box(rect1);
  const int left = rect1[0];
  int16_t rectz[8] = {int16_t(left + 242), 0, int16_t(left + 266), 0,
                      int16_t(left + 266), 0, int16_t(left + 242), 0};

  fill_shape(kScreenColour, 5, rect);

  adjust_rec rec;
  if (!load_record(kParamFile, &rec)) {
    return stop_without_param_file();
  }

  // The menu frame, composed on the hidden page.
  setactivepage(1);
  fill_shape(7, 5, box.rectm);
  fill_shape(kBoxColour, 5, rect1);
  fill_shape(kStripColour, 5, box.rectu);
  fill_shape(kStripColour, 5, box.rectd);
  setcolor(0);
  line(120, 80, 520, 80);
  line(120, 208, 520, 208);
  outtextxy(128, 72, "Options");
  outtextxy(338, 72, "Your choice   Default");
  outtextxy(128, 210, "Enter [ / ] to change selected item");
  // A red Y and N into the blanks of "[ / ]": the hint reads [Y/N].
  setcolor(kBoxColour);
  outtextxy(128, 210, "       Y N");
  fill_shape(0, 5, box.rectv);
  fill_shape(0, 5, box.rectb);
  setcolor(15);
  outtextxy(512, 71, kArrowDown);
  outtextxy(512, 210, kArrowUp);
  setcolor(0);
  drawpoly(5, rect1);
  drawpoly(5, box.rectm);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  for (int r = 0; r < kRows; ++r) {
    if (r == 1) fill_shape(kBarColour, 5, rectn);
    draw_row(r, text_y(r), rec.flag_adj[r], r == 1 ? 0 : kStripColour);
  }

  std::vector<uint8_t> buf(imagesize(113, 66, 527, 222));
  std::vector<uint8_t> buf1(imagesize(113, 66, 527, 74));
  std::vector<uint8_t> buf2(imagesize(113, 66, 527, 74));
  getimage(113, 66, 527, 222, buf.data());

  setactivepage(0);
  setcolor(0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(208, 45, "Settings Menu");
  menua('1', 0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  putimage(113, 66, buf.data(), COPY_PUT);
  fill_shape(kBoxColour, 3, rectr1);

  // The previews take their colours from the record at the moment of the
  // call; the Yes/No flags by pointer.
  auto key_preview = [&rec](char flag_display, char option, int lin) {
    adjblink(flag_display, option, &rec.flag_adj[option - '0'], lin, rec.clr[1], rec.clr[11],
             rec.clr[12], rec.clr[18]);
  };
  auto hands_preview = [&rec](char flag_display, int lin, const char* ptr_yes_no) {
    adjhanda(flag_display, lin, rec.clr[17], rec.clr[18], rec.clr[3], rec.clr[4], rec.clr[12],
             &rec.flag_adj[5], &rec.flag_adj[6], ptr_yes_no);
  };
  auto clock_preview = [&rec](char flag_display, int lin) {
    adjclock(flag_display, lin, rec.clr[14], rec.clr[15], rec.clr[16], rec.clr[18],
             &rec.flag_adj[7]);
  };

  int i = 1;   // current row
  int j = 95;  // its text y
  int l = 0;   // row left at the last move; 0 before the first move
  key_preview('1', '1', j);

  bool notice_shown = false;
  // One key code: the typed byte, or the scan code after a zero byte.
  // Whatever the key, a save-failure notice goes away.
  auto read_key = [&notice_shown]() {
    int code = getch();
    if (code == 0) code = getch();
    if (notice_shown && code != KEY_QUIT) {
      clear_notice();
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
      notice_shown = false;
    }
    return code;
  };
  // Ends the run without a hand-over: the window was closed or the key
  // script is used up. The buffers go with the vectors.
  auto quit = []() {
    closegraph();
    return 0;
  };

  for (;;) {
    int code = read_key();
    if (code == KEY_QUIT) return quit();
    while (code == SCAN_F1) {
      menua('0', 0);
      help2();
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
      code = read_key();
      if (code == KEY_QUIT) return quit();
    }
    const unsigned char key = static_cast<unsigned char>(code);

    if (key >= SCAN_F2 && key <= SCAN_F6) {
      const int k = key - SCAN_F1;
      menua('0', k);
      if (k == 1) {
        if (save_or_notify("adjust", rec)) notice_shown = true;
      } else {
        closegraph();
        std::vector<uint8_t>().swap(buf);
        std::vector<uint8_t>().swap(buf1);
        std::vector<uint8_t>().swap(buf2);
        // Returns only when the next program could not be started; the
        // reason is already on standard error.
        start_handover("adjust", adjust_handover(cmd, key));
        return 1;
      }
    }

    if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
      const bool yes = key == 'Y' || key == 'y';
      rectz[1] = rectz[3] = rectn[1];
      rectz[5] = rectz[7] = rectn[5];
      fill_shape(kBarColour, 4, rectz);
      setcolor(0);
      outtextxy(kChoiceX, j, yes ? "Yes" : "No ");
      rec.flag_adj[i] = yes ? 'Y' : 'N';
    }

    // Rows 0, 4 and 8 are headers: the bar jumps over them.
    int step = 0;
    if (key == SCAN_DOWN && i < 11) {
      l = i;
      step = (i == 3 || i == 7) ? 20 : 10;
      i += step / 10;
    }
    if (key == SCAN_UP && i > 1) {
      l = i;
      step = (i == 5 || i == 9) ? -20 : -10;
      i += step / 10;
    }

    if (step != 0) {
      // Both rows are composed on page 1 and copied to page 0 as strips.
      setactivepage(1);
      fill_shape(kBoxColour, 5, rectn);
      draw_row(l, j, rec.flag_adj[l], kStripColour);
      const int y1 = rectn[1];
      getimage(kStripLeft, y1, kStripRight, y1 + 8, buf1.data());
      move_poly_y(rectn, 5, step);
      move_poly_y(rectr1, 3, step);
      j += step;
      const int y3 = -step;
      fill_shape(kBarColour, 5, rectn);
      draw_row(i, j, rec.flag_adj[i], 0);
      const int y2 = rectn[1];
      getimage(kStripLeft, y2, kStripRight, y2 + 8, buf2.data());
      setactivepage(0);
      putimage(kStripLeft, y1, buf1.data(), COPY_PUT);
      putimage(kStripLeft, y2, buf2.data(), COPY_PUT);
      // The pointer moves with the bar; its old place is painted over.
      fill_shape(kBoxColour, 3, rectr1);
      int16_t rectr2[6];
      for (int k = 0; k < 6; ++k) rectr2[k] = rectr1[k];
      move_poly_y(rectr2, 3, y3);
      fill_shape(kScreenColour, 3, rectr2);
    }

    // Erase what the row left showed, then draw the current row's preview.
    // `l` keeps its value, so a key that does not move the bar repeats the
    // erase and redraws the preview with the current values.
    if (l == 1) key_preview('2', '1', j);
    if (l == 2 || l == 3 || i == 2) key_preview('2', '2', j);
    if (l == 5 || l == 6 || i == 7) hands_preview('2', j, &rec.flag_adj[5]);
    if (l == 7 || i == 6) clock_preview('2', j);
    if (i == 1) key_preview('1', '1', j);
    if (i == 2) key_preview('1', '2', j);
    if (i == 5) hands_preview('1', j, &rec.flag_adj[5]);
    // Row 6 shows the same hands as row 5, at the same place.
    if (i == 6) hands_preview('1', j - 10, &rec.flag_adj[6]);
    if (i == 7) clock_preview('1', j);
  }
}
