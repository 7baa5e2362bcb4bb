// What adjpar's commands share: taking their operands, reading a settings
// file as the programs read it, and naming fields, values and colours as
// show prints them. Each command (adjpar.cpp, colour_commands.cpp,
// set_command.cpp) gets its whole command line from adjpar_run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "record/fields.h"
#include "record/record.h"

// The message and the usage lines on *err; returns the usage status, 2.
int usage_error(const std::string& message, std::string* err);

// Takes the operands args[first..]: at most one FILE (adjust.par when there
// is none) and, where `force` is given, the option --force. Returns 0, or
// the status of the usage error it reported.
int take_file_operand(const std::vector<std::string>& args, std::size_t first, std::string* path,
                      bool* force, std::string* err);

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
