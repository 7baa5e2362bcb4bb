// Drawing steps that every screen and preview of both programs shares. All
// draw on the active page; each says what drawing state it leaves.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"

// The screen background of both programs; an erased preview takes it too.
constexpr int kScreenColour = CYAN;

// Fills a shape in one colour: drawing and fill colour alike, so its
// outline has the fill colour too.
void fill_shape(int colour, int point_count, const int16_t* points);

// Writes the 5-point closed rectangle top-left, top-right, bottom-right,
// bottom-left, top-left into points[0..9].
void set_box(int16_t* points, int left, int top, int right, int bottom);

// Moves every y of a polygon by dy.
void move_poly_y(int16_t* points, int point_count, int dy);

// Paints a 5-point preview panel and its 3-pixel frame over in the screen
// colour, leaving the drawing and fill colour cyan and thin lines.
void erase_panel(const int16_t* panel);

// A preview panel: filled in clr_back inside a blue frame 3 pixels wide.
// Leaves the drawing colour blue, the fill colour clr_back, thin lines.
void draw_panel(const int16_t* panel, int clr_back);

// A raised keyboard key seen from above: the top face from (left, lin + 15)
// to (left + 28, lin + 40) in clr_key, sides 5 pixels wide in clr_side
// around it, black outlines and corner lines. Leaves the drawing colour
// black and the fill colour clr_key.
void draw_key(int left, int lin, int clr_key, int clr_side);
