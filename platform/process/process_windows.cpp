// Hand-over on Windows, which has no exec: the next program is started with
// CreateProcessW from the current folder (never a PATH search), with every
// argument quoted by the Windows command-line rules (command_line.h) so it
// arrives whole, and the key script's position and the window's placement in
// the environment as on POSIX. Then this process ends:
//   - with a window handed on, once the new program has shown its first
//     picture (it signals the event window_state.h's hand-on made) or has
//     ended, so the old window stands until the new one is there; the
//     status is 0;
//   - without one (headless runs), when the new program ends, with its
//     status, as exec would give it to whoever waits for this one.
#include <windows.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "files/utf16.h"
#include "platform/keys/keyboard.h"
#include "platform/process/command_line.h"
#include "platform/process/environment.h"
#include "platform/process/next_environment.h"
#include "platform/process/process.h"
#include "platform/session.h"
#include "platform/window/window_state.h"

namespace {

ExecHook& installed_hook() {
  static ExecHook hook;
  return hook;
}

// ./file as the wide path CreateProcessW takes; nullopt when the name is no
// UTF-8.
std::optional<std::wstring> program_path(const char* file) {
  std::optional<std::u16string> units = utf8_to_utf16(std::string(".\\") + file);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

// The errno value that says the same as a Windows error, for the one line
// the caller prints.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return ENOEXEC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
  }
  return EINVAL;
}

}  // namespace

void set_exec_hook(ExecHook hook) {
  installed_hook() = std::move(hook);
}

int check_startable(const char* file) {
  assert(file != nullptr && *file != '\0');
  if (installed_hook()) return 0;
  const std::optional<std::wstring> path = program_path(file);
  if (!path) return ENOENT;
  const DWORD attributes = GetFileAttributesW(path->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errno_of(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EACCES;
  return 0;
}

int replace_process(const char* file, const std::vector<std::string>& argv, bool hand_on) {
  assert(file != nullptr && *file != '\0' && !argv.empty());
  EnvironmentForNext next_environment;
  if (installed_hook()) return installed_hook()(file, argv);

  const std::optional<std::wstring> path = program_path(file);
  const std::optional<std::u16string> line = utf8_to_utf16(windows_command_line(argv));
  if (!path || !line) return EINVAL;
  std::wstring command(line->begin(), line->end());  // CreateProcessW may write into it

  std::fflush(stdout);
  std::fflush(stderr);
  const bool handed_on = hand_on && hand_on_window();
  if (handed_on)
    remember_window_placement();
  else
    platform_close();

  // The standard handles pass on, so the next program's lines go where
  // this one's went.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path->c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    const int failure = errno_of(GetLastError());
    if (handed_on) keep_window();
    return failure;
  }
  CloseHandle(started.hThread);
  if (handed_on) {
    // The event the hand-on put into the environment, which the new
    // program sets once its window shows.
    HANDLE shown = nullptr;
    if (const char* passed = std::getenv(kPreviousWindowVariable))
      shown = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(passed, nullptr, 10)));
    const HANDLE either[] = {shown, started.hProcess};
    WaitForMultipleObjects(shown != nullptr ? 2 : 1, shown != nullptr ? either : either + 1, FALSE,
                           INFINITE);
    ExitProcess(0);
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(started.hProcess, &status);
  ExitProcess(status);
}
