// The function-key bar of both programs: the cells and their bevels, the
// copy to the shown page, and the press effect.
#include <vector>

#include "kit/menubar.h"
#include "tests/kit/kit_screen.h"

using kittest::Screen;
using testpix::at;
using testpix::copy_page;
using testpix::count;
using testpix::PageImage;
using testpix::pixel_is;
using testpix::rect_is;
using testpix::same_pixels;

namespace {

// Inclusive x range of one key cell, outline included.
struct Cell {
  int left, right;
};

// The routine draws on draw_page and copies the bar to copy_page, which is also the active page
// once it returns. Grey is the strip the cells lie on.
struct Bar {
  const char* name;
  int (*routine)(char, int);
  int draw_page, copy_page;
  int grey_left, grey_right;
  std::vector<Cell> cells;
};

// The options bar has six cells from x 2 to 637 and draws on page 1; the colour bar has five cells
// from 66 to 581 and draws on page 0.
const Bar kBars[] = {
    {"options program",
     menua,
     1,
     0,
     2,
     637,
     {{2, 72}, {73, 239}, {240, 327}, {328, 447}, {448, 568}, {569, 637}}},
    {"colour program",
     menuc,
     0,
     1,
     66,
     579,
     {{66, 136}, {137, 303}, {304, 391}, {392, 512}, {513, 581}}},
};

// The four bevel lines just inside a cell's outline: rows 331 and 347 and columns left + 1 and
// right - 1; for cell {2, 72} these are x 3..71.
bool on_bevel(const Cell& c, int x, int y) {
  const bool across = x >= c.left + 1 && x <= c.right - 1;
  const bool down = y >= 331 && y <= 347;
  return (across && (y == 331 || y == 347)) || (down && (x == c.left + 1 || x == c.right - 1));
}

}  // namespace

using MenuBar = Screen;

TEST_F(MenuBar, DrawsEveryCellAndCopiesTheBarToTheShownPage) {
  for (const Bar& bar : kBars) {
    SCOPED_TRACE(bar.name);
    testpix::fill_box(0, 0, 639, 349, 0);
    // Both pages are cleared, so the draw page and the shown page are each checked on their own.
    setactivepage(bar.draw_page);
    testpix::fill_box(0, 0, 639, 349, 0);
    bar.routine('1', 0);
    EXPECT_EQ(getactivepage(), bar.copy_page);

    const int p = bar.copy_page;
    EXPECT_TRUE(same_pixels(copy_page(p), copy_page(bar.draw_page))) << "both pages alike";
    EXPECT_TRUE(rect_is(p, 0, 0, 639, 329, 0)) << "nothing above the bar";
    EXPECT_TRUE(rect_is(p, 0, 349, 639, 349, 0)) << "nothing below it";
    EXPECT_TRUE(rect_is(p, 0, 330, bar.grey_left - 1, 348, 3)) << "cyan left of the keys";
    for (const Cell& c : bar.cells) {
      SCOPED_TRACE("cell " + std::to_string(c.left) + ".." + std::to_string(c.right));
      EXPECT_TRUE(rect_is(p, c.left, 330, c.right, 330, 0)) << "outline";
      EXPECT_TRUE(rect_is(p, c.left, 348, c.right, 348, 0));
      EXPECT_TRUE(rect_is(p, c.left, 330, c.left, 348, 0));
      EXPECT_TRUE(rect_is(p, c.right, 330, c.right, 348, 0));
      // The top bevel stops at right - 2, because the dark right bevel at right - 1 takes the top
      // corner.
      EXPECT_TRUE(rect_is(p, c.left + 1, 331, c.right - 2, 331, 15)) << "top bevel";
      EXPECT_TRUE(rect_is(p, c.left + 1, 332, c.left + 1, 346, 15)) << "left bevel";
      EXPECT_TRUE(rect_is(p, c.left + 1, 347, c.right - 1, 347, 8)) << "bottom bevel";
      EXPECT_TRUE(rect_is(p, c.right - 1, 332, c.right - 1, 346, 8)) << "right bevel";
      EXPECT_TRUE(rect_is(p, c.left + 3, 332, c.left + 3, 344, 12)) << "key name patch";
      EXPECT_TRUE(pixel_is(p, c.left + 22, 344, 12));
      EXPECT_TRUE(pixel_is(p, c.left + 2, 338, 7)) << "grey between bevel and patch";
      // More than 20 black pixels is enough to show that a label was written.
      EXPECT_GT(count(p, c.left + 4, 332, c.right - 2, 346, 0), 20) << "black label";
    }
    const int last = bar.cells.back().right;
    EXPECT_TRUE(rect_is(p, last + 1, 330, 639, 348, 3)) << "cyan right of the keys";
  }
  // The colour program's last cell reaches two pixels past the grey strip.
  EXPECT_TRUE(pixel_is(1, 579, 339, 7));
  EXPECT_TRUE(pixel_is(1, 580, 339, 8));
  EXPECT_TRUE(pixel_is(1, 581, 339, 0));
}

// Any option but '0' draws, whatever pf_key holds.
TEST_F(MenuBar, EveryOtherOptionDraws) {
  menua('1', 0);
  const PageImage reference = copy_page(0);
  // '\0' is not '0', so it draws like any other option.
  for (char option : {'x', '2', '\0'}) {
    testpix::fill_box(0, 0, 639, 349, 0);
    menua(option, 5);
    EXPECT_TRUE(same_pixels(copy_page(0), reference)) << "option " << int(option);
  }
}

// The pressed look lasts the 350 ms pause and touches only the four bevel
// lines of the one cell; afterwards the bar is as it was.
TEST_F(MenuBar, PressReversesOneCellsBevelsFor350Ms) {
  for (const Bar& bar : kBars) {
    // The first, third and last cell of each bar.
    for (int key : {0, 2, static_cast<int>(bar.cells.size()) - 1}) {
      SCOPED_TRACE(std::string(bar.name) + ", key " + std::to_string(key));
      bar.routine('1', 0);
      const PageImage raised = copy_page(bar.copy_page);
      const Cell c = bar.cells[key];

      std::vector<unsigned> pauses;
      PageImage pressed;
      // The page is copied at the moment of the pause, so the pressed look can be seen before it
      // is undone.
      set_pause_observer([&](unsigned ms) {
        pauses.push_back(ms);
        pressed = copy_page(bar.copy_page);
      });
      bar.routine('0', key);
      // The observer is reset so it does not outlive the captured variables.
      set_pause_observer({});

      EXPECT_EQ(pauses, std::vector<unsigned>{350});
      ASSERT_FALSE(pressed.empty());
      EXPECT_EQ(at(pressed, c.left + 5, 331), 8) << "top bevel dark";
      EXPECT_EQ(at(pressed, c.left + 1, 340), 8) << "left bevel dark";
      EXPECT_EQ(at(pressed, c.left + 5, 347), 15) << "bottom bevel white";
      EXPECT_EQ(at(pressed, c.right - 1, 340), 15) << "right bevel white";
      // Outside the four bevel lines the pressed page must match the raised one.
      EXPECT_TRUE(same_pixels(pressed, raised, [&](int x, int y) { return on_bevel(c, x, y); }));
      EXPECT_TRUE(same_pixels(copy_page(bar.copy_page), raised)) << "raised again";
    }
  }
}
