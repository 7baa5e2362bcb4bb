/*
 * Describes each settings-record field once in kRecordFields, built by two constexpr helpers that
 * derive each field's byte offset and width from its index. Accessors read and write a field by
 * its kind. changed_fields and merge_fields walk the table field by field, comparing or copying
 * through field_value and set_field_value, so a save can write only the caller's fields and keep
 * the rest as the file holds them.
 */
#include "record/fields.h"

namespace {

// A flag lies at its own index as one byte; its default char is widened, so 'Y' is stored as its
// int16_t character code.
constexpr RecordField flag(int index, bool edited, const char* header, const char* label,
                           char default_value) {
  return {FieldKind::flag, index, static_cast<std::size_t>(index),    1, edited,
          header,          label, static_cast<int16_t>(default_value)};
}

// Colours follow all the flag bytes, two each: with the table's 14 flags, clr[18] starts at 14 + 2
// * 18 = 50.
constexpr RecordField colour(int index, bool edited, const char* header, const char* label,
                             int16_t default_value) {
  return {FieldKind::colour,
          index,
          kFlagCount + 2 * static_cast<std::size_t>(index),
          2,
          edited,
          header,
          label,
          default_value};
}

}  // namespace

// Entries must stay in field-number order, flags then colours, since the loops below pair entry f
// with mask bit f.
const RecordField kRecordFields[kFieldCount] = {
    flag(0, false, "Keyboard:", nullptr, 0),
    flag(1, true, "Keyboard:", "Display keystroke", 'Y'),
    flag(2, true, "Keyboard:", "Blinking for keys", 'N'),
    flag(3, true, "Keyboard:", "Keyboard is colored", 'Y'),
    flag(4, false, "Hands:", nullptr, 0),
    flag(5, true, "Hands:", "Display character", 'Y'),
    flag(6, true, "Hands:", "Use color for fingers", 'Y'),
    flag(7, true, nullptr, "Display clock", 'Y'),
    flag(8, false, "Sound/Tone:", nullptr, 0),
    flag(9, true, "Sound/Tone:", "After each pressing", 'Y'),
    flag(10, true, "Sound/Tone:", "If something wrong", 'Y'),
    flag(11, true, "Sound/Tone:", "If time is over", 'Y'),
    flag(12, false, nullptr, nullptr, 0),
    flag(13, false, nullptr, nullptr, 0),
    colour(0, false, "KEYBOARD:", nullptr, 0),
    colour(1, true, "KEYBOARD:", "Left hand/Little finger", 5),
    colour(2, true, "KEYBOARD:", "Left hand/Ring finger", 2),
    colour(3, true, "KEYBOARD:", "Left hand/Middle finger", 9),
    colour(4, true, "KEYBOARD:", "left hand/Index finger", 12),
    colour(5, true, "KEYBOARD:", "Right hand/Index finger", 11),
    colour(6, true, "KEYBOARD:", "Right hand/Middle finger", 9),
    colour(7, true, "KEYBOARD:", "Right hand/Ring finger", 2),
    colour(8, true, "KEYBOARD:", "Right hand/Little finger", 5),
    colour(9, true, "KEYBOARD:", "Additional Keys", 7),
    colour(10, true, "KEYBOARD:", "Space Bar", 7),
    colour(11, true, "KEYBOARD:", "Key Sides", 14),
    colour(12, true, "KEYBOARD:", "Key Symbol", 0),
    colour(13, false, "CLOCK:", nullptr, 0),
    colour(14, true, "CLOCK:", "Sand", 14),
    colour(15, true, "CLOCK:", "Glass", 12),
    colour(16, true, "CLOCK:", "Base and Top", 6),
    colour(17, true, nullptr, "Hands", 6),
    colour(18, true, nullptr, "Background", 3),
    colour(19, false, nullptr, nullptr, 0),
};

// A missing header or label is skipped along with its space, so an unused field with neither gives
// "".
std::string menu_text(const RecordField& field) {
  std::string text = field.header != nullptr ? field.header : "";
  if (field.label != nullptr) {
    if (!text.empty()) text += ' ';
    text += field.label;
  }
  return text;
}

std::string field_name(const RecordField& field) {
  return std::string(field.kind == FieldKind::colour ? "clr[" : "flag_adj[") +
         std::to_string(field.index) + "]";
}

// The flag byte goes through unsigned char so a byte such as 0xFF reads as 255, never as a
// negative number.
int field_value(const adjust_rec& rec, const RecordField& field) {
  if (field.kind == FieldKind::colour) return rec.clr[field.index];
  return static_cast<unsigned char>(rec.flag_adj[field.index]);
}

// The value is narrowed to the field's type with no range check.
void set_field_value(adjust_rec* rec, const RecordField& field, int value) {
  if (field.kind == FieldKind::colour) {
    rec->clr[field.index] = static_cast<int16_t>(value);
  } else {
    rec->flag_adj[field.index] = static_cast<char>(value);
  }
}

// Field f sets bit f when the two values differ; records differing only in clr[18] give
// field_bit(32).
FieldMask changed_fields(const adjust_rec& a, const adjust_rec& b) {
  FieldMask changed = 0;
  for (int f = 0; f < kFieldCount; ++f)
    if (field_value(a, kRecordFields[f]) != field_value(b, kRecordFields[f]))
      changed |= field_bit(f);
  return changed;
}

// Fields outside owned keep the values in theirs; an owned mask of 0 returns theirs unchanged.
adjust_rec merge_fields(const adjust_rec& theirs, const adjust_rec& mine, FieldMask owned) {
  adjust_rec out = theirs;
  for (int f = 0; f < kFieldCount; ++f)
    if (owned & field_bit(f))
      set_field_value(&out, kRecordFields[f], field_value(mine, kRecordFields[f]));
  return out;
}
