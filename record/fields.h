// The 34 fields of the settings record, in file order: where each lies,
// what kind it is, which menu row edits it (by the row's words, as adjpar
// prints them) and its default. One table, so the defaults, the menu texts
// and the byte layout are written once.
//
// Field numbers run 0..33: flag_adj[i] is field i, clr[i] is field
// kFlagCount + i. A FieldMask names a set of fields by these numbers; a
// save writes the fields its caller names (or, for the programs, the ones
// the user changed) and keeps the others as the file holds them (see
// save_record and save_changes in record/record.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "record/record.h"

constexpr int kFieldCount = kFlagCount + kColourCount;

enum class FieldKind : uint8_t { flag, colour };

struct RecordField {
  FieldKind kind;
  int index;           // into flag_adj or clr
  std::size_t offset;  // in the record's 54 bytes
  std::size_t width;   // 1 for a flag, 2 for a colour
  bool edited;         // a menu row edits it
  // The header the field's row stands under, or whose place an unused field
  // holds ("Keyboard:"); nullptr when there is none.
  const char* header;
  // The words of the row that edits the field ("Display keystroke");
  // nullptr when no row edits it.
  const char* label;
  // 'Y' or 'N' on an option row, the colour on a colour row, else 0.
  int16_t default_value;
};

extern const RecordField kRecordFields[kFieldCount];

constexpr int flag_field(int index) {
  return index;
}
constexpr int colour_field(int index) {
  return kFlagCount + index;
}

constexpr FieldMask field_bit(int field) {
  return FieldMask{1} << field;
}
constexpr FieldMask kFlagFields = (FieldMask{1} << kFlagCount) - 1;
constexpr FieldMask kAllFields = (FieldMask{1} << kFieldCount) - 1;
constexpr FieldMask kColourFields = kAllFields & ~kFlagFields;

// The colour rows by the area they colour: clr indices, which are also the
// Paintbrush Menu's row numbers (rows 0, 13 and 19 colour nothing). The
// finger zones run 1 to 8, left to right across the keyboard.
namespace colour_row {
constexpr int kLeftLittle = 1, kLeftRing = 2, kLeftMiddle = 3, kLeftIndex = 4;
constexpr int kRightIndex = 5, kRightMiddle = 6, kRightRing = 7, kRightLittle = 8;
constexpr int kAdditionalKeys = 9;
constexpr int kSpaceBar = 10;
constexpr int kKeySides = 11;
constexpr int kKeySymbol = 12;
constexpr int kSand = 14;
constexpr int kGlass = 15;
constexpr int kBaseAndTop = 16;
constexpr int kHands = 17;
constexpr int kBackground = 18;
}  // namespace colour_row

// The menu text of an edited field as adjpar shows it, header first
// ("Keyboard: Display keystroke"); for an unused field its header or "".
std::string menu_text(const RecordField& field);

// "flag_adj[2]", "clr[18]".
std::string field_name(const RecordField& field);

// A field's value: the flag byte (as an unsigned byte) or the colour number.
int field_value(const adjust_rec& rec, const RecordField& field);
void set_field_value(adjust_rec* rec, const RecordField& field, int value);

// The fields in which a and b hold different values.
FieldMask changed_fields(const adjust_rec& a, const adjust_rec& b);

// rec with the fields in `owned` taken from `mine` and all others from
// `theirs`.
adjust_rec merge_fields(const adjust_rec& theirs, const adjust_rec& mine, FieldMask owned);
