// The window backend (SDL2), the only place that knows SDL.
//
// The window opens where the last one was (a hand-over's or the state
// file's placement) or at a size that suits the screen; F11 and Alt+Enter
// switch it to the desktop's fullscreen and back, and never reach the
// programs. A place is that of the window manager's frame, so that a window
// opens where the last one stood and its frame fits the work area. On
// Wayland, which gives windows no place, only the size and fullscreen pass
// on; at a whole scale the picture, drawn at the window's size in the
// desktop's units, reaches the screen through SDL's texture of the window,
// which SDL enlarges by whole pixels (its default, nearest).
//
// The picture fills the largest 4:3 rectangle the window holds, with black
// bars beside it; window_scaler.h enlarges the page to it. Pixels go
// straight into the window's own surface. The rows the program drew in a
// presented page are compared with the last one, and only the rectangles
// that changed are drawn and sent, so an animation costs little; an
// exposed or resized window is drawn again in full from the kept page.
// Nothing is drawn before the first page, so the first picture the user
// sees is the program's screen.
//
// Mouse presses and the wheel are handed on as pointer events at their place
// on the page; the programs turn them into keys.
//
// A close the user asks for (not a signal) can be taken back, so a program
// with unsaved changes may ask first; questions and errors are shown in
// SDL's message box, a modal window of its own over this one.
//
// SDL is reached through the table of sdl_functions.h, filled when the
// first window opens (on Linux by loading the library only then).
#include "platform/window/display_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/process/environment.h"
#include "platform/window/display_sdl_keys.h"
#include "platform/window/display_sdl_x11.h"
#include "platform/window/page_changes.h"
#include "platform/window/sdl_functions.h"
#include "platform/window/window_scaler.h"

namespace {

// The name the desktop knows the window by: its WM_CLASS on X11 and its
// app id on Wayland, which desktop entries and task bars match.
constexpr const char* kDesktopName = "Keymarch";

// The longest the window waits for the window manager to say which frame
// it will get; one that does not answer by then is taken to give none.
constexpr int kFrameAnswerMs = 250;

// The longest a wait for window events sleeps before it looks again.
constexpr long long kLongestWaitMs = 1000;

// Whether pixels of this format can be written and mixed directly: 32 bits
// with 8-bit red, green and blue in the low three bytes, in any order.
bool mixable(const SDL_PixelFormat* format) {
  if (format->BytesPerPixel != 4) return false;
  const uint32_t masks = format->Rmask | format->Gmask | format->Bmask;
  auto byte_mask = [](uint32_t m) { return m == 0xFFu || m == 0xFF00u || m == 0xFF0000u; };
  return masks == 0xFFFFFFu && byte_mask(format->Rmask) && byte_mask(format->Gmask) &&
         byte_mask(format->Bmask);
}

// Sets an environment variable for SDL unless the user set it, and takes
// it out again when done, so that it does not pass to the next program.
class EnvironmentDefault {
 public:
  EnvironmentDefault(const char* name, const char* value) : name_(name) {
    set_ = std::getenv(name) == nullptr && set_environment(name, value);
  }
  ~EnvironmentDefault() {
    if (set_) unset_environment(name_);
  }
  EnvironmentDefault(const EnvironmentDefault&) = delete;
  EnvironmentDefault& operator=(const EnvironmentDefault&) = delete;

 private:
  const char* name_;
  bool set_;
};

// The usable area of the display that holds the point, or nullopt.
std::optional<SDL_Rect> usable_area_at(int x, int y) {
  for (int i = 0; i < sdl.GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds, usable;
    if (sdl.GetDisplayBounds(i, &bounds) != 0 || sdl.GetDisplayUsableBounds(i, &usable) != 0)
      continue;
    if (x >= bounds.x && y >= bounds.y && x < bounds.x + bounds.w && y < bounds.y + bounds.h)
      return usable;
  }
  return std::nullopt;
}

// What a window manager draws around the window (title bar, borders), in
// the desktop's units; all 0 without one.
struct FrameExtents {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Where the window goes: the frame's top-left corner (x, y) and the
// window's own size (w, h). A place is kept as its frame's corner, since
// that is what a window manager puts where it is asked to; the window's
// own corner lies the frame's width further in. The remembered placement
// is moved onto the usable area of its display (the work area the window
// manager gives, less panels) where its frame runs over an edge; a frame
// whose display is gone goes in the middle of the first display, and a
// size whose frame no longer fits gives way to the default size, its frame
// in the middle.
SDL_Rect fitted_place(const std::optional<WindowPlacement>& remembered, const FrameExtents& frame) {
  SDL_Rect first{0, 0, 1024, 768};
  sdl.GetDisplayUsableBounds(0, &first);
  const int frame_wide = frame.left + frame.right, frame_high = frame.top + frame.bottom;
  auto fit = [&](SDL_Rect place, const SDL_Rect& usable) {
    place.x = std::max(usable.x, std::min(place.x, usable.x + usable.w - place.w - frame_wide));
    place.y = std::max(usable.y, std::min(place.y, usable.y + usable.h - place.h - frame_high));
    return place;
  };
  auto centred = [&](int w, int h) {
    return fit(SDL_Rect{first.x + (first.w - w - frame_wide) / 2,
                        first.y + (first.h - h - frame_high) / 2, w, h},
               first);
  };
  if (remembered) {
    const SDL_Rect place{remembered->x, remembered->y, remembered->width, remembered->height};
    const std::optional<SDL_Rect> usable =
        usable_area_at(place.x + (place.w + frame_wide) / 2, place.y + (place.h + frame_high) / 2);
    if (!usable) {
      if (place.w + frame_wide <= first.w && place.h + frame_high <= first.h)
        return centred(place.w, place.h);
    } else if (place.w + frame_wide <= usable->w && place.h + frame_high <= usable->h) {
      return fit(place, *usable);
    }
  }
  const WindowSize size = default_window_size(first.w, first.h);
  return centred(size.width, size.height);
}

class SdlDisplay : public Display {
 public:
  ~SdlDisplay() override {
    release_previous_window();
    if (canvas_ != nullptr) sdl.FreeSurface(canvas_);
    if (window_ != nullptr) sdl.DestroyWindow(window_);
    sdl.Quit();
  }

  // SDL must be loaded. Returns false with SDL's reason; the destructor
  // cleans up what was made.
  bool open(const char* program, const char* title, const char* drivers, const WindowIcon& icon,
            const std::optional<WindowPlacement>& remembered, std::string* error) {
    program_ = program;
    previous_window_ = take_previous_window();
    if (drivers != nullptr) sdl.SetHint(SDL_HINT_VIDEODRIVER, drivers);
    sdl.SetHint(SDL_HINT_APP_NAME, kDesktopName);
    EnvironmentDefault x11_class("SDL_VIDEO_X11_WMCLASS", kDesktopName);
    EnvironmentDefault wayland_id("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopName);
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
      fail(error);
      if (const char* display = std::getenv("DISPLAY"))
        *error += std::string(" on DISPLAY=") + display;
      return false;
    }
    const char* driver = sdl.GetCurrentVideoDriver();
    const bool x11 = std::strcmp(driver, "x11") == 0;
    // Wayland tells a window nothing of its place and takes no place for
    // it: the compositor puts it where it likes, and only its size and
    // fullscreen state pass on. The place remembered elsewhere is kept for
    // the next start on X11.
    placed_ = std::strcmp(driver, "wayland") != 0;
    SDL_Rect place = fitted_place(remembered, FrameExtents{});
    windowed_ = remembered ? *remembered : WindowPlacement{place.w, place.h, place.x, place.y};
    const int x = placed_ ? place.x : SDL_WINDOWPOS_UNDEFINED;
    const int y = placed_ ? place.y : SDL_WINDOWPOS_UNDEFINED;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // On X11 the window is shown once the window manager has said which
    // frame it gets, at the place where that frame fits.
    if (x11) flags |= SDL_WINDOW_HIDDEN;
    window_ = sdl.CreateWindow(title, x, y, place.w, place.h, flags);
    if (window_ == nullptr) return fail(error);
    windowed_.width = place.w, windowed_.height = place.h;
    if (x11) {
      FrameExtents frame;
      if (x11_window_manager_running(window_, sdl.GetWindowWMInfo) &&
          x11_request_frame_extents(window_, sdl.GetWindowWMInfo, kFrameAnswerMs, &frame.top,
                                    &frame.left, &frame.bottom, &frame.right)) {
        const SDL_Rect fitted = fitted_place(remembered, frame);
        if (fitted.w != place.w || fitted.h != place.h)
          sdl.SetWindowSize(window_, fitted.w, fitted.h);
        // Not mapped yet, the window's place is its frame's.
        if (fitted.x != place.x || fitted.y != place.y)
          sdl.SetWindowPosition(window_, fitted.x, fitted.y);
        place = fitted;
      }
      sdl.ShowWindow(window_);
    }
    // Where the window manager did not say, the frame is known once the
    // window is mapped; the window moves then when its frame does not fit.
    if (placed_) {
      // The window manager names the frame before it maps the window; SDL
      // reads it with the events that came meanwhile.
      sdl.PumpEvents();
      const FrameExtents frame = frame_extents();
      const SDL_Rect fitted = fitted_place(remembered, frame);
      if (fitted.w != place.w || fitted.h != place.h)
        sdl.SetWindowSize(window_, fitted.w, fitted.h);
      if (fitted.x != place.x || fitted.y != place.y) move_frame_to(fitted.x, fitted.y);
      windowed_ = WindowPlacement{fitted.w, fitted.h, fitted.x, fitted.y, false};
    }
    sdl.SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    if (icon.size > 0) set_icon(icon);
    // A bare X server has nobody to act on a request for fullscreen; the
    // window then covers its screen itself.
    fullscreen_by_hand_ = x11 && !x11_window_manager_running(window_, sdl.GetWindowWMInfo);
    if (remembered && remembered->fullscreen) switch_fullscreen();
    // On X11 the window's own shared-memory image takes a changed rectangle
    // as it is; SDL's default, a GL texture, redraws the whole window each
    // time, which costs a core's worth on machines that draw GL in software.
    if (x11) {
      sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      tolerate_late_x11_wakeups();
      // Ends the program at once with a line of its own when the X server goes.
      end_when_x11_connection_lost(program);
    }
    sdl.StartTextInput();
    return true;
  }

  void present(const uint8_t* pixels, PageRows written) override {
    if (!has_page_) {
      std::memcpy(page_, pixels, sizeof page_);
      has_page_ = true;
      draw_all();
      // Shown: the previous program's window, left by a hand-over, can go.
      release_previous_window();
      return;
    }
    changes_.find(pixels, page_, &bands_, written);
    if (!bands_.empty()) draw_bands();
  }

  bool close_was_asked() override { return close_asked_; }

  void keep_open() override { closed_ = close_asked_ = false; }

  int ask(const DialogQuestion& question) override {
    std::vector<SDL_MessageBoxButtonData> buttons(question.buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const int id = static_cast<int>(i);
      buttons[i].buttonid = id;
      buttons[i].text = question.buttons[i].c_str();
      buttons[i].flags =
          (id == question.enter_button ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0) |
          (id == question.escape_button ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0);
    }
    SDL_MessageBoxData box{};
    box.flags = (question.error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = window_;
    box.title = question.title.c_str();
    box.message = question.text.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int chosen = -1;
    if (sdl.ShowMessageBox(&box, &chosen) != 0) {
      std::fprintf(stderr, "%s: can't show a dialog: %s\n", program_, sdl.GetError());
      return -1;
    }
    // Closed by its own close button: as Esc.
    return chosen >= 0 && chosen < box.numbuttons ? chosen : question.escape_button;
  }

  bool pump(long long timeout_ms, std::string* typed) override {
    SDL_Event event;
    // SDL turns SIGTERM and SIGINT into a quit event, but one that comes
    // just before it starts to wait would be seen only with the next window
    // event; a wait of at most a second lets the program end at once all
    // the same. The keyboard's callers wait again when nothing came.
    if (timeout_ms < 0 || timeout_ms > kLongestWaitMs) timeout_ms = kLongestWaitMs;
    int got = sdl.WaitEventTimeout(&event, static_cast<int>(timeout_ms));
    while (got) {
      handle(event, typed);
      got = sdl.PollEvent(&event);
    }
    keys_.flush(typed);
    return !closed_;
  }

  long long now_ms() override { return static_cast<long long>(sdl.GetTicks64()); }

  std::vector<PumpedPointer> take_pointer_events() override { return std::exchange(pointers_, {}); }

  bool hand_on_window() override {
    handed_on_ = hand_on_previous_window(x11_connection_fd(window_, sdl.GetWindowWMInfo));
    return handed_on_ >= 0;
  }

  void keep_window() override {
    keep_previous_window(handed_on_);
    handed_on_ = -1;
  }

  std::optional<WindowPlacement> placement() override {
    WindowPlacement now = windowed_;
    now.fullscreen = fullscreen();
    if (!now.fullscreen) {
      if (placed_) frame_position(&now.x, &now.y);
      sdl.GetWindowSize(window_, &now.width, &now.height);
    }
    return now;
  }

 private:
  static bool fail(std::string* error) {
    *error = sdl.GetError();
    return false;
  }

  void release_previous_window() {
    ::release_previous_window(previous_window_);
    previous_window_ = -1;
  }

  bool fullscreen() const {
    return covering_ || (sdl.GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  }

  // Window to the desktop's fullscreen (the whole display, no frame) and
  // back to the size and place it had.
  void switch_fullscreen() {
    if (!fullscreen_by_hand_) {
      sdl.SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    if (covering_) {
      covering_ = false;
      sdl.SetWindowSize(window_, windowed_.width, windowed_.height);
      move_frame_to(windowed_.x, windowed_.y);
      return;
    }
    SDL_Rect bounds;
    const int display = std::max(0, sdl.GetWindowDisplayIndex(window_));
    if (sdl.GetDisplayBounds(display, &bounds) != 0) return;
    covering_ = true;
    sdl.SetWindowPosition(window_, bounds.x, bounds.y);
    sdl.SetWindowSize(window_, bounds.w, bounds.h);
  }

  // The window manager's frame around the window, as it says
  // (_NET_FRAME_EXTENTS on X11); none where it says nothing.
  FrameExtents frame_extents() const {
    FrameExtents frame;
    if (sdl.GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0)
      return FrameExtents{};
    return frame;
  }

  // The frame's top-left corner: where the window stands, as a window
  // manager places it. SDL gives the window's own corner.
  void frame_position(int* x, int* y) const {
    const FrameExtents frame = frame_extents();
    sdl.GetWindowPosition(window_, x, y);
    *x -= frame.left, *y -= frame.top;
  }

  // Moves the window so that its frame's corner is at (x, y): SDL places
  // the window's own corner once it knows the frame.
  void move_frame_to(int x, int y) {
    const FrameExtents frame = frame_extents();
    sdl.SetWindowPosition(window_, x + frame.left, y + frame.top);
  }

  void set_icon(const WindowIcon& icon) {
    SDL_Surface* surface =
        sdl.CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.argb), icon.size, icon.size,
                                           32, icon.size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;  // a window without an icon still works
    sdl.SetWindowIcon(window_, surface);
    sdl.FreeSurface(surface);
  }

  void handle(const SDL_Event& event, std::string* typed) {
    switch (event.type) {
      case SDL_QUIT: closed_ = true; break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: closed_ = close_asked_ = true; break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (has_page_) draw_all();
            break;
          case SDL_WINDOWEVENT_MOVED:
            if (placed_ && !fullscreen()) frame_position(&windowed_.x, &windowed_.y);
            break;
          case SDL_WINDOWEVENT_RESIZED:
            if (!fullscreen())
              windowed_.width = event.window.data1, windowed_.height = event.window.data2;
            break;
          default: break;
        }
        break;
      case SDL_TEXTINPUT: keys_.text_input(event.text.text, typed); break;
      case SDL_KEYDOWN:
        if (switches_fullscreen(event.key)) {
          if (!event.key.repeat) switch_fullscreen();
          break;
        }
        keys_.key_down(event.key.keysym, typed);
        break;
      case SDL_MOUSEBUTTONDOWN: {
        PointerEvent pointer;
        pointer.kind = PointerEvent::Kind::kPress;
        pointer.button = event.button.button;
        if (page_point(event.button.x, event.button.y, &pointer))
          pointers_.push_back({typed->size(), pointer});
        break;
      }
      case SDL_MOUSEWHEEL: {
        PointerEvent pointer;
        pointer.kind = PointerEvent::Kind::kWheel;
        pointer.wheel =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (pointer.wheel != 0 && page_point(event.wheel.mouseX, event.wheel.mouseY, &pointer))
          pointers_.push_back({typed->size(), pointer});
        break;
      }
      default: break;
    }
  }

  // F11 and Alt+Enter, with no other modifier, belong to the window.
  static bool switches_fullscreen(const SDL_KeyboardEvent& key) {
    const Uint16 others = KMOD_CTRL | KMOD_SHIFT | KMOD_GUI | KMOD_MODE;
    if ((key.keysym.mod & others) != 0) return false;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (key.keysym.sym == SDLK_F11) return !alt;
    return alt && (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER);
  }

  // The page pixel under window point (x, y) (the desktop's units), into
  // *pointer; false on the bars beside the picture.
  bool page_point(int x, int y, PointerEvent* pointer) {
    int points_wide = 0, points_high = 0;
    sdl.GetWindowSize(window_, &points_wide, &points_high);
    SDL_Surface* surface = sdl.GetWindowSurface(window_);
    if (surface == nullptr || points_wide <= 0 || points_high <= 0 || place_.w <= 0) return false;
    const long px = static_cast<long>(x) * surface->w / points_wide - place_.x;
    const long py = static_cast<long>(y) * surface->h / points_high - place_.y;
    if (px < 0 || py < 0 || px >= place_.w || py >= place_.h) return false;
    pointer->x = static_cast<int>(px * kScreenWidth / place_.w);
    pointer->y = static_cast<int>(py * kScreenHeight / place_.h);
    return true;
  }

  // Fits the picture into the window's present surface: its place, the
  // scaler's size, the colours in the surface's format and, when that format
  // cannot be written directly, a canvas to draw on. False when there is no
  // surface.
  bool fit(SDL_Surface* surface) {
    if (surface == nullptr) return false;
    SDL_Rect place{0, 0, surface->w, surface->w * 3 / 4};
    if (place.h > surface->h) place = SDL_Rect{0, 0, surface->h * 4 / 3, surface->h};
    place.x = (surface->w - place.w) / 2;
    place.y = (surface->h - place.h) / 2;
    if (place.w <= 0 || place.h <= 0) return false;
    const bool direct = mixable(surface->format);
    if (place.w != place_.w || place.h != place_.h) {
      scaler_.set_size(place.w, place.h);
      if (canvas_ != nullptr) sdl.FreeSurface(canvas_), canvas_ = nullptr;
    }
    place_ = place;
    if (direct) {
      if (canvas_ != nullptr) sdl.FreeSurface(canvas_), canvas_ = nullptr;
      if (colours_for_ != surface->format) {
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i) {
          const uint32_t rgb = kPaletteRgb[i];
          colours[i] =
              sdl.MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
        scaler_.set_colours(colours);
        colours_for_ = surface->format;
      }
      return true;
    }
    if (canvas_ == nullptr)
      canvas_ = sdl.CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (colours_for_ != this) {
      uint32_t colours[16];
      for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | kPaletteRgb[i];
      scaler_.set_colours(colours);
      colours_for_ = this;  // the canvas's ARGB8888
    }
    return canvas_ != nullptr;
  }

  // Draws window pixels [x0, x1] x [y0, y1] of the picture (relative to
  // its place) from the kept page, into the surface or the canvas.
  void paint(SDL_Surface* surface, int x0, int y0, int x1, int y1) {
    if (canvas_ != nullptr) {
      scaler_.paint(page_, x0, y0, x1, y1, static_cast<uint8_t*>(canvas_->pixels), canvas_->pitch);
      return;
    }
    scaler_.paint(page_, x0, y0, x1, y1,
                  static_cast<uint8_t*>(surface->pixels) + place_.y * surface->pitch + place_.x * 4,
                  surface->pitch);
  }

  // Window rectangle of picture pixels `part`, after painting it; copies
  // the canvas over when one is used.
  SDL_Rect finish(SDL_Surface* surface, SDL_Rect part) {
    SDL_Rect target{place_.x + part.x, place_.y + part.y, part.w, part.h};
    if (canvas_ != nullptr) sdl.UpperBlit(canvas_, &part, surface, &target);
    return target;
  }

  void draw_all() {
    SDL_Surface* surface = sdl.GetWindowSurface(window_);
    if (!fit(surface)) return;
    // The bars beside the picture.
    const Uint32 black = sdl.MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[4] = {
        {0, 0, surface->w, place_.y},
        {0, place_.y + place_.h, surface->w, surface->h - place_.y - place_.h},
        {0, place_.y, place_.x, place_.h},
        {place_.x + place_.w, place_.y, surface->w - place_.x - place_.w, place_.h}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) sdl.FillRect(surface, &bar, black);
    paint(surface, 0, 0, place_.w - 1, place_.h - 1);
    finish(surface, SDL_Rect{0, 0, place_.w, place_.h});
    SDL_Rect whole{0, 0, surface->w, surface->h};
    sdl.UpdateWindowSurfaceRects(window_, &whole, 1);
  }

  // Draws again what the changed bands touch and sends those rectangles.
  void draw_bands() {
    SDL_Surface* surface = sdl.GetWindowSurface(window_);
    if (!fit(surface)) return;
    rects_.clear();
    for (const PageRect& band : bands_) {
      auto [x0, x1] = scaler_.across().span_of(band.left, band.right);
      auto [y0, y1] = scaler_.down().span_of(band.top, band.bottom);
      // In a window smaller than the page some page pixels are not shown.
      if (x0 > x1 || y0 > y1) continue;
      paint(surface, x0, y0, x1, y1);
      rects_.push_back(finish(surface, SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
    }
    if (!rects_.empty())
      sdl.UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* canvas_ = nullptr;  // only for surfaces of other formats
  SDL_Rect place_{0, 0, 0, 0};     // where the picture goes in the window
  WindowScaler scaler_;
  // The surface format the scaler's colours are in, or this for the canvas.
  const void* colours_for_ = nullptr;
  WindowPlacement windowed_;         // the last place and size out of fullscreen
  bool placed_ = true;               // the window has a place it can know and set (not Wayland)
  bool fullscreen_by_hand_ = false;  // no window manager: cover the display ourselves
  bool covering_ = false;            // fullscreen by hand now
  bool closed_ = false;
  bool close_asked_ = false;  // the user asked the window to close (not a signal)
  const char* program_ = "";  // starts the backend's own error lines
  bool has_page_ = false;
  int previous_window_ = -1;  // the connection keeping the last program's window
  int handed_on_ = -1;        // this window's connection, left open for the next program
  ConsoleKeyboard keys_;
  std::vector<PumpedPointer> pointers_;
  PageChanges changes_;
  std::vector<PageRect> bands_;  // what changed in the last present
  std::vector<SDL_Rect> rects_;
  uint8_t page_[kScreenWidth * kScreenHeight];
};

}  // namespace

std::unique_ptr<Display> open_sdl_display(const char* program, const char* title,
                                          const WindowIcon& icon,
                                          const std::optional<WindowPlacement>& remembered,
                                          std::string* error) {
  const char* drivers;
  if (!choose_video_drivers(&drivers, error) || !load_sdl(error)) return nullptr;
  auto display = std::make_unique<SdlDisplay>();
  if (!display->open(program, title, drivers, icon, remembered, error)) return nullptr;
  return display;
}

bool show_error_dialog_without_window(const char* title, const std::string& text,
                                      std::string* error) {
  const char* drivers;
  if (!choose_video_drivers(&drivers, error) || !load_sdl(error)) return false;
  // SDL shows a message box without its video started, on a connection of
  // the box's own.
  if (sdl.ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr) != 0) {
    *error = sdl.GetError();
    return false;
  }
  return true;
}
