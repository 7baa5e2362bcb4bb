// A key of its own for a character the virtual display's keymap lacks.
//
// xdotool types a character that no key has by mapping it to a spare key
// code for the moment of the press and mapping that code back right after.
// A program that reads the press late (on a busy machine, or under
// Valgrind) looks the key up after it was mapped back, and the character
// never arrives. A key that keeps the character for the whole test brings
// it every time: xdotool then presses that key as it is. The mapping lasts
// while the server does: it must not reset when its last client leaves
// (testsupport::VirtualX starts it so).
#pragma once

#include <string>

// Maps the keysym named `keysym_name` (as xdotool names it, e.g. "eacute")
// to the lowest unused key code of the X display `display` (":N"), unless a
// key already types it; false when that cannot be done.
bool give_keysym_a_key(const std::string& display, const char* keysym_name);
