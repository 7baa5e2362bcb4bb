/*
 * Opens relative to the held folder and judges type and identity by fstat on the opened
 * descriptor, not by the name.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/read.h"

Opened open_to_read(const FilePlace& place, FileToRead* file, int* err, std::string* kind) {
  // Without O_NONBLOCK a pipe would hang the reader.
  file->fd = OwnedFd(openat(place.folder.get(), place.name.c_str(),
                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  // O_NOFOLLOW makes openat fail (ELOOP) when the name is a link; that and any fstat error return
  // failed with errno.
  if (!file->fd.valid() || fstat(file->fd.get(), &st) != 0) {
    *err = errno;
    return Opened::failed;
  }
  if (!S_ISREG(st.st_mode)) {
    *kind = file_kind(st.st_mode);
    return Opened::not_regular;
  }
  file->size = static_cast<std::uint64_t>(st.st_size);
  file->identity = FileIdentity{st.st_dev, st.st_ino};
  return Opened::file;
}

long long read_at(const FileToRead& file, void* buffer, std::size_t size, std::uint64_t offset,
                  int* err) {
  for (;;) {
    // pread leaves the descriptor's offset alone; only EINTR is tried again.
    const ssize_t got = pread(file.fd.get(), buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return got;
    if (errno != EINTR) {
      *err = errno;
      return -1;
    }
  }
}

bool something_at(const FilePlace& place) {
  struct stat st;
  // AT_SYMLINK_NOFOLLOW makes a dangling link count as something.
  return fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}
