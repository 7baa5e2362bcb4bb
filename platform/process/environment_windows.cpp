#include <cstdlib>
#include <optional>
#include <string>

#include "files/utf16.h"
#include "platform/process/environment.h"

namespace {

std::optional<std::wstring> wide(const char* text) {
  std::optional<std::u16string> units = utf8_to_utf16(text);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

}  // namespace

// _wputenv_s changes the C runtime's copy (what getenv reads) and the
// process's block (what CreateProcessW hands on) together.
bool set_environment(const char* name, const char* value) {
  const std::optional<std::wstring> wide_name = wide(name), wide_value = wide(value);
  if (!wide_name || !wide_value || wide_value->empty()) return false;
  return _wputenv_s(wide_name->c_str(), wide_value->c_str()) == 0;
}

void unset_environment(const char* name) {
  if (const std::optional<std::wstring> wide_name = wide(name)) _wputenv_s(wide_name->c_str(), L"");
}
