// The settings record and its file.
//
// One scanner turns file bytes into record bytes and keeps the offsets
// where the record ends and the data ends; decode_record, the load and
// adjpar all read through it. Loading finds the file once (links resolved,
// the folder kept open, files/write.h), streams it through the scanner in
// small chunks and stops as soon as the record (and whether anything follows
// it) is known.
//
// Saving takes the file's advisory lock (flock), reads the record the file
// holds at that moment, puts the caller's own fields into it and hands the
// encoded result to the file writer, which replaces the file in one step or
// writes it in place. Two programs saving the same file so keep each
// other's part; when nothing else wrote the file, the bytes are those of the
// caller's record.
#include "record/record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>

#include "files/names.h"
#include "files/write.h"
#include "record/fields.h"

const char kParamFile[] = "adjust.par";

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kEof = 0x1A;

// Tries for the lock of a save. Saves hold it for milliseconds, so a long
// wait means a program that keeps it; then the save fails rather than hang
// the program that pressed F2.
constexpr int kLockWaitMs = 10000;
constexpr int kLockPollMs = 10;
// How often a save starts over when other saves keep replacing the file.
constexpr int kLockTries = 20;

// How a try for the lock ended; failed leaves its errno in *err.
enum class Locking { locked, timed_out, given_up, failed };

Locking lock_exclusive(int fd, const std::function<bool()>& keep_waiting, int* err) {
  for (int waited_ms = 0;; waited_ms += kLockPollMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Locking::locked;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      *err = errno;
      return Locking::failed;
    }
    if (waited_ms >= kLockWaitMs) return Locking::timed_out;
    if (keep_waiting && !keep_waiting()) return Locking::given_up;
    struct timespec pause {
      0, kLockPollMs * 1000000L
    };
    nanosleep(&pause, nullptr);
  }
}

// Reads the record from an open file as a load does; false on a read error.
bool read_record_from(int fd, adjust_rec* rec) {
  RecordScanner scanner;
  uint8_t chunk[512];
  off_t offset = 0;
  while (!scanner.known()) {
    ssize_t n = pread(fd, chunk, sizeof chunk, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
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
  // Without O_NONBLOCK a pipe named adjust.par would hang the start before
  // the window could even be closed; a pipe or socket is no settings file.
  OwnedFd fd(openat(file->place.folder.get(), file->place.name.c_str(),
                    O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (!fd.valid()) return fail(errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return fail(errno);
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
    return fail(EINVAL, S_ISFIFO(st.st_mode) ? "a pipe is not a settings file"
                                             : "a socket is not a settings file");
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (!read_record_from(fd.get(), rec)) return fail(errno);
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

bool save_record(RecordFile* file, const adjust_rec& rec, FieldMask owned, std::string* error,
                 const std::function<bool()>& keep_waiting) {
  assert(file != nullptr && error != nullptr);
  if (file->full_path.empty()) file->full_path = absolute_path(file->path);
  std::string reason;
  if (!file->place.valid() && !locate_file(file->path.c_str(), &file->place, &reason)) {
    *error = cant_write(file->full_path, reason);
    return false;
  }
  const FilePlace& place = file->place;
  // Links were followed once, at the load. Where the name was a link then,
  // it must still lead to the same file; anywhere else a link found now is
  // not followed (the writer refuses it).
  if (place.via_link) {
    FilePlace now;
    if (!locate_file(file->path.c_str(), &now, &reason)) {
      *error = cant_write(file->full_path, reason);
      return false;
    }
    if (!now.via_link || !same_place(now, place)) {
      *error = "can't write " + quoted(file->full_path) +
               ": the link now leads elsewhere than when the file was read; not following it";
      return false;
    }
  }

  for (int tries = 0; tries < kLockTries; ++tries) {
    const int folder = place.folder.get();
    OwnedFd fd(openat(folder, place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    bool readable = fd.valid();
    if (!fd.valid() && errno == EACCES)
      fd = OwnedFd(
          openat(folder, place.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
      // Nothing to lock or read: a vanished file is made again from this
      // program's record; anything else the writer explains.
      return write_file_at(place, encode_record(rec), {}, error);
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
      return write_file_at(place, encode_record(rec), {}, error);
    int err = 0;
    switch (lock_exclusive(fd.get(), keep_waiting, &err)) {
      case Locking::locked: break;
      case Locking::timed_out:
        *error = cant_write(place.shown, "another program has kept it locked for 10 s");
        return false;
      case Locking::given_up:
        *error =
            cant_write(place.shown, "gave up waiting for its lock, which another program holds");
        return false;
      case Locking::failed: *error = cant_write(place.shown, std::strerror(err)); return false;
    }
    // A save that replaced the file while this one waited has left the lock
    // on the old file: start over on the new one.
    struct stat now;
    if (fstatat(folder, place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != st.st_dev || now.st_ino != st.st_ino)
      continue;
    // The other program's part as the file holds it now; as read at the
    // start only where the file can no longer be read.
    adjust_rec theirs = rec;
    if (readable && !read_record_from(fd.get(), &theirs)) theirs = rec;
    const adjust_rec merged = merge_fields(theirs, rec, owned);
    WriteOptions options;
    options.expected = FileIdentity{st.st_dev, st.st_ino};
    return write_file_at(place, encode_record(merged), options, error);
  }
  *error = cant_write(place.shown, "other programs kept replacing it");
  return false;
}

bool save_record(const char* path, const adjust_rec& rec, std::string* error) {
  RecordFile file;
  file.path = path;
  file.full_path = absolute_path(path);
  return save_record(&file, rec, kAllFields, error);
}
