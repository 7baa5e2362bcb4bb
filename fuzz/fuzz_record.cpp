// Fuzzes the settings-file reader with arbitrary file images.
//
// Whatever the bytes, the reader must give a whole record: the bytes the file
// yielded first, the default values for the rest. And whatever record the
// reader gives, writing it and reading the written bytes must give it back
// unchanged, so a load followed by a save never alters a field. The same
// round trip is checked for a record taken byte for byte from the input,
// which reaches records holding 0x0D and 0x0A in every order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kit/record.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "record fuzz: %s\n", what);
  std::abort();
}

// The record whose 54 file-order bytes are raw (flags, then colours low
// byte first).
adjust_rec record_from_bytes(const uint8_t* raw) {
  adjust_rec rec;
  for (int i = 0; i < kFlagCount; ++i) rec.flag_adj[i] = static_cast<char>(raw[i]);
  for (int i = 0; i < kColourCount; ++i) {
    const uint8_t* p = raw + kFlagCount + 2 * i;
    rec.clr[i] = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  return rec;
}

// Writes rec, reads the written bytes back and expects rec again.
void check_round_trip(const adjust_rec& rec) {
  const std::vector<uint8_t> bytes = record_bytes(rec);
  check(bytes.size() == kRecordBytes, "record_bytes is not 54 bytes");
  std::size_t newlines = 0;
  for (uint8_t b : bytes) newlines += b == 0x0A;

  const std::vector<uint8_t> file = encode_record(rec);
  check(file.size() == kRecordBytes + newlines, "written size is not 54 plus one per 0x0A");

  const decoded_record back = decode_record(file.data(), file.size());
  check(back.data_bytes == kRecordBytes, "written record reads back short");
  check(!back.trailing, "written record reads back with trailing data");
  check(record_bytes(back.rec) == bytes, "written record reads back changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const decoded_record got = decode_record(data, size);
  check(got.data_bytes <= kRecordBytes, "more than 54 record bytes");
  check(!got.trailing || got.data_bytes == kRecordBytes, "trailing data on a short record");

  // Past what the file yielded, every byte is the default's.
  const std::vector<uint8_t> bytes = record_bytes(got.rec);
  const std::vector<uint8_t> defaults = record_bytes(default_record());
  for (std::size_t i = got.data_bytes; i < kRecordBytes; ++i)
    check(bytes[i] == defaults[i], "a byte the file did not yield is not the default");

  // The file yields its bytes from the start: without 0x0D or 0x1A in it the
  // record starts with the file's own bytes.
  bool plain = true;
  for (std::size_t i = 0; i < size && i < kRecordBytes; ++i)
    plain = plain && data[i] != 0x0D && data[i] != 0x1A;
  if (plain) {
    const std::size_t n = size < kRecordBytes ? size : kRecordBytes;
    check(got.data_bytes == n, "plain bytes not all taken");
    for (std::size_t i = 0; i < n; ++i) check(bytes[i] == data[i], "plain byte changed");
  }

  check_round_trip(got.rec);

  // A record straight from the input bytes. 0x1A ends the data on reading,
  // and no record the reader gives holds one, so such records are skipped.
  if (size >= kRecordBytes) {
    bool has_eof = false;
    for (std::size_t i = 0; i < kRecordBytes; ++i) has_eof = has_eof || data[i] == 0x1A;
    if (!has_eof) check_round_trip(record_from_bytes(data));
  }
  return 0;
}
