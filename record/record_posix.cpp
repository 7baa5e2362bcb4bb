#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "record/file_access.h"

namespace {

// Opens the name in place's folder without following a link there and
// without blocking on a pipe; fills *file from fstat.
bool open_at(const FilePlace& place, int access, FileToRead* file, struct stat* st) {
  file->fd = OwnedFd(
      openat(place.folder.get(), place.name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file->fd.valid() || fstat(file->fd.get(), st) != 0) return false;
  file->size = static_cast<std::uint64_t>(st->st_size);
  file->identity = FileIdentity{st->st_dev, st->st_ino};
  return true;
}

}  // namespace

bool open_for_load(const FilePlace& place, FileToRead* file, int* err, std::string* reason) {
  // Without O_NONBLOCK a pipe named adjust.par would hang the start before
  // the window could even be closed; a pipe or socket is no settings file.
  struct stat st;
  if (!open_at(place, O_RDONLY, file, &st)) {
    *err = errno;
    return false;
  }
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    *err = EINVAL;
    *reason =
        S_ISFIFO(st.st_mode) ? "a pipe is not a settings file" : "a socket is not a settings file";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *err = EISDIR;
    return false;
  }
  return true;
}

bool open_for_save(const FilePlace& place, FileToRead* file, bool* readable) {
  struct stat st;
  bool opened = open_at(place, O_RDONLY, file, &st);
  *readable = file->fd.valid();
  if (!file->fd.valid() && errno == EACCES) opened = open_at(place, O_WRONLY, file, &st);
  return opened && S_ISREG(st.st_mode);
}

bool still_at_name(const FilePlace& place, const FileIdentity& identity) {
  struct stat now;
  return fstatat(place.folder.get(), place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         FileIdentity{now.st_dev, now.st_ino} == identity;
}
