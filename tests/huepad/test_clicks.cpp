// The Paintbrush Menu's click table: rows, the palette's colours and codes,
// and the function-key cells.
#include <gtest/gtest.h>

#include <string>

#include "huepad/huepad.h"
#include "tests/support/clicks.h"

namespace {

using namespace std::string_literals;
using testsupport::ClickCase;
using testsupport::press;
using testsupport::times;

const std::string& kDown = testsupport::kDownKey;
const std::string& kUp = testsupport::kUpKey;

class PaintbrushClicks : public ::testing::TestWithParam<ClickCase> {};

// Rows' text y is 55 + 10 r. The palette's cells are 22 x 10 pixels, 44
// apart from x 156, on y 285 ("0" to "7") and 305 ("8" to "F"), each code
// 10 pixels left of its cell.
TEST_P(PaintbrushClicks, StandForTheKeysAUserWouldPress) {
  EXPECT_EQ(huepad_click_keys(GetParam().selected_row, GetParam().event), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Huepad, PaintbrushClicks,
    ::testing::Values(ClickCase{"row_over_the_clock_heading", 12, press(300, 195), kDown},
                      ClickCase{"row_far_up", 18, press(300, 65), times(16, kUp)},
                      ClickCase{"heading", 1, press(300, 185), ""},
                      ClickCase{"swatch_column", 6, press(375, 95), kUp + kUp},
                      ClickCase{"first_cell", 1, press(156, 285), "0"},
                      ClickCase{"cell_five", 1, press(376 + 11, 290), "5"},
                      ClickCase{"code_left_of_cell", 1, press(464 - 10, 306), "F"},
                      ClickCase{"last_cell_corner", 1, press(464 + 22, 315), "F"},
                      ClickCase{"between_cells", 1, press(156 + 30, 290), ""},
                      ClickCase{"palette_heading", 1, press(300, 275), ""},
                      ClickCase{"f1", 1, press(66, 340), "\0;"s},
                      ClickCase{"f5", 1, press(581, 340), "\0?"s},
                      ClickCase{"left_of_the_cells", 1, press(30, 340), ""},
                      ClickCase{"right_of_the_cells", 1, press(600, 340), ""},
                      ClickCase{"right_button_on_a_colour", 1,
                                press(387, 290, PointerEvent::kRight), ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
