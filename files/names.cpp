/*
 * Escapes bytes for error lines and measures UTF-8 text; utf8_length is the one judge of a
 * well-formed character, used by printable to tell text that passes unchanged from bytes that are
 * escaped, and by utf8_prefix_length to find where characters begin.
 */
#include "files/names.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 character starting at text[at] (2 to
// 4 bytes, no overlong forms, no surrogates, at most U+10FFFF), or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  // The lead byte narrows the second byte's range: E0 needs A0..BF (no overlong three-byte form),
  // ED 80..9F (no surrogates, so ED A0 80 gives 0), F0 90..BF (no overlong four-byte form), F4
  // 80..8F (nothing past U+10FFFF).
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Checked before any later byte is read, so a character cut off by the end of text counts as
  // malformed.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  return length;
}

void append_escaped(std::string* out, unsigned char byte) {
  char code[5];
  std::snprintf(code, sizeof code, "\\x%02X", byte);
  *out += code;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // Bytes below 0x80 that reach here are controls, so they get length 0 and are escaped: ESC [ 2
    // J comes out as \x1B[2J.
    const std::size_t length = byte >= 0x80 ? utf8_length(text, i) : 0;
    // U+0080..U+009F, the C1 controls, are 0xC2 0x80..0x9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || c1) {
      for (std::size_t j = 0; j < (c1 ? 2u : 1u); ++j)
        append_escaped(&out, static_cast<unsigned char>(text[i + j]));
      i += c1 ? 2 : 1;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string quoted(std::string_view text) {
  return "'" + printable(text) + "'";
}

std::size_t utf8_prefix_length(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text.size();
  // Walk the characters from the start, so a cut is judged by where the
  // characters really begin.
  std::size_t at = 0;
  // Example: "a" followed by é (C3 A9) with max_bytes 2 stops at 1, since é would end past the
  // limit.
  while (at < max_bytes) {
    const std::size_t length = utf8_length(text, at);
    const std::size_t step = length > 0 ? length : 1;
    if (at + step > max_bytes) break;
    at += step;
  }
  return at;
}

std::string absolute_path(std::string_view path) {
  if (!path.empty() && path[0] == '/') return std::string(path);
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return std::string(path);
  std::string out = cwd;
  if (out.back() != '/') out += '/';
  return out.append(path);
}
