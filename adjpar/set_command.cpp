// adjpar set [FILE] FIELD=VALUE...: sets fields of a settings file, for
// people who set up many machines. A FIELD is named as show names it (its
// menu text, with or without the group heading, in any case) or by its
// offset; a VALUE as show prints it, or as the menu types it (Y, N, a
// Paintbrush Menu code). Every assignment is checked before the file is
// read, so a bad one changes nothing; the save owns exactly the fields set,
// so a menu saving meanwhile keeps the others.
#include "adjpar/set_command.h"

#include <cctype>
#include <string>
#include <vector>

#include "adjpar/shared.h"
#include "files/names.h"
#include "record/colour_codes.h"
#include "record/fields.h"
#include "record/record.h"

namespace {

// Lower case, blanks trimmed and runs of them made one, so that names
// compare as a person reads them.
std::string folded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isspace(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += static_cast<char>(std::tolower(c));
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool all_digits(const std::string& text) {
  if (text.empty() || text.size() > 4) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

// The field a FIELD names, or nullptr. Fields no menu edits have no menu
// text, so only their offset names them.
const RecordField* find_field(const std::string& name) {
  if (all_digits(name)) {
    const std::size_t offset = std::stoul(name);
    for (const RecordField& f : kRecordFields)
      if (f.offset == offset) return &f;
    return nullptr;
  }
  const std::string wanted = folded(name);
  for (const RecordField& f : kRecordFields) {
    if (!f.edited) continue;
    if (wanted == folded(menu_text(f)) || wanted == folded(f.label)) return &f;
  }
  return nullptr;
}

// The value a VALUE gives the field: 'Y' or 'N' for an option, a colour
// number for a colour. False with the reason in *why.
bool parse_value(const RecordField& field, const std::string& text, int* value, std::string* why) {
  const std::string word = folded(text);
  if (field.kind == FieldKind::flag) {
    if (word == "yes" || word == "y") {
      *value = 'Y';
    } else if (word == "no" || word == "n") {
      *value = 'N';
    } else {
      *why = "an option takes Yes, No, Y or N";
      return false;
    }
    return true;
  }
  if (all_digits(word)) {
    *value = std::stoi(word);
    if (*value <= 15) return true;
    *why = word + " is not a colour 0 to 15";
    return false;
  }
  if (word.rfind("code:", 0) == 0) {
    // Codes are letters and digits, so the folded word's lower case reads
    // as the Paintbrush Menu reads it.
    const std::string code = folded(word.substr(5));
    *value = code.size() == 1 ? colour_of_code(static_cast<unsigned char>(code[0])) : -1;
    if (*value >= 0) return true;
    *why = "the Paintbrush Menu's codes are 0 to 9 and A to F";
    return false;
  }
  for (int colour = 0; colour < 16; ++colour) {
    if (word == colour_name(colour)) {
      *value = colour;
      return true;
    }
  }
  *why = "a colour is a number 0 to 15, a name as adjpar show prints it, or code:X";
  return false;
}

struct Assignment {
  const RecordField* field;
  int value;
};

// One line for a bad assignment: status 2, no usage lines, nothing written.
int bad_assignment(const std::string& assignment, const std::string& why, std::string* err) {
  *err += "adjpar: set " + quoted(assignment) + ": " + why + "\n";
  return 2;
}

}  // namespace

int set_command(const std::vector<std::string>& args, std::string* out, std::string* err) {
  FileOperand operand;
  std::size_t first = 1;
  // The FILE (or --user, --system), when given, comes first and holds no
  // '=' (./a=b names such a file).
  if (args.size() > first && args[first].find('=') == std::string::npos) {
    const std::string& word = args[first];
    int status = 0;
    if (take_scope_option(word, &operand, &status, err)) {
      if (status != 0) return status;
    } else if (word.size() > 1 && word[0] == '-') {
      return usage_error("unknown option " + quoted(word), err);
    } else if (word.empty()) {
      return usage_error("empty file name", err);
    } else {
      operand.path = word;
    }
    ++first;
  }
  const std::string& path = operand.path;
  if (args.size() <= first) return usage_error("set needs at least one FIELD=VALUE", err);

  std::vector<Assignment> assignments;
  std::vector<std::string> texts(kFieldCount);  // each field's assignment, to name a repeat
  FieldMask owned = 0;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& assignment = args[i];
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) return bad_assignment(assignment, "not FIELD=VALUE", err);
    const std::string name = assignment.substr(0, equals);
    const RecordField* field = find_field(name);
    if (field == nullptr) {
      const std::string why = all_digits(name) ? "no field starts at offset " + name
                              : name.empty()   ? "no FIELD before '='"
                                               : "no field " + quoted(name);
      return bad_assignment(assignment, why + " (adjpar show lists the fields and offsets)", err);
    }
    const int number = static_cast<int>(field - kRecordFields);
    if (owned & field_bit(number))
      return bad_assignment(assignment, "the field is set already by " + quoted(texts[number]),
                            err);
    int value = 0;
    std::string why;
    if (!parse_value(*field, assignment.substr(equals + 1), &value, &why))
      return bad_assignment(assignment, why, err);
    owned |= field_bit(number);
    texts[number] = assignment;
    assignments.push_back({field, value});
  }

  adjust_rec rec;
  RecordFile file;
  if (!load_record(path.c_str(), &rec, &file)) {
    *err += "adjpar: " + with_new_hint(load_failure_message(file), operand) + "\n";
    return 1;
  }
  for (const Assignment& a : assignments) set_field_value(&rec, *a.field, a.value);
  std::string error;
  if (!save_record(&file, rec, owned, &error)) {
    *err += "adjpar: " + error + "\n";
    return 1;
  }
  if (!file.warning.empty()) *err += "adjpar: " + file.warning + "\n";
  for (const Assignment& a : assignments)
    *out += printable(path) + ": offset " + std::to_string(a.field->offset) + ", " +
            field_text(*a.field) + ": " + value_text(*a.field, a.value) + "\n";
  return 0;
}
