// SDL is loaded only for a window: headless runs never map it, and a window
// asked for where the library is missing or is not SDL fails with one line.
// Nothing in this program opens a window, so SDL must stay unmapped here.
#include <gtest/gtest.h>
#include <link.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/session.h"
#include "tests/support/folder.h"

namespace {

// The lines of this process's memory map that name `library`.
std::string mapped_lines(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line, found;
  while (std::getline(maps, line))
    if (line.find(library) != std::string::npos) found += line + "\n";
  return found;
}

// Opens the platform headless one way, draws, shows the page and reads keys
// to the end of the script.
struct HeadlessOpen {
  const char* name;
  bool (*open)();
};

const HeadlessOpen kHeadlessOpens[] = {
    {"in-process test session", [] { return platform_open_test("a <down> wait:500 b"); }},
    {"KEYMARCH_VIDEO=headless",
     [] {
       unsetenv("KEYMARCH_KEYS");
       setenv("KEYMARCH_VIDEO", "headless", 1);
       bool opened = platform_open("adjust", "Keymarch - Settings Menu") == 0;
       unsetenv("KEYMARCH_VIDEO");
       return opened;
     }},
};

TEST(SdlLoading, HeadlessRunsLeaveSdlUnmapped) {
  for (const HeadlessOpen& way : kHeadlessOpens) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(way.open());
    int driver = VGA, mode = VGAMED;
    initgraph(&driver, &mode, "");
    setcolor(4);
    line(10, 10, 100, 100);
    setvisualpage(1);
    delay(100);
    while (getch() != KEY_QUIT) {
    }
    closegraph();
    platform_close();

    // The map is read at all: the C library is always in it.
    ASSERT_NE(mapped_lines("libc.so"), "");
    EXPECT_EQ(mapped_lines("libSDL2"), "");
  }
}

// The path of the C library this program runs with: a valid library that
// has none of SDL's functions.
std::string c_library_path() {
  std::string path;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("/libc.so.6") == std::string::npos) return 0;
        *static_cast<std::string*>(data) = name;
        return 1;
      },
      &path);
  return path;
}

// What stands in for SDL in a folder the loader searches first.
enum class StandIn { kEmptyFile, kOtherLibrary };

struct UnusableSdl {
  const char* name;
  StandIn stand_in;
  const char* reason;  // part of the message that says what went wrong
};

const UnusableSdl kUnusableSdl[] = {
    {"library cannot be loaded", StandIn::kEmptyFile, "cannot load the SDL2 library: "},
    {"library is not SDL", StandIn::kOtherLibrary, "undefined symbol: SDL_"},
};

TEST(SdlLoading, WindowWithoutUsableSdlFailsWithOneLine) {
  const char* bin = std::getenv("KEYMARCH_BIN_DIR");
  if (bin == nullptr) GTEST_SKIP() << "KEYMARCH_BIN_DIR not set";
  std::string c_library = c_library_path();
  ASSERT_FALSE(c_library.empty());
  for (const UnusableSdl& c : kUnusableSdl) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.make("keymarch_sdl_loading"));
    std::filesystem::path library = folder.path() / "libSDL2-2.0.so.0";
    if (c.stand_in == StandIn::kEmptyFile)
      std::ofstream{library};
    else
      std::filesystem::create_symlink(c_library, library);

    // A display that does not exist: if the stand-in were taken for SDL,
    // the message would be about the display instead.
    std::string command =
        "env -u KEYMARCH_KEYS -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
        "KEYMARCH_VIDEO=window DISPLAY=:9999 LD_LIBRARY_PATH='" +
        folder.path().string() + "' '" + bin + "/adjust' 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string message;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) message.append(buffer, got);
    int status = pclose(pipe);

    ASSERT_TRUE(WIFEXITED(status)) << message;
    EXPECT_EQ(WEXITSTATUS(status), 2) << message;
    EXPECT_EQ(message.rfind("adjust: cannot open a window: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find("KEYMARCH_VIDEO=headless"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
}

}  // namespace
