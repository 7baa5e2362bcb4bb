// Key scripts: keys, pauses and snapshots that drive a program without a
// person at the keyboard (KEYMARCH_KEYS=FILE, and the tests).
//
// Data flow: parse_key_script turns the text into tokens once; a KeyFeed then
// plays them into the one byte queue the keyboard reads, as the program looks
// for keys and as time passes. Window keys join the same queue. Both pieces
// are pure (no clock, display or file of their own), so they can be tested
// and fuzzed directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptToken {
  enum class Kind { kKeys, kWait, kShot };
  Kind kind = Kind::kKeys;
  std::string bytes;     // kKeys: one byte, or 0 and a scan code
  unsigned wait_ms = 0;  // kWait
  std::string path;      // kShot
  int line = 0;          // 1-based line of the script
};

struct ScriptError {
  int line = 0;
  std::string token;
  std::string reason;  // e.g. "unknown key"
};

// Longest wait: a day, so sums with a clock reading cannot overflow.
constexpr unsigned kMaxScriptWaitMs = 24u * 60 * 60 * 1000;

// Splits the script into tokens. Returns false with *error filled at the
// first bad token; *tokens then holds the tokens before it.
bool parse_key_script(std::string_view text, std::vector<ScriptToken>* tokens, ScriptError* error);

// "FILE:LINE: reason 'token'", the one line shown for a bad script.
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
  KeyFeed(std::vector<ScriptToken> tokens, size_t start);

  // Brings the script up to now_ms. looking is true when the program asks
  // for a key (getch, kbhit) and false during a pause. Returns the path of a
  // snapshot that falls due (the caller writes it and calls again).
  std::optional<std::string> advance(long long now_ms, bool looking);

  // Keys typed in the window.
  void type_window_keys(std::string_view bytes);

  bool empty() const { return queue_.empty(); }
  uint8_t front() const { return queue_.front().byte; }
  void pop() { queue_.pop_front(); }

  // Counts every byte that ever arrived, so a pause can tell new keys.
  unsigned long long arrivals() const { return arrivals_; }
  // When the wait under way ends, or -1 when none is.
  long long wait_end_ms() const { return waiting_ ? wait_end_ms_ : -1; }
  // A script that has nothing left: every token played, every byte read.
  bool used_up() const { return scripted_ && cursor_ == tokens_.size() && queue_.empty(); }
  bool scripted() const { return scripted_; }
  // The token a program started by a hand-over goes on with: the first
  // token with a byte not yet read.
  size_t resume_position() const;

 private:
  struct Queued {
    uint8_t byte;
    long token;  // index of the script token, -1 for a window key
    bool first;  // first byte of its token
  };
  std::vector<ScriptToken> tokens_;
  bool scripted_ = false;
  size_t cursor_ = 0;
  bool waiting_ = false;
  long long wait_end_ms_ = 0;
  std::deque<Queued> queue_;
  unsigned long long arrivals_ = 0;
};
