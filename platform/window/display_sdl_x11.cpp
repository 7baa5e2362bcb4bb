/*
 * Calls Xlib functions found at run time in the libX11 that SDL already loaded, so this code links
 * no Xlib and gives a neutral answer (false, -1 or nothing) when that library is absent. Two
 * process-wide Xlib handlers can be installed: one ignores a late BadWindow from a send and
 * forwards every other error to the handler it replaced, and the other prints one line and exits
 * at once when the connection breaks. The window queries take SDL_GetWindowWMInfo as get_info,
 * give up unless the window is on X11, and read window properties through XGetWindowProperty.
 */
#include "platform/window/display_sdl_x11.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A function of the Xlib that SDL loaded, or nullptr when SDL loaded none:
// the programs never link Xlib themselves, so a window on another video
// driver needs no Xlib at all. The library stays loaded while SDL holds it.
void* x11_symbol(const char* name) {
  // RTLD_NOLOAD returns a handle only when the library is already loaded; dlclose then drops just
  // this reference, so the symbol stays valid while SDL keeps its own.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return nullptr;
  void* symbol = dlsym(x11, name);
  dlclose(x11);
  return symbol;
}
// Casts the looked-up address to the exact pointer type of the Xlib declaration, so calls are
// checked against its parameters.
#define X11_FUNCTION(name) reinterpret_cast<decltype(&name)>(x11_symbol(#name))

XErrorHandler previous_handler = nullptr;

int pass_late_wakeups(Display* display, XErrorEvent* event) {
  // Returning 0 makes Xlib ignore the error.
  if (event->error_code == BadWindow && event->request_code == X_SendEvent) return 0;
  return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

// Kept in a global because Xlib passes the handler only the Display.
std::string lost_connection_prefix;

[[noreturn]] int end_at_once(Display*) {
  std::fprintf(stderr, "%s: lost the connection to the display\n", lost_connection_prefix.c_str());
  // _exit skips stdio's clean-up, so every stream is flushed by hand first, or the line could be
  // lost.
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace

void end_when_x11_connection_lost(const char* prefix) {
  auto set_handler = X11_FUNCTION(XSetIOErrorHandler);
  if (set_handler == nullptr) return;
  lost_connection_prefix = prefix;
  set_handler(end_at_once);
}

void tolerate_late_x11_wakeups() {
  // A second install would store pass_late_wakeups as previous_handler, and any other error would
  // then call itself without end.
  static bool installed = false;
  if (installed) return;
  auto set_handler = X11_FUNCTION(XSetErrorHandler);
  if (set_handler == nullptr) return;
  previous_handler = set_handler(pass_late_wakeups);
  installed = true;
}

bool x11_window_manager_running(SDL_Window* window,
                                SDL_bool (*get_info)(SDL_Window*, SDL_SysWMinfo*)) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (get_info(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  auto intern = X11_FUNCTION(XInternAtom);
  auto property = X11_FUNCTION(XGetWindowProperty);
  auto root_of = X11_FUNCTION(XDefaultRootWindow);
  auto release = X11_FUNCTION(XFree);
  if (intern == nullptr || property == nullptr || root_of == nullptr || release == nullptr)
    return false;
  Display* display = info.info.x11.display;
  // With only_if_exists True the atom is 0 when no client has ever named it, so no such window
  // manager has announced itself.
  const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // One 32-bit item of type WINDOW on the root; exactly one item counts as a window manager being
  // present.
  const int status = property(display, root_of(display), check, 0, 1, False, XA_WINDOW, &type,
                              &format, &count, &after, &data);
  const bool running = status == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) release(data);
  return running;
}

int x11_connection_fd(SDL_Window* window, SDL_bool (*get_info)(SDL_Window*, SDL_SysWMinfo*)) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (get_info(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return -1;
  auto number = X11_FUNCTION(XConnectionNumber);
  return number != nullptr ? number(info.info.x11.display) : -1;
}

bool choose_video_drivers(const char** drivers, std::string* error) {
  *drivers = nullptr;
  // A driver the user names wins; *drivers stays nullptr so SDL reads the variable itself.
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  bool x11 = set("DISPLAY"), wayland = set("WAYLAND_DISPLAY");
  if (!x11 && !wayland) {
    *error = "no display to show it on (DISPLAY is not set)";
    return false;
  }
  *drivers = x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland";
  return true;
}

bool x11_request_frame_extents(SDL_Window* window,
                               SDL_bool (*get_info)(SDL_Window*, SDL_SysWMinfo*), int wait_ms,
                               int* top, int* left, int* bottom, int* right) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (get_info(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  auto intern = X11_FUNCTION(XInternAtom);
  auto property = X11_FUNCTION(XGetWindowProperty);
  auto root_of = X11_FUNCTION(XDefaultRootWindow);
  auto send = X11_FUNCTION(XSendEvent);
  auto flush = X11_FUNCTION(XFlush);
  auto release = X11_FUNCTION(XFree);
  if (intern == nullptr || property == nullptr || root_of == nullptr || send == nullptr ||
      flush == nullptr || release == nullptr)
    return false;
  Display* display = info.info.x11.display;
  const Window own = info.info.x11.window;
  const Atom extents = intern(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = own;
  request.xclient.message_type = intern(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  // The request goes to the root with these masks so the window manager, which selects them there,
  // receives it.
  send(display, root_of(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
       &request);
  flush(display);
  // The answer arrives as a property on the window, so it is polled every 2 ms until the deadline;
  // with wait_ms 0 it is read once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = property(display, own, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                &count, &after, &data);
    const bool answered = status == Success && type == XA_CARDINAL && format == 32 && count == 4;
    if (answered) {
      // Xlib hands back format-32 data as an array of long, whatever the size of long.
      const long* sizes = reinterpret_cast<const long*>(data);  // left, right, top, bottom
      *left = static_cast<int>(sizes[0]), *right = static_cast<int>(sizes[1]);
      *top = static_cast<int>(sizes[2]), *bottom = static_cast<int>(sizes[3]);
    }
    // Freed on every pass, including a reply of the wrong type or size.
    if (data != nullptr) release(data);
    if (answered) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
