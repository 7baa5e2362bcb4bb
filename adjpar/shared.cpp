// A file is read as the programs read it: found through locate_file, opened
// without following a last link again and without blocking, and scanned
// with the record library's scanner, so what adjpar reports is what the
// two programs see.
#include "adjpar/shared.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "adjpar/adjpar.h"
#include "adjpar/defaults.h"
#include "files/names.h"
#include "files/read.h"
#include "files/write.h"
#include "record/colour_codes.h"

namespace {

// How much of a file is read at a time, and at most.
constexpr std::size_t kReadChunkBytes = 64 << 10;
constexpr std::uint64_t kReadPrefixBytes = 1 << 20;

const char* const kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                      "red",       "magenta",       "brown",       "light grey",
                                      "dark grey", "light blue",    "light green", "light cyan",
                                      "light red", "light magenta", "yellow",      "white"};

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
  auto fail = [&](const char* verb, std::string reason, int error_number) {
    result.reason = std::move(reason);
    result.error = std::string(verb) + " " + quoted(path) + ": " + result.reason;
    result.error_number = error_number;
    return result;
  };
  FilePlace place;
  std::string reason;
  int error_number = 0;
  if (!locate_file(path.c_str(), &place, &reason, &error_number))
    return fail("can't open", reason, error_number);
  // Without O_NONBLOCK a pipe would hang the tool; only a regular file is
  // a settings file to report on.
  FileToRead opened;
  int error = 0;
  std::string kind;
  const Opened how = open_to_read(place, &opened, &error, &kind);
  if (how == Opened::failed) {
    // Its folder is there, so the file can be made; say how, as the
    // programs do.
    return fail(
        "can't open",
        std::string(std::strerror(error)) + (error == ENOENT ? " (adjpar new makes one)" : ""),
        error);
  }
  if (how == Opened::not_regular)
    return fail("can't read", "it is " + kind + ", not a regular file", 0);
  // Read up to the byte 0x1A that ends the data, or a bounded prefix when
  // there is none early: the record and what follows it are known within
  // the first 108 bytes, and a huge (or sparse) file would otherwise take
  // hours. Past the prefix every byte counts as data past the record, as it
  // is for the programs (which never read past the record) and for the next
  // save (which drops it): a 0x1A out there is not looked for.
  RecordScanner scanner;
  std::vector<uint8_t> chunk(kReadChunkBytes);
  std::uint64_t offset = 0;
  while (!scanner.data_ended() && offset < kReadPrefixBytes) {
    const long long n = read_at(opened, chunk.data(), chunk.size(), offset, &error);
    if (n < 0) return fail("can't read", std::strerror(error), error);
    if (n == 0) break;
    offset += n;
    scanner.feed(chunk.data(), static_cast<std::size_t>(n));
  }
  result.layout = scanner.finish();
  if (!scanner.data_ended() && result.layout.decoded.data_bytes == kRecordBytes &&
      opened.size > offset) {
    const std::size_t unread = static_cast<std::size_t>(opened.size - offset);
    result.layout.past_record += unread;
    result.layout.decoded.trailing = true;
  }
  result.file_bytes = std::max(static_cast<std::size_t>(opened.size), result.layout.file_bytes);
  result.ok = true;
  return result;
}

int usage_error(const std::string& message, std::string* err) {
  *err += "adjpar: " + message + "\n" + adjpar_usage();
  return 2;
}

bool take_scope_option(const std::string& word, FileOperand* operand, int* status,
                       std::string* err) {
  std::optional<DefaultsScope> scope;
  if (word == "--user") scope = DefaultsScope::user;
  if (word == "--system") scope = DefaultsScope::system;
  if (!scope) return false;
  *status = 0;
  if (operand->scope) {
    *status = usage_error("give one of FILE, --user and --system", err);
    return true;
  }
  std::string why;
  std::optional<std::string> path = defaults_file(*scope, &why);
  if (!path) {
    *err += "adjpar: " + word + " names no file: " + why + "\n";
    *status = 1;
    return true;
  }
  operand->scope = scope;
  operand->path = *path;
  return true;
}

int take_file_operand(const std::vector<std::string>& args, std::size_t first, bool take_force,
                      FileOperand* operand, std::string* err) {
  bool have_path = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    int status = 0;
    if (take_force && arg == "--force") {
      operand->force = true;
    } else if (take_scope_option(arg, operand, &status, err)) {
      if (status != 0) return status;
      if (have_path) return usage_error("give one of FILE, --user and --system", err);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option " + quoted(arg), err);
    } else if (have_path) {
      return usage_error("more than one file", err);
    } else if (operand->scope) {
      return usage_error("give one of FILE, --user and --system", err);
    } else {
      operand->path = arg;
      have_path = true;
    }
  }
  if (operand->path.empty()) return usage_error("empty file name", err);
  return 0;
}

std::string with_new_hint(std::string line, const FileOperand& operand) {
  if (!operand.scope) return line;
  // A defaults file's folder may be missing too; the hint holds either way.
  const std::string plain_hint = " (adjpar new makes one)";
  if (line.size() >= plain_hint.size() &&
      line.compare(line.size() - plain_hint.size(), plain_hint.size(), plain_hint) == 0)
    line.resize(line.size() - plain_hint.size());
  const std::string missing = std::strerror(ENOENT);
  if (line.size() >= missing.size() &&
      line.compare(line.size() - missing.size(), missing.size(), missing) == 0) {
    line += operand.scope == DefaultsScope::user ? " (adjpar new --user makes one)"
                                                 : " (adjpar new --system makes one)";
  }
  return line;
}

std::string hex_byte(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte & 0xFF);
  return text;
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
