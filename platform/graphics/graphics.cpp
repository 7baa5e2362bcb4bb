// The drawing state and the calls that only set or read it: start-up, pages,
// colours and styles, single pixels. The primitives live in graphics_*.cpp.
#include <cassert>

#include "platform/graphics/internal/graphics_state.h"

const int egavga_driver = VGA;
const int triplex_font = TRIPLEX_FONT;

const uint32_t kPaletteRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

GraphicsState& graphics_state() {
  static GraphicsState state;
  return state;
}

void GraphicsState::reset_drawing() {
  active_page = visual_page = 0;
  colour = 15;
  fill_pattern = SOLID_FILL;
  fill_colour = 15;
  line_style = SOLID_LINE;
  line_pattern = 0xFFFF;
  thickness = NORM_WIDTH;
  font = DEFAULT_FONT;
  direction = HORIZ_DIR;
  text_size = 1;
  user_scale = false;
  user_mx = user_dx = user_my = user_dy = 1;
}

namespace {
bool valid_page(int page) {
  return page >= 0 && page < kPageCount;
}
}  // namespace

int registerbgidriver(const int* driver) {
  if (driver != &egavga_driver) return -1;
  graphics_state().driver = driver;
  return VGA;
}

int registerbgifont(const int* font) {
  if (font != &triplex_font) return -1;
  graphics_state().stroked_font = font;
  return TRIPLEX_FONT;
}

void initgraph(int* driver, int* mode, const char* /*path*/) {
  assert(driver && *driver == VGA && mode && *mode == VGAMED);
  (void)driver;
  (void)mode;
  GraphicsState& g = graphics_state();
  for (auto& page : g.pages) page.fill(0);
  g.written_first.fill(0);
  g.written_last.fill(kScreenHeight - 1);
  g.reset_drawing();
  g.open = true;
}

void closegraph() {
  graphics_state().open = false;
}

void setactivepage(int page) {
  if (valid_page(page)) graphics_state().active_page = page;
}

void setvisualpage(int page) {
  if (!valid_page(page)) return;
  GraphicsState& g = graphics_state();
  g.visual_page = page;
  if (g.visual_page_hook) g.visual_page_hook();
}

int getactivepage() {
  return graphics_state().active_page;
}
int getvisualpage() {
  return graphics_state().visual_page;
}

void setcolor(int colour) {
  graphics_state().colour = uint8_t(colour & 15);
}

// Only the solid pattern exists; any pattern fills solid in the colour.
void setfillstyle(int pattern, int colour) {
  GraphicsState& g = graphics_state();
  g.fill_pattern = pattern;
  g.fill_colour = uint8_t(colour & 15);
}

// Lines are always solid; thickness 3 is thick, any other value thin.
void setlinestyle(int style, unsigned pattern, int thickness) {
  GraphicsState& g = graphics_state();
  g.line_style = style;
  g.line_pattern = pattern;
  g.thickness = thickness;
}

// Any font but the stroked one is the bitmap font; text always runs
// horizontally; sizes are held to 1..10. Leaves the user scale.
void settextstyle(int font, int direction, int size) {
  GraphicsState& g = graphics_state();
  g.font = font == TRIPLEX_FONT ? TRIPLEX_FONT : DEFAULT_FONT;
  g.direction = direction;
  g.text_size = size < 1 ? 1 : size > 10 ? 10 : size;
  g.user_scale = false;
}

// Factors that are not positive would divide by zero or mirror text: ignored.
void setusercharsize(int mx, int dx, int my, int dy) {
  if (mx <= 0 || dx <= 0 || my <= 0 || dy <= 0) return;
  GraphicsState& g = graphics_state();
  g.user_mx = mx;
  g.user_dx = dx;
  g.user_my = my;
  g.user_dy = dy;
  g.user_scale = true;
}

void putpixel(int x, int y, int colour) {
  if (x < 0 || x >= kScreenWidth || !row_on_page(y)) return;
  GraphicsState& g = graphics_state();
  g.mark_written(g.active(), y, y);
  g.active()[y * kScreenWidth + x] = uint8_t(colour & 15);
}

int getpixel(int x, int y) {
  if (x < 0 || x >= kScreenWidth || !row_on_page(y)) return 0;
  return graphics_state().active()[y * kScreenWidth + x];
}

const uint8_t* graph_page_pixels(int page) {
  assert(valid_page(page));
  return graphics_state().pages[valid_page(page) ? page : 0].data();
}

PageRows graph_take_written_rows(int page) {
  assert(valid_page(page));
  if (!valid_page(page)) return kAllPageRows;
  GraphicsState& g = graphics_state();
  const PageRows rows{g.written_first[page], g.written_last[page]};
  g.written_first[page] = kScreenHeight;
  g.written_last[page] = -1;
  return rows;
}

void set_visual_page_hook(void (*hook)()) {
  graphics_state().visual_page_hook = hook;
}
