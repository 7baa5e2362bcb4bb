// What adjpar's commands share: taking their operands, reading a settings
// file as the programs read it, and naming fields, values and colours as
// show prints them. Each command (adjpar.cpp, colour_commands.cpp,
// set_command.cpp) gets its whole command line from adjpar_run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/fields.h"
#include "record/record.h"

// The message and the usage lines on *err; returns the usage status, 2.
int usage_error(const std::string& message, std::string* err);

// Which default settings file (adjpar/defaults.h) an option --user or
// --system names in place of a FILE.
enum class DefaultsScope { user, system };

// A command's FILE operand and options.
struct FileOperand {
  std::string path = kParamFile;       // adjust.par when none is given
  bool force = false;                  // --force, where the command takes it
  std::optional<DefaultsScope> scope;  // --user or --system gave the path
};

// Takes the operands args[first..]: at most one FILE, or --user or
// --system in its place, and where `take_force` the option --force. Returns
// 0, or the status of the problem it reported (2 for a usage error, 1 when
// the environment names no defaults file).
int take_file_operand(const std::vector<std::string>& args, std::size_t first, bool take_force,
                      FileOperand* operand, std::string* err);

// Takes "--user" or "--system" as the file; false for any other word.
// Returns through *status as take_file_operand does.
bool take_scope_option(const std::string& word, FileOperand* operand, int* status,
                       std::string* err);

// A load or read failure's line with its hint made to fit: for a defaults
// file "adjpar new --user makes one", not "adjpar new".
std::string with_new_hint(std::string line, const FileOperand& operand);

// A settings file read as the programs read it (links followed, only a
// regular file, opened without blocking) and scanned for what follows the
// record. Only a prefix of at most 1 MiB is read, whatever the file's size
// (taken from fstat): the bytes past that prefix count as data past the
// record, without looking for a 0x1A among them.
struct ReadResult {
  bool ok = false;
  RecordLayout layout;
  std::size_t file_bytes = 0;  // the file's size
  std::string error;           // one line, without "adjpar: "
  std::string reason;          // the same without the file's name
  int error_number = 0;        // errno of a failed open or read, else 0
};
ReadResult read_file(const std::string& path);

// "0x1A" for 26.
std::string hex_byte(unsigned byte);
// "light red" for 12.
const char* colour_name(int colour);
// How show names a field: its menu text ("CLOCK: Sand"), or for a field no
// menu edits the heading whose place it holds.
std::string field_text(const RecordField& field);
// How show gives a field's value: "Yes", "No (byte 0x00)", "0x59 'Y'" for a
// field no menu edits, "3 cyan (code C)".
std::string value_text(const RecordField& field, int value);
// The Paintbrush Menu's text of colour row `row` (a clr index) without its
// group heading, e.g. "Left hand/Ring finger", "Sand"; nullptr for the rows
// no menu edits.
const char* colour_row_text(int row);
