// The settings record and its file.
//
// One scanner turns file bytes into record bytes and keeps the offsets
// where the record ends and the data ends; decode_record, the load and
// adjpar all read through it. Loading streams the file through the scanner
// in small chunks and stops as soon as the record (and whether anything
// follows it) is known. Saving encodes the record, writes it to a temporary
// file beside the real one, flushes it to disk and renames it over the old
// file: the old contents are replaced in one step or not at all.
#include "record/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>

#include "record/fields.h"

const char kParamFile[] = "adjust.par";

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kEof = 0x1A;

std::string absolute_path(const char* path) {
  if (path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  std::string out = cwd;
  if (out.back() != '/') out += '/';
  return out + path;
}

std::string describe(const char* what, const std::string& path, int err) {
  return std::string(what) + " '" + path + "': " + std::strerror(err);
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a save must replace: path itself, or the end of its chain of
// symbolic links (relative targets are relative to the link's folder).
bool final_target(const std::string& path, std::string* target, std::string* error) {
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = current;
      return true;
    }
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = readlink(current.c_str(), buf.data(), buf.size());
    if (n < 0) {
      *error = describe("can't read the link", current, errno);
      return false;
    }
    if (static_cast<std::size_t>(n) == buf.size()) {
      *error = describe("can't read the link", current, ENAMETOOLONG);
      return false;
    }
    std::string next(buf.data(), static_cast<std::size_t>(n));
    if (next.empty() || next[0] != '/') {
      std::size_t slash = current.rfind('/');
      if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
    }
    current = next;
  }
  *error = describe("can't follow the link", path, ELOOP);
  return false;
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

}  // namespace

adjust_rec default_record() {
  adjust_rec rec{};
  for (const record_field& field : kRecordFields) set_field_value(&rec, field, field.default_value);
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

void record_scanner::emit(uint8_t byte) {
  if (count_ < kRecordBytes) {
    data_[count_++] = byte;
    // The byte that completes the record ends at the current offset: the
    // scanner emits a byte once the file byte holding it was taken.
    if (count_ == kRecordBytes) layout_.record_end = offset_;
  } else {
    layout_.decoded.trailing = true;
  }
}

void record_scanner::feed(const uint8_t* data, std::size_t size) {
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

bool record_scanner::known() const {
  return ended_ || layout_.decoded.trailing;
}

record_layout record_scanner::finish() {
  if (pending_cr_) {  // a CR at the end of the file is data
    pending_cr_ = false;
    emit(kCr);
  }
  record_layout out = layout_;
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

decoded_record decode_record(const uint8_t* data, std::size_t size) {
  record_scanner scanner;
  scanner.feed(data, size);
  return scanner.finish().decoded;
}

bool load_record(const char* path, adjust_rec* rec, record_file* file) {
  assert(path != nullptr && rec != nullptr && file != nullptr);
  *file = record_file{};
  file->path = path;
  file->full_path = absolute_path(path);
  auto fail = [file](int err, const char* reason = nullptr) {
    file->error = err;
    file->reason = reason != nullptr ? reason : std::strerror(err);
    return false;
  };
  // Without O_NONBLOCK a pipe named adjust.par would hang the start before
  // the window could even be closed; a pipe or socket is no settings file.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return fail(err);
  }
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    close(fd);
    return fail(EINVAL, S_ISFIFO(st.st_mode) ? "a pipe is not a settings file"
                                             : "a socket is not a settings file");
  }
  record_scanner scanner;
  uint8_t chunk[512];
  while (!scanner.known()) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;  // also a folder named adjust.par (EISDIR)
      close(fd);
      return fail(err);
    }
    if (n == 0) break;
    scanner.feed(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  *rec = scanner.finish().decoded.rec;
  return true;
}

bool load_record(const char* path, adjust_rec* rec) {
  record_file file;
  return load_record(path, rec, &file);
}

std::string load_failure_message(const record_file& file) {
  std::string line = "can't open '" + file.full_path + "': " + file.reason;
  if (file.error == ENOENT) line += " (adjpar new makes one)";
  return line;
}

bool save_record(const char* path, const adjust_rec& rec, std::string* error) {
  assert(path != nullptr && error != nullptr);
  std::string target;
  if (!final_target(path, &target, error)) return false;

  // Replacing a file we may not write would bypass its protection.
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    *error = describe("can't write", target, errno);
    return false;
  }
  // Only a regular file is replaced: a rename over a device or a pipe would
  // put a plain file where the system keeps something else.
  if (exists && !S_ISREG(old.st_mode)) {
    *error = "'" + target + "' is not a regular file";
    return false;
  }

  std::string tmp = target + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    *error = describe("can't create a temporary file in", folder_of(target), errno);
    return false;
  }
  mode_t mode = exists ? (old.st_mode & 07777) : new_file_mode();
  const char* step = nullptr;
  int err = 0;
  if (fchmod(fd, mode) != 0) {
    step = "can't set the permissions of";
  } else if (!write_all(fd, encode_record(rec))) {
    step = "can't write";
  } else if (fsync(fd) != 0) {
    step = "can't flush";
  }
  if (step != nullptr) err = errno;
  if (close(fd) != 0 && step == nullptr) {
    step = "can't write";
    err = errno;
  }
  if (step == nullptr && rename(tmp.c_str(), target.c_str()) != 0) {
    step = "can't replace";
    err = errno;
  }
  if (step != nullptr) {
    *error = describe(step, target, err);
    unlink(tmp.c_str());
    return false;
  }

  // Make the rename itself durable; the new contents are already on disk.
  int dir = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}
