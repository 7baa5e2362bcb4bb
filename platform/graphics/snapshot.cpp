#include "platform/graphics/snapshot.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "files/write.h"
#include "platform/graphics/graphics.h"

namespace {

struct PngFailure {
  jmp_buf jump;
  char message[200];
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  longjmp(failure->jump, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

// The libpng part, kept free of C++ objects of its own because libpng
// reports errors by longjmp. Appends the PNG file to *out; returns nullptr
// or the reason.
const char* encode_png(const uint8_t* pixels, std::vector<uint8_t>* out, PngFailure* failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, on_png_error, on_png_warning);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  if (setjmp(failure->jump)) {
    png_destroy_write_struct(&png, &info);
    return failure->message;
  }
  png_set_write_fn(png, out, append_png_bytes, flush_nothing);
  // zlib's fastest level: a snapshot is written while the program waits for
  // a key, and at the default level 6 the encoding took some 2 ms of a
  // headless run's 5 ms to its first snapshot. Level 1 takes a third of that
  // for a file about 1.6 times as large (8 to 11 KB a screen); Z_RLE was no
  // faster and larger still.
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kPaletteRgb[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPaletteRgb[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPaletteRgb[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_byte row[kScreenWidth];
  for (int y = 0; y < kScreenHeight; ++y) {
    // Colour numbers are used by their low four bits, like everywhere else.
    for (int x = 0; x < kScreenWidth; ++x) row[x] = pixels[y * kScreenWidth + x] & 0x0F;
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return nullptr;
}

}  // namespace

bool write_png_snapshot(const char* path, const uint8_t* pixels, std::string* error) {
  std::vector<uint8_t> png;
  png.reserve(16 << 10);
  PngFailure failure{};
  if (const char* reason = encode_png(pixels, &png, &failure)) {
    *error = std::string("can't make the picture: ") + reason;
    return false;
  }
  return write_file(path, png, {}, error);
}
