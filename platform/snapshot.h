// PNG snapshots of a page: 640 x 350, 8-bit indexed, the 16 standard colours
// as the palette, each pixel's index its colour number.
#pragma once

#include <cstdint>
#include <string>

// Writes the page (kScreenWidth * kScreenHeight colour numbers) to path,
// through a temporary file beside it so a failed write leaves no half file.
// Returns false with the reason in *error.
bool write_png_snapshot(const char* path, const uint8_t* pixels, std::string* error);
