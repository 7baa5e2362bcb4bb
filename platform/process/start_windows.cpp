#include <windows.h>
// After windows.h:
#include <shellapi.h>
// After windows.h too:
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "files/utf16.h"
#include "platform/process/start.h"

namespace {

// A standard handle that already leads somewhere (a file, a pipe, a
// console) stays as it is.
bool leads_somewhere(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The error lines of a program started from no console (the Start menu,
// another GUI program) would go nowhere: standard error goes to a temporary
// file instead (deleted when the program ends, however it ends), and what
// it holds is shown in one dialog when the program ends.
FILE* kept_errors = nullptr;

void show_kept_errors() {
  std::fflush(stderr);
  if (kept_errors == nullptr || std::fseek(kept_errors, 0, SEEK_SET) != 0) return;
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, kept_errors)) > 0) text.append(buffer, got);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (text.empty()) return;
  const std::optional<std::u16string> units = utf8_to_utf16(text);
  const std::wstring wide =
      units ? std::wstring(units->begin(), units->end()) : std::wstring(text.begin(), text.end());
  MessageBoxW(nullptr, wide.c_str(), L"Keymarch", MB_OK | MB_ICONERROR);
}

void keep_errors_for_a_dialog() {
  wchar_t folder[MAX_PATH + 1], path[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"kmw", 0, path) == 0)
    return;
  // "D": deleted when the last descriptor closes.
  FILE* kept = _wfopen(path, L"w+bD");
  if (kept == nullptr) return;
  if (_dup2(_fileno(kept), _fileno(stderr)) != 0) {
    std::fclose(kept);
    return;
  }
  kept_errors = kept;
  std::atexit(show_kept_errors);
}

void attach_parent_console() {
  const bool out = leads_somewhere(STD_OUTPUT_HANDLE), err = leads_somewhere(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) {  // started from no console
    if (!err) keep_errors_for_a_dialog();
    return;
  }
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

void start_process(int* argc, char*** argv) {
  attach_parent_console();
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  arguments.clear();
  for (int i = 0; i < count; ++i)
    arguments.push_back(utf16_to_utf8(std::u16string(wide[i], wide[i] + wcslen(wide[i]))));
  LocalFree(wide);
  pointers.clear();
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = count;
  *argv = pointers.data();
}

void make_size_limit_an_error() {}
