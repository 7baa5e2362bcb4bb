// On Windows the window backend has no X server to look after: SDL's own
// video driver is the only one, the desktop always has a window manager,
// and a hand-over keeps the old window by other means (window_state.h).
#include "platform/window/display_sdl_x11.h"

bool choose_video_drivers(const char** drivers, std::string*) {
  *drivers = nullptr;
  return true;
}

void tolerate_late_x11_wakeups() {}

void end_when_x11_connection_lost(const char*) {}

bool x11_window_manager_running(SDL_Window*, SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*)) {
  return true;
}

int x11_connection_fd(SDL_Window*, SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*)) {
  return -1;
}

bool x11_request_frame_extents(SDL_Window*, SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*), int, int*,
                               int*, int*, int*) {
  return false;
}
