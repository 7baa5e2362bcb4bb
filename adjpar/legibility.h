// Legibility of the colours in a settings record: which choices hide a part
// of the tutor's practice display, and which neighbouring areas look alike,
// to a learner with normal colour vision or with one of the three
// dichromacies.
//
// Each of the sixteen colours is taken as the programs show it (its sRGB
// value in the palette), turned into linear RGB, passed through the
// simulation matrix of the vision concerned (Machado, Oliveira and
// Fernandes 2009, severity 1.0; the identity for normal vision), clipped to
// the displayable range and converted to CIELAB (D50). Two colours differ by
// their CIEDE2000 distance there. LittleCMS does the colour conversions and
// the distance, so only the matrices are ours. The 16 x 16 x 4 distances
// are computed once, on first use.
//
// Everything here works on colour numbers and records in memory; reading
// and writing files, and the words of the report, belong to the commands.
#pragma once

#include <vector>

#include "record/fields.h"
#include "record/record.h"

enum class Vision { normal, protanopia, deuteranopia, tritanopia };
constexpr Vision kVisions[] = {Vision::normal, Vision::protanopia, Vision::deuteranopia,
                               Vision::tritanopia};

// "normal vision", "protanopia", ...
const char* vision_name(Vision v);

// Two colours closer than this (CIEDE2000) count as looking alike. See the
// README ("Colours every learner can see") for the reason of the figure.
constexpr double kLookAlikeBelow = 11.0;

// CIEDE2000 distance of two colour numbers (0 to 15) as seen with `v`.
double colour_difference(int colour_a, int colour_b, Vision v);
// The smallest of the four.
double least_difference(int colour_a, int colour_b);
// CIELAB lightness L* of a colour number (0 black to 100 white).
double lightness(int colour);

// What a same-colour pair hides.
enum class HiddenEffect {
  letters,      // the key symbol on a key top
  key_edges,    // key sides on the background
  sand,         // sand in the glass
  clock_parts,  // glass against base and top
  hands,        // hands on the background
  neighbours,   // two neighbouring areas that must be told apart
};

struct LegibilityFinding {
  enum class Kind {
    not_a_colour,  // row holds no colour 0 to 15; its pairs are not judged
    same_colour,   // row and other_row have one colour number
    look_alike,    // different numbers, closer than kLookAlikeBelow for some visions
  } what;
  int row;
  int other_row = -1;
  HiddenEffect effect = HiddenEffect::neighbours;  // same_colour
  struct TooClose {
    Vision who;
    double difference;
  };
  std::vector<TooClose> visions;  // look_alike, in the order of kVisions
};

// Every finding for the record, in a fixed order: rows that hold no colour,
// then the hiding pairs (key symbol and each key top, key sides and
// background, sand and glass, glass and base and top, hands and
// background), then the neighbours (the finger zones side by side, then each
// key top and the key sides).
std::vector<LegibilityFinding> legibility_findings(const adjust_rec& rec);

// The neighbouring pair that comes closest, for a report that found
// nothing. row is -1 when no pair could be judged.
struct ClosestPair {
  int row = -1;
  int other_row = -1;
  Vision who = Vision::normal;
  double difference = 0;
};
ClosestPair closest_neighbours(const adjust_rec& rec);
