// adjpar: creates, shows, checks and sets settings files ("adjust.par") for people
// who set up the tutor. It reads and writes through the programs' own record
// codec, so what it reports is what the two programs see.
//
//   adjpar new [--force] [FILE]   a record of the default values (the
//                                 classroom's, defaults.h, else built-in)
//   adjpar show [FILE]            every field by its menu text, with its value
//   adjpar check [FILE]           what is off; status 0 only when nothing is
//   adjpar set [FILE] FIELD=VALUE...  fields by menu text or offset, checked
//                                 before anything is written
//   adjpar colours [FILE]         colours that hide a part or look alike
//   adjpar preset [NAME [FILE]]   a named set of colours; the sets without NAME
//
// FILE defaults to adjust.par; --user or --system in its place name the
// files of default settings. Exit status: 0 done (or nothing found), 1 a
// file problem or findings of check or colours, 2 a usage error (for set,
// a bad field or value too). The commands are one table in adjpar.cpp;
// colours and preset live in colour_commands.cpp, set in set_command.cpp,
// and what they share in shared.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "record/record.h"

// Runs one command line (args without the program's name). The command's
// output is appended to *out, messages for the user to *err.
int adjpar_run(const std::vector<std::string>& args, std::string* out, std::string* err);

// The usage lines, made from the command table ("usage: adjpar new ...").
std::string adjpar_usage();

// What check finds in a file of file_bytes bytes scanned as `layout`, one
// line each; empty when nothing is off.
std::vector<std::string> check_findings(const RecordLayout& layout, std::size_t file_bytes);

// What show prints for such a file.
std::string show_text(const std::string& path, const RecordLayout& layout, std::size_t file_bytes);
