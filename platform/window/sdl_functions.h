// The SDL functions the window backend calls, as one table of pointers.
// On Linux SDL is not linked: its library is loaded, and the functions are
// looked up, only when the first window opens, since Debian's SDL brings
// some 3 MiB of further libraries (sound, X11, Wayland, D-Bus, ...) that a
// run without a window has no use for (sdl_functions_posix.cpp). On Windows
// SDL is linked into the program, which then needs no DLL beside it
// (sdl_functions_windows.cpp).
#pragma once

#include <SDL2/SDL.h>

#include <string>

// From SDL_syswm.h, which would bring Xlib's names (its Display among
// them) into the backend's file.
extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, struct SDL_SysWMinfo* info);

// Every SDL function the backend calls. SDL_BlitSurface is a macro for
// SDL_UpperBlit.
#define KEYMARCH_SDL_FUNCTIONS(X)   \
  X(CreateRGBSurfaceWithFormat)     \
  X(CreateRGBSurfaceWithFormatFrom) \
  X(CreateWindow)                   \
  X(DestroyWindow)                  \
  X(FillRect)                       \
  X(FreeSurface)                    \
  X(GetCurrentVideoDriver)          \
  X(GetDisplayBounds)               \
  X(GetDisplayUsableBounds)         \
  X(GetError)                       \
  X(GetNumVideoDisplays)            \
  X(GetTicks64)                     \
  X(GetWindowBordersSize)           \
  X(GetWindowDisplayIndex)          \
  X(GetWindowFlags)                 \
  X(GetWindowPosition)              \
  X(GetWindowSize)                  \
  X(GetWindowSurface)               \
  X(GetWindowWMInfo)                \
  X(InitSubSystem)                  \
  X(MapRGB)                         \
  X(PollEvent)                      \
  X(PumpEvents)                     \
  X(Quit)                           \
  X(SetHint)                        \
  X(SetWindowFullscreen)            \
  X(SetWindowIcon)                  \
  X(SetWindowMinimumSize)           \
  X(SetWindowPosition)              \
  X(SetWindowSize)                  \
  X(ShowMessageBox)                 \
  X(ShowSimpleMessageBox)           \
  X(ShowWindow)                     \
  X(StartTextInput)                 \
  X(UpdateWindowSurfaceRects)       \
  X(UpperBlit)                      \
  X(WaitEventTimeout)

// The SDL functions by name without the SDL_ prefix: sdl.CreateWindow(...).
struct SdlFunctions {
#define KEYMARCH_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  KEYMARCH_SDL_FUNCTIONS(KEYMARCH_SDL_POINTER)
#undef KEYMARCH_SDL_POINTER
};

// The table; filled by load_sdl.
extern SdlFunctions sdl;

// Fills `sdl`, once per process; false with the reason. A loaded SDL stays
// for the rest of the process: it may keep threads of its own running after
// SDL_Quit.
bool load_sdl(std::string* error);
