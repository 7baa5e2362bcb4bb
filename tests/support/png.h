// PNG files read back with libpng: the colour every pixel shows, and how
// the file stores them (bit depth, colour type, palette, palette indexes),
// so a test can check a snapshot's pixels and its format alike.
#pragma once

#include <png.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// A picture as 0xRRGGBB pixels, row after row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// A PNG file's picture and how the file holds it.
struct PngPicture : Picture {
  int bit_depth = 0;
  int colour_type = 0;            // PNG_COLOR_TYPE_*
  std::vector<uint32_t> palette;  // 0xRRGGBB, when the file has one
  std::vector<uint8_t> indexes;   // palette files: each pixel's index, row after row
};

namespace png_detail {

inline void fail(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

inline void ignore(png_structp, png_const_charp) {}

// Every libpng call of one read. libpng reports an error by a longjmp back
// to the setjmp here, so no object with a destructor lives in this frame:
// the unpacked rows go to *rows (one byte a pixel for palette files, three
// for the others) and the message to *error, both owned by the caller.
inline bool read_stream(FILE* file, PngPicture* out, std::vector<uint8_t>* rows,
                        std::string* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, fail, ignore);
  if (png == nullptr) {
    *error = "cannot start libpng";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *error = "cannot start libpng";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  out->bit_depth = png_get_bit_depth(png, info);
  out->colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE)
    for (int i = 0; i < entries; ++i)
      out->palette.push_back(palette[i].red << 16 | palette[i].green << 8 | palette[i].blue);
  if (out->colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  rows->assign(row_bytes * static_cast<std::size_t>(out->height), 0);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < out->height; ++y)
      png_read_row(png, rows->data() + row_bytes * static_cast<std::size_t>(y), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace png_detail

// Reads the whole file; false, with the reason in *error, when it cannot be
// opened or is not a complete PNG.
inline bool read_png(const std::string& path, PngPicture* out, std::string* error = nullptr) {
  *out = PngPicture{};
  std::string message;
  std::vector<uint8_t> rows;
  FILE* file = std::fopen(path.c_str(), "rb");
  bool ok = file != nullptr;
  if (!ok) message = std::strerror(errno);
  if (ok) {
    ok = png_detail::read_stream(file, out, &rows, &message);
    std::fclose(file);
  }
  const std::size_t pixels = static_cast<std::size_t>(out->width) * out->height;
  if (ok && out->colour_type == PNG_COLOR_TYPE_PALETTE) {
    out->indexes = rows;
    for (uint8_t index : out->indexes) {
      if (index >= out->palette.size()) {
        ok = false;
        message = "a pixel's index is beyond the palette";
        break;
      }
      out->rgb.push_back(out->palette[index]);
    }
  } else if (ok) {
    for (std::size_t i = 0; i < pixels; ++i)
      out->rgb.push_back(rows[3 * i] << 16 | rows[3 * i + 1] << 8 | rows[3 * i + 2]);
  }
  if (!ok && error != nullptr) *error = path + ": " + message;
  return ok;
}

}  // namespace testsupport
