// Settings files for fixtures, built with the record library, and the
// default record's bytes written out by hand: the one check of the library's
// defaults that does not go through the library itself.
#pragma once

#include <algorithm>
#include <cstdint>

#include "record/record.h"
#include "tests/support/files.h"

namespace testsupport {

// Flags Y N Y / Y Y / Y / Y Y Y on the option rows, the colour menu's
// defaults, 0 in the fields no menu edits; no 0x0A, so the file is these
// 54 bytes.
inline Bytes default_record_file() {
  return {0, 'Y', 'N', 'Y', 0, 'Y', 'Y', 'Y', 0,  'Y', 'Y', 'Y', 0, 0,  // flags
          0, 0,   5,   0,   2, 0,   9,   0,   12, 0,   11,  0,   9, 0, 2, 0, 5, 0, 7, 0,
          7, 0,   14,  0,   0, 0,   0,   0,   14, 0,   12,  0,   6, 0, 6, 0, 3, 0, 0, 0};
}

// The record of the given flag bytes and colours.
inline adjust_rec record_of(const char* flags, const int16_t* colours) {
  adjust_rec rec;
  std::copy(flags, flags + kFlagCount, rec.flag_adj);
  std::copy(colours, colours + kColourCount, rec.clr);
  return rec;
}

}  // namespace testsupport
