// The key-script language: what a script says, what a bad one reports, how
// the feed plays it into the key queue, and how platform_open loads it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/keys/keyscript.h"
#include "platform/session.h"

namespace {

// The bytes a script types, with its waits as "[wait N]" and shots as
// "[shot P]", so a table can say a whole script in one string.
std::string played(std::string_view text) {
  KeyScript tokens;
  ScriptError error;
  if (!parse_key_script(text, &tokens, &error)) return "error";
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const ScriptToken t = tokens.token(i);
    switch (t.kind) {
      case ScriptToken::Kind::kKeys: out += t.bytes; break;
      case ScriptToken::Kind::kWait: out += "[wait " + std::to_string(t.wait_ms) + "]"; break;
      case ScriptToken::Kind::kShot: out += "[shot " + t.path + "]"; break;
    }
  }
  return out;
}

std::string ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

struct Good {
  const char* script;
  std::string bytes;
};

TEST(KeyScriptParse, GoodScriptsSayTheirBytes) {
  const Good cases[] = {
      {"Y n ; < 5 #", "Yn;<5"},
      {"<up> <down> <left> <right>", ext(72) + ext(80) + ext(75) + ext(77)},
      {"<home> <end> <pgup> <pgdn> <ins> <del>",
       ext(71) + ext(79) + ext(73) + ext(81) + ext(82) + ext(83)},
      {"<f1> <f2> <f3> <f4> <f5> <f6> <f7> <f8> <f9> <f10>", ext(59) + ext(60) + ext(61) + ext(62) +
                                                                 ext(63) + ext(64) + ext(65) +
                                                                 ext(66) + ext(67) + ext(68)},
      {"<esc> <enter> <space> <tab> <bs>", "\x1b\r \t\b"},
      {"<UP> <Esc> <F10> <BYTE:65> WAIT:5 SHOT:a.png",
       ext(72) + "\x1b" + ext(68) + "A[wait 5][shot a.png]"},
      {"<byte:0> <byte:255> <byte:007>", std::string("\0\xff\x07", 3)},
      // Keys held with Shift, Ctrl or Alt, as the console numbers them.
      {"<shift+f1> <shift+f2> <shift+f10>", ext(84) + ext(85) + ext(93)},
      {"<ctrl+f1> <ctrl+f4> <ctrl+f10>", ext(94) + ext(97) + ext(103)},
      {"<alt+f1> <alt+f4> <alt+f10>", ext(104) + ext(107) + ext(113)},
      {"<alt+a> <alt+q> <alt+z> <alt+1> <alt+0>",
       ext(30) + ext(16) + ext(44) + ext(120) + ext(129)},
      {"<ctrl+a> <ctrl+z>", "\x01\x1a"},
      {"<ctrl+left> <ctrl+right> <ctrl+end> <ctrl+pgdn> <ctrl+home> <ctrl+pgup>",
       ext(115) + ext(116) + ext(117) + ext(118) + ext(119) + ext(132)},
      {"<shift+tab> <Shift+F2> <CTRL+A> <Alt+M>", ext(15) + ext(85) + "\x01" + ext(50)},
      {"a # b c\n d\t\r\ne", "ade"},
      {"x#comment right after", "x"},
      {"wait:0 wait:86400000 shot:dir/some<file>.png",
       "[wait 0][wait 86400000][shot dir/some<file>.png]"},
      {"\xC3\xA9 \xC2\xA0", "\xE9\xA0"},  // Latin-1 characters in UTF-8
      {"\xE9", "\xE9"},                   // a raw single byte
      {"", ""},
      {"  # only a comment\n\n", ""},
  };
  for (const Good& c : cases) EXPECT_EQ(played(c.script), c.bytes) << "script: " << c.script;
}

struct Bad {
  const char* script;
  int line;
  const char* token;
};

TEST(KeyScriptParse, BadScriptsNameLineAndToken) {
  const Bad cases[] = {
      {"<foo>", 1, "<foo>"},
      {"a\nb\n  <byte:256>", 3, "<byte:256>"},
      {"<byte:>", 1, "<byte:>"},
      {"<byte:-1>", 1, "<byte:-1>"},
      {"<byte:12x>", 1, "<byte:12x>"},
      {"<byte:99999999999999999999>", 1, "<byte:99999999999999999999>"},
      {"# one\nwait:", 2, "wait:"},
      {"wait:abc", 1, "wait:abc"},
      {"wait:86400001", 1, "wait:86400001"},
      {"shot:", 1, "shot:"},
      {"ab", 1, "ab"},
      {"<up", 1, "<up"},
      {"<>", 1, "<>"},
      {"<f11>", 1, "<f11>"},
      // Combinations the console has no code for, and malformed ones.
      {"<shift+up>", 1, "<shift+up>"},
      {"<ctrl+up>", 1, "<ctrl+up>"},
      {"<alt+left>", 1, "<alt+left>"},
      {"<ctrl+1>", 1, "<ctrl+1>"},
      {"<alt+;>", 1, "<alt+;>"},
      {"<shift+a>", 1, "<shift+a>"},
      {"<ctrl+tab>", 1, "<ctrl+tab>"},
      {"<ctrl+f11>", 1, "<ctrl+f11>"},
      {"<meta+a>", 1, "<meta+a>"},
      {"<ctrl+>", 1, "<ctrl+>"},
      {"<ctrl+aa>", 1, "<ctrl+aa>"},
      {"<shift+ctrl+f2>", 1, "<shift+ctrl+f2>"},
      {"\xE2\x82\xAC", 1, "\xE2\x82\xAC"},  // a euro sign has no byte
      {"a\r\n<enter>\r\n<retrun> b", 3, "<retrun>"},
  };
  for (const Bad& c : cases) {
    KeyScript tokens;
    ScriptError error;
    EXPECT_FALSE(parse_key_script(c.script, &tokens, &error)) << "script: " << c.script;
    EXPECT_EQ(error.line, c.line) << "script: " << c.script;
    EXPECT_EQ(error.token, c.token) << "script: " << c.script;
    EXPECT_FALSE(error.reason.empty());
  }
}

TEST(KeyScriptParse, ErrorMessageIsOneLineNamingFileLineAndToken) {
  KeyScript tokens;
  ScriptError error;
  ASSERT_FALSE(parse_key_script("a\n<foo>", &tokens, &error));
  EXPECT_EQ(describe_script_error("keys.txt", error), "keys.txt:2: unknown key '<foo>'");

  ASSERT_FALSE(parse_key_script(std::string(500, 'z'), &tokens, &error));
  std::string message = describe_script_error("keys.txt", error);
  EXPECT_LT(message.size(), 100u);
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

// Plays tokens as a program that looks for a key at each step and reads
// everything waiting; returns what arrived at which time.
struct Step {
  long long now_ms;
  bool looking;
  std::string expect_read;  // bytes waiting after the step, all read
  const char* expect_shot;  // or nullptr
};

void play(const char* script, size_t start, const std::vector<Step>& steps) {
  KeyScript tokens;
  ScriptError error;
  ASSERT_TRUE(parse_key_script(script, &tokens, &error));
  KeyFeed feed(tokens, start);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    auto shot = feed.advance(s.now_ms, s.looking);
    EXPECT_EQ(shot.value_or("-"), s.expect_shot ? s.expect_shot : "-") << script << " step " << i;
    std::string read;
    while (!feed.empty()) read += static_cast<char>(feed.front()), feed.pop();
    EXPECT_EQ(read, s.expect_read) << script << " step " << i;
  }
}

TEST(KeyFeed, KeysBeforeAWaitAreTypedAheadAndTheWaitStartsWhenTheyAreRead) {
  play("a b wait:100 c", 0,
       {
           {0, true, "ab", nullptr},    // typed ahead at once
           {50, false, "", nullptr},    // a pause does not start the wait
           {60, true, "", nullptr},     // looking with nothing waiting: the wait starts
           {159, false, "", nullptr},   // still held
           {160, false, "c", nullptr},  // over, even during a pause
       });
}

TEST(KeyFeed, ShotFallsDueOnlyWhenLookingWithNothingWaiting) {
  KeyScript tokens;
  ScriptError error;
  ASSERT_TRUE(parse_key_script("a shot:one.png shot:two.png b", &tokens, &error));
  KeyFeed feed(tokens, 0);
  EXPECT_FALSE(feed.advance(0, true));  // 'a' waits, so no shot yet
  feed.pop();
  EXPECT_FALSE(feed.advance(0, false));  // never in a pause
  EXPECT_TRUE(feed.empty());
  EXPECT_EQ(feed.advance(0, true).value_or(""), "one.png");
  EXPECT_EQ(feed.advance(0, true).value_or(""), "two.png");
  EXPECT_FALSE(feed.advance(0, true));
  EXPECT_EQ(feed.front(), 'b');
  EXPECT_FALSE(feed.used_up());
  feed.pop();
  EXPECT_TRUE(feed.used_up());
}

TEST(KeyFeed, WindowKeysJoinTheQueueAndCountAsArrivals) {
  KeyFeed feed;
  EXPECT_FALSE(feed.scripted());
  feed.advance(0, true);
  EXPECT_FALSE(feed.used_up());  // no script: never used up
  feed.type_window_keys(std::string("q\0H", 3));
  EXPECT_EQ(feed.arrivals(), 3u);
  std::string read;
  while (!feed.empty()) read += static_cast<char>(feed.front()), feed.pop();
  EXPECT_EQ(read, std::string("q\0H", 3));
}

struct Resume {
  const char* script;
  int bytes_read;  // by the program before the hand-over
  size_t position;
};

TEST(KeyFeed, ResumePositionIsTheFirstTokenWithAnUnreadByte) {
  const Resume cases[] = {
      {"<f4> Y <down>", 2, 1},  // F4 read whole; Y and Down typed ahead but unread
      {"a b c", 1, 1},
      {"a b c", 3, 3},
      {"<f4> Y", 1, 1},        // half a key counts as read
      {"a wait:100 b", 1, 1},  // the wait is handed on, to run again
      {"", 0, 0},
  };
  for (const Resume& c : cases) {
    KeyScript tokens;
    ScriptError error;
    ASSERT_TRUE(parse_key_script(c.script, &tokens, &error));
    KeyFeed feed(tokens, 0);
    feed.advance(0, true);
    for (int i = 0; i < c.bytes_read; ++i) feed.pop();
    feed.type_window_keys("w");  // window keys never move the position
    EXPECT_EQ(feed.resume_position(), c.position) << c.script << " after " << c.bytes_read;
  }
}

TEST(KeyFeed, StartsAtAHandedOnPosition) {
  play("a <f4> b wait:10 c", 2,
       {{0, true, "b", nullptr}, {0, true, "", nullptr}, {10, true, "c", nullptr}});
  play("a b", 2, {{0, true, "", nullptr}});
}

// platform_open with a key script file: errors come before any display
// starts, as one line on stderr and status 2.
class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("keymarch_keys_" + std::to_string(getpid()) + ".txt");
    setenv("KEYMARCH_VIDEO", "headless", 1);
    unsetenv("KEYMARCH_KEYS_POS");
  }
  void TearDown() override {
    platform_close();
    std::filesystem::remove(path_);
    unsetenv("KEYMARCH_KEYS");
    unsetenv("KEYMARCH_KEYS_POS");
    unsetenv("KEYMARCH_VIDEO");
  }
  void write(const std::string& text) {
    std::ofstream(path_) << text;
    setenv("KEYMARCH_KEYS", path_.c_str(), 1);
  }
  // platform_open's status and what it printed.
  std::pair<int, std::string> open() {
    ::testing::internal::CaptureStderr();
    int status = platform_open("test", "Keymarch - Test");
    return {status, ::testing::internal::GetCapturedStderr()};
  }
  std::filesystem::path path_;
};

TEST_F(ScriptFile, BadScriptFailsWithOneLineNamingFileLineAndToken) {
  write("<down>\nY <f2>\n  <foo> <up>\n");
  auto [status, message] = open();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(message, path_.string() + ":3: unknown key '<foo>'\n");
}

TEST_F(ScriptFile, UnreadableScriptFails) {
  setenv("KEYMARCH_KEYS", (path_.string() + ".missing").c_str(), 1);
  auto [status, message] = open();
  EXPECT_EQ(status, 2);
  EXPECT_NE(message.find(".missing: cannot read key script: "), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
}

// Only a regular file of at most 4 MiB is a key script: a pipe would block
// the start, a device never end. Each is refused at once with one line.
TEST_F(ScriptFile, AnythingButAModestRegularFileIsRefused) {
  const std::string base = path_.string();
  ASSERT_EQ(mkfifo((base + ".fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(base + ".dir");
  {
    std::ofstream big(base + ".big");
    big << "a ";
  }
  std::filesystem::resize_file(base + ".big", (4 << 20) + 1);  // sparse: zero bytes
  struct Case {
    std::string file;
    const char* reason;
  };
  const Case cases[] = {
      {base + ".fifo", "it is a pipe (FIFO), not a regular file"},
      {"/dev/zero", "it is a character device, not a regular file"},
      {base + ".dir", "it is a folder, not a regular file"},
      {base + ".big", "it is larger than 4 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    setenv("KEYMARCH_KEYS", c.file.c_str(), 1);
    auto [status, message] = open();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(message, c.file + ": cannot read key script: " + c.reason + "\n");
  }
  std::filesystem::remove(base + ".fifo");
  std::filesystem::remove(base + ".dir");
  std::filesystem::remove(base + ".big");
}

// Names and tokens reach the terminal with their control bytes escaped.
TEST_F(ScriptFile, ControlBytesInErrorLinesAreEscaped) {
  write("y <\x1b]0;owned\x07>\n");
  auto [status, message] = open();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(message, path_.string() + ":1: unknown key '<\\x1B]0;owned\\x07>'\n");

  setenv("KEYMARCH_KEYS", "/nonexistent/\x1b[2Jkeys", 1);
  std::tie(status, message) = open();
  EXPECT_EQ(message,
            "/nonexistent/\\x1B[2Jkeys: cannot read key script: No such file or directory\n");
}

TEST_F(ScriptFile, BadHandOverPositionFails) {
  write("a b");
  for (const char* position : {"3", "-1", "x", "", "99999999999999999999999"}) {
    setenv("KEYMARCH_KEYS_POS", position, 1);
    auto [status, message] = open();
    EXPECT_EQ(status, 2) << position;
    EXPECT_NE(message.find("KEYMARCH_KEYS_POS"), std::string::npos) << message;
  }
}

TEST_F(ScriptFile, UnknownDisplayFails) {
  setenv("KEYMARCH_VIDEO", "vga", 1);
  auto [status, message] = open();
  EXPECT_EQ(status, 2);
  EXPECT_NE(message.find("KEYMARCH_VIDEO=vga"), std::string::npos) << message;
}

TEST(KeyScriptTest, InProcessScriptErrorIsReported) {
  std::string error;
  EXPECT_FALSE(platform_open_test("a <nope>", &error));
  EXPECT_EQ(error, "script:1: unknown key '<nope>'");
}

}  // namespace
