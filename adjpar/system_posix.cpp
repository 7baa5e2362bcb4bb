/*
 * POSIX side of the folder and permission calls: mkdir then chmod so the new folder's mode ignores
 * the umask, lstat so a link counts without being followed, and a file opened without following
 * links whose mode fchmod sets.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "adjpar/system.h"
#include "files/names.h"
#include "files/write.h"

bool make_folder(const std::string& folder, mode_t mode, bool* existed, std::string* why) {
  *existed = false;
  if (mkdir(folder.c_str(), mode) == 0) {
    // mkdir takes the umask off; a folder others must read gets its mode.
    if (chmod(folder.c_str(), mode) != 0) {
      *why = "can't set the mode of " + quoted(folder) + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  // An existing folder counts as success, but its mode is left as it is, not set to mode.
  if (errno != EEXIST) {
    *why = "can't make the folder " + quoted(folder) + ": " + std::strerror(errno);
    return false;
  }
  *existed = true;
  return true;
}

bool something_at_path(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool make_readable_by_everyone(const std::string& path, std::string* why) {
  // O_NOFOLLOW makes open fail when path is a symbolic link, so fchmod never reaches a link's
  // target; errno then gives the reason.
  OwnedFd made(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!made.valid() || fchmod(made.get(), 0644) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  return true;
}
