/*
 * Installs, once, an Xlib error handler that drops BadWindow errors from SendEvent requests and
 * passes every other error to the handler it replaced.
 */
#include "platform/display_sdl_x11.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace {

XErrorHandler previous_handler = nullptr;

int pass_late_wakeups(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow && event->request_code == X_SendEvent) return 0;
  return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

}  // namespace

void tolerate_late_x11_wakeups() {
  static bool installed = false;
  if (installed) return;
  // RTLD_NOLOAD finds libX11 only if it is already loaded; otherwise nothing is installed,
  // installed stays false, and a later call tries again.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  auto set_handler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
  if (set_handler == nullptr) return;
  previous_handler = set_handler(pass_late_wakeups);
  installed = true;
}
