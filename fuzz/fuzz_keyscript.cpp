// Fuzzes the key-script language: the parser and the feed that plays a
// parsed script into the key queue.
//
// Any text either parses or names a bad token on a line of the text. What
// parses is well formed (a key is one byte or a 0 and a scan code, a wait is
// bounded, a shot has a path), says the same when written back out in the
// plainest form and parsed again, and when played with a clock that jumps to
// the end of each wait, delivers exactly its keys and shots and is then used
// up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/keyscript.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "key script fuzz: %s\n", what);
  std::abort();
}

struct Played {
  std::string keys;
  std::vector<unsigned> waits;
  std::vector<std::string> shots;
};

Played summary(const KeyScript& tokens) {
  Played p;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ScriptToken t = tokens.token(i);
    switch (t.kind) {
      case ScriptToken::Kind::kKeys: p.keys += t.bytes; break;
      case ScriptToken::Kind::kWait: p.waits.push_back(t.wait_ms); break;
      case ScriptToken::Kind::kShot: p.shots.push_back(t.path); break;
    }
  }
  return p;
}

// The same script with every byte as <byte:N>, one token a line.
std::string plain_form(const KeyScript& tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ScriptToken t = tokens.token(i);
    switch (t.kind) {
      case ScriptToken::Kind::kKeys:
        for (unsigned char b : t.bytes) out += "<byte:" + std::to_string(b) + ">\n";
        break;
      case ScriptToken::Kind::kWait: out += "wait:" + std::to_string(t.wait_ms) + "\n"; break;
      case ScriptToken::Kind::kShot: out += "shot:" + t.path + "\n"; break;
    }
  }
  return out;
}

// Plays the script as a program that only reads keys would: it looks for a
// key, takes every byte that waits, and lets the clock run to a wait's end.
Played play(const KeyScript& tokens) {
  KeyFeed feed(tokens, 0);
  Played p;
  long long now_ms = 0;
  for (std::size_t steps = 0; steps < 4 * tokens.size() + 8; ++steps) {
    if (auto shot = feed.advance(now_ms, true)) {
      p.shots.push_back(*shot);
      continue;
    }
    if (!feed.empty()) {
      while (!feed.empty()) p.keys += static_cast<char>(feed.front()), feed.pop();
      continue;
    }
    const long long end_ms = feed.wait_end_ms();
    if (end_ms >= 0) {
      check(end_ms >= now_ms, "a wait ends before it began");
      p.waits.push_back(static_cast<unsigned>(end_ms - now_ms));
      now_ms = end_ms;
      continue;
    }
    break;
  }
  check(feed.used_up(), "script not used up after playing it");
  check(feed.resume_position() <= tokens.size(), "resume position past the end");
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';

  KeyScript tokens;
  ScriptError error;
  if (!parse_key_script(text, &tokens, &error)) {
    check(error.line >= 1 && error.line <= lines, "error on a line the text does not have");
    const std::string message = describe_script_error("keys.txt", error);
    check(!message.empty() && message.find('\n') == std::string::npos,
          "error message is not one line");
    return 0;
  }

  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ScriptToken t = tokens.token(i);
    switch (t.kind) {
      case ScriptToken::Kind::kKeys:
        check(t.bytes.size() == 1 || (t.bytes.size() == 2 && t.bytes[0] == 0),
              "a key is neither one byte nor 0 and a scan code");
        break;
      case ScriptToken::Kind::kWait: check(t.wait_ms <= kMaxScriptWaitMs, "wait too long"); break;
      case ScriptToken::Kind::kShot: check(!t.path.empty(), "shot without a path"); break;
    }
  }

  const Played parsed = summary(tokens);
  KeyScript again;
  check(parse_key_script(plain_form(tokens), &again, &error), "plain form does not parse");
  const Played reparsed = summary(again);
  check(reparsed.keys == parsed.keys && reparsed.waits == parsed.waits &&
            reparsed.shots == parsed.shots,
        "plain form says something else");

  const Played out = play(tokens);
  check(out.keys == parsed.keys, "played keys differ from the script's");
  check(out.shots == parsed.shots, "played shots differ from the script's");
  return 0;
}
