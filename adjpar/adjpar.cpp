// The file image is read whole (it is tiny; anything over a size limit is
// refused), scanned with the record library's scanner, and then either
// listed field by field of the record's field table or checked rule by
// rule. Writing a new file goes through
// encode_record, or save_record when an existing file is to be replaced.
#include "adjpar/adjpar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "adjpar/commands.h"
#include "files/names.h"
#include "files/write.h"
#include "kit/about.h"
#include "record/colour_codes.h"
#include "record/fields.h"
#include "record/record.h"

namespace {

const char kUsage[] =
    "usage: adjpar new [--force] [FILE] | show [FILE] | check [FILE] | colours [FILE]\n"
    "       adjpar set [FILE] FIELD=VALUE... | preset [NAME [FILE]]\n"
    "       adjpar --help | --version\n";

// The commands that live in files of their own.
struct CommandEntry {
  const char* name;
  int (*run)(const std::vector<std::string>& args, std::string* out, std::string* err);
};
const CommandEntry kCommands[] = {
    {"colours", colours_command},
    {"preset", preset_command},
    {"set", set_command},
};

const char* const kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                      "red",       "magenta",       "brown",       "light grey",
                                      "dark grey", "light blue",    "light green", "light cyan",
                                      "light red", "light magenta", "yellow",      "white"};

std::string hex_byte(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte & 0xFF);
  return text;
}

std::string flag_value(const RecordField& f, unsigned byte) {
  if (!f.edited) {
    std::string text = hex_byte(byte);
    if (byte >= 32 && byte < 127) text += std::string(" '") + static_cast<char>(byte) + "'";
    return text;
  }
  if (byte == 'Y') return "Yes";
  if (byte == 'N') return "No";
  return "No (byte " + hex_byte(byte) + ")";
}

std::string colour_value(int value) {
  if (value >= 0 && value <= 15)
    return std::to_string(value) + " " + kColourNames[value] + " (code " + colour_code(value) + ")";
  return std::to_string(value) + " (not a colour 0 to 15)";
}

}  // namespace

ReadResult read_file(const std::string& path) {
  ReadResult result;
  FilePlace place;
  std::string reason;
  if (!locate_file(path.c_str(), &place, &reason)) {
    result.error = "can't open " + quoted(path) + ": " + reason;
    return result;
  }
  // Without O_NONBLOCK a pipe would hang the tool; only a regular file is
  // a settings file to report on.
  OwnedFd fd(openat(place.folder.get(), place.name.c_str(),
                    O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    result.error = "can't open " + quoted(path) + ": " + std::strerror(errno);
    // Its folder is there, so the file can be made; say how, as the
    // programs do.
    if (errno == ENOENT) result.error += " (adjpar new makes one)";
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error =
        "can't read " + quoted(path) + ": it is " + file_kind(st.st_mode) + ", not a regular file";
    return result;
  }
  // Read up to the byte 0x1A that ends the data (all of it when there is
  // none); what follows that byte only counts.
  RecordScanner scanner;
  std::vector<uint8_t> chunk(64 << 10);
  off_t offset = 0;
  while (!scanner.data_ended()) {
    ssize_t n = pread(fd.get(), chunk.data(), chunk.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = "can't read " + quoted(path) + ": " + std::strerror(errno);
      return result;
    }
    if (n == 0) break;
    offset += n;
    scanner.feed(chunk.data(), static_cast<std::size_t>(n));
  }
  result.layout = scanner.finish();
  result.file_bytes = std::max(static_cast<std::size_t>(st.st_size), result.layout.file_bytes);
  result.ok = true;
  return result;
}

namespace {

// adjpar new without --force: the default record where nothing is yet.
// When something is there, --force is named only if it would work.
bool create_new(const std::string& path, std::string* error) {
  FilePlace place;
  std::string reason;
  if (!locate_file(path.c_str(), &place, &reason)) {
    *error = "can't create " + quoted(path) + ": " + reason;
    return false;
  }
  struct stat st;
  if (fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    std::string why;
    if (could_replace(place, &why)) {
      *error = quoted(path) + " already exists; 'adjpar new --force " + printable(path) +
               "' replaces it";
    } else {
      *error = quoted(path) + " already exists, and --force would not replace it: " + why;
    }
    return false;
  }
  WriteOptions options;
  options.create_only = true;
  return write_file_at(place, encode_record(default_record()), options, error);
}

}  // namespace

int usage_error(const std::string& message, std::string* err) {
  *err += "adjpar: " + message + "\n" + kUsage;
  return 2;
}

int take_file_operand(const std::vector<std::string>& args, std::size_t first, std::string* path,
                      bool* force, std::string* err) {
  bool have_path = false;
  *path = kParamFile;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (force != nullptr && arg == "--force") {
      *force = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option " + quoted(arg), err);
    } else if (have_path) {
      return usage_error("more than one file", err);
    } else {
      *path = arg;
      have_path = true;
    }
  }
  if (path->empty()) return usage_error("empty file name", err);
  return 0;
}

std::string field_text(const RecordField& f) {
  if (f.edited) return menu_text(f);
  if (f.header == nullptr) return "unused";
  return std::string("unused (header \"") + f.header + "\")";
}

std::string value_text(const RecordField& f, int value) {
  return f.kind == FieldKind::colour ? colour_value(value)
                                     : flag_value(f, static_cast<unsigned>(value));
}

const char* colour_name(int colour) {
  return colour >= 0 && colour <= 15 ? kColourNames[colour] : "not a colour 0 to 15";
}

const char* colour_row_text(int row) {
  if (row < 0 || row >= kColourCount) return nullptr;
  return kRecordFields[colour_field(row)].label;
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
    *out += kUsage;
    *out +=
        "  new      write a settings file of the default values (--force replaces one)\n"
        "  show     list every field by its menu text, with its value\n"
        "  check    report what is off; exit status 0 only when nothing is\n"
        "  colours  report colours that hide a part of the display or make neighbours\n"
        "           look alike, with normal vision, protanopia, deuteranopia and\n"
        "           tritanopia; exit status 0 only when nothing is found\n"
        "  set      set fields and save: FIELD is a menu text as show prints it (any\n"
        "           case, with or without its heading) or an offset; VALUE is Yes, No,\n"
        "           Y or N for an option, and for a colour a number 0 to 15, a colour\n"
        "           name as show prints it, or code:X as typed in the Paintbrush Menu\n"
        "  preset   give the colours a named set, keeping the options and the fields\n"
        "           no menu edits; without a NAME, list the sets\n"
        "FILE defaults to adjust.par.\n";
    return 0;
  }
  if (command == "--version") {
    if (args.size() > 1) return usage_error("--version takes nothing after it", err);
    *out += std::string("adjpar (Keymarch adjustment tools) ") + keymarch_version() + "\n";
    return 0;
  }
  for (const CommandEntry& c : kCommands) {
    if (command == c.name) return c.run(args, out, err);
  }
  if (command != "new" && command != "show" && command != "check")
    return usage_error("unknown command " + quoted(command), err);

  bool force = false;
  std::string path;
  if (int status = take_file_operand(args, 1, &path, command == "new" ? &force : nullptr, err))
    return status;

  if (command == "new") {
    std::string error;
    bool ok =
        force ? save_record(path.c_str(), default_record(), &error) : create_new(path, &error);
    if (!ok) {
      *err += "adjpar: " + error + "\n";
      return 1;
    }
    *out += "wrote " + printable(path) + " with the default settings\n";
    return 0;
  }

  ReadResult file = read_file(path);
  if (!file.ok) {
    *err += "adjpar: " + file.error + "\n";
    return 1;
  }
  if (command == "show") {
    *out += show_text(path, file.layout, file.file_bytes);
    return 0;
  }
  std::vector<std::string> findings = check_findings(file.layout, file.file_bytes);
  const std::string shown = printable(path);
  if (findings.empty()) {
    *out += shown + ": no problems found\n";
    return 0;
  }
  for (const std::string& finding : findings) *out += shown + ": " + finding + "\n";
  return 1;
}
