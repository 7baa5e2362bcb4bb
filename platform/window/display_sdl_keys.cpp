// The console's key codes for the window's keys. console_key answers one
// key-down from a few tables; ConsoleKeyboard pairs each key-down with the
// text SDL sends after it, so a key is typed once, either way.
#include "platform/window/display_sdl_keys.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/keys/keyboard.h"
#include "platform/keys/keyscript.h"

namespace {

using Text = ConsoleKey::Text;

std::string extended(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// Scan code of a key the console gives an extended code of its own: F1..F10
// and the editing keys; nullopt for any other key.
std::optional<int> extended_key_scan(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return SCAN_F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_UP: return SCAN_UP;
    case SDLK_DOWN: return SCAN_DOWN;
    case SDLK_LEFT: return SCAN_LEFT;
    case SDLK_RIGHT: return SCAN_RIGHT;
    case SDLK_HOME: return SCAN_HOME;
    case SDLK_END: return SCAN_END;
    case SDLK_PAGEUP: return SCAN_PGUP;
    case SDLK_PAGEDOWN: return SCAN_PGDN;
    case SDLK_INSERT: return SCAN_INS;
    case SDLK_DELETE: return SCAN_DEL;
    default: return std::nullopt;
  }
}

// The keypad's digit and point keys with NumLock off: the editing key each
// stands for (0 for the 5, which stands for none), and the character it
// types with NumLock on. Indexed from SDL_SCANCODE_KP_1.
struct KeypadKey {
  int scan;
  char character;
};
constexpr KeypadKey kKeypad[] = {
    {SCAN_END, '1'},  {SCAN_DOWN, '2'},  {SCAN_PGDN, '3'}, {SCAN_LEFT, '4'},
    {0, '5'},         {SCAN_RIGHT, '6'}, {SCAN_HOME, '7'}, {SCAN_UP, '8'},
    {SCAN_PGUP, '9'}, {SCAN_INS, '0'},   {SCAN_DEL, '.'},
};
static_assert(SDL_SCANCODE_KP_PERIOD - SDL_SCANCODE_KP_1 + 1 == std::size(kKeypad));

// The letter 'a'..'z' a key types: from the layout's key code, or where the
// layout's letters are not Latin ones, from the key's place; 0 for a key
// that is no letter.
char letter_of(SDL_Keycode key, SDL_Scancode position) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>(key);
  if (position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (position - SDL_SCANCODE_A));
  return 0;
}

// The digit '0'..'9' of a key of the number row, by its place (the row
// types other characters unshifted on some layouts); 0 for any other key.
char digit_of(SDL_Scancode position) {
  if (position >= SDL_SCANCODE_1 && position <= SDL_SCANCODE_9)
    return static_cast<char>('1' + (position - SDL_SCANCODE_1));
  return position == SDL_SCANCODE_0 ? '0' : 0;
}

// A key that types no text itself: text that comes after it belongs to
// something else (an input method, a key SDL knows no code for).
ConsoleKey without_text(std::string bytes) {
  return ConsoleKey{std::move(bytes), Text::kTyped};
}

// A key that may type text, which its bytes replace.
ConsoleKey dropped(std::string bytes) {
  return ConsoleKey{std::move(bytes), Text::kDropped};
}

// The bytes of an extended key (by its plain scan code) with the modifiers.
std::string extended_with(int scan, bool alt, bool ctrl, bool shift) {
  if (!alt && !ctrl) {
    int code = shift ? modified_scan_code(scan, KeyModifier::kShift) : 0;
    return extended(code != 0 ? code : scan);
  }
  int code = modified_scan_code(scan, alt ? KeyModifier::kAlt : KeyModifier::kCtrl);
  return code != 0 ? extended(code) : "";
}

}  // namespace

ConsoleKey console_key(SDL_Keycode key, SDL_Scancode position, uint16_t modifiers) {
  // AltGr (a layout's third level) only chooses the character typed.
  const bool altgr = (modifiers & KMOD_MODE) != 0;
  const bool left_alt = !altgr && (modifiers & KMOD_LALT) != 0;
  const bool right_alt = !altgr && (modifiers & KMOD_RALT) != 0;
  const bool alt = left_alt || right_alt;
  const bool ctrl = !altgr && (modifiers & KMOD_CTRL) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool numlock = (modifiers & KMOD_NUM) != 0;

  if (position >= SDL_SCANCODE_KP_1 && position <= SDL_SCANCODE_KP_PERIOD) {
    const KeypadKey& pad = kKeypad[position - SDL_SCANCODE_KP_1];
    // With Ctrl or Alt the keypad acts as the editing keys, whatever NumLock.
    // Shift turns NumLock the other way for the key, as on the console, and
    // is used up by that.
    if (!alt && !ctrl && numlock != shift) return dropped(std::string(1, pad.character));
    return dropped(pad.scan != 0 ? extended_with(pad.scan, alt, ctrl, false) : "");
  }
  switch (position) {
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_MULTIPLY:
    case SDL_SCANCODE_KP_MINUS:
    case SDL_SCANCODE_KP_PLUS: {
      static constexpr std::string_view kOperators = "/*-+";
      return dropped(alt || ctrl ? ""
                                 : std::string(1, kOperators[position - SDL_SCANCODE_KP_DIVIDE]));
    }
    case SDL_SCANCODE_KP_ENTER: key = SDLK_RETURN; break;
    default: break;
  }

  if (auto scan = extended_key_scan(key))
    return without_text(extended_with(*scan, alt, ctrl, shift));
  switch (key) {
    case SDLK_ESCAPE: return without_text(alt || ctrl ? "" : "\x1b");
    case SDLK_RETURN: return without_text(alt || ctrl ? "" : "\r");
    case SDLK_BACKSPACE: return without_text(alt || ctrl ? "" : "\b");
    case SDLK_TAB:
      if (alt || ctrl) return without_text("");
      return without_text(shift ? extended(modified_scan_code(SCAN_TAB, KeyModifier::kShift))
                                : "\t");
    default: break;
  }

  // Keys that type characters.
  if (alt) {
    const char typed =
        letter_of(key, position) != 0 ? letter_of(key, position) : digit_of(position);
    const int code = typed != 0 ? alt_scan_code(typed) : 0;
    ConsoleKey answer = dropped(code != 0 ? extended(code) : "");
    if (right_alt && !left_alt) answer.text = Text::kTypedIfOther;
    return answer;
  }
  if (ctrl) {
    const char letter = letter_of(key, position);
    return dropped(letter != 0 ? std::string(1, static_cast<char>(letter - 'a' + 1)) : "");
  }
  return ConsoleKey{};
}

std::string text_input_bytes(const char* utf8) {
  std::string bytes;
  size_t length = std::strlen(utf8);
  for (size_t i = 0; i < length;) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    size_t size = (lead & 0xE0) == 0xC0   ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 1;
    size = std::min(size, length - i);
    if (auto byte = byte_of_character(std::string_view(utf8 + i, size))) {
      bytes.push_back(static_cast<char>(*byte));
    }
    i += size;
  }
  return bytes;
}

void ConsoleKeyboard::key_down(const SDL_Keysym& key, std::string* typed) {
  flush(typed);
  ConsoleKey answer = console_key(key.sym, key.scancode, key.mod);
  text_ = answer.text;
  if (text_ == Text::kTypedIfOther) {
    pending_ = std::move(answer.bytes);
    own_character_ = key.sym;
  } else {
    *typed += answer.bytes;
  }
}

void ConsoleKeyboard::text_input(const char* utf8, std::string* typed) {
  switch (text_) {
    case Text::kTyped: *typed += text_input_bytes(utf8); break;
    case Text::kDropped: break;
    case Text::kTypedIfOther: {
      // Right Alt with a key types the key's own character, in either case,
      // when it is Alt; any other character means it is AltGr.
      auto lower = [](SDL_Keycode c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
      const bool own = std::strlen(utf8) == 1 &&
                       lower(static_cast<unsigned char>(utf8[0])) == lower(own_character_);
      *typed += own ? pending_ : text_input_bytes(utf8);
      pending_.clear();
      text_ = Text::kDropped;
      break;
    }
  }
}

void ConsoleKeyboard::flush(std::string* typed) {
  if (text_ != Text::kTypedIfOther) return;
  *typed += pending_;
  pending_.clear();
  text_ = Text::kDropped;
}
