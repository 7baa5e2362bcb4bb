// The POSIX side of the window's state: the state file under
// $XDG_STATE_HOME (or ~/.local/state) and the X connection a hand-over keeps
// open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "files/names.h"
#include "files/write.h"
#include "platform/window/window_state.h"

namespace {

// A file larger than this is no state file of ours.
constexpr size_t kMaxFileBytes = 4096;

// The state file's name in its folder.
constexpr char kStateFileName[] = "window";

// The folder that holds the state file, opened (O_PATH), and its path for
// messages. $XDG_STATE_HOME, or HOME, must exist already: the folders below
// it are followed as the user set them up, but keymarch itself must be a
// real folder, never a link. With `make`, missing folders below it (.local
// and .local/state under HOME, then keymarch) are made, mode 0700, and each
// folder something is made or written in must be the runner's own: root
// with another user's HOME (after a plain su) leaves that user's folders
// alone. False with one line in *error.
bool open_state_folder(bool make, OwnedFd* folder, std::string* shown, std::string* error) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // The XDG rule: a relative path there is to be ignored.
  const bool use_state = state != nullptr && state[0] == '/';
  if (!use_state && (home == nullptr || home[0] != '/')) {
    *error = "neither XDG_STATE_HOME nor HOME is set to an absolute path";
    return false;
  }
  std::string path = use_state ? state : home;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  OwnedFd at(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!at.valid()) {
    *error = "can't open " + quoted(path) + " (" + (use_state ? "XDG_STATE_HOME" : "HOME") +
             "): " + std::strerror(errno);
    return false;
  }
  auto owned = [](int fd) {
    struct stat status;
    return fstat(fd, &status) == 0 && status.st_uid == geteuid();
  };
  static constexpr const char* kBelowHome[] = {".local", "state", "keymarch"};
  for (const char* name : std::span(kBelowHome).subspan(use_state ? 2 : 0)) {
    const bool last = std::strcmp(name, "keymarch") == 0;
    const std::string parent = path;
    path += '/';
    path += name;
    struct stat status;
    if (make && fstatat(at.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
      if (!owned(at.get())) {
        *error = "can't make " + quoted(path) + ": " + quoted(parent) +
                 " belongs to another user; not writing there";
        return false;
      }
      if (mkdirat(at.get(), name, 0700) != 0 && errno != EEXIST) {
        *error = "can't make " + quoted(path) + ": " + std::strerror(errno);
        return false;
      }
    }
    OwnedFd next(
        openat(at.get(), name, O_PATH | O_DIRECTORY | O_CLOEXEC | (last ? O_NOFOLLOW : 0)));
    if (!next.valid()) {
      const int err = errno;
      if (last && fstatat(at.get(), name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(status.st_mode)) {
        *error = "can't open " + quoted(path) + ": it is a symbolic link; not following it";
      } else {
        *error = "can't open " + quoted(path) + ": " + std::strerror(err);
      }
      return false;
    }
    at = std::move(next);
  }
  if (make && !owned(at.get())) {
    *error = "can't write in " + quoted(path) + ": it belongs to another user; not writing there";
    return false;
  }
  *folder = std::move(at);
  *shown = std::move(path);
  return true;
}

}  // namespace

std::string window_state_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // The XDG rule: a relative path there is to be ignored.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/keymarch/window";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/state/keymarch/window";
}

std::optional<WindowPlacement> take_remembered_placement() {
  if (const char* passed = std::getenv(kWindowPlacementVariable)) {
    std::optional<WindowPlacement> placement = parse_window_placement(passed);
    unsetenv(kWindowPlacementVariable);
    if (placement) return placement;
  }
  OwnedFd folder;
  std::string shown, error;
  if (!open_state_folder(false, &folder, &shown, &error)) return std::nullopt;
  const int fd =
      openat(folder.get(), kStateFileName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status;
  std::string text;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<size_t>(status.st_size) <= kMaxFileBytes) {
    char buffer[kMaxFileBytes + 1];
    ssize_t got;
    while (text.size() <= kMaxFileBytes && (got = read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (text.empty() || text.size() > kMaxFileBytes) return std::nullopt;
  return parse_window_placement(text);
}

bool save_window_placement(const WindowPlacement& placement, std::string* error) {
  FilePlace place;
  std::string folder_shown;
  if (!open_state_folder(true, &place.folder, &folder_shown, error)) return false;
  place.name = kStateFileName;
  place.shown = folder_shown + "/" + kStateFileName;
  // The writer replaces no link with a file, but says so only as a link
  // that took the file's place meanwhile.
  struct stat status;
  if (fstatat(place.folder.get(), kStateFileName, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(status.st_mode)) {
    *error = "can't write " + quoted(place.shown) + ": it is a symbolic link; not following it";
    return false;
  }
  const std::string text =
      "# The Keymarch window when it was last closed\n" + format_window_placement(placement);
  return write_file_at(place, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                       WriteOptions{}, error);
}

int take_previous_window() {
  const char* passed = std::getenv(kPreviousWindowVariable);
  if (passed == nullptr) return -1;
  char* end = nullptr;
  const long value = std::strtol(passed, &end, 10);
  const bool number = *passed != '\0' && *end == '\0' && value >= 3 && value <= 65535;
  const int fd = number ? static_cast<int>(value) : -1;
  unsetenv(kPreviousWindowVariable);
  struct stat status;
  if (!number || fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return -1;
  // Not for a further program this one may start.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

int hand_on_previous_window(int connection) {
  if (connection < 0) return -1;
  const int flags = fcntl(connection, F_GETFD);
  if (flags < 0 || fcntl(connection, F_SETFD, flags & ~FD_CLOEXEC) != 0) return -1;
  if (setenv(kPreviousWindowVariable, std::to_string(connection).c_str(), 1) != 0) return -1;
  return connection;
}

void keep_previous_window(int handed_on) {
  if (handed_on < 0) return;
  fcntl(handed_on, F_SETFD, FD_CLOEXEC);
  unsetenv(kPreviousWindowVariable);
}

void release_previous_window(int previous) {
  if (previous >= 0) close(previous);
}
