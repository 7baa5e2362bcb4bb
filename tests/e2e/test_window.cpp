// End to end in a real window: the built adjust and huepad, installed as
// adjust.exe and huepad.exe beside a default adjust.par, run under a virtual
// X display and get real key events from xdotool: Down, Y, F2 in the
// Settings Menu, then F4 into the Paintbrush Menu, the code 5 (light green)
// for the left little finger and F2. The file must then hold exactly the
// expected bytes, and the window must show the same colours as a headless
// snapshot taken after the same keys.
#include <fcntl.h>
#include <gtest/gtest.h>

// Xlib defines macros (None, Bool, Status) that must come after gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/png.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Bytes;
using testsupport::Picture;
using testsupport::read_file;
using testsupport::write_file;
using Strings = std::vector<std::string>;
using ClockType = std::chrono::steady_clock;

// How long to wait for something that takes a fraction of a second on an
// idle machine (a window to appear, a file to be saved). Only a bound
// against hanging: the test never measures speed.
constexpr std::chrono::seconds kPatience{60};

// The default record as stored, with the changes the keys make.
Bytes default_file() {
  Bytes b = {0, 'Y', 'N', 'Y', 0, 'Y', 'Y', 'Y', 0, 'Y', 'Y', 'Y', 0, 0};
  const int colours[20] = {0, 5, 2, 9, 12, 11, 9, 2, 5, 7, 7, 14, 0, 0, 14, 12, 6, 6, 3, 0};
  for (int c : colours) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);
  }
  return b;
}
Bytes after_settings() {  // "Blinking for keys" set to Yes
  Bytes b = default_file();
  b[2] = 'Y';
  return b;
}
Bytes after_paintbrush() {  // and the left little finger light green (10, stored 0D 0A 00)
  Bytes b = after_settings();
  b[16] = 0x0A;
  b.insert(b.begin() + 16, 0x0D);
  return b;
}

Bytes after_ring_finger_magenta() {  // after the settings, the left ring finger magenta (5)
  Bytes b = after_settings();
  b[14 + 2 * 2] = 5;
  return b;
}

std::string hex(const Bytes& data) {
  std::string out;
  char two[4];
  for (uint8_t b : data) {
    std::snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  return out;
}

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The current environment with some variables set and others removed.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& set,
                                          const Strings& removed) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool drop = set.count(name) > 0;
    for (const std::string& r : removed) drop = drop || name == r;
    if (!drop) env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

// Starts argv (looked up on PATH unless it holds a slash) in folder, with
// standard output and error going to log (standard output to out_fd when it
// is not -1). Returns the process id.
pid_t start(const Strings& argv, const std::vector<std::string>& env, const fs::path& folder,
            const fs::path& log, int out_fd = -1, int keep_fd = -1) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(null_fd, 0);
    dup2(out_fd != -1 ? out_fd : log_fd, 1);
    dup2(log_fd, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keep_fd) close(fd);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits for pid to end, at most kPatience; true with *status when it did.
bool wait_for(pid_t pid, int* status) {
  auto deadline = ClockType::now() + kPatience;
  while (ClockType::now() < deadline) {
    pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid) return true;
    if (done < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != 0) return;
  kill(pid, SIGTERM);
  if (!wait_for(pid, &status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

std::string describe_status(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

int x_error_code = 0;
int remember_x_error(Display*, XErrorEvent* event) {
  x_error_code = event->error_code;
  return 0;
}

int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

// A sample point of the 640 x 350 page, in the middle of an area of one
// colour, so that the window's scaling and smoothing cannot change it.
struct Sample {
  int x, y;
  uint32_t rgb;
};

std::vector<Sample> uniform_points(const Picture& ref) {
  constexpr int kRadius = 2;
  std::vector<Sample> points;
  for (int y = kRadius; y < ref.height - kRadius; y += 3) {
    for (int x = kRadius; x < ref.width - kRadius; x += 3) {
      uint32_t colour = ref.at(x, y);
      bool uniform = true;
      for (int dy = -kRadius; dy <= kRadius && uniform; ++dy)
        for (int dx = -kRadius; dx <= kRadius && uniform; ++dx)
          uniform = ref.at(x + dx, y + dy) == colour;
      if (uniform) points.push_back({x, y, colour});
    }
  }
  return points;
}

std::string describe(const char* what, int x, int y, int width, int height) {
  return std::string(what) + " " + std::to_string(width) + " x " + std::to_string(height) +
         " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb") || !on_path("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed (make deps installs both)";
    const char* bin = std::getenv("KEYMARCH_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "KEYMARCH_BIN_DIR is not set";
    bin_ = bin;
    ASSERT_TRUE(root_folder_.make("keymarch_e2e"));
    root_ = root_folder_.path();
    log_ = root_ / "log.txt";
    fs::create_directory(root_ / "state");  // XDG_STATE_HOME of the window's programs
  }

  void TearDown() override {
    stop(program_);
    stop(manager_);
    if (display_ != nullptr) XCloseDisplay(display_);
    stop(xvfb_);
    if (!root_.empty()) {
      if (HasFailure()) {
        std::printf("--- output of the programs and tools ---\n%s\n",
                    testsupport::read_text(log_).c_str());
      }
      root_folder_.remove();
    }
  }

  // A folder as the tutor has it: both programs and a default adjust.par.
  fs::path make_folder(const char* name) {
    fs::path folder = root_ / name;
    fs::create_directory(folder);
    fs::copy_file(bin_ / "adjust", folder / "adjust.exe");
    fs::copy_file(bin_ / "huepad", folder / "huepad.exe");
    write_file(folder / "adjust.par", default_file());
    return folder;
  }

  // Xvfb picks a free display number itself and writes it to a pipe once
  // it accepts connections. Its keys do not repeat: xdotool held up by a
  // busy machine between a key's press and release would otherwise type
  // the key again (a second Down moves the bar past the row meant).
  void start_xvfb(const std::string& screen = "1600x1200x24") {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                   "-nolisten", "tcp", "-r"},
                  environment_with({}, {}), root_, log_, -1, fds[1]);
    close(fds[1]);
    std::string number;
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char chunk[32];
      ssize_t n = read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      number.append(chunk, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
    display_name_ = ":" + number.substr(0, number.find('\n'));
    display_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(display_, nullptr) << "cannot connect to " << display_name_;
    XSetErrorHandler(remember_x_error);
  }

  // Runs xdotool on the virtual display; its standard output.
  std::string xdotool(const Strings& args, int* status_out = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    Strings argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid =
        start(argv, environment_with({{"DISPLAY", display_name_}}, {}), root_, log_, fds[1]);
    close(fds[1]);
    std::string out;
    char chunk[256];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
      out.append(chunk, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = -1;
    if (!wait_for(pid, &status)) stop(pid);
    if (status_out != nullptr) *status_out = status;
    return out;
  }

  // The id of the visible window whose title holds title, once there.
  Window wait_for_window(const std::string& title) {
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline) {
      int status = 0;
      if (program_ > 0 && waitpid(program_, &status, WNOHANG) == program_) {
        ADD_FAILURE() << "the program ended (" << describe_status(status) << ") before a window \""
                      << title << "\" appeared";
        program_ = 0;
        return 0;
      }
      std::string found = xdotool({"search", "--onlyvisible", "--name", title});
      if (!found.empty()) return std::strtoul(found.c_str(), nullptr, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "no window \"" << title << "\" appeared";
    return 0;
  }

  // Waits until the program has drawn its screen into the window, which it
  // does before it first waits for a key; typing earlier could race the
  // window's set-up.
  bool wait_until_drawn(Window window) {
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline) {
      Picture shown;
      if (grab(window, &shown)) {
        std::map<uint32_t, int> colours;
        for (int y = 0; y < shown.height; y += 8)
          for (int x = 0; x < shown.width; x += 8) ++colours[shown.at(x, y)];
        if (colours.size() >= 6) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // A virtual display, a folder as the tutor has it, and the Settings Menu
  // (adjust.exe in run mode S) started there in a window; the window once the
  // program has drawn it, or 0 (with a failure).
  Window settings_menu_in_window(fs::path* folder, const std::string& screen = "1600x1200x24") {
    start_xvfb(screen);
    if (HasFatalFailure()) return 0;
    if (under_openbox_) start_openbox();
    if (IsSkipped() || HasFatalFailure()) return 0;
    *folder = make_folder("window");
    program_ = start({"./adjust.exe", "S", "tester", "01", "02", "03", "04"}, window_environment(),
                     *folder, log_);
    return drawn_window("Settings Menu");
  }

  // The programs' environment for a window on the virtual display; the
  // window's state is kept in the test's own folder.
  std::vector<std::string> window_environment() {
    return environment_with({{"DISPLAY", display_name_},
                             {"SDL_VIDEODRIVER", "x11"},
                             {"XDG_STATE_HOME", (root_ / "state").string()},
                             {"LSAN_OPTIONS", "suppressions=" KEYMARCH_E2E_LSAN}},
                            {"KEYMARCH_VIDEO", "KEYMARCH_KEYS", "KEYMARCH_KEYS_POS",
                             "KEYMARCH_WINDOW", "WAYLAND_DISPLAY"});
  }

  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };

  // The window's place on the screen and its size.
  Geometry window_geometry(Window window) {
    XWindowAttributes attributes;
    Geometry g;
    if (!XGetWindowAttributes(display_, window, &attributes)) return g;
    Window child;
    XTranslateCoordinates(display_, window, attributes.root, 0, 0, &g.x, &g.y, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    return g;
  }

  // Waits until the window's Geometry satisfies `wanted`; the last seen.
  template <typename Wanted>
  Geometry wait_for_geometry(Window window, Wanted wanted) {
    auto deadline = ClockType::now() + kPatience;
    Geometry g = window_geometry(window);
    while (!wanted(g) && ClockType::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      g = window_geometry(window);
    }
    return g;
  }

  // A property of 32-bit items of a window (CARDINAL or WINDOW); empty
  // when the window has none.
  std::vector<long> long_property(Window window, const char* name) {
    Atom type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32)
      values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data != nullptr) XFree(data);
    return values;
  }

  // Starts openbox, a window manager that frames each window with a title
  // bar and borders, on the virtual display; once it manages the screen.
  void start_openbox() {
    if (!on_path("openbox")) GTEST_SKIP() << "openbox is not installed (make deps installs it)";
    manager_ = start({"openbox"}, environment_with({{"DISPLAY", display_name_}}, {}), root_, log_);
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline &&
           (long_property(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty() ||
            long_property(DefaultRootWindow(display_), "_NET_WORKAREA").size() < 4))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(long_property(DefaultRootWindow(display_), "_NET_WORKAREA").empty())
        << "openbox did not start";
  }

  // The window's frame as the window manager draws it: the window's own
  // geometry grown by _NET_FRAME_EXTENTS.
  Geometry frame_geometry(Window window) {
    Geometry g = window_geometry(window);
    const std::vector<long> frame = long_property(window, "_NET_FRAME_EXTENTS");
    if (frame.size() != 4) return g;  // left, right, top, bottom
    return Geometry{g.x - static_cast<int>(frame[0]), g.y - static_cast<int>(frame[2]),
                    g.width + static_cast<int>(frame[0] + frame[1]),
                    g.height + static_cast<int>(frame[2] + frame[3])};
  }

  // The window with this title other than `old` once the program has drawn
  // it; 0 (and a failure) when none comes.
  Window drawn_window_other_than(const std::string& title, Window old) {
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline) {
      int status = 0;
      if (program_ > 0 && waitpid(program_, &status, WNOHANG) == program_) {
        ADD_FAILURE() << "the program ended (" << describe_status(status) << ")";
        program_ = 0;
        return 0;
      }
      const std::string found = xdotool({"search", "--onlyvisible", "--name", title});
      for (size_t at = 0; at < found.size();) {
        const size_t end = found.find('\n', at);
        const Window id = std::strtoul(found.substr(at, end - at).c_str(), nullptr, 10);
        if (id != 0 && id != old) return wait_until_drawn(id) ? id : 0;
        at = end == std::string::npos ? found.size() : end + 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "no new window \"" << title << "\" appeared";
    return 0;
  }

  // Starts weston, a Wayland compositor, in a window of the virtual X
  // display: its output 1024 x 768 at scale 2, so 2048 x 1536 pixels on
  // a black desktop without a panel. Its X window gets the keys xdotool
  // types and passes them to the Wayland window in front. The X window,
  // once the compositor's desktop shows.
  Window start_weston() {
    if (!on_path("weston")) {
      [&] { GTEST_SKIP() << "weston is not installed (make deps installs it)"; }();
      return 0;
    }
    start_xvfb("2048x1536x24");
    if (HasFatalFailure()) return 0;
    runtime_ = root_ / "runtime";
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    const fs::path config = root_ / "weston.ini";
    const std::string ini =
        "[core]\nidle-time=0\n[shell]\nbackground-color=0xff000000\npanel-position=none\n"
        "locking=false\n";
    write_file(config, Bytes(ini.begin(), ini.end()));
    manager_ =
        start({"weston", "--backend=x11-backend.so", "--use-pixman", "--scale=2", "--width=1024",
               "--height=768", "--socket=keymarch-e2e", "--config=" + config.string()},
              environment_with({{"DISPLAY", display_name_}, {"XDG_RUNTIME_DIR", runtime_.string()}},
                               {"WAYLAND_DISPLAY"}),
              root_, log_);
    // Its X window has a class, and a title only as _NET_WM_NAME.
    Window output = 0;
    auto deadline = ClockType::now() + kPatience;
    while (output == 0 && ClockType::now() < deadline) {
      const std::string found = xdotool({"search", "--onlyvisible", "--class", "Weston"});
      output = std::strtoul(found.c_str(), nullptr, 10);
      if (output == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (output == 0) {
      ADD_FAILURE() << "weston's window did not appear";
      return 0;
    }
    // The desktop shell has drawn its (black) background. Judged away from
    // every place weston's pointer may stand before it is parked: the
    // middle, where the X pointer enters the output, the corners, and
    // weston's own starting place near the top-left.
    const std::string wrong = wait_for_picture(output, [](const Picture& shown) {
      return shown.width == 2048 && shown.at(1536, 384) == 0 && shown.at(512, 1152) == 0
                 ? ""
                 : "no desktop";
    });
    EXPECT_EQ(wrong, "") << "weston's desktop did not show";
    park_pointer();
    return wrong.empty() ? output : 0;
  }

  // Moves weston's pointer into the output's bottom-right corner, away from
  // the window. weston follows only the motions it sees, and at times sees
  // none: its pointer then stays in the top-left corner.
  void park_pointer() {
    xdotool({"mousemove", "2046", "1534"});
    xdotool({"mousemove", "2047", "1535"});
  }

  // The programs' environment for a window on weston.
  std::vector<std::string> wayland_environment() {
    return environment_with(
        {{"WAYLAND_DISPLAY", "keymarch-e2e"},
         {"XDG_RUNTIME_DIR", runtime_.string()},
         {"SDL_VIDEODRIVER", "wayland"},
         {"XDG_STATE_HOME", (root_ / "state").string()},
         {"LSAN_OPTIONS", "suppressions=" KEYMARCH_E2E_LSAN}},
        {"DISPLAY", "KEYMARCH_VIDEO", "KEYMARCH_KEYS", "KEYMARCH_KEYS_POS", "KEYMARCH_WINDOW"});
  }

  // Where the page's picture stands on weston's black output: the window's
  // picture fills it 4:3, under a title bar where one is drawn. Found as
  // the pixels brighter than the title bar's, less the pointer's corners;
  // the picture is the lowest 4:3 part of them. Width 0 when there is none.
  static Geometry find_page(const Picture& screen, std::string* seen = nullptr) {
    int left = screen.width, right = -1, top = screen.height, bottom = -1;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        if (under_pointer(x, y)) continue;
        const uint32_t p = screen.at(x, y);
        if (((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    if (seen != nullptr)
      *seen =
          right < left ? "nothing" : describe("", left, top, right - left + 1, bottom - top + 1);
    if (right < left) return Geometry{};
    const int width = right - left + 1, height = width * 3 / 4;
    if (bottom - top + 1 < height) return Geometry{};
    return Geometry{left, bottom + 1 - height, width, height};
  }

  // The part of the picture at g.
  static Picture cut(const Picture& screen, const Geometry& g) {
    Picture part;
    part.width = g.width, part.height = g.height;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) part.rgb.push_back(screen.at(g.x + x, g.y + y));
    return part;
  }

  // The output's corners where weston's pointer rests (park_pointer), which
  // it draws over whatever is there.
  static bool under_pointer(int screen_x, int screen_y) {
    return (screen_x >= 2048 - 48 && screen_y >= 1536 - 48) || (screen_x < 48 && screen_y < 48);
  }

  // At scale 2 each pixel of the window's picture (at g on the screen) is a
  // square of 2 x 2 screen pixels of one colour; the first that is not, or "".
  static std::string first_blurred(const Picture& page, const Geometry& g) {
    if (page.width % 2 != 0 || page.height % 2 != 0)
      return "the picture is " + std::to_string(page.width) + " x " + std::to_string(page.height) +
             ", not whole pixels at scale 2";
    for (int y = 0; y < page.height; y += 2)
      for (int x = 0; x < page.width; x += 2) {
        if (under_pointer(g.x + x, g.y + y + 1) || under_pointer(g.x + x + 1, g.y + y)) continue;
        const uint32_t p = page.at(x, y);
        if (page.at(x + 1, y) != p || page.at(x, y + 1) != p || page.at(x + 1, y + 1) != p)
          return "the 2 x 2 screen pixels at (" + std::to_string(x) + ", " + std::to_string(y) +
                 ") of the picture differ";
      }
    return "";
  }

  // Waits until weston's output shows the page's picture matching the
  // samples, crisp at scale 2 and, when width is not 0, that wide; its
  // place on the output, or width 0 (with a failure).
  Geometry wait_for_page(Window output, const std::vector<Sample>& samples, int width = 0) {
    Geometry found;
    int status = 0;
    const std::string wrong = wait_for_picture(output, [&](const Picture& screen) {
      if (program_ > 0 && waitpid(program_, &status, WNOHANG) == program_) {
        program_ = 0;
        return "the program ended (" + describe_status(status) + ")";
      }
      if (program_ == 0) return std::string("no program");
      std::string bright;
      found = find_page(screen, &bright);
      if (found.width < 640) return "no picture: the bright part is " + bright;
      if (width != 0 && found.width != width)
        return "the picture is " + std::to_string(found.width) + " wide, not " +
               std::to_string(width);
      const Picture page = cut(screen, found);
      const std::string blurred = first_blurred(page, found);
      if (!blurred.empty()) return blurred;
      std::vector<Sample> seen;
      for (const Sample& s : samples)
        if (!under_pointer(found.x + static_cast<int>((s.x + 0.5) * found.width / 640),
                           found.y + static_cast<int>((s.y + 0.5) * found.height / 350)))
          seen.push_back(s);
      return first_mismatch(seen, page, 640, 350);
    });
    EXPECT_EQ(wrong, "") << "on weston's output";
    return wrong.empty() ? found : Geometry{};
  }

  // Clicks page pixel (x, y) in the window with a mouse button, where the
  // picture stands in it (the largest 4:3 rectangle, centred).
  void click_page(Window window, int x, int y, int button = 1) {
    const Geometry g = window_geometry(window);
    int width = g.width, height = g.width * 3 / 4;
    if (height > g.height) height = g.height, width = g.height * 4 / 3;
    const int left = (g.width - width) / 2, top = (g.height - height) / 2;
    const std::string id = std::to_string(window);
    xdotool({"mousemove", "--window", id, std::to_string(left + (2 * x + 1) * width / 1280),
             std::to_string(top + (2 * y + 1) * height / 700)});
    xdotool({"click", std::to_string(button)});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  // The window whose title holds title once the program has drawn its screen
  // there; 0 (and a failure) when it never is.
  Window drawn_window(const std::string& title) {
    Window window = wait_for_window(title);
    if (window == 0) return 0;
    if (!wait_until_drawn(window)) {
      const Geometry g = window_geometry(window);
      // The X server gives no picture of a window that runs off the screen.
      ADD_FAILURE() << "the " << title << " window stays empty or cannot be read: " << g.width
                    << " x " << g.height << " at (" << g.x << ", " << g.y << ")";
      return 0;
    }
    return window;
  }

  // Puts the pointer into the window and gives it the focus.
  void focus(Window window) {
    std::string id = std::to_string(window);
    xdotool({"mousemove", "--window", id, "20", "20"});
    xdotool({"windowfocus", id});
  }

  // Focuses the window and types the keys there as real key events.
  void type_into(Window window, const Strings& keys) {
    focus(window);
    Strings args = {"key", "--delay", "150"};
    args.insert(args.end(), keys.begin(), keys.end());
    int status = 0;
    xdotool(args, &status);
    EXPECT_EQ(status, 0) << "xdotool key failed";
  }

  // Asks the window to close, as a window manager's close button does.
  void close_window(Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &close);
    XFlush(display_);
  }

  // The top-level windows other than the program's own whose title starts
  // with "Keymarch - ": the dialogs it shows beside its window (xdotool's
  // search does not find SDL's message box).
  std::vector<Window> dialogs_beside(Window program_window) {
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
      return found;
    for (unsigned i = 0; i < count; ++i) {
      // The title as UTF-8 text (XFetchName takes only Latin-1 ones).
      XTextProperty name{};
      XWindowAttributes attributes;
      if (children[i] != program_window && XGetWMName(display_, children[i], &name) &&
          name.value != nullptr && name.nitems >= 11 &&
          std::strncmp(reinterpret_cast<const char*>(name.value), "Keymarch - ", 11) == 0 &&
          XGetWindowAttributes(display_, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found.push_back(children[i]);
      if (name.value != nullptr) XFree(name.value);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // The dialog once it is shown; 0 when none comes.
  Window wait_for_dialog(Window program_window) {
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline) {
      const std::vector<Window> found = dialogs_beside(program_window);
      if (!found.empty()) return found.front();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }

  // Waits until no dialog is left; false when one stays.
  bool wait_for_no_dialog(Window program_window) {
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline) {
      if (dialogs_beside(program_window).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Waits until process pid has the file open; false when it never does.
  bool wait_for_open_file(pid_t pid, const fs::path& file) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(fds, error)) {
        std::error_code unreadable;
        if (fs::read_symlink(entry.path(), unreadable) == file) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits until the file holds what is expected; false when it never does.
  bool wait_for_file(const fs::path& path, const Bytes& expected) {
    auto deadline = ClockType::now() + kPatience;
    while (ClockType::now() < deadline) {
      if (read_file(path) == expected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The window's pixels as the X server holds them.
  bool grab(Window window, Picture* out) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return false;
    x_error_code = 0;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display_, False);
    if (image == nullptr || x_error_code != 0) {
      if (image != nullptr) XDestroyImage(image);
      return false;
    }
    out->width = attributes.width;
    out->height = attributes.height;
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y) {
      for (int x = 0; x < out->width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);
        out->rgb[static_cast<std::size_t>(y) * out->width + x] =
            (channel(pixel, image->red_mask) << 16) | (channel(pixel, image->green_mask) << 8) |
            channel(pixel, image->blue_mask);
      }
    }
    XDestroyImage(image);
    return true;
  }

  // Waits until `check` finds nothing wrong with the window's picture (it
  // answers "" then, else what is wrong); the last answer, the window may
  // still be catching up with the keys meanwhile.
  std::string wait_for_picture(Window window,
                               const std::function<std::string(const Picture&)>& check) {
    std::string wrong = "no picture of the window";
    auto deadline = ClockType::now() + kPatience;
    while (!wrong.empty() && ClockType::now() < deadline) {
      Picture shown;
      if (grab(window, &shown)) wrong = check(shown);
      if (!wrong.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return wrong;
  }

  // The first sample whose colour the window does not show, mapping the
  // 640 x 350 page onto the whole window; empty when all match.
  static std::string first_mismatch(const std::vector<Sample>& samples, const Picture& window,
                                    int page_width, int page_height) {
    auto close_to = [](uint32_t a, uint32_t b) {
      for (int shift : {16, 8, 0}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -8 || d > 8) return false;
      }
      return true;
    };
    for (const Sample& s : samples) {
      int wx = static_cast<int>((s.x + 0.5) * window.width / page_width);
      int wy = static_cast<int>((s.y + 0.5) * window.height / page_height);
      uint32_t seen = window.at(wx, wy);
      if (!close_to(seen, s.rgb)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "page pixel (%d, %d), window pixel (%d, %d) of %d x %d: %06X, expected %06X",
                      s.x, s.y, wx, wy, window.width, window.height, seen, s.rgb);
        return text;
      }
    }
    return "";
  }

  void keys_save_the_file_and_show_the_headless_picture() {
    // The reference: the same keys from a key script, headless, with a snapshot.
    fs::path headless = make_folder("headless");
    fs::path reference = root_ / "reference.png";
    write_file(root_ / "keys.txt", [&] {
      std::string script = "<down> Y <f2> <f4> 5 <f2> shot:" + reference.string() + "\n";
      return Bytes(script.begin(), script.end());
    }());
    pid_t headless_run = start(
        {"./adjust.exe", "S", "tester", "01", "02", "03", "04"},
        environment_with({{"KEYMARCH_VIDEO", "headless"}, {"KEYMARCH_KEYS", (root_ / "keys.txt")}},
                         {"KEYMARCH_KEYS_POS", "KEYMARCH_WINDOW"}),
        headless, log_);
    int status = 0;
    ASSERT_TRUE(wait_for(headless_run, &status)) << "the headless run did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
    ASSERT_EQ(hex(read_file(headless / "adjust.par")), hex(after_paintbrush()))
        << "the headless run saved something else";
    testsupport::PngPicture ref;
    std::string error;
    ASSERT_TRUE(testsupport::read_png(reference, &ref, &error)) << "snapshot: " << error;
    ASSERT_EQ(ref.width, 640);
    ASSERT_EQ(ref.height, 350);
    // The reference holds the new colour in row 1's "Your choice" swatch.
    ASSERT_EQ(ref.at(378, 68), 0x55FF55u);
    std::vector<Sample> samples = uniform_points(ref);
    std::map<uint32_t, int> colours;
    for (const Sample& s : samples) ++colours[s.rgb];
    ASSERT_GE(colours.size(), 8u) << "too few colours to compare";

    // The same keys as real key events into real windows.
    fs::path folder;
    Window settings = settings_menu_in_window(&folder);
    if (IsSkipped()) return;
    ASSERT_NE(settings, 0u);
    type_into(settings, {"Down", "Y", "F2"});
    ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_settings()))
        << "adjust.par holds " << hex(read_file(folder / "adjust.par"));

    type_into(settings, {"F4"});
    Window paintbrush = drawn_window("Paintbrush Menu");
    ASSERT_NE(paintbrush, 0u);
    type_into(paintbrush, {"5", "F2"});
    ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_paintbrush()))
        << "adjust.par holds " << hex(read_file(folder / "adjust.par"));

    // The window may still show the pressed F2 key for a moment.
    const std::string mismatch = wait_for_picture(paintbrush, [&](const Picture& shown) {
      return first_mismatch(samples, shown, ref.width, ref.height);
    });
    EXPECT_EQ(mismatch, "") << "the window differs from the headless snapshot (" << samples.size()
                            << " sample points)";

    // Closing the window ends the program with status 0, saving nothing more.
    close_window(paintbrush);
    ASSERT_TRUE(wait_for(program_, &status)) << "closing the window did not end the program";
    program_ = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
    EXPECT_EQ(hex(read_file(folder / "adjust.par")), hex(after_paintbrush()));
  }

  void window_fits_a_small_screen_and_f11_fills_it() {
    fs::path folder;
    Window settings = settings_menu_in_window(&folder, "1024x600x24");
    if (IsSkipped()) return;
    ASSERT_NE(settings, 0u);
    const Geometry opened = window_geometry(settings);
    EXPECT_GE(opened.width, 640);
    EXPECT_GE(opened.height, 480);
    EXPECT_EQ(opened.width * 3, opened.height * 4) << opened.width << " x " << opened.height;
    EXPECT_LE(opened.height, 600 - 32);
    EXPECT_GE(opened.x, 0);
    EXPECT_LE(opened.x + opened.width, 1024);

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(display_, settings, &hint));
    EXPECT_STREQ(hint.res_class, "Keymarch");
    XFree(hint.res_name);
    XFree(hint.res_class);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* icon = nullptr;
    XGetWindowProperty(display_, settings, XInternAtom(display_, "_NET_WM_ICON", False), 0, 2,
                       False, AnyPropertyType, &type, &format, &count, &after, &icon);
    ASSERT_EQ(count, 2u) << "no icon";
    EXPECT_EQ(reinterpret_cast<unsigned long*>(icon)[0], 64u);
    XFree(icon);

    type_into(settings, {"F11"});
    const Geometry full = wait_for_geometry(settings, [](const Geometry& g) {
      return g.x == 0 && g.y == 0 && g.width == 1024 && g.height == 600;
    });
    EXPECT_EQ(full.width, 1024);
    EXPECT_EQ(full.height, 600);
    // An 800 x 600 picture in the middle: cyan at its edges, black beside it.
    EXPECT_EQ(wait_for_picture(settings,
                               [](const Picture& shown) {
                                 return shown.width == 1024 && shown.at(50, 300) == 0 &&
                                                shown.at(973, 300) == 0 &&
                                                shown.at(116, 20) == 0x00AAAA &&
                                                shown.at(907, 20) == 0x00AAAA
                                            ? ""
                                            : "bars and picture not where expected";
                               }),
              "");

    type_into(settings, {"alt+Return"});
    const Geometry back = wait_for_geometry(settings, [&](const Geometry& g) {
      return g.width == opened.width && g.height == opened.height;
    });
    EXPECT_EQ(back.width, opened.width);
    EXPECT_EQ(back.x, opened.x);
    type_into(settings, {"Down", "y", "F2"});
    ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_settings()))
        << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
  }

  testsupport::TempFolder root_folder_;
  fs::path bin_, root_, log_;
  pid_t xvfb_ = 0, program_ = 0;
  pid_t manager_ = 0;           // the window manager or Wayland compositor
  bool under_openbox_ = false;  // settings_menu_in_window starts openbox
  fs::path runtime_;            // the Wayland compositor's XDG_RUNTIME_DIR
  std::string display_name_;
  Display* display_ = nullptr;
};

TEST_F(WindowEndToEnd, KeysTypedIntoTheWindowsSaveTheFileAndShowTheHeadlessPicture) {
  keys_save_the_file_and_show_the_headless_picture();
}

// The same under openbox, a window manager that frames the window.
class WindowEndToEndUnderOpenbox : public WindowEndToEnd {
 protected:
  void SetUp() override {
    WindowEndToEnd::SetUp();
    under_openbox_ = true;
  }
};

TEST_F(WindowEndToEndUnderOpenbox, KeysTypedIntoTheWindowsSaveTheFileAndShowTheHeadlessPicture) {
  keys_save_the_file_and_show_the_headless_picture();
}

TEST_F(WindowEndToEndUnderOpenbox, WindowFitsASmallScreenAndF11FillsIt) {
  window_fits_a_small_screen_and_f11_fills_it();
}

// Keys with Shift, Ctrl and Alt and the keypad, as real key events, give the
// console's codes: the keypad's Down with NumLock off moves the bar, Shift+F6
// (the code of Y) sets Yes, Shift+F2 and Alt+F4 are neither save nor
// Paintbrush Menu, and Ctrl+F4 in the Paintbrush Menu (the code of a) gives
// colour code A rather than the main menu. Only the saved file is checked:
// had any of these keys acted as its plain key, the program would have
// saved something else or left for a program the folder does not have.
TEST_F(WindowEndToEnd, ModifiedAndKeypadKeysGiveTheConsolesCodes) {
  fs::path folder;
  Window settings = settings_menu_in_window(&folder);
  ASSERT_NE(settings, 0u);
  // "Blinking for keys" set to Yes and saved; then No, not saved.
  type_into(settings, {"KP_Down", "shift+F6", "F2", "n", "shift+F2", "alt+F4", "F4"});
  Window paintbrush = drawn_window("Paintbrush Menu");
  ASSERT_NE(paintbrush, 0u);
  // The left ring finger (green) made magenta, code A.
  type_into(paintbrush, {"KP_Down", "ctrl+F4", "F2"});
  ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_ring_finger_magenta()))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
}

// On a 1024 x 600 screen the window opens 4:3, at least 640 x 480, with
// room for a title bar; it calls itself Keymarch and has an icon. F11 fills
// the screen with the picture between black bars, Alt+Enter brings the
// window back; neither reaches the program (F11 would be a key it ignores,
// but the file shows no key went through as another).
TEST_F(WindowEndToEnd, WindowFitsASmallScreenAndF11FillsIt) {
  window_fits_a_small_screen_and_f11_fills_it();
}

// A size the user gave the window passes to the next program across the
// hand-over, and is written to the state file for the next start.
TEST_F(WindowEndToEnd, SizeSetWithTheWindowManagersToolSurvivesAHandOver) {
  fs::path folder;
  Window settings = settings_menu_in_window(&folder);
  ASSERT_NE(settings, 0u);
  xdotool({"windowsize", std::to_string(settings), "800", "700"});
  const Geometry resized = wait_for_geometry(
      settings, [](const Geometry& g) { return g.width == 800 && g.height == 700; });
  ASSERT_EQ(resized.width, 800);
  type_into(settings, {"F4"});
  Window paintbrush = drawn_window("Paintbrush Menu");
  ASSERT_NE(paintbrush, 0u);
  const Geometry next = window_geometry(paintbrush);
  EXPECT_EQ(next.width, 800);
  EXPECT_EQ(next.height, 700);
  EXPECT_EQ(next.x, resized.x);
  EXPECT_EQ(next.y, resized.y);
  const std::string state = testsupport::read_text(root_ / "state" / "keymarch" / "window");
  EXPECT_NE(state.find("width=800 height=700"), std::string::npos) << state;
}

// Clicks save what the keys would save: in the Settings Menu a click on a
// row and on another row's "Your choice" value, F2 and F4 by their cells;
// in the Paintbrush Menu a row, a palette colour and F2's cell.
TEST_F(WindowEndToEnd, ClicksSaveWhatTheKeysWouldSave) {
  fs::path folder;
  Window settings = settings_menu_in_window(&folder);
  ASSERT_NE(settings, 0u);
  focus(settings);
  click_page(settings, 200, 135);  // "Display character"
  click_page(settings, 370, 105);  // "Blinking for keys": No becomes Yes
  click_page(settings, 150, 340);  // F2
  ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_settings()))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
  click_page(settings, 380, 340);  // F4
  Window paintbrush = drawn_window("Paintbrush Menu");
  ASSERT_NE(paintbrush, 0u);
  click_page(paintbrush, 300, 75);                     // "Left hand/Ring finger"
  click_page(paintbrush, 156 + 2 * 44 + 11, 305 + 5);  // code A, magenta
  click_page(paintbrush, 200, 340);                    // F2
  ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_ring_finger_magenta()))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
}

// F5 with no menu.exe in the folder: the program stays in its window with
// the notice and says why in its log.
TEST_F(WindowEndToEnd, MissingMainMenuLeavesTheProgramRunningWithTheNotice) {
  fs::path folder;
  Window settings = settings_menu_in_window(&folder);
  ASSERT_NE(settings, 0u);
  type_into(settings, {"F5"});
  // The notice: light red behind black text, centred above the bar.
  EXPECT_EQ(wait_for_picture(settings,
                             [](const Picture& shown) {
                               const int y = (2 * 325 + 1) * shown.height / 700;
                               return shown.at(232 * shown.width / 640 - 2, y) == 0xFF5555
                                          ? ""
                                          : "no notice";
                             }),
            "");
  int status = 0;
  EXPECT_EQ(waitpid(program_, &status, WNOHANG), 0) << "the program ended";
  EXPECT_NE(testsupport::read_text(log_).find("adjust: can't start 'menu.exe': No such file"),
            std::string::npos);
  type_into(settings, {"Down", "y", "F2"});
  ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_settings()))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
}

// A save waiting for a lock that another program holds (here a reader's,
// never freed) keeps the window alive: closing it gives the save up at
// once, the program ends with status 0 and the file is as it was. A wait
// that did not ask the window would end only at its own limit, and say so.
TEST_F(WindowEndToEnd, ClosingTheWindowWhileASaveWaitsForALockEndsTheProgram) {
  fs::path folder;
  Window settings = settings_menu_in_window(&folder);
  ASSERT_NE(settings, 0u);
  const fs::path file = fs::canonical(folder / "adjust.par");
  const int lock = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_SH), 0);
  type_into(settings, {"Down", "Y", "F2"});
  // The program opens the file only to save it: once it holds it open, the
  // save is under way.
  ASSERT_TRUE(wait_for_open_file(program_, file)) << "the save never began";
  close_window(settings);
  int status = 0;
  const bool ended = wait_for(program_, &status);
  close(lock);
  ASSERT_TRUE(ended) << "closing the window did not end the program";
  program_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
  EXPECT_NE(testsupport::read_text(log_).find("adjust: can't write '" + file.string() +
                                              "': gave up waiting for its lock"),
            std::string::npos);
  EXPECT_EQ(hex(read_file(file)), hex(default_file()));
}

// A check of the window's picture: the selector bar on "Blinking for keys"
// with Yes (or No) as its choice, black on the white bar. A key typed in
// the same moment as a close is not read, so the tests wait for it to show.
std::function<std::string(const Picture&)> blinking_row_shows(bool yes) {
  return [yes](const Picture& shown) {
    auto at_page = [&](int x, int y) {
      return shown.at((2 * x + 1) * shown.width / 1280, (2 * y + 1) * shown.height / 700);
    };
    if (at_page(345, 108) != 0xFFFFFF) return std::string("the bar is not on the row");
    // The third letter's place: the s of Yes, blank after No.
    bool letter = false;
    for (int y = 105; y <= 112; ++y)
      for (int x = 378; x <= 385; ++x) letter = letter || at_page(x, y) == 0;
    return letter == yes ? std::string() : std::string("the row does not show the change yet");
  };
}

// Closing the window with a change not saved asks in a dialog of its own
// (SDL's message box, a window of its own beside the program's): Esc is
// Cancel, and the program goes on; F2 saves, and the next close ends it at
// once. A second change, closed and answered with Enter (Save), is saved
// before the program ends.
TEST_F(WindowEndToEnd, ClosingWithUnsavedChangesAsksInADialog) {
  fs::path folder;
  Window settings = settings_menu_in_window(&folder);
  ASSERT_NE(settings, 0u);
  type_into(settings, {"Down", "Y"});
  ASSERT_EQ(wait_for_picture(settings, blinking_row_shows(true)), "");
  close_window(settings);
  Window dialog = wait_for_dialog(settings);
  ASSERT_NE(dialog, 0u) << "no dialog asked about the change";
  type_into(dialog, {"Escape"});
  ASSERT_TRUE(wait_for_no_dialog(settings)) << "Esc did not close the dialog";
  int status = 0;
  EXPECT_EQ(waitpid(program_, &status, WNOHANG), 0) << "Cancel ended the program";
  type_into(settings, {"F2"});
  ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_settings()))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
  close_window(settings);
  ASSERT_TRUE(wait_for(program_, &status)) << "a close with nothing unsaved did not end it";
  program_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);

  // Again, with Enter: Save.
  program_ = start({"./adjust.exe", "S", "tester", "01", "02", "03", "04"}, window_environment(),
                   folder, log_);
  settings = drawn_window("Settings Menu");
  ASSERT_NE(settings, 0u);
  type_into(settings, {"Down", "N"});
  ASSERT_EQ(wait_for_picture(settings, blinking_row_shows(false)), "");
  close_window(settings);
  dialog = wait_for_dialog(settings);
  ASSERT_NE(dialog, 0u) << "no dialog asked about the change";
  type_into(dialog, {"Return"});
  ASSERT_TRUE(wait_for(program_, &status)) << "Save did not end the program";
  program_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
  EXPECT_EQ(hex(read_file(folder / "adjust.par")), hex(default_file()));
}

// The X server ends under the program (the desktop session closed): the
// program ends at once with status 1 and one line, rather than spinning in
// its clean-up over the dead connection.
TEST_F(WindowEndToEnd, LostDisplayEndsTheProgram) {
  fs::path folder;
  Window settings = settings_menu_in_window(&folder);
  ASSERT_NE(settings, 0u);
  XCloseDisplay(display_);  // the test's own connection would die as well
  display_ = nullptr;
  stop(xvfb_);
  xvfb_ = 0;
  int status = 0;
  ASSERT_TRUE(wait_for(program_, &status)) << "the program goes on without its display";
  program_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_status(status);
  EXPECT_NE(testsupport::read_text(log_).find("adjust: lost the connection to the display\n"),
            std::string::npos);
}

// Under a window manager that frames the window (openbox: a title bar and
// borders), the window stands where it stood, to the pixel and at its size,
// after twenty hand-overs (F4 once, then F3, which starts the Paintbrush
// Menu again) and ten restarts that read the state file. The state file
// holds the frame's corner.
TEST_F(WindowEndToEnd, PlaceHoldsThroughHandOversAndRestartsUnderAWindowManager) {
  start_xvfb("1366x768x24");
  ASSERT_FALSE(HasFatalFailure());
  start_openbox();
  if (IsSkipped() || HasFatalFailure()) return;
  const fs::path folder = make_folder("window");
  const Strings paintbrush = {"./huepad.exe", "S", "tester", "01", "02", "03", "04"};
  program_ = start({"./adjust.exe", "S", "tester", "01", "02", "03", "04"}, window_environment(),
                   folder, log_);
  Window window = drawn_window("Settings Menu");
  ASSERT_NE(window, 0u);
  // Away from where it opened, as a user drags it.
  const Geometry opened = window_geometry(window);
  xdotool({"windowmove", std::to_string(window), "101", "5"});
  const Geometry placed = wait_for_geometry(
      window, [&](const Geometry& g) { return g.x != opened.x && g.y != opened.y; });
  ASSERT_NE(placed.x, opened.x) << "the window manager did not move the window";
  const Geometry frame = frame_geometry(window);
  ASSERT_LT(frame.y, placed.y) << "no title bar above the window";

  for (int round = 1; round <= 30; ++round) {
    const bool hand_over = round <= 20;
    if (hand_over) {
      type_into(window, {round == 1 ? "F4" : "F3"});
    } else {
      close_window(window);
      int status = 0;
      ASSERT_TRUE(wait_for(program_, &status)) << "closing the window did not end the program";
      program_ = start(paintbrush, window_environment(), folder, log_);
      window = 0;  // gone with its program; the X server may give its id again
    }
    window = drawn_window_other_than("Paintbrush Menu", window);
    ASSERT_NE(window, 0u) << "round " << round;
    const Geometry now = window_geometry(window);
    ASSERT_TRUE(now.x == placed.x && now.y == placed.y && now.width == placed.width &&
                now.height == placed.height)
        << (hand_over ? "after hand-over " : "after restart ") << round - (hand_over ? 0 : 20)
        << ": " << describe("the window is", now.x, now.y, now.width, now.height) << ", was "
        << describe("", placed.x, placed.y, placed.width, placed.height);
  }
  close_window(window);
  int status = 0;
  ASSERT_TRUE(wait_for(program_, &status));
  program_ = 0;
  char line[128];
  std::snprintf(line, sizeof line, "width=%d height=%d x=%d y=%d fullscreen=no", placed.width,
                placed.height, frame.x, frame.y);
  const std::string state = testsupport::read_text(root_ / "state" / "keymarch" / "window");
  EXPECT_NE(state.find(line), std::string::npos) << state;
}

// A first window, and a remembered place that no longer fits, open with
// the whole frame (title bar and borders) inside the work area the window
// manager gives: the screen less a panel along its top. A remembered size
// that fits is kept.
TEST_F(WindowEndToEnd, WindowOpensInsideTheWorkAreaUnderAWindowManager) {
  start_xvfb("1366x768x24");
  ASSERT_FALSE(HasFatalFailure());
  start_openbox();
  if (IsSkipped() || HasFatalFailure()) return;
  // A panel 30 pixels high along the top, as a desktop's task bar.
  const Window root = DefaultRootWindow(display_);
  const Window panel = XCreateSimpleWindow(display_, root, 0, 0, 1366, 30, 0, 0, 0);
  Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
  long strut[12] = {0, 0, 30, 0, 0, 0, 0, 0, 0, 1365, 0, 0};
  XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
  XMapWindow(display_, panel);
  XFlush(display_);
  std::vector<long> area;
  auto deadline = ClockType::now() + kPatience;
  // The first desktop's work area.
  while (ClockType::now() < deadline && ((area = long_property(root, "_NET_WORKAREA")).resize(4),
                                         area) != std::vector<long>{0, 30, 1366, 738})
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(area, (std::vector<long>{0, 30, 1366, 738})) << "the panel took no room";

  struct Case {
    const char* what;
    const char* state;  // the state file's line, or "" for none
    int width, height;  // the size it opens at
  };
  // The default size on a 1366 x 738 work area: 940 x 705.
  const Case cases[] = {
      {"a first window", "", 940, 705},
      {"a place below the screen's bottom", "width=800 height=600 x=400 y=500 fullscreen=no", 800,
       600},
      {"a place left of the screen", "width=800 height=600 x=-300 y=100 fullscreen=no", 800, 600},
      {"a place on a display that is gone", "width=800 height=600 x=5000 y=90 fullscreen=no", 800,
       600},
      {"a size whose frame is taller than the work area",
       "width=980 height=735 x=0 y=0 fullscreen=no", 940, 705},
  };
  const fs::path folder = make_folder("window");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path state = root_ / "state" / "keymarch" / "window";
    fs::remove(state);
    if (*c.state != '\0') {
      fs::create_directories(state.parent_path());
      const std::string text = std::string(c.state) + "\n";
      write_file(state, Bytes(text.begin(), text.end()));
    }
    program_ = start({"./adjust.exe", "S", "tester", "01", "02", "03", "04"}, window_environment(),
                     folder, log_);
    const Window window = drawn_window("Settings Menu");
    ASSERT_NE(window, 0u);
    const Geometry own = window_geometry(window), frame = frame_geometry(window);
    EXPECT_EQ(own.width, c.width);
    EXPECT_EQ(own.height, c.height);
    EXPECT_TRUE(frame.x >= 0 && frame.y >= 30 && frame.x + frame.width <= 1366 &&
                frame.y + frame.height <= 768)
        << describe("the frame is", frame.x, frame.y, frame.width, frame.height)
        << ", the work area 1366 x 738 at (0, 30)";
    EXPECT_LT(frame.y, own.y) << "no title bar above the window";
    close_window(window);
    int status = 0;
    ASSERT_TRUE(wait_for(program_, &status));
    program_ = 0;
  }
}

// Under Wayland (SDL's wayland video driver in weston, at scale 2): the first
// picture and those after real keys are the headless ones, each pixel of
// the window's picture a crisp square of 2 x 2 screen pixels; the keys,
// with modifiers and from the keypad too, save what they save on X11; the
// hand-over keeps the window's size (the state file gave 640 x 480); F11
// fills the output with the page and brings the window back.
TEST_F(WindowEndToEnd, RunsUnderWaylandAtScaleTwo) {
  fs::path headless = make_folder("headless");
  const fs::path first = root_ / "first.png", paintbrush = root_ / "paintbrush.png",
                 after = root_ / "after.png";
  const std::string script = "shot:" + first.string() +
                             " <down> Y <f2> <f4> shot:" + paintbrush.string() +
                             " 5 <f2> shot:" + after.string() + "\n";
  write_file(root_ / "keys.txt", Bytes(script.begin(), script.end()));
  pid_t headless_run = start(
      {"./adjust.exe", "S", "tester", "01", "02", "03", "04"},
      environment_with({{"KEYMARCH_VIDEO", "headless"}, {"KEYMARCH_KEYS", (root_ / "keys.txt")}},
                       {"KEYMARCH_KEYS_POS", "KEYMARCH_WINDOW"}),
      headless, log_);
  int status = 0;
  ASSERT_TRUE(wait_for(headless_run, &status)) << "the headless run did not end";
  std::vector<Sample> samples[3];
  const fs::path* shots[3] = {&first, &paintbrush, &after};
  for (int i = 0; i < 3; ++i) {
    testsupport::PngPicture ref;
    std::string error;
    ASSERT_TRUE(testsupport::read_png(*shots[i], &ref, &error)) << "snapshot: " << error;
    samples[i] = uniform_points(ref);
  }

  const Window output = start_weston();
  if (IsSkipped()) return;
  ASSERT_NE(output, 0u);
  const fs::path folder = make_folder("window");
  const fs::path state = root_ / "state" / "keymarch" / "window";
  fs::create_directories(state.parent_path());
  // Small enough that weston's placement, which picks a place at random
  // and leaves the title bar out of its sums, always shows the whole page.
  const std::string remembered = "width=640 height=480 x=3000 y=20 fullscreen=no\n";
  write_file(state, Bytes(remembered.begin(), remembered.end()));
  program_ = start({"./adjust.exe", "S", "tester", "01", "02", "03", "04"}, wayland_environment(),
                   folder, log_);
  // Keys go to the Wayland window in front through weston's X window,
  // under the pointer.
  auto type = [&](const Strings& keys) {
    Strings args = {"key", "--delay", "150"};
    args.insert(args.end(), keys.begin(), keys.end());
    xdotool(args, &status);
    EXPECT_EQ(status, 0) << "xdotool key failed";
  };
  const Geometry opened = wait_for_page(output, samples[0], 1280);
  ASSERT_EQ(opened.width, 1280) << "the first picture";
  // As in ModifiedAndKeypadKeysGiveTheConsolesCodes: the keypad's Down,
  // Shift+F6 (Y) and F2 save "Blinking for keys" as Yes; n, Shift+F2 and
  // Alt+F4 neither save nor hand over; F4 does.
  type({"KP_Down", "shift+F6", "F2"});
  ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_settings()))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
  type({"n", "shift+F2", "alt+F4", "F4"});
  ASSERT_EQ(wait_for_page(output, samples[1], 1280).width, 1280) << "the Paintbrush Menu";
  type({"5", "F2"});
  ASSERT_TRUE(wait_for_file(folder / "adjust.par", after_paintbrush()))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
  EXPECT_EQ(wait_for_page(output, samples[2], 1280).width, 1280) << "after the keys";

  type({"F11"});
  const Geometry full = wait_for_page(output, samples[2], 2048);
  EXPECT_EQ(full.y, 0) << "fullscreen";
  type({"F11"});
  EXPECT_EQ(wait_for_page(output, samples[2], 1280).width, 1280) << "back from fullscreen";
  // The keypad's Down and Ctrl+F4 (colour code A, magenta) for the left
  // ring finger, then F2.
  type({"KP_Down", "ctrl+F4", "F2"});
  Bytes magenta = after_paintbrush();
  magenta[19] = 5;  // the ring finger's colour, after the little finger's three bytes
  EXPECT_TRUE(wait_for_file(folder / "adjust.par", magenta))
      << "adjust.par holds " << hex(read_file(folder / "adjust.par"));
}

}  // namespace
