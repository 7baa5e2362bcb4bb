// The commands are one table (name, operands, help, function), from which
// the usage lines and --help are printed; adjpar_run looks the command up
// there and hands it the whole command line. new, show and check live here;
// colours and preset in colour_commands.cpp, set in set_command.cpp. What
// they share (operands, reading a file, naming values) is in shared.cpp.
//
// A file is scanned with the record library's scanner and then either
// listed field by field of the record's field table or checked rule by
// rule. Writing a new file goes through the file writer, or save_record
// when an existing file is to be replaced.
#include "adjpar/adjpar.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "adjpar/colour_commands.h"
#include "adjpar/defaults.h"
#include "adjpar/set_command.h"
#include "adjpar/shared.h"
#include "adjpar/system.h"
#include "files/names.h"
#include "files/read.h"
#include "files/write.h"
#include "kit/about.h"
#include "record/fields.h"
#include "record/record.h"

namespace {

// How a message names the file an operand gave: --user or --system
// stand for the path they name.
std::string operand_words(const FileOperand& operand) {
  if (!operand.scope) return printable(operand.path);
  return operand.scope == DefaultsScope::user ? "--user" : "--system";
}

// adjpar new without --force: the record where nothing is yet. When
// something is there, --force is named only if it would work.
bool create_new(const FileOperand& operand, const adjust_rec& rec, std::string* error) {
  const std::string& path = operand.path;
  FilePlace place;
  std::string reason;
  if (!locate_file(path.c_str(), &place, &reason)) {
    *error = "can't create " + quoted(path) + ": " + reason;
    return false;
  }
  if (something_at(place)) {
    std::string why;
    if (could_replace(place, &why)) {
      *error = quoted(path) + " already exists; 'adjpar new --force " + operand_words(operand) +
               "' replaces it";
    } else {
      *error = quoted(path) + " already exists, and --force would not replace it: " + why;
    }
    return false;
  }
  WriteOptions options;
  options.create_only = true;
  return write_file_at(place, encode_record(rec), options, error);
}

// A new file gets the classroom's defaults (defaults.h); a defaults file
// being made gets what would apply without it, and the folders it lacks:
// the user's private ones, the system's readable by everyone, as a new
// system file is (mode 0644).
int new_command(const std::vector<std::string>& args, std::string* out, std::string* err) {
  FileOperand operand;
  if (int status = take_file_operand(args, 1, true, &operand, err)) return status;
  const std::string& path = operand.path;
  std::string error;
  if (operand.scope) {
    const mode_t mode = operand.scope == DefaultsScope::user ? 0700 : 0755;
    if (!make_folders_above(path, mode, &error)) {
      *err += "adjpar: can't create " + quoted(path) + ": " + error + "\n";
      return 1;
    }
  }
  const bool existed = something_at_path(path);
  std::vector<std::string> warnings;
  const Defaults defaults = find_defaults(&warnings, operand.scope ? path : std::string());
  for (const std::string& warning : warnings) *err += "adjpar: " + warning + "\n";
  std::string lock_warning;
  bool ok = operand.force ? save_record(path.c_str(), defaults.rec, &error, &lock_warning)
                          : create_new(operand, defaults.rec, &error);
  if (!lock_warning.empty()) *err += "adjpar: " + lock_warning + "\n";
  if (!ok) {
    *err += "adjpar: " + error + "\n";
    return 1;
  }
  // Every learner reads the system's defaults, whatever the writer's umask.
  if (operand.scope == DefaultsScope::system && !existed) {
    if (!make_readable_by_everyone(path, &error)) {
      *err += "adjpar: can't make " + quoted(path) + " readable by everyone: " + error + "\n";
      return 1;
    }
  }
  *out += "wrote " + printable(path) + " with the default settings";
  if (!defaults.source.empty()) *out += " of " + printable(defaults.source);
  *out += "\n";
  return 0;
}

// The file an operand names, read; false after saying why it could not be.
bool read_operand(const FileOperand& operand, ReadResult* file, std::string* err) {
  *file = read_file(operand.path);
  if (file->ok) return true;
  *err += "adjpar: " + with_new_hint(file->error, operand) + "\n";
  return false;
}

int show_command(const std::vector<std::string>& args, std::string* out, std::string* err) {
  FileOperand operand;
  if (int status = take_file_operand(args, 1, false, &operand, err)) return status;
  ReadResult file;
  if (!read_operand(operand, &file, err)) return 1;
  *out += show_text(operand.path, file.layout, file.file_bytes);
  return 0;
}

int check_command(const std::vector<std::string>& args, std::string* out, std::string* err) {
  FileOperand operand;
  if (int status = take_file_operand(args, 1, false, &operand, err)) return status;
  ReadResult file;
  if (!read_operand(operand, &file, err)) return 1;
  std::vector<std::string> findings = check_findings(file.layout, file.file_bytes);
  const std::string shown = printable(operand.path);
  if (findings.empty()) {
    *out += shown + ": no problems found\n";
    return 0;
  }
  for (const std::string& finding : findings) *out += shown + ": " + finding + "\n";
  return 1;
}

// Every command: its name, its operands as the usage lines give them, its
// lines of --help ('\n' between them), and what runs it.
struct Command {
  const char* name;
  const char* operands;
  const char* help;
  int (*run)(const std::vector<std::string>& args, std::string* out, std::string* err);
};
const Command kCommands[] = {
    {"new", "[--force] [FILE]",
     "write a settings file of the default values (--force replaces one):\n"
     "the user's defaults, else the system's, else the built-in ones",
     new_command},
    {"show", "[FILE]", "list every field by its menu text, with its value", show_command},
    {"check", "[FILE]", "report what is off; exit status 0 only when nothing is", check_command},
    {"colours", "[FILE]",
     "report colours that hide a part of the display or make neighbours\n"
     "look alike, with normal vision, protanopia, deuteranopia and\n"
     "tritanopia; exit status 0 only when nothing is found",
     colours_command},
    {"set", "[FILE] FIELD=VALUE...",
     "set fields and save: FIELD is a menu text as show prints it (any\n"
     "case, with or without its heading) or an offset; VALUE is Yes, No,\n"
     "Y or N for an option, and for a colour a number 0 to 15, a colour\n"
     "name as show prints it, or code:X as typed in the Paintbrush Menu",
     set_command},
    {"preset", "[NAME [FILE]]",
     "give the colours a named set, keeping the options and the fields\n"
     "no menu edits; without a NAME, list the sets",
     preset_command},
};

// The usage lines hold as many commands a line as fit in 80 columns.
constexpr std::size_t kUsageColumns = 80;

// --help: the usage lines, then each command's help beside its name.
std::string help_text() {
  std::string text = adjpar_usage();
  for (const Command& c : kCommands) {
    char name[16];
    std::snprintf(name, sizeof name, "  %-8s ", c.name);
    std::string indent = name;
    for (const char* line = c.help; *line != '\0';) {
      const char* end = std::strchr(line, '\n');
      if (end == nullptr) end = line + std::strlen(line);
      text += indent + std::string(line, end) + "\n";
      indent.assign(indent.size(), ' ');
      line = *end == '\n' ? end + 1 : end;
    }
  }
  return text +
         "FILE defaults to adjust.par. In its place --user names the user's default\n"
         "settings ($XDG_CONFIG_HOME/keymarch/adjust.par) and --system the system's\n"
         "(in the first folder of $XDG_CONFIG_DIRS, /etc/xdg), which new files get.\n";
}

}  // namespace

std::string adjpar_usage() {
  const std::string first = "usage: adjpar ";
  const std::string next = "       adjpar ";
  std::string text, line = first;
  for (const Command& c : kCommands) {
    const std::string entry = std::string(c.name) + " " + c.operands;
    if (line.size() == first.size()) {
      line += entry;
    } else if (line.size() + 3 + entry.size() <= kUsageColumns) {
      line += " | " + entry;
    } else {
      text += line + "\n";
      line = next + entry;
    }
  }
  return text + line + "\n" + next + "-h | --help | --version\n";
}

std::vector<std::string> check_findings(const RecordLayout& layout, std::size_t file_bytes) {
  std::vector<std::string> findings;
  const DecodedRecord& decoded = layout.decoded;
  std::size_t got = decoded.data_bytes;
  auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); };

  if (got < kRecordBytes) {
    std::string line = "short file: it yields " + std::to_string(got) + " of the record's " +
                       std::to_string(kRecordBytes) + " bytes";
    if (layout.eof_mark)
      line += " (a byte 0x1A at offset " + std::to_string(*layout.eof_mark) + " ends the data)";
    findings.push_back(line + "; the programs use default values for the rest");
  } else if (layout.past_record > 0) {
    findings.push_back(count(layout.past_record) + " past the record, from offset " +
                       std::to_string(layout.record_end) +
                       "; the programs ignore them and the next save drops them");
  }
  // One 0x1A closing the file is how DOS ended text files; bytes after it
  // the programs never read. (A short file's line names its 0x1A already.)
  if (got == kRecordBytes && layout.eof_mark && *layout.eof_mark + 1 < file_bytes) {
    findings.push_back(count(file_bytes - *layout.eof_mark - 1) +
                       " after the end-of-file byte 0x1A at offset " +
                       std::to_string(*layout.eof_mark) +
                       "; the programs never read them and the next save drops them");
  }

  for (const RecordField& f : kRecordFields) {
    if (!f.edited || f.offset + f.width > got) continue;
    std::string where = "offset " + std::to_string(f.offset) + ", " + menu_text(f) + ": ";
    const int value = field_value(decoded.rec, f);
    if (f.kind == FieldKind::colour) {
      if (value < 0 || value > 15)
        findings.push_back(where + std::to_string(value) + " is not a colour 0 to 15");
    } else if (value != 'Y' && value != 'N') {
      findings.push_back(where + "byte " + hex_byte(static_cast<unsigned>(value)) +
                         " is neither Y nor N (the programs show No)");
    }
  }
  return findings;
}

std::string show_text(const std::string& path, const RecordLayout& layout, std::size_t size) {
  const DecodedRecord& decoded = layout.decoded;
  std::string out = printable(path) + ": " + std::to_string(size) +
                    (size == 1 ? " byte" : " bytes") + " on disk, " +
                    std::to_string(decoded.data_bytes) + " of the record's " +
                    std::to_string(kRecordBytes) + "\n";
  bool colours = false;
  out += "Settings Menu options\n";
  for (const RecordField& f : kRecordFields) {
    if (f.kind == FieldKind::colour && !colours) {
      out += "Paintbrush Menu colours\n";
      colours = true;
    }
    char line[160];
    std::snprintf(line, sizeof line, "  %2zu  %-12s %-40s %s", f.offset, field_name(f).c_str(),
                  field_text(f).c_str(), value_text(f, field_value(decoded.rec, f)).c_str());
    out += line;
    if (f.offset + f.width > decoded.data_bytes) out += "  (not in the file: default)";
    out += "\n";
  }
  return out;
}

int adjpar_run(const std::vector<std::string>& args, std::string* out, std::string* err) {
  if (args.empty()) return usage_error("no command", err);
  const std::string& command = args[0];
  if (command == "-h" || command == "--help" || command == "help") {
    *out += help_text();
    return 0;
  }
  if (command == "--version") {
    if (args.size() > 1) return usage_error("--version takes nothing after it", err);
    *out += std::string("adjpar (Keymarch adjustment tools) ") + keymarch_version() + "\n";
    return 0;
  }
  for (const Command& c : kCommands) {
    if (command == c.name) return c.run(args, out, err);
  }
  return usage_error("unknown command " + quoted(command), err);
}
