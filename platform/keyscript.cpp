/*
 * Parses key script text into tokens and plays them through KeyFeed. parse_key_script walks the
 * text, skipping blanks and # comments while counting lines, and hands each word to parse_token,
 * which tries a single byte, a Latin-1 character, a <name> key, wait: and shot: in that order.
 * KeyFeed::advance moves a cursor through the tokens, copying key bytes into the queue tagged with
 * their token index, and halts at a wait or shot until the program looks for a key with the queue
 * empty. resume_position reads those tags back.
 */
#include "platform/keyscript.h"

#include <cassert>
#include <cctype>
#include <utility>

#include "platform/keyboard.h"

namespace {

// An extended entry is typed as the two bytes 0 and code, any other as the single byte code.
struct NamedKey {
  const char* name;
  bool extended;  // typed as 0 and then the code
  uint8_t code;
};

// Searched linearly with the name already lowered by parse_token, so every name here is lower
// case.
constexpr NamedKey kNamedKeys[] = {
    {"up", true, SCAN_UP},     {"down", true, SCAN_DOWN},
    {"left", true, SCAN_LEFT}, {"right", true, SCAN_RIGHT},
    {"home", true, SCAN_HOME}, {"end", true, SCAN_END},
    {"pgup", true, SCAN_PGUP}, {"pgdn", true, SCAN_PGDN},
    {"ins", true, SCAN_INS},   {"del", true, SCAN_DEL},
    {"f1", true, SCAN_F1},     {"f2", true, SCAN_F2},
    {"f3", true, SCAN_F3},     {"f4", true, SCAN_F4},
    {"f5", true, SCAN_F5},     {"f6", true, SCAN_F6},
    {"f7", true, SCAN_F7},     {"f8", true, SCAN_F8},
    {"f9", true, SCAN_F9},     {"f10", true, SCAN_F10},
    {"esc", false, 27},        {"enter", false, 13},
    {"space", false, 32},      {"tab", false, 9},
    {"bs", false, 8},
};

// "shift+f2", "ctrl+f4", "alt+a", "ctrl+a", "shift+tab", ... (lower case):
// the bytes the console types for the key held with Shift, Ctrl or Alt;
// empty when the name is no such key or the console has no code for it.
std::string modified_key_bytes(std::string_view name) {
  // Only the first '+' splits, so "ctrl++" gives prefix "ctrl" and key "+", which has no code and
  // is refused.
  const size_t plus = name.find('+');
  if (plus == std::string_view::npos) return {};
  const std::string_view prefix = name.substr(0, plus), key = name.substr(plus + 1);
  KeyModifier modifier;
  if (prefix == "shift")
    modifier = KeyModifier::kShift;
  else if (prefix == "ctrl")
    modifier = KeyModifier::kCtrl;
  else if (prefix == "alt")
    modifier = KeyModifier::kAlt;
  else
    return {};
  int scan = 0;
  if (key.size() == 1) {
    const char c = key[0];
    // Ctrl with a letter is the control byte itself rather than a scan code: ctrl+a is 1, ctrl+z
    // is 26.
    if (modifier == KeyModifier::kCtrl && c >= 'a' && c <= 'z')
      return std::string(1, static_cast<char>(c - 'a' + 1));
    // Shift, or Ctrl with anything but a letter, leaves scan at 0 for a single character, so the
    // name is refused.
    if (modifier == KeyModifier::kAlt) scan = alt_scan_code(c);
  } else if (key == "tab") {
    // Tab stands apart because its table entry is not extended, and the loop below takes only
    // extended keys.
    scan = modified_scan_code(SCAN_TAB, modifier);
  } else {
    for (const NamedKey& named : kNamedKeys)
      if (named.extended && key == named.name) scan = modified_scan_code(named.code, modifier);
  }
  // 0 means no code for this combination; parse_token then reports an unknown key.
  if (scan == 0) return {};
  return std::string{'\0', static_cast<char>(scan)};
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  // Only s is lowered, so prefix must already be lower case.
  return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// A decimal number of at most `max`; nullopt for anything else.
std::optional<unsigned long> decimal(std::string_view digits, unsigned long max) {
  if (digits.empty()) return std::nullopt;
  unsigned long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Checked after every digit, so a long run of digits stops before value can overflow; leading
    // zeros are accepted, "007" being 7.
    if (value > max) return std::nullopt;
  }
  return value;
}

// One token to a ScriptToken; on failure the reason.
std::optional<std::string> parse_token(std::string_view text, ScriptToken* token) {
  // Any one-byte word is typed as that byte, so a lone '<' or a byte of 0x80 or above is still a
  // key.
  if (text.size() == 1) {
    token->bytes.assign(1, text[0]);
    return std::nullopt;
  }
  // Two-byte UTF-8 for U+0080..U+00FF lands here: "é" (C3 A9) gives (3 << 6) | 0x29, byte 0xE9.
  if (auto byte = byte_of_character(text)) {
    token->bytes.assign(1, static_cast<char>(*byte));
    return std::nullopt;
  }
  // The name is lowered, so <F1> and <f1> are the same key.
  if (text.front() == '<' && text.back() == '>') {
    std::string name = lower(text.substr(1, text.size() - 2));
    if (name.starts_with("byte:")) {
      // <byte:65> gives 'A'; <byte:256> and <byte:> fail.
      auto value = decimal(std::string_view(name).substr(5), 255);
      if (!value) return "byte needs a number from 0 to 255";
      token->bytes.assign(1, static_cast<char>(*value));
      return std::nullopt;
    }
    for (const NamedKey& key : kNamedKeys) {
      if (name != key.name) continue;
      if (key.extended) token->bytes.assign(1, '\0');
      token->bytes.push_back(static_cast<char>(key.code));
      return std::nullopt;
    }
    if (std::string bytes = modified_key_bytes(name); !bytes.empty()) {
      token->bytes = std::move(bytes);
      return std::nullopt;
    }
    return "unknown key";
  }
  // The prefixes match in any case; the shot path keeps its case and holds no blank or '#', since
  // those end a word.
  if (starts_with_nocase(text, "wait:")) {
    auto value = decimal(text.substr(5), kMaxScriptWaitMs);
    if (!value) return "wait: needs milliseconds from 0 to 86400000";
    token->kind = ScriptToken::Kind::kWait;
    token->wait_ms = static_cast<unsigned>(*value);
    return std::nullopt;
  }
  if (starts_with_nocase(text, "shot:")) {
    if (text.size() == 5) return "shot: needs a file name";
    token->kind = ScriptToken::Kind::kShot;
    token->path = std::string(text.substr(5));
    return std::nullopt;
  }
  return "unknown token";
}

}  // namespace

std::optional<uint8_t> byte_of_character(std::string_view utf8) {
  if (utf8.size() == 1 && static_cast<unsigned char>(utf8[0]) < 0x80)
    return static_cast<uint8_t>(utf8[0]);
  if (utf8.size() == 2) {
    auto lead = static_cast<unsigned char>(utf8[0]);
    auto next = static_cast<unsigned char>(utf8[1]);
    if ((lead == 0xC2 || lead == 0xC3) && (next & 0xC0) == 0x80)
      return static_cast<uint8_t>(((lead & 0x1F) << 6) | (next & 0x3F));
  }
  return std::nullopt;
}

bool parse_key_script(std::string_view text, std::vector<ScriptToken>* tokens, ScriptError* error) {
  assert(tokens != nullptr && error != nullptr);
  tokens->clear();
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // Newlines are tested before is_blank, which also counts them, so the line number advances.
    if (c == '\n') {
      ++line;
      ++i;
    } else if (is_blank(c)) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else {
      // A word ends at a blank or at '#', so "a#note" is the key a followed by a comment.
      size_t start = i;
      while (i < text.size() && !is_blank(text[i]) && text[i] != '#') ++i;
      std::string_view word = text.substr(start, i - start);
      ScriptToken token;
      token.line = line;
      // On failure *tokens keeps every token parsed before this word.
      if (auto reason = parse_token(word, &token)) {
        *error = ScriptError{line, std::string(word), std::move(*reason)};
        return false;
      }
      tokens->push_back(std::move(token));
    }
  }
  return true;
}

std::string describe_script_error(std::string_view file, const ScriptError& error) {
  // Long tokens are cut so the message stays one readable line.
  constexpr size_t kShown = 40;
  // A 50-character token shows as its first 40 and "...".
  std::string token =
      error.token.size() > kShown ? error.token.substr(0, kShown) + "..." : error.token;
  return std::string(file) + ":" + std::to_string(error.line) + ": " + error.reason + " '" + token +
         "'";
}

KeyFeed::KeyFeed(std::vector<ScriptToken> tokens, size_t start)
    : tokens_(std::move(tokens)), scripted_(true), cursor_(start) {
  // start may equal the token count, giving a feed with nothing left to play.
  assert(start <= tokens_.size());
}

// Key tokens never stop the loop, so every key up to the next wait or shot is queued in one call.
std::optional<std::string> KeyFeed::advance(long long now_ms, bool looking) {
  while (cursor_ < tokens_.size()) {
    const ScriptToken& token = tokens_[cursor_];
    switch (token.kind) {
      case ScriptToken::Kind::kKeys:
        for (size_t i = 0; i < token.bytes.size(); ++i)
          queue_.push_back(
              {static_cast<uint8_t>(token.bytes[i]), static_cast<long>(cursor_), i == 0});
        arrivals_ += token.bytes.size();
        ++cursor_;
        break;
      case ScriptToken::Kind::kWait:
        // The wait's clock starts only on a call that finds the program looking with an empty
        // queue; later calls compare now_ms with wait_end_ms_ whatever looking is.
        if (!waiting_) {
          if (!looking || !queue_.empty()) return std::nullopt;
          waiting_ = true;
          // now_ms 1000 with wait:500 gives 1500; a call at 1499 returns, one at 1500 moves on.
          wait_end_ms_ = now_ms + token.wait_ms;
        }
        if (now_ms < wait_end_ms_) return std::nullopt;
        waiting_ = false;
        ++cursor_;
        break;
      case ScriptToken::Kind::kShot:
        // The cursor passes the shot before returning, so the next call goes on with the token
        // after it.
        if (!looking || !queue_.empty()) return std::nullopt;
        ++cursor_;
        return token.path;
    }
  }
  return std::nullopt;
}

void KeyFeed::type_window_keys(std::string_view bytes) {
  // Window keys carry token -1 and first true, so resume_position skips them.
  for (char c : bytes) queue_.push_back({static_cast<uint8_t>(c), -1, true});
  arrivals_ += bytes.size();
}

// The queue holds bytes in arrival order, so the first script byte in it belongs to the earliest
// token not fully read; e.g. token 7 queued as 0 and a scan code, with the 0 already popped, gives
// 8.
size_t KeyFeed::resume_position() const {
  for (const Queued& q : queue_) {
    if (q.token < 0) continue;
    // A key half read (0 without its scan code) counts as read.
    return static_cast<size_t>(q.token) + (q.first ? 0 : 1);
  }
  // With no script byte queued, every token before the cursor has been read.
  return cursor_;
}
