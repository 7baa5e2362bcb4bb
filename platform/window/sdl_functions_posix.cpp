/*
 * Loads the SDL2 shared library at run time and fills the global `sdl` table by looking up each
 * listed function by name. Lookups go into a local table, so `sdl` changes only once every name is
 * found. On the first missing name the later lookups are skipped and the library is closed. A
 * success is remembered, so later calls return true at once.
 */
#include <dlfcn.h>

#include <string>

#include "platform/window/sdl_functions.h"

SdlFunctions sdl;

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

}  // namespace

bool load_sdl(std::string* error) {
  static bool loaded = false;
  if (loaded) return true;
  void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    *error = std::string("cannot load the SDL2 library: ") + dlerror();
    return false;
  }
  SdlFunctions found;
  const char* missing = nullptr;
#define KEYMARCH_SDL_LOOKUP(name)                                                      \
  if (missing == nullptr) {                                                            \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, "SDL_" #name)); \
    if (found.name == nullptr) missing = "SDL_" #name;                                 \
  }
  KEYMARCH_SDL_FUNCTIONS(KEYMARCH_SDL_LOOKUP)
#undef KEYMARCH_SDL_LOOKUP
  if (missing != nullptr) {
    // After a failed dlsym this holds the loader's own message; the name alone serves when it
    // gives none.
    const char* reason = dlerror();
    *error = std::string("cannot use the SDL2 library: ") +
             (reason != nullptr ? reason : std::string(missing) + " is missing");
    dlclose(library);
    return false;
  }
  sdl = found;
  loaded = true;
  return true;
}
