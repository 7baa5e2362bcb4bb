// The settings record and its file.
//
// Loading streams the file through a small text-mode decoder in bounded
// chunks and stops as soon as the record (and whether anything follows it)
// is known, so a huge or endless file costs no memory. Saving encodes the
// record, writes it to a temporary file beside the real one, flushes it to
// disk and renames it over the old file: the old contents are replaced in
// one step or not at all.
#include "kit/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

const char kParamFile[] = "adjust.par";

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kEof = 0x1A;

// Text-mode reader: turns file bytes into record bytes, one at a time.
class text_decoder {
 public:
  // False once nothing more needs to be read.
  bool wants_more() const { return !finished_ && !trailing_; }

  void feed(uint8_t byte) {
    if (!wants_more()) return;
    if (pending_cr_) {
      pending_cr_ = false;
      if (byte == kLf) {
        emit(kLf);
        return;
      }
      emit(kCr);  // a lone CR is data
      if (!wants_more()) return;
    }
    if (byte == kEof) {
      finished_ = true;
    } else if (byte == kCr) {
      pending_cr_ = true;
    } else {
      emit(byte);
    }
  }

  // End of the file: a CR left waiting is data.
  void finish() {
    if (pending_cr_) {
      pending_cr_ = false;
      emit(kCr);
    }
    finished_ = true;
  }

  decoded_record result() const {
    decoded_record out{default_record(), count_, trailing_};
    std::vector<uint8_t> bytes = record_bytes(out.rec);
    std::memcpy(bytes.data(), data_, count_);
    std::memcpy(out.rec.flag_adj, bytes.data(), kFlagCount);
    for (int i = 0; i < kColourCount; ++i) {
      const uint8_t* p = bytes.data() + kFlagCount + 2 * i;
      out.rec.clr[i] = static_cast<int16_t>(p[0] | (p[1] << 8));
    }
    return out;
  }

 private:
  void emit(uint8_t byte) {
    if (count_ < kRecordBytes) {
      data_[count_++] = byte;
    } else {
      trailing_ = true;
    }
  }

  uint8_t data_[kRecordBytes] = {};
  std::size_t count_ = 0;
  bool pending_cr_ = false;
  bool finished_ = false;
  bool trailing_ = false;
};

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
  for (int row : {1, 3, 5, 6, 7, 9, 10, 11}) rec.flag_adj[row] = 'Y';
  rec.flag_adj[2] = 'N';
  static constexpr int16_t kKeyboard[] = {5, 2, 9, 12, 11, 9, 2, 5, 7, 7, 14, 0};
  static constexpr int16_t kClockHands[] = {14, 12, 6, 6, 3};
  for (int i = 0; i < 12; ++i) rec.clr[1 + i] = kKeyboard[i];
  for (int i = 0; i < 5; ++i) rec.clr[14 + i] = kClockHands[i];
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

std::vector<uint8_t> encode_record(const adjust_rec& rec) {
  std::vector<uint8_t> out;
  out.reserve(2 * kRecordBytes);
  for (uint8_t b : record_bytes(rec)) {
    if (b == kLf) out.push_back(kCr);
    out.push_back(b);
  }
  return out;
}

decoded_record decode_record(const uint8_t* data, std::size_t size) {
  text_decoder dec;
  for (std::size_t i = 0; i < size && dec.wants_more(); ++i) dec.feed(data[i]);
  dec.finish();
  return dec.result();
}

bool load_record(const char* path, adjust_rec* rec) {
  // Without O_NONBLOCK a pipe named adjust.par would hang the start before
  // the window could even be closed; a pipe or socket is no settings file.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    close(fd);
    return false;
  }
  text_decoder dec;
  uint8_t chunk[512];
  bool ok = true;
  while (dec.wants_more()) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;  // also a folder named adjust.par (EISDIR)
      break;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n && dec.wants_more(); ++i) dec.feed(chunk[i]);
  }
  close(fd);
  if (!ok) return false;
  dec.finish();
  *rec = dec.result().rec;
  return true;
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
