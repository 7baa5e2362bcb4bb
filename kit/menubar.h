// Function-key bar along the bottom of both screens. option '0' shows the
// cell of key pf_key (0 for F1) pressed for 350 ms; any other option draws
// the whole bar on the hidden page and copies it to the shown page.
//
// A draw leaves the shown page active, the drawing colour black, the fill
// colour light red and the text style the stroked font at half size (the
// callers set the 8 x 8 font again). The press effect draws on the active
// page and leaves the drawing colour dark grey.
#pragma once

// The bar's strip: full width, these rows.
constexpr int kFunctionBarTop = 330;
constexpr int kFunctionBarBottom = 348;

int menua(char option, int pf_key);  // options program: F1..F6, drawn on page 1
int menuc(char option, int pf_key);  // colour program: F1..F5, drawn on page 0

// The key whose cell holds page point (x, y) (0 for F1), or -1: where the
// bar draws its cells.
int menua_key_at(int x, int y);
int menuc_key_at(int x, int y);
