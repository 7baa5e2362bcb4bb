/*
 * Writes a page of colour numbers as an indexed PNG through libpng. write_png_snapshot opens a
 * temporary file beside the target, passes it to write_png_rows, then closes it and renames it
 * over the path; on any failure the temporary file is removed. libpng errors reach on_png_error,
 * which copies the message into the caller's PngFailure and longjmps back to the setjmp in
 * write_png_rows, so that function returns the message as its reason.
 */
#include "platform/snapshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"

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

// Warnings are dropped; only errors stop the write.
void on_png_warning(png_structp, png_const_charp) {}

// The libpng part, kept free of C++ objects because libpng reports errors by
// longjmp. Returns nullptr or the reason.
const char* write_png_rows(FILE* file, const uint8_t* pixels, PngFailure* failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, on_png_error, on_png_warning);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  // Nonzero when on_png_error jumps back; the message then lives in *failure, which outlives this
  // call.
  if (setjmp(failure->jump)) {
    png_destroy_write_struct(&png, &info);
    return failure->message;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // Each kPaletteRgb entry holds red, green and blue as 0xRRGGBB; shifting and truncating to a
    // byte picks each one.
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
  std::string temporary = std::string(path) + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  PngFailure failure{};
  const char* reason = write_png_rows(file, pixels, &failure);
  bool closed = std::fclose(file) == 0;
  // A close can fail while flushing buffered bytes, so it counts as a failure only when the write
  // itself succeeded; the first reason wins.
  if (reason == nullptr && !closed) reason = std::strerror(errno);
  if (reason == nullptr && std::rename(temporary.c_str(), path) != 0) reason = std::strerror(errno);
  if (reason != nullptr) {
    *error = reason;
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
