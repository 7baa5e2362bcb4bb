// The Windows side of the window's state: the state file under
// %LOCALAPPDATA%\Keymarch, and the event through which a hand-over keeps the
// old window until the new one shows. Names are UTF-8 inside and wide at
// the API.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "files/utf16.h"
#include "files/write.h"
#include "platform/process/environment.h"
#include "platform/window/window_state.h"

namespace {

// A file larger than this is no state file of ours.
constexpr DWORD kMaxFileBytes = 4096;

std::optional<std::wstring> wide(const std::string& text) {
  std::optional<std::u16string> units = utf8_to_utf16(text);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

// The folder of the state file, made when missing.
bool make_state_folder(const std::string& path, std::string* error) {
  const std::string folder = path.substr(0, path.rfind('\\'));
  const std::optional<std::wstring> wide_folder = wide(folder);
  if (!wide_folder) {
    *error = "the folder's name is not UTF-8";
    return false;
  }
  if (CreateDirectoryW(wide_folder->c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return true;
  *error = "can't make '" + folder + "': Windows error " + std::to_string(GetLastError());
  return false;
}

HANDLE handle_of(int value) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value));
}

}  // namespace

std::string window_state_path() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return {};
  const std::u16string units(local, local + wcslen(local));
  return utf16_to_utf8(units) + "\\Keymarch\\window";
}

std::optional<WindowPlacement> take_remembered_placement() {
  if (const char* passed = std::getenv(kWindowPlacementVariable)) {
    std::optional<WindowPlacement> placement = parse_window_placement(passed);
    unset_environment(kWindowPlacementVariable);
    if (placement) return placement;
  }
  const std::optional<std::wstring> path = wide(window_state_path());
  if (!path || path->empty()) return std::nullopt;
  // A link in its place is not followed, as on POSIX (O_NOFOLLOW).
  const HANDLE file = CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
      info.nFileSizeHigh == 0 && info.nFileSizeLow <= kMaxFileBytes) {
    char buffer[kMaxFileBytes + 1];
    DWORD got = 0;
    if (ReadFile(file, buffer, sizeof buffer, &got, nullptr)) text.assign(buffer, got);
  }
  CloseHandle(file);
  if (text.empty() || text.size() > kMaxFileBytes) return std::nullopt;
  return parse_window_placement(text);
}

bool save_window_placement(const WindowPlacement& placement, std::string* error) {
  const std::string path = window_state_path();
  if (path.empty()) {
    *error = "LOCALAPPDATA is not set";
    return false;
  }
  if (!make_state_folder(path, error)) return false;
  const std::string text =
      "# The Keymarch window when it was last closed\r\n" + format_window_placement(placement);
  return write_file(path.c_str(),
                    std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                    WriteOptions{}, error);
}

int take_previous_window() {
  const char* passed = std::getenv(kPreviousWindowVariable);
  if (passed == nullptr) return -1;
  char* end = nullptr;
  const long value = std::strtol(passed, &end, 10);
  unset_environment(kPreviousWindowVariable);
  DWORD flags;
  if (*passed == '\0' || *end != '\0' || value <= 0 ||
      !GetHandleInformation(handle_of(static_cast<int>(value)), &flags))
    return -1;
  // Not for a further program this one may start.
  SetHandleInformation(handle_of(static_cast<int>(value)), HANDLE_FLAG_INHERIT, 0);
  return static_cast<int>(value);
}

void release_previous_window(int previous) {
  if (previous < 0) return;
  SetEvent(handle_of(previous));
  CloseHandle(handle_of(previous));
}

// Handle values fit in 32 bits (they are shared with 32-bit processes), so
// they pass as int.
int hand_on_previous_window(int) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE shown = CreateEventW(&inherited, TRUE, FALSE, nullptr);
  if (shown == nullptr) return -1;
  const int value = static_cast<int>(reinterpret_cast<intptr_t>(shown));
  if (!set_environment(kPreviousWindowVariable, std::to_string(value).c_str())) {
    CloseHandle(shown);
    return -1;
  }
  return value;
}

void keep_previous_window(int handed_on) {
  if (handed_on < 0) return;
  CloseHandle(handle_of(handed_on));
  unset_environment(kPreviousWindowVariable);
}
