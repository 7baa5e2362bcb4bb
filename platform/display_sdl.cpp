// The window backend (SDL2), the only place that knows SDL.
//
// The picture fills the largest 4:3 rectangle the window holds. It is
// enlarged as if by whole pixels (nearest) to at least that size and then
// smoothly down to it: crisp, with a blend only along the edges of the
// enlarged pixels, and exact where the window is a whole multiple of the
// page. Per-axis tables say which page pixels, and in which shares, make
// each window pixel. A presented page is compared with the last one, and
// only the rectangle that changed is drawn and sent to the window, so an
// animation costs little; an exposed or resized window is drawn again in
// full from the kept page.
//
// SDL is not linked: its library is loaded, and the functions used here are
// looked up, only when the first window opens. Debian's SDL brings some
// 3 MiB of further libraries (sound, X11, Wayland, D-Bus, ...) that a run
// without a window has no use for.
#include "platform/display_sdl.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/display_sdl_keys.h"
#include "platform/display_sdl_x11.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

// Every SDL function this backend calls. SDL_BlitSurface is a macro for
// SDL_UpperBlit.
#define KEYMARCH_SDL_FUNCTIONS(X) \
  X(CreateRGBSurfaceWithFormat)   \
  X(CreateWindow)                 \
  X(DestroyWindow)                \
  X(FillRect)                     \
  X(FreeSurface)                  \
  X(GetCurrentVideoDriver)        \
  X(GetError)                     \
  X(GetTicks64)                   \
  X(GetWindowSurface)             \
  X(InitSubSystem)                \
  X(MapRGB)                       \
  X(PollEvent)                    \
  X(Quit)                         \
  X(SetHint)                      \
  X(StartTextInput)               \
  X(UpdateWindowSurface)          \
  X(UpdateWindowSurfaceRects)     \
  X(UpperBlit)                    \
  X(WaitEvent)                    \
  X(WaitEventTimeout)

// The SDL functions by name without the SDL_ prefix: sdl.CreateWindow(...).
struct SdlFunctions {
#define KEYMARCH_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  KEYMARCH_SDL_FUNCTIONS(KEYMARCH_SDL_POINTER)
#undef KEYMARCH_SDL_POINTER
};

SdlFunctions sdl;

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Loads SDL and fills `sdl`, once per process; false with the loader's
// reason. A loaded SDL stays for the rest of the process: it may keep
// threads of its own running after SDL_Quit.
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

// Left to itself, SDL falls back to an off-screen window that nobody can
// see; unless the user names a driver, only a real display will do. Sets
// *drivers to the SDL video drivers to try, or nullptr when SDL_VIDEODRIVER
// names them; false when there is no display.
bool choose_video_drivers(const char** drivers, std::string* error) {
  *drivers = nullptr;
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

// Window size at start: the 4:3 shape the 350-line mode had on a VGA screen.
constexpr int kStartWidth = 960;
constexpr int kStartHeight = 720;
// Largest whole-pixel enlargement; beyond it the smooth step does the rest.
constexpr int kMaxPrescale = 8;

// One axis of the enlargement: window pixel o shows page pixel from[o],
// blended with page pixel to[o] by share[o] / 256.
struct AxisScale {
  std::vector<int> from, to, share;
  // Per page pixel: the window pixels that read it.
  std::vector<int> first_out, last_out;

  void build(int page_size, int out_size) {
    int prescale = std::clamp((out_size + page_size - 1) / page_size, 1, kMaxPrescale);
    int big = page_size * prescale;
    from.assign(out_size, 0);
    to.assign(out_size, 0);
    share.assign(out_size, 0);
    first_out.assign(page_size, out_size);
    last_out.assign(page_size, -1);
    for (int o = 0; o < out_size; ++o) {
      // Centre of window pixel o among the enlarged pixels, and the two
      // enlarged pixels whose centres lie on either side of it.
      double at = (o + 0.5) * big / out_size - 0.5;
      int left = static_cast<int>(std::floor(at));
      int weight = static_cast<int>(std::lround((at - left) * 256));
      if (left < 0) left = 0, weight = 0;
      if (left >= big - 1) left = big - 1, weight = 0;
      from[o] = left / prescale;
      to[o] = std::min(left + 1, big - 1) / prescale;
      share[o] = to[o] == from[o] || weight == 0 ? 0 : weight;
      if (weight == 256) from[o] = to[o], share[o] = 0;
      for (int p : {from[o], share[o] ? to[o] : from[o]}) {
        first_out[p] = std::min(first_out[p], o);
        last_out[p] = std::max(last_out[p], o);
      }
    }
  }

  // The window pixels that page pixels [first, last] reach; empty (first
  // after last) when none does.
  std::pair<int, int> window_span(int first, int last) const {
    int low = INT_MAX, high = -1;
    for (int p = first; p <= last; ++p) {
      low = std::min(low, first_out[p]);
      high = std::max(high, last_out[p]);
    }
    return {low, high};
  }
};

// a and b (0xAARRGGBB) mixed, with share / 256 of b.
uint32_t mix(uint32_t a, uint32_t b, int share) {
  if (share == 0) return a;
  uint32_t keep = 256 - share, take = share;
  uint32_t red_blue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * take) >> 8;
  uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * take) >> 8;
  return 0xFF000000u | (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

class SdlDisplay : public Display {
 public:
  ~SdlDisplay() override {
    if (canvas_ != nullptr) sdl.FreeSurface(canvas_);
    if (window_ != nullptr) sdl.DestroyWindow(window_);
    sdl.Quit();
  }

  // SDL must be loaded. Returns false with SDL's reason; the destructor
  // cleans up what was made.
  bool open(const char* title, const char* drivers, std::string* error) {
    if (drivers != nullptr) sdl.SetHint(SDL_HINT_VIDEODRIVER, drivers);
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
      fail(error);
      if (const char* display = std::getenv("DISPLAY"))
        *error += std::string(" on DISPLAY=") + display;
      return false;
    }
    window_ = sdl.CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                               kStartHeight, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return fail(error);
    // On X11 the window's own shared-memory image takes a changed rectangle
    // as it is; SDL's default, a GL texture, redraws the whole window each
    // time, which costs a core's worth on machines that draw GL in software.
    if (std::strcmp(sdl.GetCurrentVideoDriver(), "x11") == 0) {
      sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      tolerate_late_x11_wakeups();
    }
    if (sdl.GetWindowSurface(window_) == nullptr) return fail(error);
    for (int i = 0; i < 16; ++i) colours_[i] = 0xFF000000u | kPaletteRgb[i];
    sdl.StartTextInput();
    std::memset(page_, 0, sizeof page_);
    draw_all();
    return true;
  }

  void present(const uint8_t* pixels) override {
    int top = -1, bottom = -1, left = kScreenWidth, right = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
      const uint8_t* now = pixels + y * kScreenWidth;
      const uint8_t* was = page_ + y * kScreenWidth;
      if (std::memcmp(now, was, kScreenWidth) == 0) continue;
      if (top < 0) top = y;
      bottom = y;
      int x = 0;
      while (now[x] == was[x]) ++x;
      left = std::min(left, x);
      x = kScreenWidth - 1;
      while (now[x] == was[x]) --x;
      right = std::max(right, x);
    }
    if (top < 0) return;
    std::memcpy(page_ + top * kScreenWidth, pixels + top * kScreenWidth,
                static_cast<size_t>(bottom - top + 1) * kScreenWidth);
    draw_changed(left, top, right, bottom);
  }

  bool pump(long long timeout_ms, std::string* typed) override {
    SDL_Event event;
    int got;
    if (timeout_ms < 0)
      got = sdl.WaitEvent(&event);
    else
      got =
          sdl.WaitEventTimeout(&event, static_cast<int>(std::min<long long>(timeout_ms, INT_MAX)));
    while (got) {
      handle(event, typed);
      got = sdl.PollEvent(&event);
    }
    keys_.flush(typed);
    return !closed_;
  }

  long long now_ms() override { return static_cast<long long>(sdl.GetTicks64()); }

 private:
  static bool fail(std::string* error) {
    *error = sdl.GetError();
    return false;
  }

  void handle(const SDL_Event& event, std::string* typed) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          draw_all();
        break;
      case SDL_TEXTINPUT:
        keys_.text_input(event.text.text, typed);
        break;
      case SDL_KEYDOWN:
        keys_.key_down(event.key.keysym, typed);
        break;
      default:
        break;
    }
  }

  // Fits the picture into the window's present size: its place, the axis
  // tables and the canvas it is drawn on. False when there is no surface.
  bool fit(SDL_Surface* surface) {
    if (surface == nullptr) return false;
    SDL_Rect place{0, 0, surface->w, surface->w * 3 / 4};
    if (place.h > surface->h) place = SDL_Rect{0, 0, surface->h * 4 / 3, surface->h};
    place.x = (surface->w - place.w) / 2;
    place.y = (surface->h - place.h) / 2;
    if (place.w <= 0 || place.h <= 0) return false;
    if (canvas_ != nullptr && place.w == place_.w && place.h == place_.h) {
      place_ = place;
      return true;
    }
    if (canvas_ != nullptr) sdl.FreeSurface(canvas_);
    canvas_ = sdl.CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas_ == nullptr) return false;
    place_ = place;
    across_.build(kScreenWidth, place.w);
    down_.build(kScreenHeight, place.h);
    return true;
  }

  // Draws canvas pixels [x0, x1] x [y0, y1] from the kept page.
  void paint(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      const uint8_t* upper = page_ + down_.from[y] * kScreenWidth;
      const uint8_t* lower = page_ + down_.to[y] * kScreenWidth;
      int down_share = down_.share[y];
      auto* out =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + y * canvas_->pitch);
      for (int x = x0; x <= x1; ++x) {
        int a = across_.from[x], b = across_.to[x], share = across_.share[x];
        uint32_t top = mix(colours_[upper[a] & 0x0F], colours_[upper[b] & 0x0F], share);
        if (down_share == 0) {
          out[x] = top;
        } else {
          uint32_t bottom = mix(colours_[lower[a] & 0x0F], colours_[lower[b] & 0x0F], share);
          out[x] = mix(top, bottom, down_share);
        }
      }
    }
  }

  // Sends canvas pixels `part` to the window.
  void show(SDL_Surface* surface, SDL_Rect part) {
    SDL_Rect target{place_.x + part.x, place_.y + part.y, part.w, part.h};
    sdl.UpperBlit(canvas_, &part, surface, &target);
    sdl.UpdateWindowSurfaceRects(window_, &target, 1);
  }

  void draw_all() {
    SDL_Surface* surface = sdl.GetWindowSurface(window_);
    if (!fit(surface)) return;
    sdl.FillRect(surface, nullptr, sdl.MapRGB(surface->format, 0, 0, 0));
    paint(0, 0, place_.w - 1, place_.h - 1);
    SDL_Rect target = place_;
    sdl.UpperBlit(canvas_, nullptr, surface, &target);
    sdl.UpdateWindowSurface(window_);
  }

  // Draws again what page pixels [left, right] x [top, bottom] touch.
  void draw_changed(int left, int top, int right, int bottom) {
    SDL_Surface* surface = sdl.GetWindowSurface(window_);
    if (!fit(surface)) return;
    auto [x0, x1] = across_.window_span(left, right);
    auto [y0, y1] = down_.window_span(top, bottom);
    // In a window smaller than the page some page pixels are not shown.
    if (x0 > x1 || y0 > y1) return;
    paint(x0, y0, x1, y1);
    show(surface, SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* canvas_ = nullptr;  // the picture at its size in the window
  SDL_Rect place_{0, 0, 0, 0};     // where the canvas goes in the window
  AxisScale across_, down_;
  uint32_t colours_[16];
  bool closed_ = false;
  ConsoleKeyboard keys_;
  uint8_t page_[kScreenWidth * kScreenHeight];
};

}  // namespace

std::unique_ptr<Display> open_sdl_display(const char* title, std::string* error) {
  const char* drivers;
  if (!choose_video_drivers(&drivers, error) || !load_sdl(error)) return nullptr;
  auto display = std::make_unique<SdlDisplay>();
  if (!display->open(title, drivers, error)) return nullptr;
  return display;
}
