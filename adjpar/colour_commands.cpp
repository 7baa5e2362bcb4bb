// adjpar colours [FILE]: reads the record as the programs would and reports,
// one line each, the colour choices that hide a part of the practice
// display or make neighbouring areas look alike (legibility.h), naming the
// areas by the Paintbrush Menu's texts.
//
// adjpar preset [NAME [FILE]]: gives the record's colour rows a named set
// (presets.h) and saves it; without a NAME it lists the sets.
#include "adjpar/colour_commands.h"

#include <cstdio>

#include "adjpar/legibility.h"
#include "adjpar/presets.h"
#include "adjpar/shared.h"
#include "files/names.h"
#include "record/fields.h"
#include "record/record.h"

namespace {

std::string area(int row) {
  const char* text = colour_row_text(row);
  return text != nullptr ? text : "clr[" + std::to_string(row) + "]";
}

std::string difference_text(double difference) {
  char text[32];
  std::snprintf(text, sizeof text, "ΔE00 %.1f", difference);
  return text;
}

const char* consequence(HiddenEffect effect) {
  switch (effect) {
    case HiddenEffect::letters: return "the key's letters cannot be seen";
    case HiddenEffect::key_edges: return "the keys' sides vanish into the background";
    case HiddenEffect::sand: return "the sand cannot be seen";
    case HiddenEffect::clock_parts: return "the glass runs into its base and top";
    case HiddenEffect::hands: return "the hands vanish into the background";
    case HiddenEffect::neighbours: return "nobody can tell them apart";
  }
  return "";
}

std::string describe(const LegibilityFinding& finding, const adjust_rec& rec) {
  using Kind = LegibilityFinding::Kind;
  const int value = rec.clr[finding.row];
  switch (finding.what) {
    case Kind::not_a_colour:
      return area(finding.row) + " holds " + std::to_string(value) +
             ", not a colour 0 to 15, so it is not judged";
    case Kind::same_colour:
      return area(finding.row) + " and " + area(finding.other_row) + " are both " +
             std::to_string(value) + " " + colour_name(value) + ": " + consequence(finding.effect);
    case Kind::look_alike: break;
  }
  std::string line = area(finding.row) + " and " + area(finding.other_row) + " look alike with ";
  const std::size_t count = finding.visions.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) line += i + 1 == count ? " and " : ", ";
    line += std::string(vision_name(finding.visions[i].who)) + " (" +
            difference_text(finding.visions[i].difference) + ")";
  }
  return line;
}

// The record as the programs would read it from the file; false after
// reporting why the file could not be read.
bool read_record(const FileOperand& operand, adjust_rec* rec, std::string* err) {
  ReadResult file = read_file(operand.path);
  if (!file.ok) {
    *err += "adjpar: " + with_new_hint(file.error, operand) + "\n";
    return false;
  }
  *rec = file.layout.decoded.rec;
  return true;
}

std::string preset_list() {
  std::string list;
  for (const ColourPreset& preset : colour_presets()) {
    char line[160];
    std::snprintf(line, sizeof line, "%-14s %s\n", preset.name, preset.summary);
    list += line;
  }
  return list;
}

}  // namespace

int colours_command(const std::vector<std::string>& args, std::string* out, std::string* err) {
  FileOperand operand;
  if (int status = take_file_operand(args, 1, false, &operand, err)) return status;
  adjust_rec rec;
  if (!read_record(operand, &rec, err)) return 1;

  const std::string shown = printable(operand.path);
  std::vector<LegibilityFinding> findings = legibility_findings(rec);
  for (const LegibilityFinding& finding : findings)
    *out += shown + ": " + describe(finding, rec) + "\n";
  if (!findings.empty()) return 1;

  *out += shown + ": nothing hard to see";
  ClosestPair closest = closest_neighbours(rec);
  if (closest.row >= 0) {
    *out += "; the closest neighbours are " + area(closest.row) + " and " +
            area(closest.other_row) + " (" + difference_text(closest.difference) + " with " +
            vision_name(closest.who) + ")";
  }
  *out += "\n";
  return 0;
}

int preset_command(const std::vector<std::string>& args, std::string* out, std::string* err) {
  if (args.size() < 2) {
    *out += preset_list();
    return 0;
  }
  const std::string& name = args[1];
  if (name.size() > 1 && name[0] == '-') return usage_error("unknown option " + quoted(name), err);
  const ColourPreset* preset = find_colour_preset(name);
  if (preset == nullptr)
    return usage_error("no colour set " + quoted(name) + " ('adjpar preset' lists them)", err);
  FileOperand operand;
  if (int status = take_file_operand(args, 2, false, &operand, err)) return status;
  const std::string& path = operand.path;

  adjust_rec rec;
  RecordFile file;
  if (!load_record(path.c_str(), &rec, &file)) {
    *err += "adjpar: " + with_new_hint(load_failure_message(file), operand) + "\n";
    return 1;
  }
  apply_colour_preset(*preset, &rec);
  // A set owns the colours only: options saved meanwhile by a running
  // Settings Menu stay.
  std::string error;
  if (!save_record(&file, rec, kColourFields, &error)) {
    *err += "adjpar: " + error + "\n";
    return 1;
  }
  if (!file.warning.empty()) *err += "adjpar: " + file.warning + "\n";
  *out += "wrote the colours of " + name + " to " + printable(path) + "\n";
  return 0;
}
