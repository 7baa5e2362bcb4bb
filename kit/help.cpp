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

#include "kit/clicks.h"
#include "kit/shapes.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"

namespace {

constexpr int kLineCount = 26;
constexpr int kLineBytes = 48;
constexpr int kLinesPerPage = 5;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;

// rect, rect1, rect2, rectm
const int16_t kWindow[10] = {132, 237, 514, 237, 514, 326, 132, 326, 132, 237};
const int16_t kHeadingStrip[10] = {132, 237, 514, 237, 514, 247, 132, 247, 132, 237};
const int16_t kPromptStrip[10] = {132, 316, 514, 316, 514, 326, 132, 326, 132, 316};
const int16_t kTextArea[8] = {133, 247, 513, 247, 513, 316, 133, 316};

const char kHeading[] = "  Help: The Selector Bar and Functions Keys  ";
const char kPrompt[] = " Press 'Esc' to exit or Space Bar to continue";

// txt2 and txt3, the two programs' texts: the first three pages (the
// selector bar and where the function keys are) are the same for both,
// the last two (what each function key does) each program's own.
constexpr int kSharedLineCount = 3 * kLinesPerPage;
constexpr int kOwnLineCount = kLineCount - kSharedLineCount;

const char kSharedHelp[kSharedLineCount][kLineBytes] = {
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
};

const char kOptionsKeysHelp[kOwnLineCount][kLineBytes] = {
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

const char kColoursKeysHelp[kOwnLineCount][kLineBytes] = {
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
void restore_under(const void* saved) {
  if (saved != nullptr) {
    putimage(132, 237, saved, COPY_PUT);
  } else {
    fill_shape(kScreenColour, 5, kWindow);
  }
}

int run_help(const char (*own_text)[kLineBytes], bool save_under) {
  // While the window is up a click turns the page and a right click closes it.
  PointerKeysScope mouse(help_click_keys);
  void* saved = nullptr;  // buf: the screen under the window
  if (save_under) {
    saved = std::malloc(imagesize(132, 237, 514, 326));
    getimage(132, 237, 514, 326, saved);
  }
  fill_shape(LIGHTCYAN, 4, kWindow);
  fill_shape(LIGHTRED, 4, kHeadingStrip);
  fill_shape(YELLOW, 4, kPromptStrip);
  setcolor(BLACK);
  drawpoly(5, kWindow);
  drawpoly(5, kHeadingStrip);
  drawpoly(5, kPromptStrip);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(136, 239, kHeading);
  outtextxy(136, 318, kPrompt);

  // Lines are drawn five to a page. After each page keys are read until
  // Space turns to the next one or Esc closes the window; after the last
  // page only Esc is taken.
  int next_line = 0;       // addr_dir
  bool more_pages = true;  // flag_more
  bool closed = false;     // flag_break
  int line_offset = 0;     // m: y of the next line below the first
  for (int line = 0; line < kLineCount; ++line) {
    if (line > 0 && line % kLinesPerPage == 0) {
      more_pages = line <= 20;
      line_offset = 0;
      for (;;) {
        const int key = getch();
        if (key == kKeySpace && more_pages) {
          fill_shape(LIGHTCYAN, 4, kTextArea);
          setcolor(BLACK);
          break;
        }
        if (key == kKeyEsc || key == KEY_QUIT) {
          closed = true;
          restore_under(saved);
          break;
        }
      }
      if (closed) break;
    }
    if (more_pages) {
      outtextxy(135, 253 + line_offset,
                next_line < kSharedLineCount ? kSharedHelp[next_line]
                                             : own_text[next_line - kSharedLineCount]);
      ++next_line;
    }
    line_offset += 12;
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  std::free(saved);
  return 0;
}

}  // namespace

int help2() {
  return run_help(kOptionsKeysHelp, false);
}

int help3() {
  return run_help(kColoursKeysHelp, true);
}
