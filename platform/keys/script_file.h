// Reading a key script file whole, before anything is shown. Only a regular
// file is a script: a pipe or device would block the start or never end.
// The reading differs by system (script_file_posix.cpp,
// script_file_windows.cpp); the names are UTF-8 on both.
#pragma once

#include <cstddef>
#include <string>

// A key script is read whole; a larger file is no script a person wrote,
// and would only cost memory and time.
constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;

// Reads the file at path into *text; false with the reason in *error.
bool read_script_file(const char* path, std::string* text, std::string* error);
