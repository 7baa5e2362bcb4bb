#include <string>

#include "platform/window/sdl_functions.h"

SdlFunctions sdl;

// SDL is linked in: the table takes the functions' own addresses.
bool load_sdl(std::string*) {
  static bool loaded = false;
  if (loaded) return true;
  // The programs have their own main; SDL's start-up code is not used.
  SDL_SetMainReady();
#define KEYMARCH_SDL_ADDRESS(name) sdl.name = &SDL_##name;
  KEYMARCH_SDL_FUNCTIONS(KEYMARCH_SDL_ADDRESS)
#undef KEYMARCH_SDL_ADDRESS
  loaded = true;
  return true;
}
