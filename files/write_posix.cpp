// The file writer. Its steps, in order: look at what is at the name
// (refuse anything but a regular file, or a file other than the expected
// one); choose replace or in place; for a replace make the temporary file,
// carry the old file's owner and group, attributes and mode over (or fall
// back to in place where one of them cannot be kept), write and flush it,
// put it in place under a new name or over the old file, and make the name
// durable by flushing the folder; for in place keep the old bytes, write,
// cut, flush, and put the old bytes back on failure. Each step is a function
// of its own, named for what it does to the file rather than for the calls
// that do it here.
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "files/names.h"
#include "files/write.h"

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

OwnedFd::~OwnedFd() {
  if (fd_ >= 0) close(fd_);
}

int OwnedFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

constexpr int kMaxLinks = 40;  // the kernel's own limit on a path
// Old contents kept to undo a failed in-place write; settings files are
// tens of bytes, so only a strange file is larger.
constexpr std::size_t kUndoBytes = 1 << 20;
constexpr char kAccessAcl[] = "system.posix_acl_access";

bool unnamed_allowed = true;
std::function<void(int fd)> flush_observer;

// fsync, shown to a test's observer first.
int flush(int fd) {
  if (flush_observer) flush_observer(fd);
  return fsync(fd);
}

std::string cant(const char* what, const std::string& shown, const std::string& reason) {
  return std::string("can't ") + what + " " + quoted(shown) + ": " + reason;
}

std::string cant(const char* what, const std::string& shown, int err) {
  return cant(what, shown, std::strerror(err));
}

}  // namespace

const char* file_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

namespace {

std::string not_regular(const std::string& shown, mode_t mode) {
  return cant("write", shown, std::string("it is ") + file_kind(mode) + ", not a regular file");
}

FileIdentity identity_of(const struct stat& st) {
  return {st.st_dev, st.st_ino};
}

// The path of an open folder, for messages; `fallback` when /proc cannot
// tell.
std::string folder_path(int folder, const std::string& fallback) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return fallback;
  return std::string(target, static_cast<std::size_t>(n));
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Splits a path into its folder and last component, trailing slashes
// dropped; "/" gives ("/", ".").
void split_path(std::string path, std::string* folder, std::string* name) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = path;
  } else {
    *folder = slash == 0 ? "/" : path.substr(0, slash);
    *name = path.substr(slash + 1);
  }
  if (name->empty()) *name = ".";
}

// Whether anyone but the user may add or replace names in the folder: it
// belongs to someone else, or its group or others may write to it. Root,
// who may write anywhere anyway, adds no one. A POSIX ACL that lets named
// users or groups write shows here too: where a folder has one, its group
// bits are the ACL's mask, which bounds every such entry.
bool others_may_write(const struct stat& dir) {
  const uid_t me = geteuid();
  return (dir.st_uid != me && dir.st_uid != 0) || (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A link is followed when it is the user's own, or when no one else could
// have put it where it is. A link planted by someone else would make the
// user write, with the user's rights, to a file of the planter's choosing.
// This is the kernel's protected_symlinks rule made stricter: any folder
// someone else may write to counts, sticky or not, and a link of the
// folder's owner is no exception, since that owner may be the one planting.
bool may_follow(int folder, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  struct stat dir;
  if (fstat(folder, &dir) != 0) return false;
  return !others_may_write(dir);
}

// Writes all of data at offset; *written (if given) counts what reached the
// file, also on failure.
bool write_all_at(int fd, const uint8_t* data, std::size_t size, off_t offset,
                  std::size_t* written = nullptr) {
  std::size_t done = 0;
  if (written != nullptr) *written = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
    if (written != nullptr) *written = done;
  }
  return true;
}

// Reads up to `limit` bytes from the start; false on a read error.
bool read_start(int fd, std::size_t limit, std::vector<uint8_t>* out) {
  out->clear();
  uint8_t chunk[4096];
  while (out->size() < limit) {
    const std::size_t want = std::min(sizeof chunk, limit - out->size());
    ssize_t n = pread(fd, chunk, want, static_cast<off_t>(out->size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    out->insert(out->end(), chunk, chunk + n);
  }
  return true;
}

// While it lives, a write past a file-size limit fails with EFBIG instead of
// killing the process.
class SizeLimitSignalIgnored {
 public:
  SizeLimitSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = sigaction(SIGXFSZ, &ignore, &old_) == 0;
  }
  ~SizeLimitSignalIgnored() {
    if (restore_) sigaction(SIGXFSZ, &old_, nullptr);
  }
  SizeLimitSignalIgnored(const SizeLimitSignalIgnored&) = delete;
  SizeLimitSignalIgnored& operator=(const SizeLimitSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
  bool restore_ = false;
};

// ".NAME.XXXXXXXXXXXX": hidden, unpredictable, and within NAME_MAX however
// long NAME is (NAME is cut, never inside a character).
std::string temporary_name(const std::string& name) {
  constexpr std::size_t kRandom = 12;
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char noise[kRandom];
  if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
    // Without the kernel's generator, mix what differs between calls; the
    // name is still made with O_EXCL, so a guess only fails the write.
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long x = static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                           static_cast<unsigned long long>(getpid()) << 32;
    for (unsigned char& c : noise) {
      x ^= x >> 29;
      x *= 0xBF58476D1CE4E5B9ull;
      c = static_cast<unsigned char>(x >> 56);
    }
  }
  const std::size_t room = NAME_MAX - 2 - kRandom;
  std::string out = "." + name.substr(0, utf8_prefix_length(name, room)) + ".";
  for (unsigned char c : noise) out += kAlphabet[c % (sizeof kAlphabet - 1)];
  return out;
}

// Gives an unnamed temporary file a name in folder; false with errno when
// neither way works (no capability and no /proc).
bool link_unnamed(int fd, int folder, const std::string& name) {
  if (linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The old file's extended attributes, read where the attribute calls can
// reach them. The old file is held by an O_PATH descriptor, which those
// calls do not take; they reach it through /proc, or where /proc is missing
// through the file opened for reading, which must still be the same file.
class AttributeSource {
 public:
  bool open(int old_file, const FilePlace& place) {
    std::snprintf(self_, sizeof self_, "/proc/self/fd/%d", old_file);
    if (access(self_, F_OK) == 0) return true;
    readable_ = OwnedFd(openat(place.folder.get(), place.name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat a, b;
    return readable_.valid() && fstat(readable_.get(), &a) == 0 && fstat(old_file, &b) == 0 &&
           identity_of(a) == identity_of(b);
  }

  // The attributes' names; false with errno when they cannot be listed.
  bool names(std::vector<std::string>* out) const {
    std::vector<char> list(256);
    ssize_t length;
    for (;;) {
      length = readable_.valid() ? flistxattr(readable_.get(), list.data(), list.size())
                                 : listxattr(self_, list.data(), list.size());
      if (length >= 0) break;
      if (errno != ERANGE) return false;
      list.resize(list.size() * 4);
    }
    out->clear();
    for (ssize_t at = 0; at < length;) {
      out->emplace_back(list.data() + at);
      at += static_cast<ssize_t>(out->back().size()) + 1;
    }
    return true;
  }

  // One attribute's value into *value, which grows as needed; its size, or
  // -1 with errno.
  ssize_t value(const std::string& name, std::vector<char>* value) const {
    for (;;) {
      const ssize_t size =
          readable_.valid() ? fgetxattr(readable_.get(), name.c_str(), value->data(), value->size())
                            : getxattr(self_, name.c_str(), value->data(), value->size());
      if (size >= 0 || errno != ERANGE) return size;
      value->resize(value->size() * 4);
    }
  }

 private:
  char self_[64] = {};
  OwnedFd readable_;
};

enum class AttributeCopy { copied, skipped, lost };

// Copies one attribute to fd. Attributes only the system sets or only
// privilege may set (security.*, trusted.*) are left to the kernel: one of
// them that cannot be copied is skipped, and so is one removed meanwhile.
// Losing any other (user.*, and system.* where the ACL is) would lose what
// the file was.
AttributeCopy copy_attribute(const AttributeSource& source, const std::string& name, int fd,
                             std::vector<char>* buffer) {
  const bool matters = name.rfind("user.", 0) == 0 || name.rfind("system.", 0) == 0;
  const ssize_t size = source.value(name, buffer);
  if (size < 0 && errno == ENODATA) return AttributeCopy::skipped;
  if (size < 0 ||
      fsetxattr(fd, name.c_str(), buffer->data(), static_cast<std::size_t>(size), 0) != 0)
    return matters ? AttributeCopy::lost : AttributeCopy::skipped;
  return AttributeCopy::copied;
}

// The temporary file took the folder's default ACL, if it has one; a file
// that had no ACL must not gain its entries.
bool drop_inherited_acl(int fd) {
  return fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Copies the extended attributes (the POSIX ACL among them) of the old
// file to fd. False when one that matters could not be copied: replacing
// would then lose it.
bool copy_attributes(int old_file, const FilePlace& place, int fd) {
  AttributeSource source;
  if (!source.open(old_file, place)) return false;
  std::vector<std::string> names;
  // A file system without attributes has none to lose.
  if (!source.names(&names)) return errno == ENOTSUP;
  std::vector<char> buffer(256);
  bool had_acl = false;
  for (const std::string& name : names) {
    switch (copy_attribute(source, name, fd, &buffer)) {
      case AttributeCopy::lost: return false;
      case AttributeCopy::copied: had_acl = had_acl || name == kAccessAcl; break;
      case AttributeCopy::skipped: break;
    }
  }
  return had_acl || drop_inherited_acl(fd);
}

// Whether the folder can take a new file that replaces `old`.
bool folder_takes_new_file(int folder, const struct stat& old) {
  if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat dir;
  if (fstat(folder, &dir) != 0) return false;
  const uid_t me = geteuid();
  // In a sticky folder only the file's or the folder's owner may rename
  // over a file (root may always).
  if ((dir.st_mode & S_ISVTX) && me != 0 && me != dir.st_uid && me != old.st_uid) return false;
  return true;
}

// What is at the name when a write starts, held by an O_PATH descriptor so
// that its attributes are read from the very file that was checked.
struct OldFile {
  OwnedFd fd;  // not valid: nothing is there
  struct stat st {};
  bool exists() const { return fd.valid(); }
};

// How a step of the replace path ended. in_place: the folder refused what a
// replace needs, or the replace would lose something, and nothing was
// changed. try_named: an unnamed temporary file could not be given a name
// (no capability to link it, no /proc), and a named one may do.
enum class Outcome { done, failed, in_place, try_named };

// A temporary file beside the target: unnamed where the file system allows,
// else under a fresh name. A name it has goes with it, unless kept.
struct TemporaryFile {
  OwnedFd fd;
  bool unnamed = false;  // made without a name (it may have one since)
  std::string name;      // empty while it has none
  int folder = -1;
  ~TemporaryFile() {
    if (!name.empty()) unlinkat(folder, name.c_str(), 0);
  }
  void keep() { name.clear(); }
};

// Makes the temporary file in place's folder, without a name when `unnamed`
// and the file system can, else under an unpredictable hidden name. False
// with errno when it cannot be made.
bool make_temporary_file(const FilePlace& place, bool unnamed, mode_t mode, TemporaryFile* tmp) {
  const int folder = place.folder.get();
  tmp->folder = folder;
  if (unnamed) {
    tmp->fd = OwnedFd(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    tmp->unnamed = tmp->fd.valid();
    if (tmp->unnamed) return true;
  }
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = temporary_name(place.name);
    tmp->fd = OwnedFd(
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (tmp->fd.valid()) {
      tmp->name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Gives the temporary file what the old file had besides its content: its
// owner and group, extended attributes and ACL, and mode. in_place when the
// owner or group cannot be kept (only root may give a file away, and a user
// only to a group of theirs): the file would change hands, and the user
// saving it could then take it from its owner. Likewise when an attribute
// cannot be copied.
Outcome carry_over(const FilePlace& place, const OldFile& old, int fd, std::string* error) {
  if (fchown(fd, old.st.st_uid, old.st.st_gid) != 0) return Outcome::in_place;
  if (!copy_attributes(old.fd.get(), place, fd)) return Outcome::in_place;
  if (fchmod(fd, old.st.st_mode & 07777) != 0) {
    *error = cant("write", place.shown, errno);
    return Outcome::failed;
  }
  return Outcome::done;
}

// Writes the bytes into the temporary file and flushes them to disk.
bool write_and_flush(int fd, std::span<const uint8_t> bytes, const FilePlace& place,
                     std::string* error) {
  if (!write_all_at(fd, bytes.data(), bytes.size(), 0)) {
    *error = cant("write", place.shown, errno);
    return false;
  }
  if (flush(fd) != 0) {
    *error = cant("flush", place.shown, errno);
    return false;
  }
  return true;
}

// Where nothing was: the file appears under its name in one step, and
// never over something that came meanwhile.
Outcome put_under_new_name(const FilePlace& place, TemporaryFile* tmp, std::string* error) {
  const int folder = place.folder.get();
  const char* target = place.name.c_str();
  bool placed;
  if (tmp->unnamed) {
    placed = link_unnamed(tmp->fd.get(), folder, place.name);
    if (!placed && errno != EEXIST) return Outcome::try_named;
  } else {
    placed = renameat2(folder, tmp->name.c_str(), folder, target, RENAME_NOREPLACE) == 0;
    if (placed) {
      tmp->keep();
    } else if (errno == EINVAL) {
      // No RENAME_NOREPLACE here: a second name, which link never puts
      // over anything, and the temporary one goes.
      placed = linkat(folder, tmp->name.c_str(), folder, target, 0) == 0;
    }
  }
  if (!placed) {
    *error = errno == EEXIST ? cant("create", place.shown, "something else appeared at its name")
                             : cant("write", place.shown, errno);
    return Outcome::failed;
  }
  return Outcome::done;
}

// Gives an unnamed temporary file a fresh hidden name, so that it can be
// renamed over the old file.
Outcome give_temporary_name(const FilePlace& place, TemporaryFile* tmp, std::string* error) {
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = temporary_name(place.name);
    if (link_unnamed(tmp->fd.get(), place.folder.get(), name)) {
      tmp->name = std::move(name);
      return Outcome::done;
    }
    if (errno != EEXIST) return Outcome::try_named;
  }
  *error = cant("write", place.shown, EEXIST);
  return Outcome::failed;
}

// Renames the temporary file over the old one, which must still be the
// file looked at.
Outcome put_over_old(const FilePlace& place, TemporaryFile* tmp, const struct stat& old,
                     std::string* error) {
  const int folder = place.folder.get();
  if (tmp->unnamed) {
    const Outcome named = give_temporary_name(place, tmp, error);
    if (named != Outcome::done) return named;
  }
  struct stat now;
  if (fstatat(folder, place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      identity_of(now) != identity_of(old)) {
    *error = cant("write", place.shown, "another program replaced it meanwhile");
    return Outcome::failed;
  }
  if (renameat(folder, tmp->name.c_str(), folder, place.name.c_str()) != 0) {
    const int err = errno;
    if (err == EPERM || err == EACCES) return Outcome::in_place;
    *error = cant("write", place.shown, err);
    return Outcome::failed;
  }
  tmp->keep();
  return Outcome::done;
}

// Makes the new name durable; the content already is. A folder the user
// may not read cannot be flushed, and that costs only durability.
void make_name_durable(int folder) {
  OwnedFd dir(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) flush(dir.get());
}

// One round of the replace path, with an unnamed temporary file where
// `unnamed` allows. `old` is the file being replaced (nullptr: none).
Outcome replace_once(const FilePlace& place, std::span<const uint8_t> bytes, const OldFile* old,
                     bool unnamed, std::string* error) {
  // A new file is made as any program makes one, so the kernel gives it
  // 0666 less the umask, or what the folder's default ACL says. A file
  // that replaces another starts private and takes the old one's mode.
  TemporaryFile tmp;
  if (!make_temporary_file(place, unnamed, old == nullptr ? 0666 : 0600, &tmp)) {
    const int err = errno;
    if (old != nullptr && (err == EACCES || err == EPERM)) return Outcome::in_place;
    *error = cant("write", place.shown,
                  "can't make a temporary file beside it: " + std::string(std::strerror(err)));
    return Outcome::failed;
  }
  if (old != nullptr) {
    const Outcome carried = carry_over(place, *old, tmp.fd.get(), error);
    if (carried != Outcome::done) return carried;
  }
  if (!write_and_flush(tmp.fd.get(), bytes, place, error)) return Outcome::failed;
  const Outcome placed = old == nullptr ? put_under_new_name(place, &tmp, error)
                                        : put_over_old(place, &tmp, old->st, error);
  if (placed != Outcome::done) return placed;
  make_name_durable(place.folder.get());
  return Outcome::done;
}

// The replace path: a round with an unnamed temporary file where allowed,
// and another with a named one when the unnamed one could not be named.
Outcome replace(const FilePlace& place, std::span<const uint8_t> bytes, const OldFile* old,
                std::string* error) {
  for (bool unnamed = unnamed_allowed;; unnamed = false) {
    const Outcome outcome = replace_once(place, bytes, old, unnamed, error);
    if (outcome != Outcome::try_named) return outcome;
    assert(unnamed);
  }
}

// The old content an in-place write may have to put back: the bytes the
// new ones cover always, the rest only up to a bound, so a huge file
// written in place cannot take all memory.
struct OldContent {
  std::vector<uint8_t> bytes;  // from the start of the file
  std::size_t size = 0;        // the file's size
  bool kept = false;           // false: unreadable, nothing can be put back
  bool whole() const { return size <= bytes.size(); }
};

// How far an in-place write went.
struct InPlaceProgress {
  const char* failed_step = nullptr;  // "write" or "flush"; nullptr: none failed
  int err = 0;                        // why it failed
  std::size_t written = 0;            // bytes that reached the file
  bool cut = false;                   // the old tail is gone
};

// Opens the old file to be written in place, without truncating it, and
// for reading too where the user may, so that its old bytes can be kept.
// False with the error line when it cannot be opened or is no longer the
// file looked at; else *size is its size.
bool open_in_place(const FilePlace& place, const struct stat& old, OwnedFd* fd, bool* readable,
                   std::size_t* size, std::string* error) {
  const int folder = place.folder.get();
  const char* name = place.name.c_str();
  *fd = OwnedFd(openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  *readable = fd->valid();
  if (!fd->valid() && errno == EACCES)  // writable but not readable
    *fd = OwnedFd(openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd->valid()) {
    *error = cant("write", place.shown, errno);
    return false;
  }
  struct stat st;
  if (fstat(fd->get(), &st) != 0 || !S_ISREG(st.st_mode) || identity_of(st) != identity_of(old)) {
    *error = cant("write", place.shown, "another program replaced it meanwhile");
    return false;
  }
  *size = static_cast<std::size_t>(st.st_size);
  return true;
}

// Reads what the old content must keep from the file opened for an
// in-place write; `size` is the file's size, `new_size` the new content's.
OldContent keep_old_content(int fd, bool readable, std::size_t size, std::size_t new_size) {
  OldContent old;
  old.size = size;
  const std::size_t keep = std::min(size, std::max(kUndoBytes, new_size));
  old.kept = readable && read_start(fd, keep, &old.bytes);
  return old;
}

// Writes the new bytes over the old ones, cuts the old ones' tail and
// flushes. The cut follows the write at once and one flush ends both: the
// file holds the new bytes over the old ones' tail only for that instant,
// not for as long as a flush takes.
InPlaceProgress write_over(int fd, std::span<const uint8_t> bytes, std::size_t old_size) {
  InPlaceProgress progress;
  const bool shorter = bytes.size() < old_size;
  if (!write_all_at(fd, bytes.data(), bytes.size(), 0, &progress.written)) {
    progress.failed_step = "write";
  } else if (shorter && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    progress.failed_step = "write";  // not cut: the old tail is still there
  } else {
    progress.cut = shorter;
    if (flush(fd) != 0) progress.failed_step = "flush";
  }
  if (progress.failed_step != nullptr) progress.err = errno;
  return progress;
}

// Undoes what reached the file: the bytes written over, the cut, the
// growth. Only what changed is written back, so the undo stays within a
// size limit that stopped the write.
bool put_old_content_back(int fd, const OldContent& old, const InPlaceProgress& progress) {
  if (!old.kept || (progress.cut && !old.whole())) return false;
  const std::size_t restore =
      std::min(progress.cut ? old.bytes.size() : progress.written, old.bytes.size());
  if (!write_all_at(fd, old.bytes.data(), restore, 0)) return false;
  struct stat now;
  if (fstat(fd, &now) != 0) return false;
  if (static_cast<std::size_t>(now.st_size) != old.size &&
      ftruncate(fd, static_cast<off_t>(old.size)) != 0)
    return false;
  return flush(fd) == 0;
}

// The in-place path: the old file, opened without truncating, gets the new
// bytes; on failure its old bytes go back.
bool write_in_place(const FilePlace& place, std::span<const uint8_t> bytes, const struct stat& old,
                    std::string* error) {
  OwnedFd fd;
  bool readable = false;
  std::size_t size = 0;
  if (!open_in_place(place, old, &fd, &readable, &size, error)) return false;
  const OldContent before = keep_old_content(fd.get(), readable, size, bytes.size());
  const InPlaceProgress progress = write_over(fd.get(), bytes, before.size);
  if (progress.failed_step == nullptr) return true;
  std::string reason = std::strerror(progress.err);
  if (!put_old_content_back(fd.get(), before, progress))
    reason +=
        "; it was written in place and its old content could not be put back, so it may be "
        "damaged";
  *error = cant(progress.failed_step, place.shown, reason);
  return false;
}

// Looks at what is at the name now. True when the write may go on: nothing
// is there, or a regular file the user may write and, where the caller
// names one, the file expected. Else false with the error line.
bool look_at_old_file(const FilePlace& place, const WriteOptions& options, OldFile* old,
                      std::string* error) {
  const int folder = place.folder.get();
  old->fd = OwnedFd(openat(folder, place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!old->exists()) {
    if (errno == ENOENT) return true;
    *error = cant("write", place.shown, errno);
    return false;
  }
  if (fstat(old->fd.get(), &old->st) != 0) {
    *error = cant("write", place.shown, errno);
    return false;
  }
  if (options.create_only) {
    *error = cant("create", place.shown, EEXIST);
    return false;
  }
  if (S_ISLNK(old->st.st_mode)) {
    *error = cant("write", place.shown,
                  "a symbolic link took its place after it was looked up; not following it");
    return false;
  }
  if (!S_ISREG(old->st.st_mode)) {
    *error = not_regular(place.shown, old->st.st_mode);
    return false;
  }
  if (options.expected && *options.expected != identity_of(old->st)) {
    *error = cant("write", place.shown, "another program replaced it meanwhile");
    return false;
  }
  // Replacing a file the user may not write would bypass its protection.
  if (faccessat(folder, place.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    *error = cant("write", place.shown, errno);
    return false;
  }
  return true;
}

}  // namespace

bool locate_file(const char* path, FilePlace* place, std::string* reason, int* err) {
  assert(path != nullptr && place != nullptr && reason != nullptr);
  auto fail = [&](int number, std::string why) {
    if (err != nullptr) *err = number;
    *reason = std::move(why);
    return false;
  };
  std::string folder_name, name;
  split_path(path, &folder_name, &name);
  OwnedFd folder(open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return fail(errno, std::strerror(errno));
  bool via_link = false;
  std::string shown_folder = absolute_path(folder_name);
  for (int hops = 0;; ++hops) {
    // The link is held open while its owner is checked and its target read,
    // so that one swapped in meanwhile by someone who may write to the
    // folder is not read in its place.
    OwnedFd link(openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!link.valid() || fstat(link.get(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    const std::string here = quoted(join(folder_path(folder.get(), shown_folder), name));
    if (hops == kMaxLinks) return fail(ELOOP, std::strerror(ELOOP));
    if (!may_follow(folder.get(), st))
      return fail(EACCES, "the link " + here +
                              " belongs to another user, in a folder someone else may write "
                              "to; not following it");
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlinkat(link.get(), "", target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) == target.size()) {
      const int number = n < 0 ? errno : ENAMETOOLONG;
      return fail(number, "can't read the link " + here + ": " + std::strerror(number));
    }
    std::string next_folder;
    split_path(std::string(target.data(), static_cast<std::size_t>(n)), &next_folder, &name);
    const bool absolute = target[0] == '/';
    OwnedFd next(openat(absolute ? AT_FDCWD : folder.get(), next_folder.c_str(),
                        O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next.valid()) {
      const int number = errno;
      return fail(number, "can't follow the link " + here + ": " + std::strerror(number));
    }
    shown_folder = absolute ? next_folder : join(shown_folder, next_folder);
    folder = std::move(next);
    via_link = true;
  }
  place->shown = join(folder_path(folder.get(), shown_folder), name);
  place->folder = std::move(folder);
  place->name = name;
  place->via_link = via_link;
  return true;
}

bool same_place(const FilePlace& a, const FilePlace& b) {
  struct stat sa, sb;
  return a.valid() && b.valid() && a.name == b.name && fstat(a.folder.get(), &sa) == 0 &&
         fstat(b.folder.get(), &sb) == 0 && identity_of(sa) == identity_of(sb);
}

bool could_replace(const FilePlace& place, std::string* why) {
  struct stat st;
  if (fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = std::string("it is ") + file_kind(st.st_mode) + ", not a regular file";
    return false;
  }
  if (faccessat(place.folder.get(), place.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) !=
      0) {
    *why = std::strerror(errno);
    return false;
  }
  return true;
}

bool write_file_at(const FilePlace& place, std::span<const uint8_t> bytes,
                   const WriteOptions& options, std::string* error) {
  assert(place.valid() && error != nullptr);
  SizeLimitSignalIgnored size_limit_is_an_error;
  OldFile old;
  if (!look_at_old_file(place, options, &old, error)) return false;
  if (!old.exists()) return replace(place, bytes, nullptr, error) == Outcome::done;
  if (old.st.st_nlink <= 1 && folder_takes_new_file(place.folder.get(), old.st)) {
    const Outcome outcome = replace(place, bytes, &old, error);
    if (outcome != Outcome::in_place) return outcome == Outcome::done;
  }
  return write_in_place(place, bytes, old.st, error);
}

bool write_file(const char* path, std::span<const uint8_t> bytes, const WriteOptions& options,
                std::string* error) {
  FilePlace place;
  std::string reason;
  if (!locate_file(path, &place, &reason)) {
    *error = cant("write", absolute_path(path), reason);
    return false;
  }
  return write_file_at(place, bytes, options, error);
}

void allow_unnamed_temporary_files(bool allowed) {
  unnamed_allowed = allowed;
}

void observe_flushes(std::function<void(int fd)> observer) {
  flush_observer = std::move(observer);
}
