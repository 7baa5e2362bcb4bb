// Help window.
//
// One routine serves both programs: it draws the window on the active page,
// then shows the program's text five lines a page, reading keys until Esc.
// Space turns to the next page while one follows; every other key is
// ignored. On Esc the options program paints the window's area cyan, the
// colour program puts back the screen it saved before drawing.
#include "kit/help.h"

#include <cstdint>
#include <cstdlib>

#include "kit/shapes.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

constexpr int kLineCount = 26;
constexpr int kLineBytes = 48;
constexpr int kLinesPerPage = 5;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;

const int16_t rect[10] = {132, 237, 514, 237, 514, 326, 132, 326, 132, 237};
const int16_t rect1[10] = {132, 237, 514, 237, 514, 247, 132, 247, 132, 237};
const int16_t rect2[10] = {132, 316, 514, 316, 514, 326, 132, 326, 132, 316};
const int16_t rectm[8] = {133, 247, 513, 247, 513, 316, 133, 316};

const char kHeading[] = "  Help: The Selector Bar and Functions Keys  ";
const char kPrompt[] = " Press 'Esc' to exit or Space Bar to continue";

const char txt2[kLineCount][kLineBytes] = {
    // page 1
    "Keymarch uses a menu system                    ",
    "with a highlighted selector bar that can be    ",
    "controlled with the ARROW keys. These are the  ",
    "keys to the right of the main keyboard and are ",
    "also known as cursor keys.                     ",
    // page 2
    "As you tap the arrow keys, the menu selector   ",
    "bar will move up and down the menu and display ",
    "(reverse video) current selection. When you hit",
    "the required character, the selection is made. ",
    "                                               ",
    // page 3
    "The function keys on your keyboard are located ",
    "either to the left on the main typing area or  ",
    "across the top on the keyboard depending on the",
    "keyboard style are using. Look on the bottom of",
    "screen. Use the following highlighted F-keys:  ",
    // page 4
    "      F1 - display the 'Help' window.          ",
    "      F2 - save the settings on the System     ",
    "           File.                               ",
    "      F3 - cancel the most recent settings.    ",
    "                                               ",
    // page 5
    "      F4 - go to the Painbrush Menu.           ",
    "                                               ",
    "      F5 - go to the Main Menu.                ",
    "                                               ",
    "      F6 - go to the previous screen.          ",
    // never shown
    "",
};

const char txt3[kLineCount][kLineBytes] = {
    // page 1
    "Keymarch uses a menu system                    ",
    "with a highlighted selector bar that can be    ",
    "controlled with the ARROW keys. These are the  ",
    "keys to the right of the main keyboard and are ",
    "also known as cursor keys.                     ",
    // page 2
    "As you tap the arrow keys, the menu selector   ",
    "bar will move up and down the menu and display ",
    "(reverse video) current selection. When you hit",
    "the required character, the selection is made. ",
    "                                               ",
    // page 3
    "The function keys on your keyboard are located ",
    "either to the left on the main typing area or  ",
    "across the top on the keyboard depending on the",
    "keyboard style are using. Look on the bottom of",
    "screen. Use the following highlighted F-keys:  ",
    // page 4
    "      F1 - display the 'Help' window.          ",
    "      F2 - save the colors on the System     ",
    "           File.                               ",
    "      F3 - cancel the most recent settings.    ",
    "                                               ",
    // page 5
    "                                               ",
    "      F4 - go to the Main Menu.                ",
    "                                               ",
    "      F5 - go to the previous screen.          ",
    "                                               ",
    // never shown
    "",
};

// Puts the screen under the window back: the saved image when there is
// one, else plain cyan (the options program never saves one).
void restore_under(const void* buf) {
  if (buf != nullptr) {
    putimage(132, 237, buf, COPY_PUT);
  } else {
    fill_shape(3, 5, rect);
  }
}

int run_help(const char (*txt)[kLineBytes], bool save_under) {
  void* buf = nullptr;
  if (save_under) {
    buf = std::malloc(imagesize(132, 237, 514, 326));
    getimage(132, 237, 514, 326, buf);
  }
  fill_shape(11, 4, rect);
  fill_shape(12, 4, rect1);
  fill_shape(14, 4, rect2);
  setcolor(0);
  drawpoly(5, rect);
  drawpoly(5, rect1);
  drawpoly(5, rect2);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(136, 239, kHeading);
  outtextxy(136, 318, kPrompt);

  int addr_dir = 0;
  char flag_more = 'Y';
  char flag_break = ' ';
  int m = 0;
  for (int l = 0; l < kLineCount; ++l) {
    if (l > 0 && l % kLinesPerPage == 0) {
      flag_more = l > 20 ? 'N' : 'Y';
      m = 0;
      for (;;) {
        const int press_key = getch();
        if (press_key == kKeySpace && flag_more == 'Y') {
          fill_shape(11, 4, rectm);
          setcolor(0);
          break;
        }
        if (press_key == kKeyEsc || press_key == KEY_QUIT) {
          flag_break = 'Y';
          restore_under(buf);
          break;
        }
      }
      if (flag_break == 'Y') break;
    }
    if (flag_more == 'Y') {
      outtextxy(135, 253 + m, txt[addr_dir]);
      ++addr_dir;
    }
    m += 12;
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  std::free(buf);
  return 0;
}

}  // namespace

int help2() {
  return run_help(txt2, false);
}

int help3() {
  return run_help(txt3, true);
}
