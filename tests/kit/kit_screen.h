// Drawing tests of the kit: a fresh headless session per test and the check
// of what an erase leaves, beside the shared page and text checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/session.h"
#include "tests/support/pages.h"
#include "tests/support/pixels.h"
#include "tests/support/text.h"

namespace kittest {

using testpix::at;
using testpix::PageImage;

// After an erase: every pixel the draw changed (from `blank` to `drawn`)
// and every pixel of the erased area `inside` is cyan; all others are as
// they were before the draw.
inline ::testing::AssertionResult erased(const PageImage& after, const PageImage& blank,
                                         const PageImage& drawn,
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
