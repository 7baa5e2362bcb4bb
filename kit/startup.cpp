/*
 * Starts graphics, paints the whole active page in the screen colour, and ends a run that has no
 * settings file: a message, one key or click, graphics closed, exit status 1.
 */
#include "kit/startup.h"

#include <cstdint>
#include <string>

#include "kit/desktop.h"
#include "kit/shapes.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"

void start_graphics() {
  int driver = VGA, mode = VGAMED;
  registerbgidriver(&egavga_driver);
  registerbgifont(&triplex_font);
  initgraph(&driver, &mode, "");
}

void fill_screen() {
  int16_t whole_screen[10];  // rect
  set_box(whole_screen, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
  fill_shape(kScreenColour, 5, whole_screen);
}

int stop_without_param_file(const char* window_title, const std::string& reason) {
  // Any key ends the stop, and so does a click.
  PointerKeysScope mouse([](const PointerEvent& event) {
    // A press is queued as a carriage return, so getch() returns as if a key were typed; other
    // pointer actions queue nothing.
    return event.kind == PointerEvent::Kind::kPress ? std::string("\r") : std::string();
  });
  setcolor(BLACK);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(140, 60, "Can't open input file 'adjust.par'");
  // A key is awaited only when show_start_error returns false.
  if (!show_start_error(window_title, "The settings file can't be opened:\n" + reason)) getch();
  closegraph();
  return 1;
}
