// Watches a program's window from outside, as the X server sees it, and
// times what a user would see: its first picture, its answer to a key, and
// the gap between the two windows of a hand-over.
//
//   keymarch_window_probe first-frame RUNS -- CMD ARGS...
//   keymarch_window_probe key-answer KEYS -- CMD ARGS...
//   keymarch_window_probe handover RUNS -- CMD ARGS...
//
// DISPLAY names the X server (Xvfb, without a window manager). The probe
// learns of a new top-level window from the root window's events and of
// every drawing into it from the DAMAGE extension. A window shows its first
// picture with the first drawing after which one of five points spread over
// it is not black; a key's answer is the last drawing that follows a key
// sent with XTEST, once 40 ms pass without another (the screen complete);
// a hand-over's gap runs from the old window's disappearance to the new
// window's first picture, after F4 (0 when the old one stayed until then).
//
// Output: one line per run, then a line "median ... " of key=value fields
// in milliseconds, for the measurement scripts to read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// How long nothing may arrive before a wait gives up: only a bound against
// hanging, never part of a figure.
constexpr double kPatienceMs = 20000;

class Probe {
 public:
  bool open() {
    // A busy server may turn a connection away for a moment.
    for (int attempt = 0; attempt < 20 && display_ == nullptr; ++attempt) {
      display_ = XOpenDisplay(nullptr);
      if (display_ == nullptr) usleep(100000);
    }
    if (display_ == nullptr) return false;
    int error_base;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) return false;
    int major, minor;
    if (!XTestQueryExtension(display_, &error_base, &error_base, &major, &minor)) return false;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows come and go
    root_ = DefaultRootWindow(display_);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
    return true;
  }

  pid_t start(char** command) {
    XSync(display_, False);
    drain();
    const pid_t pid = fork();
    if (pid == 0) {
      execvp(command[0], command);
      _exit(127);
    }
    return pid;
  }

  void stop(pid_t pid) {
    kill(pid, SIGTERM);
    // A program that does not end within two seconds is ended.
    int status;
    const double deadline = now_ms() + 2000;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (now_ms() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(5000);
    }
    // The window's destruction, so the next run starts clean.
    XSync(display_, False);
    drain();
    window_ = 0;
  }

  // Waits for a new window to be mapped and to show a picture; the moment
  // it did, or -1.
  double first_picture() {
    window_ = 0;
    const double deadline = now_ms() + kPatienceMs;
    while (now_ms() < deadline) {
      XEvent event;
      if (!next_event(&event, deadline)) break;
      const double at = now_ms();
      if (event.type == MapNotify && event.xmap.event == root_ && window_ == 0) {
        window_ = event.xmap.window;
        damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
        XSync(display_, False);
        if (shows_picture()) return at;
      } else if (event.type == damage_event_ + XDamageNotify && window_ != 0) {
        XDamageSubtract(display_, damage_, None, None);
        if (shows_picture()) return at;
      }
    }
    return -1;
  }

  // Sends a key to the window and waits until its drawing settles; the
  // time from the key to the last drawing, or -1 when nothing was drawn.
  double answer_to(KeySym key) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    drain();
    const KeyCode code = XKeysymToKeycode(display_, key);
    const double sent = now_ms();
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XFlush(display_);
    double last = -1;
    for (;;) {
      XEvent event;
      if (!next_event(&event, (last < 0 ? sent + kPatienceMs : last + 40))) break;
      if (event.type == damage_event_ + XDamageNotify) {
        last = now_ms();
        XDamageSubtract(display_, damage_, None, None);
      }
    }
    return last < 0 ? -1 : last - sent;
  }

  // F4 to the window; the moments the window went and the next one showed
  // its first picture.
  bool handover(double* key_at, double* gone_at, double* next_at) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    drain();
    const Window old = window_;
    *key_at = now_ms();
    const KeyCode code = XKeysymToKeycode(display_, XK_F4);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XFlush(display_);
    *gone_at = -1, *next_at = -1;
    window_ = 0;
    const double deadline = now_ms() + kPatienceMs;
    while ((*gone_at < 0 || *next_at < 0) && now_ms() < deadline) {
      XEvent event;
      if (!next_event(&event, deadline)) return false;
      const double at = now_ms();
      if ((event.type == UnmapNotify && event.xunmap.window == old) ||
          (event.type == DestroyNotify && event.xdestroywindow.window == old)) {
        if (*gone_at < 0) *gone_at = at;
      } else if (event.type == MapNotify && event.xmap.event == root_ && event.xmap.window != old &&
                 window_ == 0) {
        window_ = event.xmap.window;
        damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
        XSync(display_, False);
        if (*next_at < 0 && shows_picture()) *next_at = at;
      } else if (event.type == damage_event_ + XDamageNotify && window_ != 0 &&
                 event.xany.window == window_) {
        XDamageSubtract(display_, damage_, None, None);
        if (*next_at < 0 && shows_picture()) *next_at = at;
      }
    }
    return *gone_at >= 0 && *next_at >= 0;
  }

  void pause_ms(double ms) {
    const double until = now_ms() + ms;
    XEvent event;
    while (next_event(&event, until)) {
      if (event.type == damage_event_ + XDamageNotify)
        XDamageSubtract(display_, damage_, None, None);
    }
  }

 private:
  // The next event, waiting at most until the moment `until`.
  bool next_event(XEvent* event, double until) {
    for (;;) {
      if (XPending(display_) > 0) {
        XNextEvent(display_, event);
        return true;
      }
      const double left = until - now_ms();
      if (left <= 0) return false;
      pollfd ready{ConnectionNumber(display_), POLLIN, 0};
      poll(&ready, 1, static_cast<int>(left) + 1);
    }
  }

  void drain() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  bool shows_picture() {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes)) return false;
    const int w = attributes.width, h = attributes.height;
    const int points[5][2] = {{w / 2, h / 2},
                              {w / 4, h / 4},
                              {3 * w / 4, h / 4},
                              {w / 4, 3 * h / 4},
                              {3 * w / 4, 3 * h / 4}};
    for (const auto& point : points) {
      XImage* image = XGetImage(display_, window_, point[0], point[1], 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) return false;
      const unsigned long pixel = XGetPixel(image, 0, 0);
      XDestroyImage(image);
      if ((pixel & 0xFFFFFF) != 0) return true;
    }
    return false;
  }

  Display* display_ = nullptr;
  Window root_ = 0, window_ = 0;
  Damage damage_ = 0;
  int damage_event_ = 0;
};

[[noreturn]] void usage() {
  std::fprintf(
      stderr,
      "usage: keymarch_window_probe first-frame|key-answer|handover COUNT -- CMD ARGS...\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) usage();
  const std::string mode = argv[1];
  const int count = std::atoi(argv[2]);
  char** command = argv + 4;
  if (count < 1) usage();
  Probe probe;
  if (!probe.open()) {
    std::fprintf(stderr, "keymarch_window_probe: no X display with DAMAGE and XTEST\n");
    return 1;
  }
  int failures = 0;
  if (mode == "first-frame") {
    std::vector<double> frames;
    for (int run = 1; run <= count; ++run) {
      const double start = now_ms();
      const pid_t pid = probe.start(command);
      const double at = probe.first_picture();
      probe.stop(pid);
      if (at < 0)
        ++failures;
      else
        frames.push_back(at - start);
      std::printf("run=%d first_frame_ms=%.3f\n", run, at < 0 ? -1 : at - start);
    }
    std::printf("median runs=%d first_frame_ms=%.3f failures=%d\n", count, median(frames),
                failures);
  } else if (mode == "key-answer") {
    const pid_t pid = probe.start(command);
    if (probe.first_picture() < 0) {
      probe.stop(pid);
      std::fprintf(stderr, "keymarch_window_probe: no window\n");
      return 1;
    }
    probe.pause_ms(500);
    std::vector<double> answers;
    for (int key = 1; key <= count; ++key) {
      const double answer = probe.answer_to(key % 2 ? XK_Down : XK_Up);
      if (answer < 0)
        ++failures;
      else
        answers.push_back(answer);
      std::printf("key=%d answer_ms=%.3f\n", key, answer);
      probe.pause_ms(60);
    }
    probe.stop(pid);
    std::printf("median keys=%d answer_ms=%.3f failures=%d\n", count, median(answers), failures);
  } else if (mode == "handover") {
    std::vector<double> gaps, totals;
    for (int run = 1; run <= count; ++run) {
      const pid_t pid = probe.start(command);
      double key_at = -1, gone_at = -1, next_at = -1;
      const bool done = probe.first_picture() >= 0 && (probe.pause_ms(300), true) &&
                        probe.handover(&key_at, &gone_at, &next_at);
      probe.stop(pid);
      if (!done) {
        ++failures;
        std::printf("run=%d failed\n", run);
        continue;
      }
      const double gap = std::max(0.0, next_at - gone_at);
      gaps.push_back(gap);
      totals.push_back(next_at - key_at);
      std::printf("run=%d gap_ms=%.3f key_to_next_ms=%.3f\n", run, gap, next_at - key_at);
    }
    std::printf("median runs=%d gap_ms=%.3f key_to_next_ms=%.3f failures=%d\n", count, median(gaps),
                median(totals), failures);
  } else {
    usage();
  }
  return failures == 0 ? 0 : 1;
}
