// The POSIX side of the window's state: the state file under
// $XDG_STATE_HOME and the X connection a hand-over keeps open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "files/write.h"
#include "platform/window/window_state.h"

namespace {

// A file larger than this is no state file of ours.
constexpr size_t kMaxFileBytes = 4096;

// Makes every missing folder of path's parent, as mkdir -p would.
bool make_parent_folders(const std::string& path, std::string* error) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "can't make '" + folder + "': " + std::strerror(errno);
      return false;
    }
  }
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
  const std::string path = window_state_path();
  if (path.empty()) return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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
  const std::string path = window_state_path();
  if (path.empty()) {
    *error = "neither XDG_STATE_HOME nor HOME is set";
    return false;
  }
  if (!make_parent_folders(path, error)) return false;
  const std::string text =
      "# The Keymarch window when it was last closed\n" + format_window_placement(placement);
  return write_file(path.c_str(),
                    std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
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
