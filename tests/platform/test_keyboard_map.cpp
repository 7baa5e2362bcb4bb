// Window keys to the bytes a program reads: each key with Shift, Ctrl, Alt
// and NumLock as the console numbers it, the text SDL sends for the keys
// that type characters, and the two paired so that a key is typed once.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/keys/keyboard.h"
#include "platform/window/display_sdl_keys.h"

namespace {

std::string ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// Where a key sits on a US keyboard, for keys given by their key code.
SDL_Scancode us_position(SDL_Keycode key) {
  if (key & SDLK_SCANCODE_MASK) return static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK);
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + key - 'a');
  if (key >= SDLK_1 && key <= SDLK_9) return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + key - '1');
  switch (key) {
    case SDLK_0: return SDL_SCANCODE_0;
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case SDLK_RETURN: return SDL_SCANCODE_RETURN;
    case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
    case SDLK_TAB: return SDL_SCANCODE_TAB;
    case SDLK_SPACE: return SDL_SCANCODE_SPACE;
    case SDLK_SEMICOLON: return SDL_SCANCODE_SEMICOLON;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

constexpr uint16_t kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT,
                   kRightAlt = KMOD_RALT, kAltGr = KMOD_MODE;

struct KeyCase {
  const char* name;
  SDL_Keycode key;
  uint16_t modifiers;
  bool numlock;
  std::string bytes;
  ConsoleKey::Text text;
};

// gtest would otherwise print the case byte by byte.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

using Text = ConsoleKey::Text;
constexpr Text kTyped = Text::kTyped, kDropped = Text::kDropped, kIfOther = Text::kTypedIfOther;

const KeyCase kKeys[] = {
    // Function keys: plain 59..68, Shift 84..93, Ctrl 94..103, Alt 104..113.
    {"F1", SDLK_F1, kNone, false, ext(59), kTyped},
    {"F10", SDLK_F10, kNone, false, ext(68), kTyped},
    {"Shift+F1", SDLK_F1, kShift, false, ext(84), kTyped},
    {"Shift+F2 does not save", SDLK_F2, KMOD_RSHIFT, false, ext(85), kTyped},
    {"Shift+F6 is the code of Y", SDLK_F6, kShift, false, ext(89), kTyped},
    {"Shift+F10", SDLK_F10, kShift, false, ext(93), kTyped},
    {"Ctrl+F1", SDLK_F1, kCtrl, false, ext(94), kTyped},
    {"Ctrl+F4 is the code of a", SDLK_F4, KMOD_RCTRL, false, ext(97), kTyped},
    {"Ctrl+F10", SDLK_F10, kCtrl, false, ext(103), kTyped},
    {"Alt+F1", SDLK_F1, kAlt, false, ext(104), kTyped},
    {"Alt+F4", SDLK_F4, kAlt, false, ext(107), kTyped},
    {"Alt+F10", SDLK_F10, kRightAlt, false, ext(113), kTyped},
    // Alt before Ctrl before Shift.
    {"Ctrl+Alt+F2", SDLK_F2, kCtrl | kAlt, false, ext(105), kTyped},
    {"Ctrl+Shift+F2", SDLK_F2, kCtrl | kShift, false, ext(95), kTyped},
    // Keys the console has no code for.
    {"F11", SDLK_F11, kNone, false, "", kTyped},
    {"Alt+F11", SDLK_F11, kAlt, false, "", kDropped},
    {"F12", SDLK_F12, kShift, false, "", kTyped},

    // Editing keys: Shift changes nothing, Ctrl has six codes, Alt none.
    {"Up", SDLK_UP, kNone, false, ext(SCAN_UP), kTyped},
    {"Shift+Down", SDLK_DOWN, kShift, false, ext(SCAN_DOWN), kTyped},
    {"Del", SDLK_DELETE, kNone, true, ext(SCAN_DEL), kTyped},
    {"Ctrl+Left", SDLK_LEFT, kCtrl, false, ext(115), kTyped},
    {"Ctrl+Right", SDLK_RIGHT, kCtrl, false, ext(116), kTyped},
    {"Ctrl+End", SDLK_END, kCtrl, false, ext(117), kTyped},
    {"Ctrl+PgDn", SDLK_PAGEDOWN, kCtrl, false, ext(118), kTyped},
    {"Ctrl+Home", SDLK_HOME, kCtrl, false, ext(119), kTyped},
    {"Ctrl+PgUp", SDLK_PAGEUP, kCtrl, false, ext(132), kTyped},
    {"Ctrl+Up", SDLK_UP, kCtrl, false, "", kTyped},
    {"Ctrl+Ins", SDLK_INSERT, kCtrl, false, "", kTyped},
    {"Alt+Down", SDLK_DOWN, kAlt, false, "", kTyped},

    // Esc, Enter, Backspace, Tab.
    {"Esc", SDLK_ESCAPE, kNone, false, "\x1b", kTyped},
    {"Shift+Enter", SDLK_RETURN, kShift, false, "\r", kTyped},
    {"Alt+Enter", SDLK_RETURN, kAlt, false, "", kTyped},
    {"Backspace", SDLK_BACKSPACE, kNone, false, "\b", kTyped},
    {"Tab", SDLK_TAB, kNone, false, "\t", kTyped},
    {"Shift+Tab", SDLK_TAB, kShift, false, ext(15), kTyped},
    {"Ctrl+Tab", SDLK_TAB, kCtrl, false, "", kTyped},

    // Letters and digits type their text; with Ctrl or Alt the console's codes.
    {"a", SDLK_a, kNone, false, "", kTyped},
    {"Shift+a", SDLK_a, kShift, false, "", kTyped},
    {"Ctrl+a", SDLK_a, kCtrl, false, "\x01", kDropped},
    {"Ctrl+Shift+z", SDLK_z, kCtrl | kShift, false, "\x1a", kDropped},
    {"Alt+a", SDLK_a, kAlt, false, ext(30), kDropped},
    {"Alt+q", SDLK_q, kAlt, false, ext(16), kDropped},
    {"Alt+m", SDLK_m, kAlt, false, ext(50), kDropped},
    {"Alt+1", SDLK_1, kAlt, false, ext(120), kDropped},
    {"Alt+0", SDLK_0, kAlt, false, ext(129), kDropped},
    {"Ctrl+Alt+a", SDLK_a, kCtrl | kAlt, false, ext(30), kDropped},
    {"Ctrl+1", SDLK_1, kCtrl, false, "", kDropped},
    {"Alt+semicolon", SDLK_SEMICOLON, kAlt, false, "", kDropped},
    {"Ctrl+semicolon", SDLK_SEMICOLON, kCtrl, false, "", kDropped},
    {"space", SDLK_SPACE, kNone, false, "", kTyped},
    // Right Alt may be AltGr: the text decides.
    {"RightAlt+q", SDLK_q, kRightAlt, false, ext(16), kIfOther},
    {"RightAlt+7", SDLK_7, kRightAlt, false, ext(126), kIfOther},
    {"RightAlt+semicolon", SDLK_SEMICOLON, kRightAlt, false, "", kIfOther},
    {"both Alts+q", SDLK_q, kAlt | kRightAlt, false, ext(16), kDropped},
    {"AltGr+q", SDLK_q, kAltGr, false, "", kTyped},
    {"AltGr+F2", SDLK_F2, kAltGr, false, ext(60), kTyped},

    // Keypad with NumLock off: the editing keys, 5 nothing.
    {"keypad 8", SDLK_KP_8, kNone, false, ext(SCAN_UP), kDropped},
    {"keypad 2", SDLK_KP_2, kNone, false, ext(SCAN_DOWN), kDropped},
    {"keypad 4", SDLK_KP_4, kNone, false, ext(SCAN_LEFT), kDropped},
    {"keypad 6", SDLK_KP_6, kNone, false, ext(SCAN_RIGHT), kDropped},
    {"keypad 7", SDLK_KP_7, kNone, false, ext(SCAN_HOME), kDropped},
    {"keypad 1", SDLK_KP_1, kNone, false, ext(SCAN_END), kDropped},
    {"keypad 9", SDLK_KP_9, kNone, false, ext(SCAN_PGUP), kDropped},
    {"keypad 3", SDLK_KP_3, kNone, false, ext(SCAN_PGDN), kDropped},
    {"keypad 0", SDLK_KP_0, kNone, false, ext(SCAN_INS), kDropped},
    {"keypad point", SDLK_KP_PERIOD, kNone, false, ext(SCAN_DEL), kDropped},
    {"keypad 5", SDLK_KP_5, kNone, false, "", kDropped},
    {"Shift+keypad 8", SDLK_KP_8, kShift, false, "8", kDropped},
    {"Ctrl+keypad 4", SDLK_KP_4, kCtrl, false, ext(115), kDropped},
    {"Alt+keypad 4", SDLK_KP_4, kAlt, false, "", kDropped},
    // With NumLock on: digits and the point; Ctrl still the editing keys.
    {"NumLock keypad 8", SDLK_KP_8, kNone, true, "8", kDropped},
    {"NumLock keypad 5", SDLK_KP_5, kNone, true, "5", kDropped},
    {"NumLock Shift+keypad 0", SDLK_KP_0, kShift, true, ext(SCAN_INS), kDropped},
    {"NumLock Shift+keypad 2", SDLK_KP_2, kShift, true, ext(SCAN_DOWN), kDropped},
    {"NumLock keypad point", SDLK_KP_PERIOD, kNone, true, ".", kDropped},
    {"NumLock Ctrl+keypad 7", SDLK_KP_7, kCtrl, true, ext(119), kDropped},
    // Either way: Enter and the four operators.
    {"keypad Enter", SDLK_KP_ENTER, kNone, false, "\r", kTyped},
    {"keypad divide", SDLK_KP_DIVIDE, kNone, true, "/", kDropped},
    {"keypad times", SDLK_KP_MULTIPLY, kNone, false, "*", kDropped},
    {"keypad minus", SDLK_KP_MINUS, kShift, false, "-", kDropped},
    {"keypad plus", SDLK_KP_PLUS, kNone, true, "+", kDropped},
    {"Alt+keypad plus", SDLK_KP_PLUS, kAlt, true, "", kDropped},

    // Keys the console knows nothing of, and the modifier keys themselves.
    {"Shift", SDLK_LSHIFT, kShift, false, "", kTyped},
    {"unknown", SDLK_UNKNOWN, kNone, false, "", kTyped},
};

const char* text_name(Text text) {
  switch (text) {
    case kTyped: return "text typed";
    case kDropped: return "text dropped";
    case kIfOther: return "text typed if another character";
  }
  return "?";
}

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMap, KeyWithModifiersGivesTheConsolesCode) {
  const KeyCase& c = GetParam();
  const uint16_t modifiers = c.modifiers | (c.numlock ? KMOD_NUM : 0);
  ConsoleKey answer = console_key(c.key, us_position(c.key), modifiers);
  EXPECT_EQ(answer.bytes, c.bytes);
  EXPECT_STREQ(text_name(answer.text), text_name(c.text));
}

INSTANTIATE_TEST_SUITE_P(Console, KeyMap, ::testing::ValuesIn(kKeys), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// Layouts other than US: a key's letter comes from the layout where it is a
// Latin one, else from the key's place; the number row counts by place.
TEST(KeyMapLayouts, LettersByLayoutDigitsByPlace) {
  // AZERTY: the key at Q's place types a.
  EXPECT_EQ(console_key(SDLK_a, SDL_SCANCODE_Q, kAlt).bytes, ext(30));
  EXPECT_EQ(console_key(SDLK_a, SDL_SCANCODE_Q, kCtrl).bytes, "\x01");
  // A Cyrillic letter at A's place.
  EXPECT_EQ(console_key(0x0444, SDL_SCANCODE_A, kAlt).bytes, ext(30));
  EXPECT_EQ(console_key(0x0444, SDL_SCANCODE_A, kCtrl).bytes, "\x01");
  // AZERTY's number row types & unshifted.
  EXPECT_EQ(console_key(SDLK_AMPERSAND, SDL_SCANCODE_1, kAlt).bytes, ext(120));
}

// Events in the order SDL sends them: a key-down, then the key's text if it
// types any; flush when the events at hand are all taken.
struct Event {
  SDL_Keycode key;  // SDLK_UNKNOWN: a text-input event
  uint16_t modifiers;
  const char* text;
};

std::string play(const std::vector<Event>& events) {
  ConsoleKeyboard keyboard;
  std::string typed;
  for (const Event& e : events) {
    if (e.text != nullptr) {
      keyboard.text_input(e.text, &typed);
    } else {
      SDL_Keysym key{us_position(e.key), e.key, e.modifiers, 0};
      keyboard.key_down(key, &typed);
    }
  }
  keyboard.flush(&typed);
  return typed;
}

Event down(SDL_Keycode key, uint16_t modifiers = kNone) {
  return Event{key, modifiers, nullptr};
}
Event text(const char* utf8) {
  return Event{SDLK_UNKNOWN, kNone, utf8};
}

TEST(ConsoleKeyboard, EachKeyIsTypedOnce) {
  const struct {
    const char* name;
    std::vector<Event> events;
    std::string bytes;
  } cases[] = {
      {"letters as typed", {down(SDLK_a), text("a"), down(SDLK_b, kShift), text("B")}, "aB"},
      {"Alt+a's text left out",
       {down(SDLK_a, kAlt), text("a"), down(SDLK_b), text("b")},
       ext(30) + "b"},
      {"Ctrl+a without text",
       {down(SDLK_a, kCtrl), down(SDLK_c), text("c")},
       "\x01"
       "c"},
      {"keypad 8 with NumLock on types 8 once", {down(SDLK_KP_8, KMOD_NUM), text("8")}, "8"},
      {"F2 then a", {down(SDLK_F2), down(SDLK_a), text("a")}, ext(SCAN_F2) + "a"},
      {"right Alt as Alt",
       {down(SDLK_RALT, kRightAlt), down(SDLK_q, kRightAlt), text("q")},
       ext(16)},
      {"right Alt as Alt, shifted", {down(SDLK_q, kRightAlt | kShift), text("Q")}, ext(16)},
      {"right Alt as Alt, no text", {down(SDLK_q, kRightAlt)}, ext(16)},
      // The key waits for its text; the next key-down of the same batch
      // gives it its own bytes first, without taking the next key's text.
      {"right Alt as Alt, no text, then a letter",
       {down(SDLK_q, kRightAlt), down(SDLK_a), text("a")},
       ext(16) + "a"},
      {"right Alt as Alt, no text, then F2",
       {down(SDLK_q, kRightAlt), down(SDLK_F2)},
       ext(16) + ext(SCAN_F2)},
      {"right Alt as Alt, no text, twice",
       {down(SDLK_q, kRightAlt), down(SDLK_m, kRightAlt), text("m")},
       ext(16) + ext(50)},
      {"right Alt as Alt, no text, then AltGr",
       {down(SDLK_q, kRightAlt), down(SDLK_7, kRightAlt), text("{")},
       ext(16) + "{"},
      {"right Alt as AltGr",
       {down(SDLK_q, kRightAlt), text("@"), down(SDLK_7, kRightAlt), text("{")},
       "@{"},
      {"AltGr with a character out of Latin-1",
       {down(SDLK_e, kRightAlt), text("\xE2\x82\xAC")},
       ""},
      {"AltGr marked as such", {down(SDLK_q, kAltGr), text("@")}, "@"},
      // Windows reports AltGr as right Alt with left Ctrl.
      {"AltGr as Windows reports it",
       {down(SDLK_q, kRightAlt | kCtrl), text("@"), down(SDLK_7, kRightAlt | kCtrl), text("{")},
       "@{"},
      {"text with no key before it", {text("\xC3\xA9")}, "\xE9"},
      // xdotool types a character the layout lacks this way, and so may an
      // input method.
      {"text with no key of its own after Esc", {down(SDLK_ESCAPE), text("\xC3\xA9")}, "\x1b\xE9"},
  };
  for (const auto& c : cases) EXPECT_EQ(play(c.events), c.bytes) << c.name;
}

TEST(ConsoleKeyboard, TextInputAsTyped) {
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
