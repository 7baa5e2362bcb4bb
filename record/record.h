// The settings record both programs edit and its file "adjust.par", with no
// graphics: the programs, adjpar, the fuzzers and the tests share it.
//
// On disk the 54-byte record is stored as a DOS text file: every 0x0A is
// written as 0x0D 0x0A; on reading each 0x0D 0x0A pair gives 0x0A, a lone
// 0x0D is kept as data, and 0x1A ends the data. Bytes past the record are
// ignored; a short file is completed with the default values.
//
// The field table (which byte is which menu row, and its default) is in
// record/fields.h; how files are found and written, in files/write.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/write.h"

constexpr int kFlagCount = 14;
constexpr int kColourCount = 20;
constexpr std::size_t kRecordBytes = 54;

struct adjust_rec {
  char flag_adj[kFlagCount];  // 'Y' means Yes; any other byte No
  int16_t clr[kColourCount];  // colour numbers, little-endian on disk
};

extern const char kParamFile[];  // "adjust.par"

// A set of the record's fields by number (record/fields.h): bit f is field
// f, flag_adj[i] being field i and clr[i] field kFlagCount + i.
using FieldMask = uint64_t;

// The defaults of both menus: Yes/No of the options menu, colours of the
// colour menu, 0 in the fields no menu edits (the field table's defaults).
adjust_rec default_record();

// The record's 54 bytes in file order (flags, then colours low byte first),
// and back.
std::vector<uint8_t> record_bytes(const adjust_rec& rec);
adjust_rec record_from_bytes(const uint8_t* bytes);  // reads kRecordBytes bytes

// The record stored in text mode, exactly the bytes the file holds.
std::vector<uint8_t> encode_record(const adjust_rec& rec);

struct DecodedRecord {
  adjust_rec rec{};
  std::size_t data_bytes = 0;  // record bytes the file yielded (0..54)
  bool trailing = false;       // data past the record (before any 0x1A)
};
// Reads a text-mode file image; missing bytes take the defaults.
DecodedRecord decode_record(const uint8_t* data, std::size_t size);

// Where the record and what follows it lie in a file image, in file bytes,
// for tools that report on a file as the programs see it.
struct RecordLayout {
  DecodedRecord decoded;
  std::size_t file_bytes = 0;  // bytes looked at
  // Offset just past the record's last byte (a 0x0D 0x0A pair counted
  // whole); meaningful when the file yields the whole record.
  std::size_t record_end = 0;
  // Data bytes past the record that a reader would see: up to the first
  // 0x1A or the end.
  std::size_t past_record = 0;
  std::optional<std::size_t> eof_mark;  // offset of the 0x1A that ends the data
};

// Scans a file image chunk by chunk, so a tool can look at a file of any
// size in bounded memory.
class RecordScanner {
 public:
  void feed(const uint8_t* data, std::size_t size);
  // True once the record and whether data follows it are known: a load
  // can stop reading.
  bool known() const;
  // True once a 0x1A ended the data: nothing after it is data.
  bool data_ended() const { return ended_; }
  RecordLayout finish();

 private:
  void emit(uint8_t byte);
  uint8_t data_[kRecordBytes] = {};
  std::size_t count_ = 0;
  std::size_t offset_ = 0;  // file bytes fed so far
  RecordLayout layout_;
  bool pending_cr_ = false;
  bool ended_ = false;  // a 0x1A was seen
};

// What a load found: which file it read (for the saves that follow) or why
// it could not. A program keeps it for its whole run.
struct RecordFile {
  std::string path;       // the name given, e.g. "adjust.par"
  std::string full_path;  // the same made absolute, for messages
  int error = 0;          // errno of a failed load; 0 after a load
  std::string reason;     // a failed load's reason in words
  FilePlace place;        // the file the name led to, links resolved once
  // The record as this run last agreed with the file: as loaded, then with
  // the fields each successful save wrote. A program's save writes only the
  // fields that differ from it (save_changes). Empty where no load made
  // this RecordFile.
  std::optional<adjust_rec> baseline;
  // Set by the last successful save that went ahead without the lock (see
  // save_record): one line, "another program has held the lock of
  // '/full/path' for 10 s; saved without it"; else empty.
  std::string warning;
};

// Loads path into *rec, reading only up to the record and one byte past it,
// so a huge or endless file costs no time or memory. A pipe, socket or
// folder is no settings file. On success file->baseline is the record
// loaded; on failure *rec is left alone and *file says why.
bool load_record(const char* path, adjust_rec* rec, RecordFile* file);
bool load_record(const char* path, adjust_rec* rec);

// The line a failed load gives on standard error after the program's name:
// "can't open '/full/path/adjust.par': No such file or directory (adjpar new
// makes one)".
std::string load_failure_message(const RecordFile& file);

// Saves exactly the fields of rec named in `fields` (a FieldMask of
// record/fields.h; `adjpar set` names the fields it sets, `adjpar preset`
// kColourFields) into the file *file was loaded from, keeping every other
// field as the file holds it at the save. The steps:
//
// 1. The file is the one the load found. Where its name was a symbolic link
//    then, the link must still lead there; a link that appeared since, or
//    that now leads elsewhere, is not followed and the save fails.
// 2. The file's advisory lock (files/lock.h: flock, on Windows LockFileEx)
//    is taken, waiting up to 10 s for another save; if that save replaced
//    the file meanwhile, the save
//    starts over on the new file. While it waits, keep_waiting (when given)
//    is asked between tries, so a program can keep its window responsive;
//    false gives the save up, leaving the file as it was.
// 3. The record the file holds is read (missing bytes take the defaults);
//    where the file can no longer be read, rec's own values of the other
//    fields stand in (as the program read them at its start), and a file
//    that is gone is made again from rec.
// 4. Its fields in `fields` are replaced by rec's.
// 5. The merged record is written by the file writer (files/write.h):
//    replaced in one step with owner, mode and attributes kept, or written
//    in place where replacing would lose something.
//
// A lock held for the whole 10 s. Anyone who may read the file may hold a
// shared lock on it and never let go; were the save to fail then, any
// reader could stop every save. (A lock file beside it would need a folder
// the user may write, which the shared install's read-only folder is not.)
// So once the 10 s are over the save goes ahead without the lock: it reads
// the file afresh, merges as above and writes through the same writer (one
// rename, or the in-place path), and file->warning says so for the caller
// to print. A wait that keep_waiting gives up still saves nothing. A
// replace leaves the holder's lock on the old file, so the saves after it
// take the lock at once. A save without the lock that finds the file
// replaced between its read and its write (by another save without the
// lock) starts over on the new file rather than overwrite it; only two such
// saves writing in place (hard links, a read-only folder) in the same
// instant could still mix their bytes.
//
// After a successful save, file->baseline holds rec's values of the fields
// written. When nothing else wrote the file since the load and rec differs
// from it only in the fields saved, the file ends up holding exactly
// encode_record(rec). False with one line in *error ("can't write '/full/path':
// reason"); the file is then as it was, unless the line says otherwise.
bool save_record(RecordFile* file, const adjust_rec& rec, FieldMask fields, std::string* error,
                 const std::function<bool()>& keep_waiting = {});

// F2 of both programs: the three-way merge. Saves, as save_record does, the
// fields of `owned` (kFlagFields, kColourFields) in which rec differs from
// file->baseline, the record as loaded or as last saved: what the user
// changed on screen wins for those fields, and every other field keeps what
// the file holds at the save, so a field another program (`adjpar set`)
// wrote meanwhile survives a save that did not change it. A field changed
// and changed back is not written. Without a baseline every owned field is
// written.
bool save_changes(RecordFile* file, const adjust_rec& rec, FieldMask owned, std::string* error,
                  const std::function<bool()>& keep_waiting = {});

// The fields of `owned` a save_changes of rec would write.
FieldMask unsaved_fields(const RecordFile& file, const adjust_rec& rec, FieldMask owned);
// Whether the user changed anything in their part since the load or the
// last save (a dialog asks before a close throws it away).
inline bool has_unsaved_changes(const RecordFile& file, const adjust_rec& rec, FieldMask owned) {
  return unsaved_fields(file, rec, owned) != 0;
}

// Writes all of rec to path, found now (links followed once, as a load
// would), under the same lock: `adjpar new --force`, tests and benchmarks.
// A save that went ahead without the lock puts its line in *warning, when
// given.
bool save_record(const char* path, const adjust_rec& rec, std::string* error,
                 std::string* warning = nullptr);

// For tests: how long a save waits for the lock before it goes ahead
// without it (10 s unless set).
void set_lock_wait_ms(int wait_ms);
