/*
 * Reads a key script on Windows: the UTF-8 name becomes UTF-16 for CreateFileW, the handle's type
 * and size are checked, and ReadFile appends 4096-byte pieces to the text. Every outcome after a
 * successful open sets good or *error and falls through to the single CloseHandle, so the handle
 * is closed on each of those paths.
 */
#include <windows.h>

#include <optional>
#include <string>

#include "files/utf16.h"
#include "platform/keys/script_file.h"

namespace {

// Windows' own words for an error, in UTF-8, without the closing full stop
// and line break, so it fits the one-line messages.
std::string error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // buffer, hence the cast of &buffer; length counts wide characters and is 0 on failure.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? utf16_to_utf8(std::u16string(buffer, buffer + length))
                                : "Windows error " + std::to_string(error);
  if (buffer != nullptr) LocalFree(buffer);
  // Trailing line breaks and full stops go in any order, so "Access is denied.\r\n" ends as
  // "Access is denied".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text;
}

}  // namespace

bool read_script_file(const char* path, std::string* text, std::string* error) {
  const std::optional<std::u16string> units = utf8_to_utf16(path);
  if (!units) {
    *error = "the name is not UTF-8";
    return false;
  }
  const std::wstring wide(units->begin(), units->end());
  // FILE_SHARE_WRITE lets the script open while another program still holds it open for writing.
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = error_text(GetLastError());
    return false;
  }
  bool good = false;
  LARGE_INTEGER size;
  const std::string too_large =
      "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
  // Only FILE_TYPE_DISK passes, so pipes and character devices are refused before a read could
  // wait on them.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    *error = "it is a device or pipe, not a regular file";
  } else if (!GetFileSizeEx(file, &size)) {
    *error = error_text(GetLastError());
  } else if (static_cast<unsigned long long>(size.QuadPart) > kMaxScriptBytes) {
    *error = too_large;
  } else {
    text->reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[4096];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
        *error = error_text(GetLastError());
        break;
      }
      // A successful ReadFile with zero bytes is the end of the file.
      if (got == 0) {
        good = true;
        break;
      }
      text->append(buffer, got);
      if (text->size() > kMaxScriptBytes) {  // it grew while being read
        *error = too_large;
        break;
      }
    }
  }
  CloseHandle(file);
  return good;
}
