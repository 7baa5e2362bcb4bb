#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "files/utf16.h"
#include "platform/process/command_line.h"
#include "standin/launch.h"

std::string own_program_name(const char* argv0) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length;
  // A length equal to the buffer size means the path may have been cut short, so the buffer
  // doubles until the whole path fits.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size())
    path.resize(path.size() * 2);
  std::string name = length > 0 ? utf16_to_utf8(std::u16string(path.begin(), path.begin() + length))
                                : std::string(argv0 != nullptr ? argv0 : "");
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return name.empty() ? "menu.exe" : name;
}

// A console, not merely a character device: _isatty is true for NUL too.
bool input_is_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void start_choice(const StandinChoice& choice) {
  const std::string path = ".\\" + choice.program;
  const std::optional<std::u16string> program = utf8_to_utf16(path);
  const std::optional<std::u16string> line = utf8_to_utf16(windows_command_line(choice.argv));
  if (!program || !line) {
    std::fprintf(stderr, "Cannot start %s: the arguments are not UTF-8\n", path.c_str());
    return;
  }
  const std::wstring wide_program(program->begin(), program->end());
  // CreateProcessW may write into the command-line buffer, so it gets a mutable copy rather than a
  // constant string.
  std::wstring command(line->begin(), line->end());
  std::fflush(stdout);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // bInheritHandles is TRUE, so the child inherits this process's inheritable handles.
  if (!CreateProcessW(wide_program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &started)) {
    std::fprintf(stderr, "Cannot start %s: Windows error %lu\n", path.c_str(), GetLastError());
    return;
  }
  // In place of this one: the stand-in ends with the started program.
  CloseHandle(started.hThread);
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  ExitProcess(status);
}
