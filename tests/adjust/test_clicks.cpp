// The Settings Menu's click table: where a click lands and the keys it
// stands for, given the selected row and the record's flags.
#include <gtest/gtest.h>

#include <string>

#include "adjust/adjust.h"
#include "record/record.h"
#include "tests/support/clicks.h"

namespace {

using namespace std::string_literals;
using testsupport::ClickCase;
using testsupport::press;
using testsupport::times;
using testsupport::wheel;

const std::string& kDown = testsupport::kDownKey;
const std::string& kUp = testsupport::kUpKey;

class SettingsClicks : public ::testing::TestWithParam<ClickCase> {};

// Rows' text y is 85 + 10 r; a row answers from one pixel above its text to
// the pixel above the next row's bar. The default record has "Blinking for
// keys" (row 2) No and every other option Yes.
TEST_P(SettingsClicks, StandForTheKeysAUserWouldPress) {
  const ClickCase& c = GetParam();
  EXPECT_EQ(adjust_click_keys(default_record(), c.selected_row, c.event), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, SettingsClicks,
    ::testing::Values(
        // Rows: the presses that lead there, over the headers.
        ClickCase{"row_below", 1, press(200, 135), times(3, kDown)},
        ClickCase{"row_far_above", 11, press(200, 95), times(8, kUp)},
        ClickCase{"row_top_edge", 1, press(200, 104), kDown},
        ClickCase{"row_bottom_edge", 1, press(200, 113), kDown},
        ClickCase{"default_column", 1, press(470, 105), kDown},
        ClickCase{"selected_row", 5, press(130, 135), ""},
        ClickCase{"header", 1, press(200, 125), ""}, ClickCase{"box_edge", 1, press(120, 105), ""},
        ClickCase{"heading_strip", 1, press(200, 75), ""},
        // The "Your choice" value turns to the other one.
        ClickCase{"choice_no_to_yes", 1, press(370, 105), kDown + "Y"},
        ClickCase{"choice_yes_to_no", 1, press(362, 95), "N"},
        ClickCase{"choice_far_away", 2, press(386, 195), times(7, kDown) + "N"},
        ClickCase{"choice_of_header", 1, press(370, 165), ""},
        // Function-key cells, edges included; none past the last.
        ClickCase{"f1", 7, press(2, 330), "\0;"s}, ClickCase{"f2", 7, press(100, 340), "\0<"s},
        ClickCase{"f4", 7, press(447, 348), "\0>"s}, ClickCase{"f6", 7, press(637, 340), "\0@"s},
        ClickCase{"past_f6", 7, press(639, 340), ""},
        ClickCase{"above_the_bar", 7, press(100, 329), ""},
        // Other buttons do nothing; the wheel is Up and Down.
        ClickCase{"right_button", 1, press(200, 135, PointerEvent::kRight), ""},
        ClickCase{"middle_button", 1, press(100, 340, PointerEvent::kMiddle), ""},
        ClickCase{"wheel_up", 5, wheel(2), times(2, kUp)},
        ClickCase{"wheel_down", 5, wheel(-1), kDown},
        ClickCase{"wheel_spun", 5, wheel(-1000), times(32, kDown)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
