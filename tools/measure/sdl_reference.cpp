// The reference the window figures are measured against: the least an SDL
// program can do to show a picture in a window and to answer a key. It
// opens a WIDTH x HEIGHT window the way the programs do (SDL's own surface,
// on X11 without a GL texture), fills it with one picture and shows it;
// every key-down then repaints a 40-pixel strip in the other of two colours
// and sends just that strip. It ends when its window is closed.
//
//   keymarch_sdl_reference WIDTH HEIGHT
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: keymarch_sdl_reference WIDTH HEIGHT\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "keymarch_sdl_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Keymarch reference", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "keymarch_sdl_reference: %s\n", SDL_GetError());
    return 1;
  }
  // The picture: cyan, with a red box in the middle.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x00, 0xAA, 0xAA));
  SDL_Rect box{width / 4, height / 4, width / 2, height / 2};
  SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 0xAA, 0x00, 0x00));
  SDL_UpdateWindowSurface(window);

  SDL_Rect strip{0, height / 3, width, 40};
  bool white = false;
  for (SDL_Event event; SDL_WaitEvent(&event) && event.type != SDL_QUIT;) {
    if (event.type != SDL_KEYDOWN) continue;
    white = !white;
    SDL_FillRect(surface, &strip,
                 white ? SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF)
                       : SDL_MapRGB(surface->format, 0xAA, 0x00, 0x00));
    SDL_UpdateWindowSurfaceRects(window, &strip, 1);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
