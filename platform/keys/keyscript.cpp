/*
 * Turns key script text into packed tokens and plays them into the keyboard's byte queue.
 * parse_key_script splits the text into words and skips # comments while counting lines.
 * parse_token maps each word to key bytes, a wait or a shot, and KeyScript::push_back packs that
 * into one 32-bit word, with shot paths kept in a side string. KeyFeed::advance moves a cursor
 * through those words, queuing runs of key tokens, holding at waits and handing out shot paths.
 * front and pop then read the bytes, sharing one deque with window keys and mouse actions.
 */
#include "platform/keys/keyscript.h"

#include <cassert>
#include <cctype>
#include <utility>

#include "files/names.h"
#include "platform/keys/keyboard.h"

namespace {

// A <name> key of the script; an extended one types 0 and then code, any other types code alone.
struct NamedKey {
  const char* name;
  bool extended;  // typed as 0 and then the code
  uint8_t code;
};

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
  // Splits at the first '+'. Example: "ctrl+f4" finds f4 (62) in the table and gets 94 + 62 - 59 =
  // 97, giving the bytes 0, 97; "alt+a" gives 0, 30.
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
  // Ctrl with a letter is a plain control byte, not an extended code: ctrl+a is 1, ctrl+z is 26.
  // Shift with one character finds no code, so "shift+a" is empty.
  if (key.size() == 1) {
    const char c = key[0];
    if (modifier == KeyModifier::kCtrl && c >= 'a' && c <= 'z')
      return std::string(1, static_cast<char>(c - 'a' + 1));
    if (modifier == KeyModifier::kAlt) scan = alt_scan_code(c);
  } else if (key == "tab") {
    scan = modified_scan_code(SCAN_TAB, modifier);
  } else {
    for (const NamedKey& named : kNamedKeys)
      if (named.extended && key == named.name) scan = modified_scan_code(named.code, modifier);
  }
  // A scan of 0 means no code; the empty string tells parse_token to report an unknown key.
  if (scan == 0) return {};
  return std::string{'\0', static_cast<char>(scan)};
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which the standard leaves undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  // Only s is lowered, so prefix must be given in lower case.
  return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// A decimal number of at most `max`; nullopt for anything else.
std::optional<unsigned long> decimal(std::string_view digits, unsigned long max) {
  if (digits.empty()) return std::nullopt;
  unsigned long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

// One token to a ScriptToken; on failure the reason.
std::optional<std::string> parse_token(std::string_view text, ScriptToken* token) {
  // Any single byte, even '<' or '#'-free punctuation, types itself.
  if (text.size() == 1) {
    token->bytes.assign(1, text[0]);
    return std::nullopt;
  }
  if (auto byte = byte_of_character(text)) {
    token->bytes.assign(1, static_cast<char>(*byte));
    return std::nullopt;
  }
  // Names in angle brackets are case-insensitive and are tried as byte:N, then table names, then
  // modifier+key.
  if (text.front() == '<' && text.back() == '>') {
    std::string name = lower(text.substr(1, text.size() - 2));
    if (name.starts_with("byte:")) {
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
  // The wait: and shot: prefixes ignore case, but a shot path keeps its case. A path cannot hold
  // blanks or '#', because the word ends there.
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

// Only the lead bytes C2 and C3 encode U+0080..U+00FF. Example: "é" is C3 A9, giving (0x03 << 6) |
// 0x29 = 0xE9.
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

bool parse_key_script(std::string_view text, KeyScript* script, ScriptError* error) {
  assert(script != nullptr && error != nullptr);
  script->clear();
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // The newline test comes before is_blank, which also matches '\n'; in the other order, lines
    // would stop being counted. With CRLF endings, the '\r' is skipped as a blank.
    if (c == '\n') {
      ++line;
      ++i;
    } else if (is_blank(c)) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else {
      // A word ends at a blank or at '#', so "a#x" is the key a followed by a comment.
      size_t start = i;
      while (i < text.size() && !is_blank(text[i]) && text[i] != '#') ++i;
      std::string_view word = text.substr(start, i - start);
      ScriptToken token;
      token.line = line;
      if (auto reason = parse_token(word, &token)) {
        *error = ScriptError{line, std::string(word), std::move(*reason)};
        // Tokens parsed before the bad one are kept in *script.
        script->shrink_to_fit();
        return false;
      }
      script->push_back(token);
    }
  }
  script->shrink_to_fit();
  return true;
}

std::string describe_script_error(std::string_view file, const ScriptError& error) {
  // Long tokens are cut so the message stays one readable line.
  constexpr size_t kShown = 40;
  std::string_view token = error.token;
  std::string cut;
  // The "..." marks a token longer than 40 bytes.
  if (token.size() > kShown) cut = "...";
  token = token.substr(0, utf8_prefix_length(token, kShown));
  return printable(file) + ":" + std::to_string(error.line) + ": " + error.reason + " " +
         quoted(std::string(token) + cut);
}

namespace {

// A token's word: kind in bits 31-30; a key's byte in bits 0-7 with bit 8
// set when a 0 comes first; a wait's milliseconds; a shot's path number.
constexpr uint32_t kKindShift = 30;
// The low 30 bits hold the payload. The limit of 86400000 ms is below 2^30 = 1073741824, so the
// static_assert holds.
constexpr uint32_t kPayload = (1u << kKindShift) - 1;
constexpr uint32_t kExtended = 1u << 8;
static_assert(kMaxScriptWaitMs <= kPayload, "a wait must fit beside its kind");

// The kind's enum value (0, 1 or 2) goes into the top two bits.
uint32_t word(ScriptToken::Kind kind, uint32_t payload) {
  assert(payload <= kPayload);
  return static_cast<uint32_t>(kind) << kKindShift | payload;
}

}  // namespace

ScriptToken::Kind KeyScript::kind(std::size_t i) const {
  return static_cast<ScriptToken::Kind>(words_[i] >> kKindShift);
}

std::size_t KeyScript::key_length(std::size_t i) const {
  assert(kind(i) == ScriptToken::Kind::kKeys);
  return (words_[i] & kExtended) ? 2 : 1;
}

// Example: <f1> is stored as 59 | 256; at 0 gives 0, and at 1 gives 59.
uint8_t KeyScript::key_byte(std::size_t i, std::size_t at) const {
  assert(at < key_length(i));
  if ((words_[i] & kExtended) && at == 0) return 0;
  return static_cast<uint8_t>(words_[i] & 0xFF);
}

unsigned KeyScript::wait_ms(std::size_t i) const {
  assert(kind(i) == ScriptToken::Kind::kWait);
  return words_[i] & kPayload;
}

// Path n runs from the end of path n-1 to its own end. Example: paths "a.png" and "b.png" give
// paths_ "a.pngb.png" and ends {5, 10}, so path 1 is substr(5, 5).
std::string_view KeyScript::shot_path(std::size_t i) const {
  assert(kind(i) == ScriptToken::Kind::kShot);
  const uint32_t n = words_[i] & kPayload;
  const uint32_t begin = n == 0 ? 0 : path_ends_[n - 1];
  return std::string_view(paths_).substr(begin, path_ends_[n] - begin);
}

ScriptToken KeyScript::token(std::size_t i) const {
  ScriptToken t;
  t.kind = kind(i);
  switch (t.kind) {
    case ScriptToken::Kind::kKeys:
      for (std::size_t at = 0; at < key_length(i); ++at)
        t.bytes.push_back(static_cast<char>(key_byte(i, at)));
      break;
    case ScriptToken::Kind::kWait: t.wait_ms = wait_ms(i); break;
    case ScriptToken::Kind::kShot: t.path = std::string(shot_path(i)); break;
  }
  return t;
}

// A key keeps only its last byte, plus kExtended when a 0 came first. A shot keeps the index of
// its path in path_ends_.
void KeyScript::push_back(const ScriptToken& token) {
  switch (token.kind) {
    case ScriptToken::Kind::kKeys: {
      assert(token.bytes.size() == 1 || (token.bytes.size() == 2 && token.bytes[0] == '\0'));
      const auto code = static_cast<uint8_t>(token.bytes.back());
      words_.push_back(word(token.kind, code | (token.bytes.size() == 2 ? kExtended : 0)));
      break;
    }
    case ScriptToken::Kind::kWait: words_.push_back(word(token.kind, token.wait_ms)); break;
    case ScriptToken::Kind::kShot:
      assert(!token.path.empty());
      paths_ += token.path;
      path_ends_.push_back(static_cast<uint32_t>(paths_.size()));
      words_.push_back(word(token.kind, static_cast<uint32_t>(path_ends_.size() - 1)));
      break;
  }
}

void KeyScript::clear() {
  words_.clear();
  paths_.clear();
  path_ends_.clear();
}

void KeyScript::shrink_to_fit() {
  words_.shrink_to_fit();
  paths_.shrink_to_fit();
  path_ends_.shrink_to_fit();
}

// scripted_ is set even for an empty script, so an empty script started at 0 is used up at once.
KeyFeed::KeyFeed(KeyScript script, size_t start)
    : script_(std::move(script)), scripted_(true), cursor_(start) {
  assert(start <= script_.size());
}

// Key tokens move into the queue regardless of time until a wait or shot stops the loop. Example:
// with "a wait:100 b" and getch at t=0, a is queued but the wait does not start while a waits.
// Once a is read, a look at t=5 starts the wait ending at 105, and b is queued at 105 or later.
std::optional<std::string> KeyFeed::advance(long long now_ms, bool looking) {
  while (cursor_ < script_.size()) {
    switch (script_.kind(cursor_)) {
      case ScriptToken::Kind::kKeys:
        // Keys join the run of script keys at the back of the queue, or
        // start one.
        if (queue_.empty() || queue_.back().window || queue_.back().last != cursor_)
          queue_.push_back(Pending{false, cursor_, cursor_, 0, {}, std::nullopt});
        // A wait or shot between keys moves cursor_ past last, so the keys after it start a new
        // run.
        queue_.back().last = cursor_ + 1;
        arrivals_ += script_.key_length(cursor_);
        ++cursor_;
        break;
      case ScriptToken::Kind::kWait:
        if (!waiting_) {
          // A wait starts only when the program looks with nothing queued; once started, it can
          // end during a pause too.
          if (!looking || !queue_.empty()) return std::nullopt;
          waiting_ = true;
          wait_end_ms_ = now_ms + script_.wait_ms(cursor_);
        }
        if (now_ms < wait_end_ms_) return std::nullopt;
        waiting_ = false;
        ++cursor_;
        break;
      case ScriptToken::Kind::kShot:
        if (!looking || !queue_.empty()) return std::nullopt;
        // The cursor moves past the shot, so the caller's next call goes on after it.
        return std::string(script_.shot_path(cursor_++));
    }
  }
  return std::nullopt;
}

void KeyFeed::type_window_keys(std::string_view bytes) {
  if (bytes.empty()) return;
  // Keys join the back window entry unless the back is a script run or a mouse action, which keeps
  // arrival order.
  if (queue_.empty() || !queue_.back().window || queue_.back().pointer)
    queue_.push_back(Pending{true, 0, 0, 0, {}, std::nullopt});
  queue_.back().typed.append(bytes);
  arrivals_ += bytes.size();
}

void KeyFeed::point(const PointerEvent& event) {
  queue_.push_back(Pending{true, 0, 0, 0, {}, event});
  ++arrivals_;
}

const PointerEvent* KeyFeed::front_pointer() const {
  if (queue_.empty() || !queue_.front().pointer) return nullptr;
  return &*queue_.front().pointer;
}

// The bytes are not counted as arrivals, since point already counted the action as one. Empty
// bytes just drop the action.
void KeyFeed::replace_front_pointer(std::string_view bytes) {
  assert(front_pointer() != nullptr);
  queue_.pop_front();
  if (!bytes.empty()) queue_.push_front(Pending{true, 0, 0, 0, std::string(bytes), std::nullopt});
}

uint8_t KeyFeed::front() const {
  // Assumes a non-empty queue whose front is a byte, not a mouse action still to be replaced.
  const Pending& p = queue_.front();
  if (p.window) return static_cast<uint8_t>(p.typed[p.offset]);
  return script_.key_byte(p.first, p.offset);
}

void KeyFeed::pop() {
  Pending& p = queue_.front();
  ++p.offset;
  if (p.window) {
    if (p.offset == p.typed.size()) queue_.pop_front();
    return;
  }
  // Once every byte of token first is read, offset returns to 0 and the run moves to the next
  // token. The entry goes when first reaches last.
  if (p.offset == script_.key_length(p.first)) {
    p.offset = 0;
    if (++p.first == p.last) queue_.pop_front();
  }
}

// Window entries are skipped. Without queued script keys, the next unplayed token, cursor_, is
// where a program resumes.
size_t KeyFeed::resume_position() const {
  for (const Pending& p : queue_) {
    if (p.window) continue;
    // A key half read (0 without its scan code) counts as read.
    return p.first + (p.offset > 0 ? 1 : 0);
  }
  return cursor_;
}
