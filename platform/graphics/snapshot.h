// PNG snapshots of a page: 640 x 350, 8-bit indexed, the 16 standard colours
// as the palette, each pixel's index its colour number.
#pragma once

#include <cstdint>
#include <string>

// Writes the page (kScreenWidth * kScreenHeight colour numbers) to path
// with the file writer (files/write.h): a failed write leaves no half file,
// and only a regular file is replaced. Returns false with one line in
// *error ("can't write '/full/path': reason").
bool write_png_snapshot(const char* path, const uint8_t* pixels, std::string* error);
