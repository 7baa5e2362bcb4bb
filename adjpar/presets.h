// Named sets of colours that `adjpar preset` writes into a settings record:
// the Paintbrush Menu's defaults, a high-contrast set and a set whose finger
// zones stay apart for the three dichromacies. A set covers exactly the
// colour rows the Paintbrush Menu edits; the option flags and the fields no
// menu edits keep what the record holds.
#pragma once

#include <string>
#include <vector>

#include "record/record.h"

struct ColourPreset {
  const char* name;
  const char* summary;        // one line for the list of sets
  int16_t clr[kColourCount];  // only the rows the Paintbrush Menu edits count
};

// In the order `adjpar preset` lists them.
const std::vector<ColourPreset>& colour_presets();
// nullptr when there is no set of that name.
const ColourPreset* find_colour_preset(const std::string& name);

// Gives the record the set's colours; nothing else changes.
void apply_colour_preset(const ColourPreset& preset, adjust_rec* rec);

// The search that chose the colour-safe finger zones and key sides, kept so
// that the tests can show the committed set is still what it finds. The
// other rows come from `base` (the defaults): the key symbol, whose letters
// must stay readable on every finger colour, the additional keys and space
// bar, whose colour the fingers leave to them, and the background, which
// the key sides must not match.
struct ColourSafeChoice {
  int little, ring, middle, left_index, right_index;  // mirrored on the right hand
  int key_sides;
};
ColourSafeChoice search_colour_safe(const adjust_rec& base);

// Key tops must differ from the key symbol by at least this much CIELAB
// lightness for its letters to read (black letters then reach about WCAG's
// 4.5:1 contrast).
constexpr double kLetterLightnessGap = 50.0;
