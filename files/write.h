// Writing a whole file as careful editors do. Every file the project writes
// goes through here: the settings saves of both programs and of adjpar,
// `adjpar new`, the PNG snapshots of key scripts, and the window-state file
// ($XDG_STATE_HOME/keymarch/window) the window remembers its place in.
//
// A file is found once (locate_file): symbolic links at the end of its path
// are read one hop at a time, and the folder that holds the file itself is
// kept open, so a later write goes to that same place whatever happens to
// the path meanwhile. A link that belongs to another user is not followed
// when someone else may write to the folder that holds it (the folder is
// another user's other than root's, or its group or others may write to
// it, sticky or not), since that someone may have planted it to make the
// user overwrite a file of their choosing. The user's own links, and any
// link in a folder only the user (and root) may write to, are followed.
//
// write_file_at then makes the bytes the file's whole content:
//
// - Replace (the usual way), in steps: make a temporary file in the same
//   folder; give it the old file's owner and group, extended attributes
//   (the POSIX ACL among them) and mode; write the content and flush it;
//   put it in place, renamed over the old file, so the file is old or new,
//   never half; flush the folder, so the new name is durable too. The
//   temporary file has no name while it is written (O_TMPFILE, then
//   linkat), so a killed write leaves nothing (short of a kill in the
//   instant between naming it and the rename); where the file system
//   cannot do that, it gets an unpredictable name that fits NAME_MAX beside
//   any legal name, made with O_EXCL|O_NOFOLLOW. A file without an ACL
//   gets none from its folder's default ACL.
// - In place, when replacing would lose something: when the file has other
//   hard links, when the folder cannot take a new file (not writable, or
//   sticky and neither the folder nor the file is the user's), when the
//   owner or group cannot be kept (the file is another user's, or of a
//   group the user is not in, and the user is not root: replaced, it would
//   become the user's), or when an extended attribute cannot be copied. The
//   file is opened without truncating, written, cut to length and flushed;
//   if that fails the old bytes are put back, and a failure that cannot be
//   undone says so. Written by someone other than its owner, a file loses
//   its set-ID bits, as the kernel has it for any such write.
//
// Only a regular file is replaced; where nothing is, one is created as
// open(O_CREAT, 0666) would (the umask, or the folder's default ACL, gives
// its mode). A device, pipe, socket or folder at the name is
// refused with one clear reason and left alone. A size limit (RLIMIT_FSIZE)
// is an ordinary write error: SIGXFSZ is ignored while a file is written.
//
// Errors come back as one line, "can't write '/full/path': reason", with
// names made printable (files/names.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// A file descriptor closed when it goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  ~OwnedFd();
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};

// Which file a name led to: the device and inode.
// (On Windows the volume's serial number and the file's index, which do not
// fit the C runtime's dev_t and ino_t.)
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Where a file is: its folder, held open, and its name there (one path
// component). The file itself need not exist.
struct FilePlace {
  OwnedFd folder;         // O_PATH
  std::string name;       // in folder
  std::string shown;      // the full path, for messages
  bool via_link = false;  // the path given was a symbolic link to here

  bool valid() const { return folder.valid(); }
};

// Finds the file path names. False when a folder on the way cannot be
// opened, a link is refused or too many links follow, with the reason in
// *reason (for "can't write 'PATH': reason") and its errno in *err.
bool locate_file(const char* path, FilePlace* place, std::string* reason, int* err = nullptr);

// True when both name the same folder and name.
bool same_place(const FilePlace& a, const FilePlace& b);

struct WriteOptions {
  // Write only where nothing is yet (`adjpar new` without --force).
  bool create_only = false;
  // The file at the name must still be this one; a file put there by
  // someone else meanwhile is not overwritten.
  std::optional<FileIdentity> expected;
};

// Makes bytes the whole content of the file at place (see the top of this
// header). False with one line in *error; the file is then as it was, or
// the line says that it could not be put back.
bool write_file_at(const FilePlace& place, std::span<const uint8_t> bytes,
                   const WriteOptions& options, std::string* error);

// locate_file, then write_file_at.
bool write_file(const char* path, std::span<const uint8_t> bytes, const WriteOptions& options,
                std::string* error);

// What a file of this type is, in words: "a folder", "a pipe (FIFO)", ...
const char* file_kind(mode_t mode);

// Whether a write would replace what is at place now: a regular file the
// user may write. False with the reason in *why.
bool could_replace(const FilePlace& place, std::string* why);

// For tests: whether a replace may make its temporary file unnamed
// (O_TMPFILE). Turned off, every replace takes the named way, as on a file
// system without O_TMPFILE.
void allow_unnamed_temporary_files(bool allowed);

// For tests: called with each descriptor the writer is about to flush
// (fsync): the new content, a file written in place, the folder once a new
// name is in place. An empty function observes none.
void observe_flushes(std::function<void(int fd)> observer);
