// The colour table behind the check and the rules that use it. The table
// holds each palette colour's CIELAB value for every vision; the rules are
// lists of row pairs, each judged from the table.
#include "adjpar/legibility.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cassert>

#include "platform/graphics/graphics.h"

namespace {

constexpr int kColours = 16;
constexpr int kVisionCount = 4;

// Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model
// for Simulation of Color Vision Deficiency", severity 1.0, for linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
// One matrix per vision, indexed by static_cast<int>(Vision). The first matrix is the identity, so
// that entry leaves the colour as it is. Each is applied as seen[i] = sum over j of M[i][j] *
// light[j].
constexpr Matrix kSimulation[kVisionCount] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {{{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {{{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
};

// lab[vision][palette colour]: what each of the 16 colours looks like under each vision.
struct LabTable {
  cmsCIELab lab[kVisionCount][kColours];
};

// sRGB with a straight tone curve: the linear RGB the matrices work in.
cmsHPROFILE linear_srgb_profile() {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* straight = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {straight, straight, straight};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(straight);
  return profile;
}

// For each palette entry, the 0xRRGGBB value is split into 0–1 channels (0xFF8000 gives 1.0,
// 0.502, 0.0), linearised, passed through each vision's matrix, clamped, and then converted to
// Lab. Both transforms and all three profiles are released before the table is returned by value.
LabTable make_table() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE linear = linear_srgb_profile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  assert(srgb != nullptr && linear != nullptr && lab != nullptr);
  cmsHTRANSFORM to_linear =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, linear, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM to_lab =
      cmsCreateTransform(linear, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  assert(to_linear != nullptr && to_lab != nullptr);

  LabTable table;
  for (int colour = 0; colour < kColours; ++colour) {
    uint32_t rgb = kPaletteRgb[colour];
    double encoded[3] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0};
    double light[3];
    cmsDoTransform(to_linear, encoded, light, 1);
    for (int v = 0; v < kVisionCount; ++v) {
      double seen[3];
      for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (int j = 0; j < 3; ++j) sum += kSimulation[v][i][j] * light[j];
        seen[i] = std::clamp(sum, 0.0, 1.0);  // what a screen can show
      }
      cmsDoTransform(to_lab, seen, &table.lab[v][colour], 1);
    }
  }
  cmsDeleteTransform(to_lab);
  cmsDeleteTransform(to_linear);
  cmsCloseProfile(lab);
  cmsCloseProfile(linear);
  cmsCloseProfile(srgb);
  return table;
}

// Built once, on the first call, and shared by every later difference and lightness lookup.
const LabTable& table() {
  static const LabTable instance = make_table();
  return instance;
}

bool is_colour(int value) {
  return value >= 0 && value < kColours;
}

// Both rows index rec.clr. The effect is used only when the two rows hold the same colour number.
struct RowPair {
  int row, other_row;
  HiddenEffect effect;
};

using namespace colour_row;

// Pairs that must never share a colour number.
std::vector<RowPair> hiding_pairs() {
  std::vector<RowPair> pairs;
  for (int top = kLeftLittle; top <= kSpaceBar; ++top)
    pairs.push_back({kKeySymbol, top, HiddenEffect::letters});
  pairs.push_back({kKeySides, kBackground, HiddenEffect::key_edges});
  pairs.push_back({kSand, kGlass, HiddenEffect::sand});
  pairs.push_back({kGlass, kBaseAndTop, HiddenEffect::clock_parts});
  pairs.push_back({kHands, kBackground, HiddenEffect::hands});
  return pairs;
}

// Pairs that stand side by side and must be told apart.
std::vector<RowPair> neighbour_pairs() {
  // Each finger zone is paired with the next one up to kRightLittle, and each key top with the key
  // sides. These pairs are judged by colour difference as well as by equal numbers.
  std::vector<RowPair> pairs;
  for (int zone = kLeftLittle; zone < kRightLittle; ++zone)
    pairs.push_back({zone, zone + 1, HiddenEffect::neighbours});
  for (int top = kLeftLittle; top <= kSpaceBar; ++top)
    pairs.push_back({top, kKeySides, HiddenEffect::neighbours});
  return pairs;
}

// other_row stays -1 for not_a_colour findings, which name one row.
LegibilityFinding finding_of(LegibilityFinding::Kind what, int row, int other_row = -1) {
  LegibilityFinding finding;
  finding.what = what;
  finding.row = row;
  finding.other_row = other_row;
  return finding;
}

}  // namespace

const char* vision_name(Vision v) {
  switch (v) {
    case Vision::normal: return "normal vision";
    case Vision::protanopia: return "protanopia";
    case Vision::deuteranopia: return "deuteranopia";
    case Vision::tritanopia: return "tritanopia";
  }
  return "";
}

double colour_difference(int colour_a, int colour_b, Vision v) {
  // Both values must be palette numbers 0–15; callers check with is_colour first. CIEDE2000 is
  // computed with all weights at 1.
  assert(is_colour(colour_a) && is_colour(colour_b));
  const cmsCIELab* seen = table().lab[static_cast<int>(v)];
  cmsCIELab a = seen[colour_a], b = seen[colour_b];
  return cmsCIE2000DeltaE(&a, &b, 1.0, 1.0, 1.0);
}

double least_difference(int colour_a, int colour_b) {
  double least = colour_difference(colour_a, colour_b, Vision::normal);
  // Starts from normal vision, so the result is defined even before the loop runs.
  for (Vision v : kVisions) least = std::min(least, colour_difference(colour_a, colour_b, v));
  return least;
}

double lightness(int colour) {
  assert(is_colour(colour));
  // Lightness is taken under normal vision only.
  return table().lab[static_cast<int>(Vision::normal)][colour].L;
}

std::vector<LegibilityFinding> legibility_findings(const adjust_rec& rec) {
  using Kind = LegibilityFinding::Kind;
  std::vector<LegibilityFinding> findings;
  std::vector<RowPair> hiding = hiding_pairs(), neighbours = neighbour_pairs();

  // Only rows named by some pair are checked for range; other rows may hold any value without a
  // finding.
  bool judged[kColourCount] = {};
  for (const auto* pairs : {&hiding, &neighbours}) {
    for (const RowPair& pair : *pairs) judged[pair.row] = judged[pair.other_row] = true;
  }
  for (int row = 0; row < kColourCount; ++row) {
    // Each out-of-range row gives one finding however many pairs name it. Pairs that include it
    // are then skipped at the check below, so no further finding repeats it.
    if (judged[row] && !is_colour(rec.clr[row]))
      findings.push_back(finding_of(Kind::not_a_colour, row));
  }

  for (const auto* pairs : {&hiding, &neighbours}) {
    for (const RowPair& pair : *pairs) {
      int a = rec.clr[pair.row], b = rec.clr[pair.other_row];
      if (!is_colour(a) || !is_colour(b)) continue;
      // Equal numbers give a same_colour finding for both lists. A hiding pair stops here, or at
      // the next test, so it is never judged by difference.
      if (a == b) {
        LegibilityFinding same = finding_of(Kind::same_colour, pair.row, pair.other_row);
        same.effect = pair.effect;
        findings.push_back(same);
        continue;
      }
      if (pairs == &hiding) continue;
      LegibilityFinding finding = finding_of(Kind::look_alike, pair.row, pair.other_row);
      // A pair gives at most one look_alike finding, listing every vision whose difference falls
      // below kLookAlikeBelow.
      for (Vision v : kVisions) {
        double difference = colour_difference(a, b, v);
        if (difference < kLookAlikeBelow) finding.visions.push_back({v, difference});
      }
      if (!finding.visions.empty()) findings.push_back(finding);
    }
  }
  return findings;
}

// The smallest difference over all neighbour pairs and visions. The strict < keeps the first one
// found on a tie. If no pair holds two valid colours, row keeps its initial value, and
// colours_command prints a closest pair only when row >= 0.
ClosestPair closest_neighbours(const adjust_rec& rec) {
  ClosestPair closest;
  for (const RowPair& pair : neighbour_pairs()) {
    int a = rec.clr[pair.row], b = rec.clr[pair.other_row];
    if (!is_colour(a) || !is_colour(b)) continue;
    for (Vision v : kVisions) {
      double difference = colour_difference(a, b, v);
      if (closest.row < 0 || difference < closest.difference)
        closest = {pair.row, pair.other_row, v, difference};
    }
  }
  return closest;
}
