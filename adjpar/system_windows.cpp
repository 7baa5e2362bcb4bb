/*
 * Windows side of the same calls: each path turns from UTF-8 into a wide string for the W
 * functions, mode is ignored, and a name that is not valid UTF-8 reads as a failure or as nothing
 * there.
 */
#include <windows.h>

#include <optional>

#include "adjpar/system.h"
#include "files/names.h"
#include "files/utf16.h"

namespace {

std::optional<std::wstring> wide(const std::string& path) {
  const std::optional<std::u16string> units = utf8_to_utf16(path);
  if (!units) return std::nullopt;
  // Each UTF-16 unit is copied into a wchar_t, which holds it unchanged where wchar_t is 16 bits
  // wide, as on Windows.
  return std::wstring(units->begin(), units->end());
}

}  // namespace

bool make_folder(const std::string& folder, mode_t, bool* existed, std::string* why) {
  *existed = false;
  const std::optional<std::wstring> name = wide(folder);
  if (!name) {
    *why = "can't make the folder " + quoted(folder) + ": the name is not UTF-8";
    return false;
  }
  if (CreateDirectoryW(name->c_str(), nullptr)) return true;
  const DWORD error = GetLastError();
  // ERROR_ALREADY_EXISTS also comes back when a file of that name is there, which is reported as
  // an existing folder too.
  if (error == ERROR_ALREADY_EXISTS) {
    *existed = true;
    return true;
  }
  *why = "can't make the folder " + quoted(folder) + ": " +
         (error == ERROR_ACCESS_DENIED ? "Permission denied" : "error " + std::to_string(error));
  return false;
}

bool something_at_path(const std::string& path) {
  const std::optional<std::wstring> name = wide(path);
  // A name that can't be converted counts as nothing at the path.
  return name && GetFileAttributesW(name->c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Always succeeds without touching the file; both parameters go unused.
bool make_readable_by_everyone(const std::string&, std::string*) {
  return true;
}
