// The window's keys as the console typed them, for the SDL backend only.
//
// The programs read one byte per key, or a 0 byte and a PC scan code for an
// extended key. SDL reports a key-down (key code, position, modifiers) and,
// for keys that type something, a text-input event after it. Keys that type
// a character on the user's layout (letters, digits, punctuation, with Shift
// or AltGr) are taken from the text, so every layout types what its keys
// show. Everything the console gives its own code is taken from the key-down
// and its text is dropped: the function keys, the editing keys, the keypad,
// and the Shift, Ctrl and Alt combinations, as the PC's BIOS numbers them.
// Where Shift, Ctrl or Alt give the console no code, the key gives nothing.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <string>

// What a key-down gives: its bytes, and what becomes of the text SDL sends
// after it.
struct ConsoleKey {
  enum class Text {
    kTyped,    // text after the key is typed: the key's own, or, for a key
               // that types none, what an input method sends
    kDropped,  // the key's text is left out: `bytes` stand for it
    // Right Alt, which is AltGr on many layouts: the key gives `bytes`
    // unless its text is a character other than the key's own, which is
    // then typed instead.
    kTypedIfOther,
  };
  std::string bytes;
  Text text = Text::kTyped;
};

// The console's answer to `key` (SDL key code on the user's layout) at
// `position` (SDL scancode, where the key sits) with the SDL modifier state
// `modifiers` (Shift, Ctrl, Alt, AltGr, NumLock). Alt goes before Ctrl and
// Ctrl before Shift, as on the console.
ConsoleKey console_key(SDL_Keycode key, SDL_Scancode position, uint16_t modifiers);

// Bytes of an SDL text-input event (UTF-8): each ASCII or Latin-1 character
// as its byte, anything else left out.
std::string text_input_bytes(const char* utf8);

// Turns the window's key-downs and text-input events, in the order SDL
// sends them, into the bytes the programs read.
class ConsoleKeyboard {
 public:
  void key_down(const SDL_Keysym& key, std::string* typed);
  void text_input(const char* utf8, std::string* typed);
  // Called when the events at hand are all taken: a key whose text was to
  // decide gives its own bytes when no text came.
  void flush(std::string* typed);

 private:
  ConsoleKey::Text text_ = ConsoleKey::Text::kTyped;  // for the text of the last key
  std::string pending_;                               // kTypedIfOther: the key's bytes
  SDL_Keycode own_character_ = SDLK_UNKNOWN;
};
