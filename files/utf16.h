// UTF-8 inside, UTF-16 at the Windows API: names, arguments and environment
// values are UTF-8 everywhere in the programs, and the Windows backends turn
// them into the wide strings the "W" calls take, and back, at the call.
//
// Windows file names are sequences of 16-bit units that need not be valid
// UTF-16 (a lone surrogate is a legal name). So that every such name can be
// read, reported and opened again, both directions follow WTF-8: a lone
// surrogate is written as the three bytes UTF-8 would give its code point,
// and read back to the same unit. Valid text converts exactly as UTF-8 and
// UTF-16 define. Pure code, built and tested on every system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The UTF-16 units of text; nullopt when text is not UTF-8 (a stray or
// missing continuation byte, an overlong form, a code point past U+10FFFF).
std::optional<std::u16string> utf8_to_utf16(std::string_view text);

// The UTF-8 bytes of units; a lone surrogate becomes its three-byte form.
std::string utf16_to_utf8(std::u16string_view units);
