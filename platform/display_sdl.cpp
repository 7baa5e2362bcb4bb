// The window backend (SDL2), the only place that knows SDL.
//
// A presented page is turned into 32-bit colours in a 640 x 350 texture,
// enlarged by whole pixels (nearest) into a pre-scale texture at least as big
// as the picture's place in the window, and that is drawn smoothly into the
// largest 4:3 rectangle the window holds. Whole-pixel enlargement keeps the
// picture crisp; the smooth last step only blends at the edges of the
// enlarged pixels. The last page is kept so an exposed or resized window is
// drawn again without the program's help, and an unchanged page is not sent
// again.
#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

// Window size at start: the 4:3 shape the 350-line mode had on a VGA screen.
constexpr int kStartWidth = 960;
constexpr int kStartHeight = 720;
// Largest whole-pixel enlargement; beyond it the smooth step does the rest.
constexpr int kMaxPrescale = 8;

class SdlDisplay : public Display {
 public:
  ~SdlDisplay() override {
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    if (page_texture_ != nullptr) SDL_DestroyTexture(page_texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Returns false with SDL's reason; the destructor cleans up what was made.
  bool open(const char* title, std::string* error) {
    if (!choose_video_driver(error)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      fail(error);
      if (const char* display = std::getenv("DISPLAY"))
        *error += std::string(" on DISPLAY=") + display;
      return false;
    }
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                               kStartHeight, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return fail(error);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return fail(error);
    page_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (page_texture_ == nullptr) return fail(error);
    SDL_SetTextureScaleMode(page_texture_, SDL_ScaleModeNearest);
    SDL_StartTextInput();
    std::memset(page_, 0, sizeof page_);
    upload();
    render();
    return true;
  }

  void present(const uint8_t* pixels) override {
    if (std::memcmp(page_, pixels, sizeof page_) == 0) return;
    std::memcpy(page_, pixels, sizeof page_);
    upload();
    render();
  }

  bool pump(long long timeout_ms, std::string* typed) override {
    SDL_Event event;
    int got;
    if (timeout_ms < 0)
      got = SDL_WaitEvent(&event);
    else
      got =
          SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(timeout_ms, INT_MAX)));
    while (got) {
      handle(event, typed);
      got = SDL_PollEvent(&event);
    }
    return !closed_;
  }

  long long now_ms() override { return static_cast<long long>(SDL_GetTicks64()); }

 private:
  // Left to itself, SDL falls back to an off-screen window that nobody can
  // see; unless the user names a driver, only a real display will do.
  static bool choose_video_driver(std::string* error) {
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
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    return true;
  }

  static bool fail(std::string* error) {
    *error = SDL_GetError();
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
          render();
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        upload();
        render();
        break;
      case SDL_TEXTINPUT:
        *typed += text_input_bytes(event.text.text);
        break;
      case SDL_KEYDOWN:
        *typed += keydown_bytes(event.key.keysym.sym);
        break;
      default:
        break;
    }
  }

  // The kept page into the page texture, colour numbers to colours.
  void upload() {
    void* texels;
    int pitch;
    if (SDL_LockTexture(page_texture_, nullptr, &texels, &pitch) != 0) return;
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
      const uint8_t* source = page_ + y * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) row[x] = 0xFF000000u | kPaletteRgb[source[x] & 0x0F];
    }
    SDL_UnlockTexture(page_texture_);
  }

  // The pre-scale texture for a picture of width x height; nullptr when the
  // renderer cannot draw into textures.
  SDL_Texture* prescaled_for(int width, int height) {
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    int wide = std::clamp((width + kScreenWidth - 1) / kScreenWidth, 1, kMaxPrescale);
    int high = std::clamp((height + kScreenHeight - 1) / kScreenHeight, 1, kMaxPrescale);
    if (prescaled_ != nullptr && wide == prescale_wide_ && high == prescale_high_)
      return prescaled_;
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   kScreenWidth * wide, kScreenHeight * high);
    prescale_wide_ = wide;
    prescale_high_ = high;
    if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    return prescaled_;
  }

  void render() {
    int width, height;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    SDL_Rect place{0, 0, width, width * 3 / 4};
    if (place.h > height) place = SDL_Rect{0, 0, height * 4 / 3, height};
    place.x = (width - place.w) / 2;
    place.y = (height - place.h) / 2;

    SDL_Texture* picture = page_texture_;
    if (SDL_Texture* prescaled = prescaled_for(place.w, place.h)) {
      if (SDL_SetRenderTarget(renderer_, prescaled) == 0) {
        SDL_RenderCopy(renderer_, page_texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        picture = prescaled;
      }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, picture, nullptr, &place);
    SDL_RenderPresent(renderer_);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* page_texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;
  int prescale_wide_ = 0;
  int prescale_high_ = 0;
  bool closed_ = false;
  uint8_t page_[kScreenWidth * kScreenHeight];
};

}  // namespace

std::unique_ptr<Display> open_sdl_display(const char* title, std::string* error) {
  auto display = std::make_unique<SdlDisplay>();
  if (!display->open(title, error)) return nullptr;
  return display;
}

std::string keydown_bytes(int32_t sdl_keycode) {
  auto extended = [](int scan) { return std::string{'\0', static_cast<char>(scan)}; };
  switch (sdl_keycode) {
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "\r";
    case SDLK_BACKSPACE:
      return "\b";
    case SDLK_TAB:
      return "\t";
    case SDLK_UP:
      return extended(SCAN_UP);
    case SDLK_DOWN:
      return extended(SCAN_DOWN);
    case SDLK_LEFT:
      return extended(SCAN_LEFT);
    case SDLK_RIGHT:
      return extended(SCAN_RIGHT);
    case SDLK_HOME:
      return extended(SCAN_HOME);
    case SDLK_END:
      return extended(SCAN_END);
    case SDLK_PAGEUP:
      return extended(SCAN_PGUP);
    case SDLK_PAGEDOWN:
      return extended(SCAN_PGDN);
    case SDLK_INSERT:
      return extended(SCAN_INS);
    case SDLK_DELETE:
      return extended(SCAN_DEL);
    case SDLK_F1:
      return extended(SCAN_F1);
    case SDLK_F2:
      return extended(SCAN_F2);
    case SDLK_F3:
      return extended(SCAN_F3);
    case SDLK_F4:
      return extended(SCAN_F4);
    case SDLK_F5:
      return extended(SCAN_F5);
    case SDLK_F6:
      return extended(SCAN_F6);
    case SDLK_F7:
      return extended(SCAN_F7);
    case SDLK_F8:
      return extended(SCAN_F8);
    case SDLK_F9:
      return extended(SCAN_F9);
    case SDLK_F10:
      return extended(SCAN_F10);
    default:
      return {};
  }
}

std::string text_input_bytes(const char* utf8) {
  std::string bytes;
  size_t length = std::strlen(utf8);
  for (size_t i = 0; i < length;) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    size_t size = (lead & 0xE0) == 0xC0   ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 1;
    size = std::min(size, length - i);
    if (auto byte = byte_of_character(std::string_view(utf8 + i, size))) {
      bytes.push_back(static_cast<char>(*byte));
    }
    i += size;
  }
  return bytes;
}
