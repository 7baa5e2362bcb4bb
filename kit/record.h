// The settings record both programs edit and its file "adjust.par".
//
// On disk the 54-byte record is stored as a DOS text file: every 0x0A is
// written as 0x0D 0x0A; on reading each 0x0D 0x0A pair gives 0x0A, a lone
// 0x0D is kept as data, and 0x1A ends the data. Bytes past the record are
// ignored; a short file is completed with the default values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kFlagCount = 14;
constexpr int kColourCount = 20;
constexpr std::size_t kRecordBytes = 54;

struct adjust_rec {
  char flag_adj[kFlagCount];  // 'Y' means Yes; any other byte No
  int16_t clr[kColourCount];  // colour numbers, little-endian on disk
};

extern const char kParamFile[];  // "adjust.par"

// The defaults of both menus: Yes/No of the options menu, colours of the
// colour menu, 0 in the fields no menu edits.
adjust_rec default_record();

// The record's 54 bytes in file order (flags, then colours low byte first).
std::vector<uint8_t> record_bytes(const adjust_rec& rec);
// The record stored in text mode, exactly the bytes the file holds.
std::vector<uint8_t> encode_record(const adjust_rec& rec);

struct decoded_record {
  adjust_rec rec;
  std::size_t data_bytes;   // record bytes the file yielded (0..54)
  bool trailing;            // data past the record (before any 0x1A)
};
// Reads a text-mode file image; missing bytes take the defaults.
decoded_record decode_record(const uint8_t* data, std::size_t size);

// Loads path into *rec. False when the file cannot be opened or read.
bool load_record(const char* path, adjust_rec* rec);
// Writes rec to path through a temporary file in the same folder renamed
// over it, so a failure leaves the old file as it was (a symbolic link keeps
// pointing where it pointed; permissions are kept). False with a reason in
// *error on failure.
bool save_record(const char* path, const adjust_rec& rec, std::string* error);
