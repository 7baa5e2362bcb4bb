// Drawing tests of the kit: a fresh headless session per test, copies of
// pages, PNG snapshots read back as colour numbers, and text checks against
// the platform's own glyphs drawn on a scratch page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/session.h"
#include "tests/support/pages.h"
#include "tests/support/pixels.h"

namespace kittest {

using testpix::at;
using testpix::page_image;

// After an erase: every pixel the draw changed (from `blank` to `drawn`)
// and every pixel of the erased area `inside` is cyan; all others are as
// they were before the draw.
inline ::testing::AssertionResult erased(const page_image& after, const page_image& blank,
                                         const page_image& drawn,
                                         const std::function<bool(int, int)>& inside) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool touched = inside(x, y) || at(drawn, x, y) != at(blank, x, y);
      const int want = touched ? 3 : at(blank, x, y);
      if (at(after, x, y) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << at(after, x, y) << ", expected " << want;
    }
  return ::testing::AssertionSuccess();
}

// The 8 x 8 font text at (x, y) in img is exactly `text` in `colour`: over
// the text's whole box, a pixel has that colour where the glyphs are set
// and another colour elsewhere. The glyphs come from the scratch page.
inline ::testing::AssertionResult text_is(const page_image& img, int x, int y, const char* text,
                                          int colour, int scratch_page = 1) {
  const int width = 8 * static_cast<int>(std::string(text).size());
  const int active = getactivepage();
  setactivepage(scratch_page);
  testpix::fill_box(x, y, x + width - 1, y + 7, 0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(15);
  outtextxy(x, y, text);
  const page_image ref = testpix::copy_page(scratch_page);
  setactivepage(active);
  for (int yy = y; yy < y + 8; ++yy)
    for (int xx = x; xx < x + width; ++xx) {
      const bool want = at(ref, xx, yy) == 15;
      const bool got = at(img, xx, yy) == colour;
      if (want != got)
        return ::testing::AssertionFailure()
               << "text \"" << text << "\" at (" << x << ", " << y << "): pixel (" << xx << ", "
               << yy << ") is " << at(img, xx, yy) << (want ? ", expected " : ", expected not ")
               << colour;
    }
  return ::testing::AssertionSuccess();
}

// A headless session with a virtual clock and graphics started; page 0
// active and shown.
class Screen : public ::testing::Test {
 protected:
  void open(const char* script = "") {
    std::string error;
    ASSERT_TRUE(platform_open_test(script, &error)) << error;
    int driver = VGA, mode = VGAMED;
    initgraph(&driver, &mode, "");
  }
  void SetUp() override { open(); }
  void TearDown() override {
    set_pause_observer({});
    closegraph();
    platform_close();
  }
};

}  // namespace kittest
