// The SDL window under a virtual X display (Xvfb): it opens with its title,
// shows the page in the 16 colours, takes real key events and reports a
// close; without any display platform_open fails with one line.
#include <SDL2/SDL_events.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/session.h"
#include "tests/platform/x11_keymap.h"
#include "tests/support/folder.h"
#include "tests/support/xvfb.h"

extern char** environ;

// SDL's X11 video starts the system's D-Bus library, which keeps some blocks
// until the process ends; the sanitizer build would report them as leaks.
// Their stacks show only the library or the sanitizer runtime (the system
// libraries keep no frame pointers).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libubsan.so\n";
}

namespace {

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// Runs a command to its end; its standard output, or nullopt if it failed.
std::optional<std::string> run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

// One Xvfb for the tests of this file, on a display number it picks itself.
class VirtualDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (on_path("Xvfb")) server_ = new testsupport::VirtualX;
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (server_ == nullptr || server_->display().empty()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server_->display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("KEYMARCH_VIDEO");
    unsetenv("KEYMARCH_KEYS");
    unsetenv("KEYMARCH_KEYS_POS");
    ASSERT_TRUE(folder_.make("keymarch_window"));
    dir_ = folder_.path();
    // Each test's window remembers its place in the test's own folder.
    setenv("XDG_STATE_HOME", dir_.c_str(), 1);
    unsetenv("KEYMARCH_WINDOW");
  }
  void TearDown() override {
    platform_close();
    unsetenv("KEYMARCH_KEYS");
    folder_.remove();
  }
  void use_script(const char* text) {
    std::ofstream(dir_ / "keys.txt") << text;
    setenv("KEYMARCH_KEYS", (dir_ / "keys.txt").c_str(), 1);
  }
  // The X window id of the window with this title, or "" if there is none.
  static std::string window_named(const char* title) {
    auto out = run(std::string("xdotool search --name '") + title + "' 2>/dev/null");
    if (!out) return "";
    return out->substr(0, out->find('\n'));
  }

  static inline testsupport::VirtualX* server_ = nullptr;
  testsupport::TempFolder folder_;
  std::filesystem::path dir_;
};

// The pixel at (x, y) of an X window dumped by xwd (ZPixmap, 32 bits a pixel,
// as Xvfb's 24-bit screen gives), as 0xRRGGBB.
std::optional<uint32_t> xwd_pixel(const std::string& dump, int x, int y) {
  auto card = [&](size_t field) -> uint32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(dump.data()) + field * 4;
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  };
  if (dump.size() < 100) return std::nullopt;
  uint32_t header = card(0), byte_order = card(7), bits = card(11), line = card(12);
  uint32_t red_mask = card(14), green_mask = card(15), blue_mask = card(16), colours = card(19);
  if (bits != 32) return std::nullopt;
  size_t at = header + colours * 12 + size_t(y) * line + size_t(x) * 4;
  if (at + 4 > dump.size()) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(dump.data()) + at;
  uint32_t v = byte_order == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24)
                               : (uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  auto channel = [&](uint32_t mask) {
    int shift = 0;
    while (mask != 0 && !(mask & 1)) mask >>= 1, ++shift;
    return (v >> shift) & 0xFF;
  };
  return channel(red_mask) << 16 | channel(green_mask) << 8 | channel(blue_mask);
}

TEST_F(VirtualDisplay, WindowOpensWithItsTitleAndShowsThePage) {
  ASSERT_EQ(platform_open("test", "Keymarch - Window Test"), 0);
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, x < 320 ? 4 : 14);
  setvisualpage(0);  // a page switch shows the page at once

  if (!on_path("xdotool")) GTEST_SKIP() << "xdotool is not available to find the window";
  std::string id = window_named("Keymarch - Window Test");
  ASSERT_FALSE(id.empty()) << "no window titled 'Keymarch - Window Test'";
  if (!on_path("xwd")) GTEST_SKIP() << "xwd is not available to read the window back";
  auto dump = run("xwd -silent -id " + id);
  ASSERT_TRUE(dump);
  // The window starts 960 x 720 (4:3), the picture filling it: the middle
  // of each half of the page lies at x 240 and 720.
  EXPECT_EQ(xwd_pixel(*dump, 240, 360), 0xAA0000u);
  EXPECT_EQ(xwd_pixel(*dump, 720, 360), 0xFFFF55u);
  closegraph();
}

// Only the changed part of a page is sent again, and a resized window is
// drawn anew in its 4:3 place with black bars beside it.
TEST_F(VirtualDisplay, WindowFollowsSmallChangesAndResizing) {
  if (!on_path("xdotool") || !on_path("xwd")) GTEST_SKIP() << "needs xdotool and xwd";
  // As a hand-over would pass it: a 960 x 720 window.
  setenv("KEYMARCH_WINDOW", "width=960 height=720 x=10 y=10 fullscreen=no", 1);
  ASSERT_EQ(platform_open("test", "Keymarch - Resize Test"), 0);
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, x < 320 ? 4 : 14);
  kbhit();  // looking for a key shows the page
  std::string id = window_named("Keymarch - Resize Test");
  ASSERT_FALSE(id.empty());

  // A 20 x 20 blue block at page (100, 100): window x 150..179, y 206..246.
  for (int y = 100; y < 120; ++y)
    for (int x = 100; x < 120; ++x) putpixel(x, y, 1);
  kbhit();
  auto dump = run("xwd -silent -id " + id);
  ASSERT_TRUE(dump);
  EXPECT_EQ(xwd_pixel(*dump, 165, 226), 0x0000AAu);  // the block
  EXPECT_EQ(xwd_pixel(*dump, 200, 226), 0xAA0000u);  // beside it, as before
  EXPECT_EQ(xwd_pixel(*dump, 720, 226), 0xFFFF55u);

  // 1200 x 800 holds a 1066 x 800 picture at x 67: page x 160 and 480 lie
  // at window x 333 and 866.
  ASSERT_TRUE(run("xdotool windowsize --sync " + id + " 1200 800"));
  delay(100);  // a pause takes the window's events
  dump = run("xwd -silent -id " + id);
  ASSERT_TRUE(dump);
  EXPECT_EQ(xwd_pixel(*dump, 30, 400), 0x000000u);
  EXPECT_EQ(xwd_pixel(*dump, 333, 400), 0xAA0000u);
  EXPECT_EQ(xwd_pixel(*dump, 866, 400), 0xFFFF55u);
  EXPECT_EQ(xwd_pixel(*dump, 1170, 400), 0x000000u);
  closegraph();
}

TEST_F(VirtualDisplay, RealKeyEventsArriveAsBytes) {
  if (!on_path("xdotool")) GTEST_SKIP() << "xdotool is not available";
  ASSERT_TRUE(give_keysym_a_key(server_->display(), "eacute"));
  // Only a bound in case the events never come: the keys end the test.
  use_script("wait:60000");
  ASSERT_EQ(platform_open("test", "Keymarch - Key Test"), 0);
  std::string id = window_named("Keymarch - Key Test");
  ASSERT_FALSE(id.empty());
  pid_t typist = spawn({"xdotool", "windowfocus", "--sync", id, "key", "--delay", "20", "Down", "y",
                        "F4", "Escape", "eacute"});
  ASSERT_GT(typist, 0);
  std::vector<int> bytes;
  for (int i = 0; i < 7; ++i) bytes.push_back(getch());
  waitpid(typist, nullptr, 0);
  EXPECT_EQ(bytes, (std::vector<int>{0, SCAN_DOWN, 'y', 0, SCAN_F4, 27, 0xE9}));
}

TEST_F(VirtualDisplay, ClosingTheWindowQuits) {
  use_script("wait:60000");
  ASSERT_EQ(platform_open("test", "Keymarch - Close Test"), 0);
  // This program does not link SDL: the close goes in through the library
  // the window loaded.
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(sdl, nullptr) << "the window did not load SDL";
  auto push_event = reinterpret_cast<decltype(&SDL_PushEvent)>(dlsym(sdl, "SDL_PushEvent"));
  dlclose(sdl);
  ASSERT_NE(push_event, nullptr);
  SDL_Event close{};
  close.type = SDL_QUIT;
  push_event(&close);
  EXPECT_EQ(getch(), KEY_QUIT);
  EXPECT_TRUE(quit_requested());
  EXPECT_TRUE(kbhit());
}

TEST(NoDisplay, WindowRequestedWithoutDisplayFailsWithOneLine) {
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("KEYMARCH_KEYS");
  setenv("KEYMARCH_VIDEO", "window", 1);
  ::testing::internal::CaptureStderr();
  int status = platform_open("adjust", "Keymarch - Settings Menu");
  std::string message = ::testing::internal::GetCapturedStderr();
  unsetenv("KEYMARCH_VIDEO");
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(message.rfind("adjust: cannot open a window: ", 0), 0u) << message;
  EXPECT_NE(message.find("KEYMARCH_VIDEO=headless"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

}  // namespace
