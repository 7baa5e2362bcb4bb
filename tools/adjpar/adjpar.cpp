// The file image is read whole (it is tiny; anything over a size limit is
// refused), scanned with the record library's scanner, and then either
// listed field by field of the record's field table or checked rule by
// rule. Writing a new file goes through
// encode_record, or save_record when an existing file is to be replaced.
#include "tools/adjpar/adjpar.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "record/fields.h"
#include "record/record.h"
#include "tools/adjpar/commands.h"

namespace {

// 1 << 20 is 1048576 bytes, far above the record's size.
constexpr std::size_t kMaxFileBytes = 1 << 20;

const char kUsage[] =
    "usage: adjpar new [--force] [FILE] | show [FILE] | check [FILE] | colours [FILE]\n"
    "       adjpar preset [NAME [FILE]]\n";

// The commands that live in files of their own.
struct CommandEntry {
  const char* name;
  int (*run)(const std::vector<std::string>& args, std::string* out, std::string* err);
};
// Looked up by name before the built-in commands; each entry gets the whole argument list, the
// command name at args[0] included.
const CommandEntry kCommands[] = {
    {"colours", colours_command},
    {"preset", preset_command},
};

// Indexed by colour value; every lookup checks the range 0 to 15 first.
const char* const kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                      "red",       "magenta",       "brown",       "light grey",
                                      "dark grey", "light blue",    "light green", "light cyan",
                                      "light red", "light magenta", "yellow",      "white"};

// The text show gives a field: its menu text, or for a field no menu edits
// the header whose place it holds.
std::string text_of(const record_field& f) {
  if (f.edited) return menu_text(f);
  // A field no menu edits and that holds no header's place.
  if (f.header == nullptr) return "unused";
  return std::string("unused (header \"") + f.header + "\")";
}

std::string hex_byte(unsigned byte) {
  char text[8];
  // Masking to the low byte keeps the text at two hex digits, so "0xFF" and its terminator always
  // fit the buffer; 10 gives "0x0A".
  std::snprintf(text, sizeof text, "0x%02X", byte & 0xFF);
  return text;
}

// Bytes no menu edits are shown raw in hex, with the character added when printable (32 to 126);
// edited flags read Yes or No, and any other byte shows as No with its value, so 0x00 gives "No
// (byte 0x00)".
std::string flag_value(const record_field& f, unsigned byte) {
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
  if (value >= 0 && value <= 15) return std::to_string(value) + " " + kColourNames[value];
  return std::to_string(value) + " (not a colour 0 to 15)";
}

// The field's kind picks the formatting; flags get the int from field_value as an unsigned byte.
std::string value_of(const record_field& f, const adjust_rec& rec) {
  const int value = field_value(rec, f);
  return f.kind == field_kind::colour ? colour_value(value)
                                      : flag_value(f, static_cast<unsigned>(value));
}

}  // namespace

// Reads in 4096-byte chunks, retrying reads cut short by a signal and closing the descriptor on
// every path; ok is set only once the whole file is in.
ReadResult read_file(const std::string& path) {
  ReadResult result;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = "cannot open " + path + ": " + std::strerror(errno);
    return result;
  }
  uint8_t chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return result;
    }
    if (n == 0) break;
    result.bytes.insert(result.bytes.end(), chunk, chunk + n);
    // The check follows the append, so a file of exactly kMaxFileBytes passes and one byte more
    // fails, after at most one chunk past the limit is held.
    if (result.bytes.size() > kMaxFileBytes) {
      result.error =
          path + " is larger than " + std::to_string(kMaxFileBytes) + " bytes: not a settings file";
      close(fd);
      return result;
    }
  }
  close(fd);
  result.ok = true;
  return result;
}

namespace {

// Writes the default record to a file that must not exist yet.
bool create_new(const std::string& path, std::string* error) {
  // O_EXCL makes the open fail when anything exists at the name, so an existing file is never
  // overwritten here; EEXIST gets the hint to use --force.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) {
      *error = path + " already exists; 'adjpar new --force " + path + "' replaces it";
    } else {
      *error = "cannot create " + path + ": " + std::strerror(errno);
    }
    return false;
  }
  std::vector<uint8_t> bytes = encode_record(default_record());
  std::size_t done = 0;
  // Loops over partial writes and retries on EINTR; a zero return or any other error stops the
  // loop with done short.
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // errno is taken before close can overwrite it; a short write that left errno at 0 is reported
  // as EIO.
  int err = done < bytes.size() ? errno : 0;
  if (close(fd) != 0 && err == 0) err = errno;
  if (done < bytes.size() || err != 0) {
    *error = "cannot write " + path + ": " + std::strerror(err != 0 ? err : EIO);
    // The file was made by this call, so removing it leaves no half-written record behind.
    unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Usage errors exit with 2, apart from the 1 that failed commands return.
int usage_error(const std::string& message, std::string* err) {
  *err += "adjpar: " + message + "\n" + kUsage;
  return 2;
}

// The path defaults to kParamFile; --force is only recognised when force is given, a lone "-"
// counts as a file name, and the result is 0 or a usage status of 2.
int take_file_operand(const std::vector<std::string>& args, std::size_t first, std::string* path,
                      bool* force, std::string* err) {
  bool have_path = false;
  *path = kParamFile;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (force != nullptr && arg == "--force") {
      *force = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option '" + arg + "'", err);
    } else if (have_path) {
      return usage_error("more than one file", err);
    } else {
      *path = arg;
      have_path = true;
    }
  }
  // Catches an empty argument given as the file.
  if (path->empty()) return usage_error("empty file name", err);
  return 0;
}

const char* colour_name(int colour) {
  return colour >= 0 && colour <= 15 ? kColourNames[colour] : "not a colour 0 to 15";
}

const char* colour_row_text(int row) {
  // nullptr for a row outside the colour table; otherwise the label of that row's field.
  if (row < 0 || row >= kColourCount) return nullptr;
  return kRecordFields[colour_field(row)].label;
}

std::vector<std::string> check_findings(const uint8_t* data, std::size_t size) {
  std::vector<std::string> findings;
  record_scanner scanner;
  // The scanner sees the whole image at once, and finish reports both the decoded bytes and where
  // the record ends in the file.
  scanner.feed(data, size);
  const record_layout layout = scanner.finish();
  const decoded_record& decoded = layout.decoded;
  std::size_t got = decoded.data_bytes;

  if (got < kRecordBytes) {
    std::string line = "short file: it yields " + std::to_string(got) + " of the record's " +
                       std::to_string(kRecordBytes) + " bytes";
    // The first 0x1A anywhere in the image is named as the end of the data; the size check keeps
    // memchr off an empty image.
    const void* eof = size > 0 ? std::memchr(data, 0x1A, size) : nullptr;
    if (eof != nullptr) {
      std::size_t at = static_cast<std::size_t>(static_cast<const uint8_t*>(eof) - data);
      line += " (a byte 0x1A at offset " + std::to_string(at) + " ends the data)";
    }
    findings.push_back(line + "; the programs use default values for the rest");
  } else {
    // For a full record, bytes after record_end are counted: with size 100 and record_end 96 this
    // reports "4 bytes past the record, from offset 96".
    std::size_t extent = layout.record_end;
    if (extent < size) {
      std::size_t extra = size - extent;
      findings.push_back(std::to_string(extra) + (extra == 1 ? " byte" : " bytes") +
                         " past the record, from offset " + std::to_string(extent) +
                         "; the programs ignore them and the next save drops them");
    }
  }

  for (const record_field& f : kRecordFields) {
    // Fields no menu edits, and fields not wholly inside the decoded bytes, are skipped, so a
    // short file is not judged on values it does not hold.
    if (!f.edited || f.offset + f.width > got) continue;
    std::string where = "offset " + std::to_string(f.offset) + ", " + menu_text(f) + ": ";
    const int value = field_value(decoded.rec, f);
    if (f.kind == field_kind::colour) {
      if (value < 0 || value > 15)
        findings.push_back(where + std::to_string(value) + " is not a colour 0 to 15");
    } else if (value != 'Y' && value != 'N') {
      findings.push_back(where + "byte " + hex_byte(static_cast<unsigned>(value)) +
                         " is neither Y nor N (the programs show No)");
    }
  }
  return findings;
}

// Uses decode_record, not the scanner, and lists every field of the table, including those past
// the decoded data.
std::string show_text(const std::string& path, const uint8_t* data, std::size_t size) {
  decoded_record decoded = decode_record(data, size);
  std::string out = path + ": " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                    " on disk, " + std::to_string(decoded.data_bytes) + " of the record's " +
                    std::to_string(kRecordBytes) + "\n";
  bool colours = false;
  out += "Settings Menu options\n";
  for (const record_field& f : kRecordFields) {
    // The colour heading goes before the first colour field the table lists, so the table's order
    // decides where the two sections split.
    if (f.kind == field_kind::colour && !colours) {
      out += "Paintbrush Menu colours\n";
      colours = true;
    }
    char line[160];
    // snprintf cuts a line longer than the 160-byte buffer rather than overflowing it.
    std::snprintf(line, sizeof line, "  %2zu  %-12s %-40s %s", f.offset, field_name(f).c_str(),
                  text_of(f).c_str(), value_of(f, decoded.rec).c_str());
    out += line;
    // A field reaching past the decoded bytes shows the default value the decoder filled in.
    if (f.offset + f.width > decoded.data_bytes) out += "  (not in the file: default)";
    out += "\n";
  }
  return out;
}

int adjpar_run(const std::vector<std::string>& args, std::string* out, std::string* err) {
  // Help comes first, then the table's commands, then new, show and check; anything else is
  // refused before any file is touched.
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
        "  preset   give the colours a named set, keeping the options and the fields\n"
        "           no menu edits; without a NAME, list the sets\n"
        "FILE defaults to adjust.par.\n";
    return 0;
  }
  for (const CommandEntry& c : kCommands) {
    if (command == c.name) return c.run(args, out, err);
  }
  if (command != "new" && command != "show" && command != "check")
    return usage_error("unknown command '" + command + "'", err);

  bool force = false;
  std::string path;
  // Only new accepts --force; a nonzero status from the operand parse is a usage error and is
  // returned as is.
  if (int status = take_file_operand(args, 1, &path, command == "new" ? &force : nullptr, err))
    return status;

  if (command == "new") {
    std::string error;
    // With --force the record is saved over whatever is there; without it create_new refuses an
    // existing file.
    bool ok =
        force ? save_record(path.c_str(), default_record(), &error) : create_new(path, &error);
    if (!ok) {
      *err += "adjpar: " + error + "\n";
      return 1;
    }
    *out += "wrote " + path + " with the default settings\n";
    return 0;
  }

  ReadResult file = read_file(path);
  if (!file.ok) {
    *err += "adjpar: " + file.error + "\n";
    return 1;
  }
  if (command == "show") {
    *out += show_text(path, file.bytes.data(), file.bytes.size());
    return 0;
  }
  // Any finding makes check exit with 1, each line prefixed with the path; 0 only when the list is
  // empty.
  std::vector<std::string> findings = check_findings(file.bytes.data(), file.bytes.size());
  if (findings.empty()) {
    *out += path + ": no problems found\n";
    return 0;
  }
  for (const std::string& finding : findings) *out += path + ": " + finding + "\n";
  return 1;
}
