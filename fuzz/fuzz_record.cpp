// Fuzzes the settings-file reader with arbitrary file images.
//
// Whatever the bytes, the reader must give a whole record: the bytes the file
// yielded first, the default values for the rest. And whatever record the
// reader gives, writing it and reading the written bytes must give it back
// unchanged, so a load followed by a save never alters a field. The same
// round trip is checked for a record taken byte for byte from the input,
// which reaches records holding 0x0D and 0x0A in every order. The scanner
// that tools use must agree with the reader however the file is chunked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "record/record.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "record fuzz: %s\n", what);
  std::abort();
}

// Writes rec, reads the written bytes back and expects rec again.
void check_round_trip(const adjust_rec& rec) {
  const std::vector<uint8_t> bytes = record_bytes(rec);
  check(bytes.size() == kRecordBytes, "record_bytes is not 54 bytes");
  std::size_t newlines = 0;
  for (uint8_t b : bytes) newlines += b == 0x0A;

  const std::vector<uint8_t> file = encode_record(rec);
  check(file.size() == kRecordBytes + newlines, "written size is not 54 plus one per 0x0A");

  const DecodedRecord back = decode_record(file.data(), file.size());
  check(back.data_bytes == kRecordBytes, "written record reads back short");
  check(!back.trailing, "written record reads back with trailing data");
  check(record_bytes(back.rec) == bytes, "written record reads back changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const DecodedRecord got = decode_record(data, size);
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

  // Fed in two chunks, the scanner finds the same record and offsets as in
  // one; the offsets lie inside the file and in order.
  RecordScanner whole;
  whole.feed(data, size);
  const RecordLayout one = whole.finish();
  RecordScanner split;
  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  split.feed(data, cut);
  split.feed(data + cut, size - cut);
  const RecordLayout two = split.finish();
  check(record_bytes(one.decoded.rec) == bytes && one.decoded.data_bytes == got.data_bytes &&
            one.decoded.trailing == got.trailing,
        "scanner and decoder disagree");
  check(record_bytes(two.decoded.rec) == bytes && two.record_end == one.record_end &&
            two.past_record == one.past_record && two.eof_mark == one.eof_mark &&
            two.file_bytes == size,
        "a split feed changes the scan");
  if (one.decoded.data_bytes == kRecordBytes) {
    check(one.record_end >= kRecordBytes && one.record_end <= size, "record end outside the file");
    check((one.past_record > 0) == one.decoded.trailing, "trailing data and its size disagree");
  }
  if (one.eof_mark)
    check(*one.eof_mark < size && data[*one.eof_mark] == 0x1A, "eof mark misplaced");

  // A record straight from the input bytes. 0x1A ends the data on reading,
  // and no record the reader gives holds one, so such records are skipped.
  if (size >= kRecordBytes) {
    bool has_eof = false;
    for (std::size_t i = 0; i < kRecordBytes; ++i) has_eof = has_eof || data[i] == 0x1A;
    if (!has_eof) check_round_trip(record_from_bytes(data));
  }
  return 0;
}
