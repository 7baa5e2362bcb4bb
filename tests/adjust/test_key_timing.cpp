// When keys typed in the window are answered: a function key's press effect
// holds the program for its whole 350 ms, keys typed meanwhile waiting their
// turn, while a key typed during the key preview's animation is answered at
// once, and so is a click that stands for keys. Keys arrive at chosen moments of the virtual clock;
// each presented page tells where the selector bar and the F2 cell stood at that moment.
#include <string>
#include <vector>

#include "adjust_harness.h"
#include "platform/keys/keyboard.h"
#include "tests/support/timed_keys.h"

namespace {

using adjtest::AdjustRun;
using testsupport::TimedKey;

const std::string kF2{'\0', static_cast<char>(SCAN_F2)};
const std::string kDown{'\0', static_cast<char>(SCAN_DOWN)};

struct Moment {
  long long at_ms;
  bool bar_on_row_2;  // the white selector bar on "Blinking for keys"
  bool f2_pressed;    // the F2 cell's top bevel dark
};

class KeyTiming : public AdjustRun {
 protected:
  // Runs adjust on the default record ("Display keystroke" animates on row
  // 1) with the keys; every page it presented, in order.
  std::vector<Moment> run_with(std::vector<TimedKey> keys) {
    write_record(default_record());
    std::vector<Moment> shown;
    testsupport::attach_timed_keys(
        std::move(keys), [&shown](long long now_ms, const uint8_t* pixels) {
          auto pixel = [pixels](int x, int y) { return pixels[y * kScreenWidth + x]; };
          shown.push_back({now_ms, pixel(500, 104) == 15, pixel(150, 331) == 8});
        });
    EXPECT_EQ(testsupport::call_with_args(adjust_main, {"adjust", "M", "anna"}), 0);
    return shown;
  }

  static long long first_with_bar_on_row_2(const std::vector<Moment>& shown) {
    for (const Moment& m : shown)
      if (m.bar_on_row_2) return m.at_ms;
    return -1;
  }
};

TEST_F(KeyTiming, KeyDuringThePressEffectWaitsForItsEnd) {
  std::vector<Moment> shown = run_with({{1000, kF2}, {1040, kDown}});
  EXPECT_EQ(first_with_bar_on_row_2(shown), 1350);
  bool pressed_at_once = false;
  for (const Moment& m : shown) {
    if (m.at_ms == 1000 && m.f2_pressed) pressed_at_once = true;
    EXPECT_FALSE(m.f2_pressed && m.bar_on_row_2) << "at " << m.at_ms << " ms";
  }
  EXPECT_TRUE(pressed_at_once);
}

TEST_F(KeyTiming, KeyDuringTheAnimationIsAnsweredAtOnce) {
  // 130 ms into the sixth 200 ms phase of the pressed and released key.
  std::vector<Moment> shown = run_with({{1130, kDown}});
  EXPECT_EQ(first_with_bar_on_row_2(shown), 1130);
}

PointerEvent click_at(int x, int y) {
  PointerEvent event;
  event.x = x, event.y = y;
  return event;
}

TEST_F(KeyTiming, ClickDuringTheAnimationIsAnsweredAtOnce) {
  // On "Blinking for keys": a Down press.
  std::vector<Moment> shown = run_with({{1130, "", click_at(300, 105)}});
  EXPECT_EQ(first_with_bar_on_row_2(shown), 1130);
}

TEST_F(KeyTiming, ClickThatStandsForNoKeyLeavesTheAnimationRunning) {
  std::vector<Moment> shown = run_with({{1130, "", click_at(600, 20)}, {1500, kDown}});
  EXPECT_EQ(first_with_bar_on_row_2(shown), 1500);
  int pages_between = 0;
  for (const Moment& m : shown) pages_between += m.at_ms > 1130 && m.at_ms < 1500;
  EXPECT_GE(pages_between, 1) << "the key preview stopped at the click";
}

}  // namespace
