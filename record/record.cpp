// The settings record and its file.
//
// One scanner turns file bytes into record bytes and keeps the offsets
// where the record ends and the data ends; decode_record, the load and
// adjpar all read through it. Loading finds the file once (links resolved,
// the folder kept open, files/write.h), streams it through the scanner in
// small chunks and stops as soon as the record (and whether anything follows
// it) is known.
//
// Saving goes in named steps (save_record): find the file the load found
// again, open what is at its name and take its advisory lock (files/lock.h),
// starting over when another save replaced the file meanwhile, read the
// record the file holds at that moment, put the caller's fields into it and
// hand the encoded result to the file writer, which replaces the file in one
// step or writes it in place. Two programs saving the same file so keep each
// other's part. The programs' F2 (save_changes) passes only the fields the
// user changed since the load or the last save, so a field another program
// wrote meanwhile survives; when nothing else wrote the file, the bytes are
// those of the caller's record.
#include "record/record.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "files/lock.h"
#include "files/names.h"
#include "files/read.h"
#include "files/write.h"
#include "record/fields.h"
#include "record/file_access.h"

const char kParamFile[] = "adjust.par";

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kEof = 0x1A;

// How long a save waits for the lock. Saves hold it for milliseconds, so a
// long wait means a program that keeps it, perhaps a reader's shared lock
// that never ends; then the save goes ahead without it rather than let any
// reader stop every save.
constexpr int kLockWaitMs = 10000;
int lock_wait_ms = kLockWaitMs;  // set_lock_wait_ms
constexpr int kLockPollMs = 10;
// How often a save starts over when other saves keep replacing the file.
constexpr int kLockTries = 20;

// The wait for the lock, shared by the tries of one save: one that starts
// over on a replaced file does not wait its whole time again.
struct LockWait {
  int left_ms;
  const std::function<bool()>& keep_waiting;
};

// How a try for the lock ended; failed leaves its errno in *err.
enum class Locking { locked, timed_out, given_up, failed };

Locking lock_exclusive(int fd, LockWait* wait, int* err) {
  for (;;) {
    switch (try_lock_exclusive(fd, err)) {
      case LockTry::locked: return Locking::locked;
      case LockTry::failed: return Locking::failed;
      case LockTry::busy: break;
    }
    if (wait->left_ms <= 0) return Locking::timed_out;
    if (wait->keep_waiting && !wait->keep_waiting()) return Locking::given_up;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    wait->left_ms -= kLockPollMs;
  }
}

// Reads the record from an open file as a load does; false on a read
// error, with its errno value in *err.
bool read_record_from(const FileToRead& file, adjust_rec* rec, int* err) {
  RecordScanner scanner;
  uint8_t chunk[512];
  std::uint64_t offset = 0;
  while (!scanner.known()) {
    const long long n = read_at(file, chunk, sizeof chunk, offset, err);
    if (n < 0) return false;
    if (n == 0) break;
    offset += n;
    scanner.feed(chunk, static_cast<std::size_t>(n));
  }
  *rec = scanner.finish().decoded.rec;
  return true;
}

std::string cant_write(const std::string& shown, const std::string& reason) {
  return "can't write " + quoted(shown) + ": " + reason;
}

// "10 s", or for the shorter waits of tests "50 ms".
std::string wait_text(int wait_ms) {
  return wait_ms % 1000 == 0 ? std::to_string(wait_ms / 1000) + " s"
                             : std::to_string(wait_ms) + " ms";
}

// The steps of a save (save_record), each on its own.

// 1. The file the load found. Links were followed once, at the load. Where
// the name was a link then, it must still lead to the same file; anywhere
// else a link found now is not followed (the writer refuses it).
bool find_file_again(RecordFile* file, std::string* error) {
  if (file->full_path.empty()) file->full_path = absolute_path(file->path);
  std::string reason;
  if (!file->place.valid() && !locate_file(file->path.c_str(), &file->place, &reason)) {
    *error = cant_write(file->full_path, reason);
    return false;
  }
  if (!file->place.via_link) return true;
  FilePlace now;
  if (!locate_file(file->path.c_str(), &now, &reason)) {
    *error = cant_write(file->full_path, reason);
    return false;
  }
  if (!now.via_link || !same_place(now, file->place)) {
    *error =
        cant_write(file->full_path,
                   "the link now leads elsewhere than when the file was read; not following it");
    return false;
  }
  return true;
}

// The file at the name when a try begins, open to be locked and read.
struct CurrentFile {
  FileToRead file;
  bool readable = false;  // else open for writing only: the user may not read it
};

// 2a. Opens the regular file at the name; false when there is none to lock.
bool open_current(const FilePlace& place, CurrentFile* current) {
  return open_for_save(place, &current->file, &current->readable);
}

// 2b. Takes the file's lock, waiting for another save. *locked is false
// when the wait ran out and the save goes ahead without it. False, with the
// line in *error, when the wait was given up or the lock cannot be had.
bool take_lock(const FilePlace& place, const CurrentFile& current, LockWait* wait, bool* locked,
               std::string* error) {
  int err = 0;
  switch (lock_exclusive(current.file.fd.get(), wait, &err)) {
    case Locking::locked: *locked = true; return true;
    case Locking::timed_out: *locked = false; return true;
    case Locking::given_up:
      *error = cant_write(place.shown, "gave up waiting for its lock, which another program holds");
      return false;
    case Locking::failed: *error = cant_write(place.shown, std::strerror(err)); return false;
  }
  return false;
}

// 2c. Whether the name still leads to the file opened. A save that replaced
// the file while this one waited has left the lock on the old file.
bool still_at_name(const FilePlace& place, const CurrentFile& current) {
  return still_at_name(place, current.file.identity);
}

// 3. The record the file holds now; `fallback` where it cannot be read.
adjust_rec read_current(const CurrentFile& current, const adjust_rec& fallback) {
  adjust_rec held = fallback;
  int err = 0;
  if (current.readable && !read_record_from(current.file, &held, &err)) held = fallback;
  return held;
}

// 5. Writes the merged record over the file read; a file put at the name
// since the read is not overwritten. Under the lock only a program that
// takes no lock can have put it there, and the save fails as the writer
// says. A save that went ahead without the lock may meet another such save
// that replaced the file: it starts over on the new file.
enum class Written { done, failed, replaced_meanwhile };

Written write_merged(const FilePlace& place, const CurrentFile& current, bool locked,
                     const adjust_rec& merged, std::string* error) {
  WriteOptions options;
  options.expected = current.file.identity;
  if (write_file_at(place, encode_record(merged), options, error)) return Written::done;
  return locked || still_at_name(place, current) ? Written::failed : Written::replaced_meanwhile;
}

// After a successful save the fields written count as saved; a RecordFile
// without a baseline takes the record written as its own.
void note_saved(RecordFile* file, const adjust_rec& rec, FieldMask fields,
                const adjust_rec& written) {
  file->baseline = merge_fields(file->baseline.value_or(written), rec, fields);
}

}  // namespace

adjust_rec default_record() {
  adjust_rec rec{};
  for (const RecordField& field : kRecordFields) set_field_value(&rec, field, field.default_value);
  return rec;
}

std::vector<uint8_t> record_bytes(const adjust_rec& rec) {
  std::vector<uint8_t> bytes(kRecordBytes);
  std::memcpy(bytes.data(), rec.flag_adj, kFlagCount);
  for (int i = 0; i < kColourCount; ++i) {
    uint16_t v = static_cast<uint16_t>(rec.clr[i]);
    bytes[kFlagCount + 2 * i] = static_cast<uint8_t>(v & 0xFF);
    bytes[kFlagCount + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return bytes;
}

adjust_rec record_from_bytes(const uint8_t* bytes) {
  adjust_rec rec;
  std::memcpy(rec.flag_adj, bytes, kFlagCount);
  for (int i = 0; i < kColourCount; ++i) {
    const uint8_t* p = bytes + kFlagCount + 2 * i;
    rec.clr[i] = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  return rec;
}

std::vector<uint8_t> encode_record(const adjust_rec& rec) {
  std::vector<uint8_t> out;
  out.reserve(2 * kRecordBytes);
  for (uint8_t b : record_bytes(rec)) {
    if (b == kLf) out.push_back(kCr);
    out.push_back(b);
  }
  return out;
}

void RecordScanner::emit(uint8_t byte) {
  if (count_ < kRecordBytes) {
    data_[count_++] = byte;
    // The byte that completes the record ends at the current offset: the
    // scanner emits a byte once the file byte holding it was taken.
    if (count_ == kRecordBytes) layout_.record_end = offset_;
  } else {
    layout_.decoded.trailing = true;
  }
}

void RecordScanner::feed(const uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    if (ended_) {
      ++offset_;
      continue;
    }
    if (pending_cr_) {
      pending_cr_ = false;
      if (byte == kLf) {
        ++offset_;
        emit(kLf);
        continue;
      }
      emit(kCr);  // a lone CR is data, ending where it stood
    }
    if (byte == kEof) {
      ended_ = true;
      layout_.eof_mark = offset_;
      ++offset_;
    } else if (byte == kCr) {
      pending_cr_ = true;
      ++offset_;
    } else {
      ++offset_;
      emit(byte);
    }
  }
}

bool RecordScanner::known() const {
  return ended_ || layout_.decoded.trailing;
}

RecordLayout RecordScanner::finish() {
  if (pending_cr_) {  // a CR at the end of the file is data
    pending_cr_ = false;
    emit(kCr);
  }
  RecordLayout out = layout_;
  out.file_bytes = offset_;
  adjust_rec defaults = default_record();
  std::vector<uint8_t> bytes = record_bytes(defaults);
  std::memcpy(bytes.data(), data_, count_);
  out.decoded.rec = record_from_bytes(bytes.data());
  out.decoded.data_bytes = count_;
  if (count_ == kRecordBytes)
    out.past_record = out.eof_mark.value_or(out.file_bytes) - out.record_end;
  return out;
}

DecodedRecord decode_record(const uint8_t* data, std::size_t size) {
  RecordScanner scanner;
  scanner.feed(data, size);
  return scanner.finish().decoded;
}

bool load_record(const char* path, adjust_rec* rec, RecordFile* file) {
  assert(path != nullptr && rec != nullptr && file != nullptr);
  *file = RecordFile{};
  file->path = path;
  file->full_path = absolute_path(path);
  auto fail = [file](int err, std::string reason = {}) {
    file->error = err;
    file->reason = reason.empty() ? std::strerror(err) : std::move(reason);
    return false;
  };
  std::string reason;
  int err = 0;
  if (!locate_file(path, &file->place, &reason, &err)) return fail(err, reason);
  reason.clear();
  FileToRead opened;
  if (!open_for_load(file->place, &opened, &err, &reason)) return fail(err, reason);
  if (!read_record_from(opened, rec, &err)) return fail(err);
  file->baseline = *rec;
  return true;
}

bool load_record(const char* path, adjust_rec* rec) {
  RecordFile file;
  return load_record(path, rec, &file);
}

std::string load_failure_message(const RecordFile& file) {
  std::string line = "can't open " + quoted(file.full_path) + ": " + file.reason;
  // Only where the folder is there would adjpar new succeed.
  if (file.error == ENOENT && file.place.valid()) line += " (adjpar new makes one)";
  return line;
}

bool save_record(RecordFile* file, const adjust_rec& rec, FieldMask fields, std::string* error,
                 const std::function<bool()>& keep_waiting) {
  assert(file != nullptr && error != nullptr);
  file->warning.clear();
  if (!find_file_again(file, error)) return false;
  const FilePlace& place = file->place;
  LockWait wait{lock_wait_ms, keep_waiting};
  for (int tries = 0; tries < kLockTries; ++tries) {
    CurrentFile current;
    if (!open_current(place, &current)) {
      // Nothing to lock or read: a vanished file is made again from rec;
      // anything else the writer explains.
      if (!write_file_at(place, encode_record(rec), {}, error)) return false;
      note_saved(file, rec, fields, rec);
      return true;
    }
    bool locked = false;
    if (!take_lock(place, current, &wait, &locked, error)) return false;
    if (!still_at_name(place, current)) continue;
    // 4. The caller's fields over what the file holds now.
    const adjust_rec merged = merge_fields(read_current(current, rec), rec, fields);
    switch (write_merged(place, current, locked, merged, error)) {
      case Written::done:
        if (!locked)
          file->warning = "another program has held the lock of " + quoted(place.shown) + " for " +
                          wait_text(lock_wait_ms) + "; saved without it";
        note_saved(file, rec, fields, merged);
        return true;
      case Written::failed: return false;
      case Written::replaced_meanwhile: continue;
    }
  }
  *error = cant_write(place.shown, "other programs kept replacing it");
  return false;
}

FieldMask unsaved_fields(const RecordFile& file, const adjust_rec& rec, FieldMask owned) {
  if (!file.baseline) return owned;
  return owned & changed_fields(*file.baseline, rec);
}

bool save_changes(RecordFile* file, const adjust_rec& rec, FieldMask owned, std::string* error,
                  const std::function<bool()>& keep_waiting) {
  return save_record(file, rec, unsaved_fields(*file, rec, owned), error, keep_waiting);
}

bool save_record(const char* path, const adjust_rec& rec, std::string* error,
                 std::string* warning) {
  RecordFile file;
  file.path = path;
  file.full_path = absolute_path(path);
  const bool saved = save_record(&file, rec, kAllFields, error);
  if (warning != nullptr) *warning = file.warning;
  return saved;
}

void set_lock_wait_ms(int wait_ms) {
  lock_wait_ms = wait_ms;
}
