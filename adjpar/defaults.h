// Default settings for a whole classroom: the record a new settings file
// gets. Before the built-in defaults come two files found the XDG way:
//
//   1. the user's:  $XDG_CONFIG_HOME/keymarch/adjust.par (~/.config/...)
//   2. the system's: DIR/keymarch/adjust.par for each DIR of
//      $XDG_CONFIG_DIRS in turn (/etc/xdg when it is unset or empty)
//   3. the built-in defaults of both menus (default_record()).
//
// The first file there wins. A file that is missing is passed over
// silently; one that cannot be read, or that is not exactly one whole
// record as the programs read it, is passed over with a warning, never
// used in part. "Exactly one record" is what `adjpar check` accepts: the 54
// record bytes (stored as a DOS text file) and at most one 0x1A after them,
// no byte missing, nothing more, every option Y or N and every colour 0 to
// 15. Only environment paths that are absolute count, as XDG asks.
//
// adjpar new, set, preset, show, check and colours take --user or --system
// in place of a FILE to work on these files (defaults_file); DefaultsScope
// is in shared.h, with the operands.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "adjpar/shared.h"
#include "record/record.h"

// The path of the user's or the system's defaults file (for the system,
// in the first folder of $XDG_CONFIG_DIRS). nullopt, with the reason in
// *why, when the environment names none (no HOME for the user's).
std::optional<std::string> defaults_file(DefaultsScope scope, std::string* why);

// The record a new settings file gets, and where it came from.
struct Defaults {
  adjust_rec rec{};
  std::string source;  // the file's path; empty for the built-in defaults
};

// The first usable record of the chain above. Starts past `below` when it
// names a file of the chain, so that a defaults file being made gets what
// would apply without it. One warning line for each file passed over
// ("ignoring the default settings in '/etc/xdg/keymarch/adjust.par': ...").
Defaults find_defaults(std::vector<std::string>* warnings, const std::string& below = {});

// Why a file read as adjpar reads it is not one whole record; empty when it
// is (see the top of this header).
std::string defaults_problem(const ReadResult& file);

// Makes the folders above path that are missing, each with `mode` (set
// exactly, whatever the umask). False with the reason in *why.
bool make_folders_above(const std::string& path, mode_t mode, std::string* why);
