// Key scripts: keys, pauses and snapshots that drive a program without a
// person at the keyboard (KEYMARCH_KEYS=FILE, and the tests).
//
// Data flow: parse_key_script turns the text into a KeyScript once; a KeyFeed
// then plays it into the one byte queue the keyboard reads, as the program
// looks for keys and as time passes. Window keys join the same queue. Both
// pieces are pure (no clock, display or file of their own), so they can be
// tested and fuzzed directly.
//
// Memory: a script of a million keys must not cost more than a few
// megabytes, so a KeyScript keeps each token in 4 bytes (shot paths beside
// them), and the feed's queue holds the keys typed ahead as ranges of
// tokens, not byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/pointer.h"

// One token as the parser reads it; a KeyScript stores it packed.
struct ScriptToken {
  enum class Kind { kKeys, kWait, kShot };
  Kind kind = Kind::kKeys;
  std::string bytes;     // kKeys: one byte, or 0 and a scan code
  unsigned wait_ms = 0;  // kWait
  std::string path;      // kShot
  int line = 0;          // 1-based line of the script
};

// A parsed script. Each token is one 32-bit word: the kind in the top two
// bits, below it the key (its byte, and whether a 0 comes first), the wait
// in milliseconds, or the number of a shot's path in a side table.
class KeyScript {
 public:
  std::size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  ScriptToken::Kind kind(std::size_t i) const;
  // kKeys: the bytes the key types (1, or 2 for 0 and a scan code).
  std::size_t key_length(std::size_t i) const;
  uint8_t key_byte(std::size_t i, std::size_t at) const;
  unsigned wait_ms(std::size_t i) const;            // kWait
  std::string_view shot_path(std::size_t i) const;  // kShot
  // Token i unpacked (its line is not kept: 0), for tests and fuzzers.
  ScriptToken token(std::size_t i) const;

  // Appends a well-formed token (a key of 1 or 2 bytes, a wait up to
  // kMaxScriptWaitMs, a shot with a path).
  void push_back(const ScriptToken& token);
  void clear();
  // Gives back spare capacity once the whole script is in.
  void shrink_to_fit();

 private:
  std::vector<uint32_t> words_;
  std::string paths_;                // every shot path, back to back
  std::vector<uint32_t> path_ends_;  // where each path ends in paths_
};

struct ScriptError {
  int line = 0;
  std::string token;
  std::string reason;  // e.g. "unknown key"
};

// Longest wait: a day, so sums with a clock reading cannot overflow.
constexpr unsigned kMaxScriptWaitMs = 24u * 60 * 60 * 1000;

// Splits the script into tokens. Returns false with *error filled at the
// first bad token; *script then holds the tokens before it.
bool parse_key_script(std::string_view text, KeyScript* script, ScriptError* error);

// "FILE:LINE: reason 'token'", the one line shown for a bad script, with
// the file name and token made printable.
std::string describe_script_error(std::string_view file, const ScriptError& error);

// The byte a single typed character stands for: ASCII as it is, a Latin-1
// character given in UTF-8 as its Latin-1 byte; nullopt for anything else.
std::optional<uint8_t> byte_of_character(std::string_view utf8);

// Plays a parsed script into the byte queue. Keys are typed ahead up to the
// next wait: or shot: token; a wait starts when the program looks for a key
// with nothing waiting, and holds the following keys back for its time; a shot
// falls due when the program looks for a key with nothing waiting.
class KeyFeed {
 public:
  // Without a script the feed only carries window keys and is never used up.
  KeyFeed() = default;
  // A script, resumed at token start (a hand-over's position).
  KeyFeed(KeyScript script, size_t start);

  // Brings the script up to now_ms. looking is true when the program asks
  // for a key (getch, kbhit) and false during a pause. Returns the path of a
  // snapshot that falls due (the caller writes it and calls again).
  std::optional<std::string> advance(long long now_ms, bool looking);

  // Keys typed in the window.
  void type_window_keys(std::string_view bytes);
  // A mouse action in the window, queued after the keys before it; it
  // counts as one arrival.
  void point(const PointerEvent& event);
  // The mouse action at the front of the queue, or nullptr when a byte is.
  const PointerEvent* front_pointer() const;
  // Puts the keys a mouse action stands for in its place at the front.
  void replace_front_pointer(std::string_view bytes);

  bool empty() const { return queue_.empty(); }
  uint8_t front() const;
  void pop();

  // Counts every byte that ever arrived, so a pause can tell new keys.
  unsigned long long arrivals() const { return arrivals_; }
  // When the wait under way ends, or -1 when none is.
  long long wait_end_ms() const { return waiting_ ? wait_end_ms_ : -1; }
  // A script that has nothing left: every token played, every byte read.
  bool used_up() const { return scripted_ && cursor_ == script_.size() && queue_.empty(); }
  bool scripted() const { return scripted_; }
  // The token a program started by a hand-over goes on with: the first
  // token with a byte not yet read.
  size_t resume_position() const;

 private:
  // Keys waiting to be read, in arrival order: a run of script key tokens
  // typed ahead, or keys typed in the window.
  struct Pending {
    bool window = false;
    size_t first = 0, last = 0;           // script: tokens [first, last)
    size_t offset = 0;                    // bytes of token `first` (or of `typed`) already read
    std::string typed;                    // window keys
    std::optional<PointerEvent> pointer;  // window: a mouse action still to be read as keys
  };
  KeyScript script_;
  bool scripted_ = false;
  size_t cursor_ = 0;
  bool waiting_ = false;
  long long wait_end_ms_ = 0;
  std::deque<Pending> queue_;
  unsigned long long arrivals_ = 0;
};
