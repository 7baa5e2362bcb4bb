// The rectangles a window sends again (platform/window/page_changes.h): every
// changed pixel lies in one, far-apart changes get rectangles of their own,
// near ones share, and the kept page becomes the new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/window/page_changes.h"

namespace {

using Page = std::vector<uint8_t>;

Page blank_page() {
  return Page(kScreenWidth * kScreenHeight, 1);
}

void fill(Page* page, int left, int top, int right, int bottom, uint8_t colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) (*page)[y * kScreenWidth + x] = colour;
}

bool covered(const std::vector<PageRect>& rects, int x, int y) {
  for (const PageRect& r : rects)
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
  return false;
}

// The first changed pixel no rectangle covers, or "".
std::string first_uncovered(const Page& before, const Page& after,
                            const std::vector<PageRect>& rects) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (before[y * kScreenWidth + x] != after[y * kScreenWidth + x] && !covered(rects, x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "";
}

struct Case {
  const char* name;
  std::vector<PageRect> edits;     // areas painted in colour 14
  std::vector<PageRect> expected;  // the rectangles found
};

// Else gtest prints the case byte by byte.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Each case is compared whole, and again in only the rows its edits span,
// as a display told which rows were drawn compares them: the same
// rectangles either way.
class Changes : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(Changes, FindsTheRectanglesOfTheEdits) {
  const Case& c = std::get<0>(GetParam());
  PageRows rows = kAllPageRows;
  if (std::get<1>(GetParam())) {
    rows = PageRows{kScreenHeight, -1};
    for (const PageRect& e : c.edits)
      rows = PageRows{std::min(rows.first, e.top), std::max(rows.last, e.bottom)};
  }
  Page was = blank_page(), now = blank_page();
  for (const PageRect& e : c.edits) fill(&now, e.left, e.top, e.right, e.bottom, 14);
  const Page before = was;
  std::vector<PageRect> found;
  PageChanges changes;
  changes.find(now.data(), was.data(), &found, rows);
  EXPECT_EQ(first_uncovered(before, now, found), "");
  ASSERT_EQ(found.size(), c.expected.size());
  std::sort(found.begin(), found.end(), [](const PageRect& a, const PageRect& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].left, c.expected[i].left) << i;
    EXPECT_EQ(found[i].top, c.expected[i].top) << i;
    EXPECT_EQ(found[i].right, c.expected[i].right) << i;
    EXPECT_EQ(found[i].bottom, c.expected[i].bottom) << i;
  }
  EXPECT_EQ(was, now) << "the kept page did not become the new one";
  changes.find(now.data(), was.data(), &found);
  EXPECT_TRUE(found.empty()) << "an unchanged page has changes";
}

const Case kCases[] = {
    Case{"nothing", {}, {}},
    Case{"one_pixel_at_each_corner",
         {{0, 0, 0, 0}, {639, 0, 639, 0}, {0, 349, 0, 349}, {639, 349, 639, 349}},
         {{0, 0, 0, 0}, {639, 0, 639, 0}, {0, 349, 0, 349}, {639, 349, 639, 349}}},
    // Across 64-pixel words of the mask, and the whole page.
    Case{"a_block_across_words", {{60, 10, 130, 20}}, {{60, 10, 130, 20}}},
    Case{"the_whole_page", {{0, 0, 639, 349}}, {{0, 0, 639, 349}}},
    // A few pixels apart, across or down: one rectangle.
    Case{"near_across", {{100, 50, 110, 60}, {115, 50, 120, 60}}, {{100, 50, 120, 60}}},
    Case{"near_down", {{100, 50, 110, 60}, {100, 64, 110, 70}}, {{100, 50, 110, 70}}},
    // In one row, seven unchanged pixels still join, eight part (here
    // across a 64-pixel word of the mask, and past the four columns by
    // which a rectangle reaches for more).
    Case{"gap_of_7_joins", {{120, 50, 124, 50}, {132, 50, 140, 50}}, {{120, 50, 140, 50}}},
    Case{"gap_of_8_parts",
         {{120, 50, 125, 50}, {134, 50, 140, 50}},
         {{120, 50, 125, 50}, {134, 50, 140, 50}}},
    // Far apart: two.
    Case{"far_across",
         {{100, 50, 110, 60}, {300, 50, 310, 60}},
         {{100, 50, 110, 60}, {300, 50, 310, 60}}},
    Case{"far_down",
         {{100, 50, 110, 60}, {100, 100, 110, 110}},
         {{100, 50, 110, 60}, {100, 100, 110, 110}}},
    // A shape like a U: its two arms are joined by the row below them.
    Case{"arms_joined_below",
         {{100, 50, 110, 80}, {200, 50, 210, 80}, {100, 81, 210, 85}},
         {{100, 50, 210, 85}}},
};

INSTANTIATE_TEST_SUITE_P(Edits, Changes,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_in_their_rows" : "_whole");
                         });

// Random scattered edits over a random page: all covered, page kept.
TEST(PageChanges, CoversRandomEdits) {
  std::mt19937 random(7);
  Page was(kScreenWidth * kScreenHeight);
  for (uint8_t& pixel : was) pixel = static_cast<uint8_t>(random() & 15);
  PageChanges changes;
  std::vector<PageRect> found;
  for (int round = 0; round < 20; ++round) {
    Page now = was;
    for (int edit = 0; edit < 1 + round * 5; ++edit)
      now[random() % now.size()] = static_cast<uint8_t>(random() & 15);
    const Page before = was;
    changes.find(now.data(), was.data(), &found);
    ASSERT_EQ(first_uncovered(before, now, found), "") << "round " << round;
    ASSERT_EQ(was, now);
  }
}

}  // namespace
