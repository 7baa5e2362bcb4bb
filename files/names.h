// How names from outside the program (file names, key-script tokens,
// environment values) appear in error lines, and cutting text without
// splitting a character.
//
// Every error line that shows such a name passes it through printable() (or
// quoted()), so a control byte in a file name cannot move the cursor,
// clear the terminal or forge a second line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text with every byte that a terminal would act on or could not show
// written as \xNN: control bytes (0x00-0x1F, 0x7F), the C1 controls
// U+0080-U+009F, and bytes that are not part of a well-formed UTF-8
// character. Printable ASCII and UTF-8 text pass unchanged.
std::string printable(std::string_view text);

// printable(text) in single quotes: 'adjust.par'.
std::string quoted(std::string_view text);

// The length of the longest start of text that has at most max_bytes bytes
// and does not end inside a well-formed UTF-8 character. Bytes that are not
// UTF-8 (a Latin-1 name, say) count one by one.
std::size_t utf8_prefix_length(std::string_view text, std::size_t max_bytes);

// path made absolute against the current folder, for messages; path itself
// when the current folder cannot be named.
std::string absolute_path(std::string_view path);
