// X11 details of the window backend, kept apart so that Xlib's names (its
// Display among them) stay out of the backend's own file.
#pragma once

#include <string>

// Left to itself, SDL falls back to an off-screen window that nobody can
// see; unless the user names a driver (SDL_VIDEODRIVER), only a real display
// will do. Sets *drivers to the SDL video drivers to try (x11, wayland), or
// nullptr for SDL's own choice: when SDL_VIDEODRIVER names them, and always
// on Windows. False with the reason when there is no display.
bool choose_video_drivers(const char** drivers, std::string* error);

// SDL wakes its own wait for events by sending an event to the window over a
// second X connection. When the window is destroyed just then (the user
// closed it and the program ends at once), the X server answers that send
// with BadWindow, and Xlib's default handler would end the program with
// status 1 instead of 0. Lets that one harmless error pass; every other
// error still goes to the handler that was there before. Uses the libX11
// that SDL already loaded; does nothing when there is none.
void tolerate_late_x11_wakeups();

// When the X connection breaks (the X server ended, the desktop session
// closed), Xlib's own handler ends the program through exit(), whose
// clean-up then takes the window down over the dead connection, and SDL
// spins there for ever at full speed. Ends the program at once instead, with
// status 1 after one line on standard error that starts with prefix.
// Does nothing when libX11 is not loaded.
void end_when_x11_connection_lost(const char* prefix);

#include <SDL2/SDL_stdinc.h>
#include <SDL2/SDL_video.h>

struct SDL_SysWMinfo;

// Whether a window manager that follows the desktop's conventions (EWMH)
// runs on the X display of an SDL window; without one nobody acts on a
// window's request for fullscreen. get_info is SDL_GetWindowWMInfo. False
// when the window is not on X11 or libX11 is not loaded.
bool x11_window_manager_running(SDL_Window* window,
                                SDL_bool (*get_info)(SDL_Window*, SDL_SysWMinfo*));

// The descriptor of the X connection an SDL window lives on, or -1 when it
// is not on X11.
int x11_connection_fd(SDL_Window* window, SDL_bool (*get_info)(SDL_Window*, SDL_SysWMinfo*));

// Asks the window manager which frame (title bar and borders) it will put
// around an SDL window that is not mapped yet, and waits at most wait_ms for
// the answer (_NET_REQUEST_FRAME_EXTENTS, then _NET_FRAME_EXTENTS): its
// sizes into top, left, bottom and right. False when nobody answers or the
// window is not on X11.
bool x11_request_frame_extents(SDL_Window* window,
                               SDL_bool (*get_info)(SDL_Window*, SDL_SysWMinfo*), int wait_ms,
                               int* top, int* left, int* bottom, int* right);
