// Window keys to the bytes a program reads: key-downs for the keys without
// text, text input for the characters as typed on the user's layout.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"

namespace {

std::string ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

TEST(KeyMap, KeyDownsWithoutText) {
  const struct {
    SDL_Keycode key;
    std::string bytes;
  } cases[] = {
      {SDLK_ESCAPE, "\x1b"},
      {SDLK_RETURN, "\r"},
      {SDLK_KP_ENTER, "\r"},
      {SDLK_BACKSPACE, "\b"},
      {SDLK_TAB, "\t"},
      {SDLK_UP, ext(SCAN_UP)},
      {SDLK_DOWN, ext(SCAN_DOWN)},
      {SDLK_LEFT, ext(SCAN_LEFT)},
      {SDLK_RIGHT, ext(SCAN_RIGHT)},
      {SDLK_HOME, ext(SCAN_HOME)},
      {SDLK_END, ext(SCAN_END)},
      {SDLK_PAGEUP, ext(SCAN_PGUP)},
      {SDLK_PAGEDOWN, ext(SCAN_PGDN)},
      {SDLK_INSERT, ext(SCAN_INS)},
      {SDLK_DELETE, ext(SCAN_DEL)},
      {SDLK_F1, ext(59)},
      {SDLK_F2, ext(60)},
      {SDLK_F3, ext(61)},
      {SDLK_F4, ext(62)},
      {SDLK_F5, ext(63)},
      {SDLK_F6, ext(64)},
      {SDLK_F7, ext(65)},
      {SDLK_F8, ext(66)},
      {SDLK_F9, ext(67)},
      {SDLK_F10, ext(68)},
      // Keys that type text, or that the programs do not know, give nothing
      // here: their characters come as text input, if at all.
      {SDLK_a, ""},
      {SDLK_SPACE, ""},
      {SDLK_1, ""},
      {SDLK_F11, ""},
      {SDLK_LSHIFT, ""},
      {SDLK_UNKNOWN, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keydown_bytes(c.key), c.bytes) << "key code " << c.key;
}

TEST(KeyMap, TextInputAsTyped) {
  const struct {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"y", "y"},
      {"Y;<5 ", "Y;<5 "},
      {"\xC3\xA9\xC3\xBC", "\xE9\xFC"},  // Latin-1 letters keep their byte
      {"\xE2\x82\xAC"
       "a",
       "a"},  // a euro sign has none: left out
      {"\xF0\x9F\x98\x80"
       "b",
       "b"},           // so has an emoji
      {"\x80z", "z"},  // a stray continuation byte
      {"\xC3", ""},    // cut short
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text_input_bytes(c.utf8), c.bytes) << c.utf8;
}

}  // namespace
