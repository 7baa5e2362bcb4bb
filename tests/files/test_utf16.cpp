// UTF-8 inside, UTF-16 at the Windows API: names in any language convert
// exactly, bytes that are not UTF-8 are refused, and a Windows name that is
// not valid UTF-16 (a lone surrogate) survives the way there and back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/utf16.h"

namespace {

TEST(Utf16, ConvertsTextBothWays) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"adjust.par", u"adjust.par"},
      {"C:\\Users\\J\xC3\xBCrgen\\", u"C:\\Users\\J\u00FCrgen\\"},
      {"\xD0\xA3\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xBA", u"\u0423\u0447\u0435\u043D\u0438\u043A"},
      {"\xE5\xAD\xA6\xE7\x94\x9F", u"\u5B66\u751F"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},  // the last code point
      {"\xEF\xBF\xBD", u"\uFFFD"},
      {std::string("nul\0inside", 10), std::u16string(u"nul\0inside", 10)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, RefusesBytesThatAreNotUtf8) {
  const std::string bad[] = {
      "\x80",              // a continuation byte alone
      "J\xFCrgen",         // Latin-1
      "\xC3",              // cut short
      "\xE5\xAD",          // cut short
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong '/'
      "\xF0\x82\x82\xAC",  // overlong euro sign
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
      "ok\xC3(",  // a lead byte before ASCII
  };
  for (const std::string& text : bad) EXPECT_EQ(utf8_to_utf16(text), std::nullopt) << text;
}

// A file name Windows allows but UTF-16 does not: opened again by the same
// units after it went through UTF-8.
TEST(Utf16, LoneSurrogatesSurviveTheWayThereAndBack) {
  const std::u16string names[] = {
      {char16_t{0xD800}, u'x'},
      {u'x', char16_t{0xDFFF}},
      {char16_t{0xDC00}, char16_t{0xD800}},  // reversed
  };
  for (const std::u16string& name : names) {
    const std::string text = utf16_to_utf8(name);
    EXPECT_EQ(utf8_to_utf16(text), name);
  }
  EXPECT_EQ(utf16_to_utf8(std::u16string{char16_t{0xD800}}), "\xED\xA0\x80");
}

}  // namespace
