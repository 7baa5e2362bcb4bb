/*
 * Reads a key script through one descriptor: open, then fstat to check the file's kind and size,
 * then reads until end of file, with each step checked against kMaxScriptBytes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/write.h"
#include "platform/keys/script_file.h"

bool read_script_file(const char* path, std::string* text, std::string* error) {
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer, so the S_ISREG test below gets to
  // refuse it.
  OwnedFd fd(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = std::string("it is ") + file_kind(st.st_mode) + ", not a regular file";
    return false;
  }
  const std::string too_large =
      "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
  if (static_cast<std::size_t>(st.st_size) > kMaxScriptBytes) {
    *error = too_large;
    return false;
  }
  text->reserve(static_cast<std::size_t>(st.st_size));
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      // A signal cut the read short before any byte arrived, so the read is tried again.
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    text->append(buffer, static_cast<std::size_t>(got));
    if (text->size() > kMaxScriptBytes) {  // it grew while being read
      *error = too_large;
      return false;
    }
  }
}
