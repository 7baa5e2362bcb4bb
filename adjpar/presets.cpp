// The colour sets and the search behind colour-safe.
//
// The search compares candidates by their list of pair differences, each
// the least CIEDE2000 distance over the four visions, sorted smallest
// first: the list that is larger at its first difference wins (so the
// closest pair is as far apart as it can be, then the next closest, and so
// on). Among equal lists the first one found, in the order of colour
// numbers, stays.
#include "adjpar/presets.h"

#include <algorithm>
#include <cmath>

#include "adjpar/legibility.h"
#include "platform/graphics/graphics.h"
#include "record/fields.h"

namespace {

using namespace colour_row;

// A set by area; the finger zones run left to right across the keyboard.
struct ColourSet {
  int16_t fingers[8];
  int16_t additional_keys, space_bar, key_sides, key_symbol;
  int16_t sand, glass, base_and_top, hands, background;
};

const ColourSet kHighContrast = {
    .fingers = {LIGHTMAGENTA, LIGHTGREEN, LIGHTMAGENTA, LIGHTGREEN, LIGHTMAGENTA, LIGHTGREEN,
                LIGHTMAGENTA, LIGHTGREEN},
    .additional_keys = YELLOW,
    .space_bar = YELLOW,
    .key_sides = BLACK,
    .key_symbol = BLACK,
    .sand = YELLOW,
    .glass = BLUE,
    .base_and_top = RED,
    .hands = BLUE,
    .background = WHITE,
};

// The finger zones and key sides from search_colour_safe; the rest are the
// defaults.
const ColourSet kColourSafe = {
    .fingers = {LIGHTMAGENTA, YELLOW, CYAN, LIGHTCYAN, LIGHTRED, CYAN, YELLOW, LIGHTMAGENTA},
    .additional_keys = LIGHTGRAY,
    .space_bar = LIGHTGRAY,
    .key_sides = BLACK,
    .key_symbol = BLACK,
    .sand = YELLOW,
    .glass = LIGHTRED,
    .base_and_top = BROWN,
    .hands = BROWN,
    .background = CYAN,
};

void copy_rows(const ColourSet& set, int16_t* clr) {
  std::copy(set.fingers, set.fingers + 8, clr + kLeftLittle);
  clr[kAdditionalKeys] = set.additional_keys;
  clr[kSpaceBar] = set.space_bar;
  clr[kKeySides] = set.key_sides;
  clr[kKeySymbol] = set.key_symbol;
  clr[kSand] = set.sand;
  clr[kGlass] = set.glass;
  clr[kBaseAndTop] = set.base_and_top;
  clr[kHands] = set.hands;
  clr[kBackground] = set.background;
}

std::vector<ColourPreset> make_presets() {
  ColourPreset defaults{"default", "the Paintbrush Menu's defaults", {}};
  adjust_rec rec = default_record();
  std::copy(rec.clr, rec.clr + kColourCount, defaults.clr);

  ColourPreset high_contrast{
      "high-contrast",
      "black edges and letters on light keys on white; neighbours far apart for everyone",
      {}};
  copy_rows(kHighContrast, high_contrast.clr);

  ColourPreset colour_safe{
      "colour-safe",
      "five finger colours that stay apart with protanopia, deuteranopia and tritanopia",
      {}};
  copy_rows(kColourSafe, colour_safe.clr);
  return {defaults, high_contrast, colour_safe};
}

using Differences = std::vector<double>;

Differences sorted(Differences list) {
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace

const std::vector<ColourPreset>& colour_presets() {
  static const std::vector<ColourPreset> presets = make_presets();
  return presets;
}

const ColourPreset* find_colour_preset(const std::string& name) {
  for (const ColourPreset& preset : colour_presets()) {
    if (name == preset.name) return &preset;
  }
  return nullptr;
}

void apply_colour_preset(const ColourPreset& preset, adjust_rec* rec) {
  for (int row = 0; row < kColourCount; ++row) {
    if (kRecordFields[colour_field(row)].edited) rec->clr[row] = preset.clr[row];
  }
}

ColourSafeChoice search_colour_safe(const adjust_rec& base) {
  const int symbol = base.clr[kKeySymbol];
  const int other_keys[] = {base.clr[kAdditionalKeys], base.clr[kSpaceBar]};

  std::vector<int> candidates;
  for (int colour = 0; colour < 16; ++colour) {
    bool readable = std::abs(lightness(colour) - lightness(symbol)) >= kLetterLightnessGap;
    bool taken = colour == other_keys[0] || colour == other_keys[1];
    if (readable && !taken) candidates.push_back(colour);
  }

  // Which five colours, and which key sides: every two fingers apart, every
  // key top apart from the sides.
  std::vector<int> best_set;
  int best_sides = -1;
  Differences best;
  const int n = static_cast<int>(candidates.size());
  std::vector<bool> pick(static_cast<std::size_t>(n), false);
  std::fill(pick.begin(), pick.begin() + std::min(n, 5), true);
  do {
    std::vector<int> set;
    for (int i = 0; i < n; ++i) {
      if (pick[static_cast<std::size_t>(i)]) set.push_back(candidates[static_cast<std::size_t>(i)]);
    }
    Differences among;
    for (std::size_t i = 0; i < set.size(); ++i) {
      for (std::size_t j = i + 1; j < set.size(); ++j)
        among.push_back(least_difference(set[i], set[j]));
    }
    for (int sides = 0; sides < 16; ++sides) {
      if (sides == base.clr[kBackground]) continue;
      Differences all = among;
      for (int top : set) all.push_back(least_difference(top, sides));
      for (int top : other_keys) all.push_back(least_difference(top, sides));
      all = sorted(all);
      if (best_set.empty() || all > best) {
        best = all;
        best_set = set;
        best_sides = sides;
      }
    }
  } while (std::prev_permutation(pick.begin(), pick.end()));

  // Which finger takes which colour: the neighbours as far apart as they
  // can be. The right hand mirrors the left, so its ring and little finger
  // pairs are the left hand's.
  ColourSafeChoice choice{};
  Differences best_order;
  std::vector<int> order = best_set;
  bool first = true;
  do {
    const int little = order[0], ring = order[1], middle = order[2], left_index = order[3],
              right_index = order[4];
    Differences neighbours =
        sorted({least_difference(little, ring), least_difference(ring, middle),
                least_difference(middle, left_index), least_difference(left_index, right_index),
                least_difference(right_index, middle)});
    if (first || neighbours > best_order) {
      first = false;
      best_order = neighbours;
      choice = {little, ring, middle, left_index, right_index, best_sides};
    }
  } while (std::next_permutation(order.begin(), order.end()));
  return choice;
}
