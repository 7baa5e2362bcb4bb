// The colour measure behind `adjpar colours` and the colour sets of
// `adjpar preset`, on records in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "adjpar/legibility.h"
#include "adjpar/presets.h"

namespace {

using namespace colour_row;

std::string who(const std::set<Vision>& visions) {
  std::string text;
  for (Vision v : visions) text += std::string(text.empty() ? "" : ", ") + vision_name(v);
  return text.empty() ? "nobody" : text;
}

// Pairs of the sixteen colours that the dichromacies are known to merge,
// and pairs that stay apart; a wrong matrix, a matrix applied to the
// gamma-encoded values or a missing clip moves some of them.
TEST(Legibility, EachDeficiencyMergesItsOwnPairsOfColours) {
  const struct {
    int a, b;
    std::set<Vision> alike;
  } cases[] = {
      {10, 14, {Vision::protanopia, Vision::deuteranopia}},  // light green, yellow
      {3, 7, {Vision::protanopia}},                          // cyan, light grey
      {11, 15, {Vision::protanopia}},                        // light cyan, white
      {1, 5, {Vision::protanopia}},                          // blue, magenta
      {9, 13, {Vision::protanopia}},                         // light blue, light magenta
      {2, 12, {Vision::deuteranopia}},                       // green, light red
      {4, 6, {Vision::deuteranopia}},                        // red, brown
      {5, 9, {Vision::deuteranopia}},                        // magenta, light blue
      {2, 3, {Vision::tritanopia}},                          // green, cyan
      {10, 11, {Vision::tritanopia}},                        // light green, light cyan
      {14, 15, {Vision::tritanopia}},                        // yellow, white
      {6, 12, {}},                                           // brown, light red
      {7, 15, {}},                                           // light grey, white
      {0, 15, {}},
      {2, 4, {}},  // green, red: a dichromat still sees them apart by lightness
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("colours " + std::to_string(c.a) + " and " + std::to_string(c.b));
    std::set<Vision> alike;
    for (Vision v : kVisions) {
      double difference = colour_difference(c.a, c.b, v);
      EXPECT_DOUBLE_EQ(difference, colour_difference(c.b, c.a, v));
      if (difference < kLookAlikeBelow) alike.insert(v);
    }
    EXPECT_EQ(who(alike), who(c.alike));
  }
  // Greys pass through every simulation unchanged.
  for (Vision v : kVisions)
    EXPECT_NEAR(colour_difference(7, 15, v), colour_difference(7, 15, Vision::normal), 0.05);
}

// The reason given for the threshold: among the sixteen colours no pair
// comes near it for any vision, so small changes in the colour conversions
// cannot move a pair across.
TEST(Legibility, NoPairOfTheSixteenColoursLiesNearTheThreshold) {
  double below = 0, above = 1000;
  for (int a = 0; a < 16; ++a) {
    for (int b = a + 1; b < 16; ++b) {
      for (Vision v : kVisions) {
        double difference = colour_difference(a, b, v);
        if (difference < kLookAlikeBelow) below = std::max(below, difference);
        if (difference >= kLookAlikeBelow) above = std::min(above, difference);
      }
    }
  }
  EXPECT_NEAR(below, 9.9, 0.05);    // green and brown, deuteranopia
  EXPECT_NEAR(above, 12.55, 0.05);  // red and brown, tritanopia
}

TEST(Legibility, EveryColourSetPassesTheCheck) {
  for (const ColourPreset& preset : colour_presets()) {
    SCOPED_TRACE(preset.name);
    adjust_rec rec = default_record();
    apply_colour_preset(preset, &rec);
    EXPECT_TRUE(legibility_findings(rec).empty());
  }
}

TEST(Legibility, ColourSafeIsWhatTheSearchFindsAndKeepsEveryFingerApart) {
  const ColourPreset* preset = find_colour_preset("colour-safe");
  ASSERT_NE(preset, nullptr);
  ColourSafeChoice found = search_colour_safe(default_record());
  const int fingers[] = {found.little,      found.ring,   found.middle, found.left_index,
                         found.right_index, found.middle, found.ring,   found.little};
  for (int zone = 0; zone < 8; ++zone)
    EXPECT_EQ(preset->clr[kLeftLittle + zone], fingers[zone]) << "finger zone " << zone + 1;
  EXPECT_EQ(preset->clr[kKeySides], found.key_sides);

  // Not only neighbours: any two fingers, and every finger's letters.
  for (int a = 0; a < 5; ++a) {
    for (int b = a + 1; b < 5; ++b)
      EXPECT_GE(least_difference(fingers[a], fingers[b]), kLookAlikeBelow) << a << " " << b;
    EXPECT_GE(std::abs(lightness(fingers[a]) - lightness(preset->clr[kKeySymbol])),
              kLetterLightnessGap);
  }
}

// The README promises at least this much between every pair of
// neighbours in high-contrast, for every vision.
constexpr double kHighContrastLeast = 50;

TEST(Legibility, HighContrastKeepsEveryNeighbourFarApartForEveryone) {
  const ColourPreset* preset = find_colour_preset("high-contrast");
  ASSERT_NE(preset, nullptr);
  adjust_rec rec = default_record();
  apply_colour_preset(*preset, &rec);
  EXPECT_GE(closest_neighbours(rec).difference, kHighContrastLeast);
  for (auto [a, b] : {std::pair{kKeySides, kBackground}, std::pair{kHands, kBackground}})
    EXPECT_GE(least_difference(rec.clr[a], rec.clr[b]), kHighContrastLeast) << a << " " << b;
}

}  // namespace
