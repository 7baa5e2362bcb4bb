// Screen images: a rectangle of the active page copied into a caller's
// buffer and back. The buffer starts with a small header (a marker, the
// width and the height) so putimage can refuse a buffer getimage did not
// fill; one byte a pixel follows, row after row.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/internal/graphics_state.h"

namespace {

constexpr uint32_t kImageMarker = 0x4B4D4947;  // "GIMK" in memory
// Larger rectangles are refused: imagesize gives 0 and getimage ignores them.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

struct ImageHeader {
  uint32_t marker;
  int32_t width, height;
};

// Width and height of the rectangle with the given corners (in any order),
// or false when it is too large to hold.
bool image_extent(int left, int top, int right, int bottom, int64_t* width, int64_t* height) {
  *width = std::abs(int64_t(right) - left) + 1;
  *height = std::abs(int64_t(bottom) - top) + 1;
  return *width <= kMaxImagePixels && *height <= kMaxImagePixels &&
         *width * *height <= kMaxImagePixels;
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  int64_t width, height;
  if (!image_extent(left, top, right, bottom, &width, &height)) return 0;
  return unsigned(sizeof(ImageHeader) + width * height);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  int64_t width, height;
  if (!bitmap || !image_extent(left, top, right, bottom, &width, &height)) return;
  const int64_t x0 = std::min(left, right), y0 = std::min(top, bottom);
  const ImageHeader header{kImageMarker, int32_t(width), int32_t(height)};
  auto* out = static_cast<uint8_t*>(bitmap);
  std::memcpy(out, &header, sizeof header);
  uint8_t* pixels = out + sizeof header;
  std::memset(pixels, 0, size_t(width * height));
  // The part of the rectangle on the page, in page coordinates.
  const int64_t cx0 = std::max<int64_t>(x0, 0),
                cx1 = std::min<int64_t>(x0 + width - 1, kScreenWidth - 1);
  const int64_t cy0 = std::max<int64_t>(y0, 0),
                cy1 = std::min<int64_t>(y0 + height - 1, kScreenHeight - 1);
  if (cx0 > cx1 || cy0 > cy1) return;
  const uint8_t* page = graphics_state().active();
  for (int64_t y = cy0; y <= cy1; ++y)
    std::memcpy(pixels + (y - y0) * width + (cx0 - x0), page + y * kScreenWidth + cx0,
                size_t(cx1 - cx0 + 1));
}

// Only the copy mode is known; other modes leave the page as it is.
void putimage(int left, int top, const void* bitmap, int op) {
  if (!bitmap || op != COPY_PUT) return;
  const auto* in = static_cast<const uint8_t*>(bitmap);
  ImageHeader header;
  std::memcpy(&header, in, sizeof header);
  if (header.marker != kImageMarker || header.width <= 0 || header.height <= 0 ||
      int64_t(header.width) * header.height > kMaxImagePixels)
    return;
  const int64_t width = header.width, height = header.height;
  const int64_t cx0 = std::max<int64_t>(left, 0),
                cx1 = std::min<int64_t>(int64_t(left) + width - 1, kScreenWidth - 1);
  const int64_t cy0 = std::max<int64_t>(top, 0),
                cy1 = std::min<int64_t>(int64_t(top) + height - 1, kScreenHeight - 1);
  if (cx0 > cx1 || cy0 > cy1) return;
  const uint8_t* pixels = in + sizeof header;
  uint8_t* page = graphics_state().active();
  graphics_state().mark_written(page, cy0, cy1);
  // Pixels are copied as stored, masked like every colour number.
  for (int64_t y = cy0; y <= cy1; ++y) {
    const uint8_t* src = pixels + (y - top) * width + (cx0 - left);
    uint8_t* dst = page + y * kScreenWidth + cx0;
    for (int64_t n = cx1 - cx0; n >= 0; --n) *dst++ = *src++ & 15;
  }
}
