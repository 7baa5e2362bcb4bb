// Graphics layer: a 16-colour, two-page 640 x 350 software framebuffer with
// the procedural drawing calls the two adjustment programs are written in.
//
// Data flow: every call reads or changes one drawing state
// (internal/graphics_state.h); primitives write colour numbers into the
// active page and note the rows they wrote; the display backend shows the
// visual page whenever the program waits for a key or pauses, comparing
// only those rows with what it shows.
// Colour numbers are used by their low four bits and every coordinate is
// clipped to the page, so no input can index outside a table or a page.
#pragma once

#include <cstddef>
#include <cstdint>

// Driver, mode and style constants used by the programs.
enum {
  VGA = 9,         // driver number
  VGAMED = 1,      // 640 x 350, 16 colours, two pages
  SOLID_FILL = 1,  // fill pattern
  SOLID_LINE = 0,  // line style
  NORM_WIDTH = 1,  // line thickness
  THICK_WIDTH = 3,
  DEFAULT_FONT = 0,  // 8 x 8 bitmap font
  TRIPLEX_FONT = 1,  // stroked font
  HORIZ_DIR = 0,
  USER_CHAR_SIZE = 0,
  COPY_PUT = 0,  // putimage mode
};

// The sixteen colours of the standard palette, by colour number.
enum {
  BLACK = 0,
  BLUE = 1,
  GREEN = 2,
  CYAN = 3,
  RED = 4,
  MAGENTA = 5,
  BROWN = 6,
  LIGHTGRAY = 7,
  DARKGRAY = 8,
  LIGHTBLUE = 9,
  LIGHTGREEN = 10,
  LIGHTCYAN = 11,
  LIGHTRED = 12,
  LIGHTMAGENTA = 13,
  YELLOW = 14,
  WHITE = 15,
};

// The same colours as 0xRRGGBB, as a display or a snapshot shows them.
extern const uint32_t kPaletteRgb[16];

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kPageCount = 2;

// Tokens for the built-in driver and stroked font; registering them is what
// lets initgraph run without reading any file.
extern const int egavga_driver;
extern const int triplex_font;
int registerbgidriver(const int* driver);
int registerbgifont(const int* font);

// Clears both pages to colour 0 and resets the drawing state; page 0 is
// active and shown. *driver and *mode are only checked to be VGA/VGAMED.
void initgraph(int* driver, int* mode, const char* path);
void closegraph();

void setactivepage(int page);
void setvisualpage(int page);
int getactivepage();
int getvisualpage();

void setcolor(int colour);
void setfillstyle(int pattern, int colour);
void setlinestyle(int style, unsigned pattern, int thickness);
void settextstyle(int font, int direction, int size);
// Switches the stroked font to the user scale (mx/dx wide, my/dy high).
void setusercharsize(int mx, int dx, int my, int dy);

// Fills the polygon closed from the last point back to the first in the fill
// colour, then draws its whole outline in the drawing colour and thickness.
void fillpoly(int point_count, const int16_t* points);
// Draws the point_count - 1 segments joining the points in order.
void drawpoly(int point_count, const int16_t* points);
void line(int x0, int y0, int x1, int y1);
void circle(int x, int y, int radius);
// Sets only the glyph pixels, in the drawing colour, from the top-left corner.
void outtextxy(int x, int y, const char* text);
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);  // active page; 0 off the page

// Bytes needed to hold the rectangle's pixels (corners inclusive).
unsigned imagesize(int left, int top, int right, int bottom);
// Copies the rectangle of the active page into bitmap (imagesize bytes);
// pixels off the page are stored as 0. A null bitmap is ignored.
void getimage(int left, int top, int right, int bottom, void* bitmap);
// Copies a bitmap made by getimage back with its top-left corner at (left,
// top), replacing the pixels there; only what lies on the page is written.
// A null bitmap, or one whose header is not a getimage header, is ignored.
void putimage(int left, int top, const void* bitmap, int op);

// Read access to a page's pixels (kScreenWidth * kScreenHeight colour
// numbers, row after row), for the display backends, snapshots and tests.
const uint8_t* graph_page_pixels(int page);

// Rows first..last of a page; empty when first > last.
struct PageRows {
  int first, last;
};
constexpr PageRows kAllPageRows{0, kScreenHeight - 1};

// The rows of `page` that drawing may have changed since the last call for
// that page (all of them before the first), and starts anew: a display
// compares only these with the page it shows.
PageRows graph_take_written_rows(int page);

// Called after every setvisualpage, so the display can show the switch at
// once; the graphics layer itself knows nothing of displays.
void set_visual_page_hook(void (*hook)());
