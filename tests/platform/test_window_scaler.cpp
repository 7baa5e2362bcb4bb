// The window's picture of a page (platform/window/window_scaler.h): for picture
// sizes that paint by span tables (short and long spans) and pixel by
// pixel, a whole picture and parts of it equal the blend its axis tables
// describe, evaluated pixel by pixel here; painting stays inside its
// rectangle; whole multiples show every page pixel as a block of its colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/window/window_scaler.h"

namespace {

// The colours as an X server's 24-bit surface takes them: no alpha.
const uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A page of random colours, no two rows alike, with a band of equal rows
// (as screens have) and bytes with high bits set, which must not matter.
std::vector<uint8_t> random_page(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> page(kScreenWidth * kScreenHeight);
  for (uint8_t& pixel : page) pixel = static_cast<uint8_t>(random());
  for (int y = 101; y < 120; ++y)
    std::copy_n(&page[100 * kScreenWidth], kScreenWidth, &page[y * kScreenWidth]);
  return page;
}

// Picture pixel (x, y) as the axis tables describe it, red, green and blue.
uint32_t expected_pixel(const WindowScaler& scaler, const std::vector<uint8_t>& page, int x, int y,
                        const uint32_t* colours = kColours) {
  const WindowScaler::Axis& across = scaler.across();
  const WindowScaler::Axis& down = scaler.down();
  auto across_row = [&](int row) {
    const uint32_t a = colours[page[row * kScreenWidth + across.from[x]] & 15];
    const uint32_t b = colours[page[row * kScreenWidth + across.to[x]] & 15];
    return mix_pixels(a, b, static_cast<uint32_t>(across.share[x]));
  };
  return mix_pixels(across_row(down.from[y]), across_row(down.to[y]),
                    static_cast<uint32_t>(down.share[y])) &
         0xFFFFFFu;
}

// A target with a frame of sentinel pixels around the picture, to catch
// writes outside the rectangle painted.
struct Target {
  static constexpr uint32_t kSentinel = 0xDEADBEEF;
  static constexpr int kFrame = 16;
  int width, height, pitch_pixels;
  std::vector<uint32_t> pixels;
  Target(int w, int h)
      : width(w),
        height(h),
        pitch_pixels(w + 2 * kFrame),
        pixels(static_cast<size_t>(pitch_pixels) * (h + 2 * kFrame), kSentinel) {}
  uint8_t* origin() {
    return reinterpret_cast<uint8_t*>(pixels.data() + kFrame * pitch_pixels + kFrame);
  }
  int pitch() const { return pitch_pixels * 4; }
  uint32_t at(int x, int y) const {
    return pixels[static_cast<size_t>(y + kFrame) * pitch_pixels + x + kFrame];
  }
};

struct Size {
  int width, height;
  bool span_tables;  // whether this size paints by span tables
};

// Else gtest prints the struct byte by byte, padding included.
void PrintTo(const Size& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

class ScalerSizes : public ::testing::TestWithParam<Size> {};

// The whole picture, then parts of it over a changed page, as a present
// paints them; every pixel is compared, and nothing around a part changes.
TEST_P(ScalerSizes, PaintsTheBlendOfItsTablesInsideTheRectangleOnly) {
  const Size size = GetParam();
  WindowScaler scaler;
  scaler.set_colours(kColours);
  scaler.set_size(size.width, size.height);
  EXPECT_EQ(scaler.uses_span_tables(), size.span_tables);

  std::vector<uint8_t> page = random_page(1);
  Target target(size.width, size.height);
  scaler.paint(page.data(), 0, 0, size.width - 1, size.height - 1, target.origin(), target.pitch());
  std::string first_wrong;
  for (int y = -Target::kFrame; y < size.height + Target::kFrame && first_wrong.empty(); ++y)
    for (int x = -Target::kFrame; x < size.width + Target::kFrame && first_wrong.empty(); ++x) {
      const bool inside = x >= 0 && y >= 0 && x < size.width && y < size.height;
      const uint32_t want = inside ? expected_pixel(scaler, page, x, y) : Target::kSentinel;
      const uint32_t got = inside ? target.at(x, y) & 0xFFFFFFu : target.at(x, y);
      if (got != want) first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  EXPECT_EQ(first_wrong, "") << "first wrong pixel of the whole picture";

  // Parts: a corner, the right edge (the last page column), a single
  // pixel, a strip through the equal rows.
  const std::vector<uint8_t> changed = random_page(2);
  struct Part {
    int x0, y0, x1, y1;
  };
  const int w = size.width, h = size.height;
  for (const Part& part : {Part{0, 0, w / 3, h / 5}, Part{w - w / 7, h / 2, w - 1, h - 1},
                           Part{w / 2, h / 3, w / 2, h / 3}, Part{1, h / 4, w - 2, h / 2}}) {
    // A picture of a pixel or two has no room for some of them.
    if (part.x0 > part.x1 || part.y0 > part.y1) continue;
    std::vector<uint32_t> before = target.pixels;
    scaler.paint(changed.data(), part.x0, part.y0, part.x1, part.y1, target.origin(),
                 target.pitch());
    first_wrong.clear();
    for (int y = 0; y < h && first_wrong.empty(); ++y)
      for (int x = 0; x < w && first_wrong.empty(); ++x) {
        const bool inside = x >= part.x0 && x <= part.x1 && y >= part.y0 && y <= part.y1;
        const size_t index =
            static_cast<size_t>(y + Target::kFrame) * target.pitch_pixels + x + Target::kFrame;
        const uint32_t want = inside ? expected_pixel(scaler, changed, x, y) : before[index];
        const uint32_t got = inside ? target.at(x, y) & 0xFFFFFFu : target.at(x, y);
        if (got != want) first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    EXPECT_EQ(first_wrong, "") << "part " << part.x0 << "," << part.y0 << " - " << part.x1 << ","
                               << part.y1 << ": first wrong pixel";
    page = changed;
  }
}

// Equal page rows share one expansion; a row that differs from the one
// above only in the rectangle's last page column must still get its own.
// A line rising to the right edge makes such a row: its top row holds only
// the pixel in the last column, the row above it none.
TEST_P(ScalerSizes, RowsDifferingOnlyInTheLastColumnAreEachExpanded) {
  const Size size = GetParam();
  WindowScaler scaler;
  scaler.set_colours(kColours);
  scaler.set_size(size.width, size.height);
  std::vector<uint8_t> page(kScreenWidth * kScreenHeight, BLUE);
  constexpr int kLineTop = 100, kLineLength = 120;
  for (int step = 0; step < kLineLength; ++step)
    page[(kLineTop + step) * kScreenWidth + kScreenWidth - 1 - step] = WHITE;

  // The whole picture, whose last column is the page's; then a part whose
  // right edge cuts the line halfway, where the row the line enters by
  // differs from the one above only in the part's last column.
  const int w = size.width, h = size.height;
  const int cut_x = (kScreenWidth - 1 - kLineLength / 2) * w / kScreenWidth;
  struct Part {
    int x0, y0, x1, y1;
  };
  for (const Part& part : {Part{0, 0, w - 1, h - 1}, Part{cut_x / 2, 0, cut_x, h - 1}}) {
    if (part.x0 > part.x1) continue;
    Target target(w, h);
    scaler.paint(page.data(), part.x0, part.y0, part.x1, part.y1, target.origin(), target.pitch());
    std::string first_wrong;
    for (int y = part.y0; y <= part.y1 && first_wrong.empty(); ++y)
      for (int x = part.x0; x <= part.x1 && first_wrong.empty(); ++x)
        if ((target.at(x, y) & 0xFFFFFFu) != expected_pixel(scaler, page, x, y))
          first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    EXPECT_EQ(first_wrong, "") << "part " << part.x0 << "," << part.y0 << " - " << part.x1 << ","
                               << part.y1 << ": first wrong pixel";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalerSizes,
    ::testing::Values(Size{640, 480, true},    // the page's own width
                      Size{960, 720, true},    // spans of 1 and 2 pixels, two kinds
                      Size{800, 600, true},    // four kinds
                      Size{2560, 1920, true},  // spans of 4
                      Size{3840, 2880, true},  // spans of 6: the long tables
                      Size{1066, 800, false},  // too many kinds: pixel by pixel
                      Size{480, 360, true},    // smaller than the page: empty spans
                      Size{500, 375, false},   // smaller, pixel by pixel
                      Size{1, 1, true}),       // the least there is
    [](const ::testing::TestParamInfo<Size>& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// At whole multiples of the page every page pixel is a block of its exact
// colour, whatever the order of size and colours.
TEST(WindowScaler, WholeMultiplesShowEachPagePixelAsABlock) {
  const std::vector<uint8_t> page = random_page(3);
  for (int factor : {1, 2, 3}) {
    WindowScaler scaler;
    scaler.set_size(kScreenWidth * factor, kScreenHeight * factor);
    scaler.set_colours(kColours);
    Target target(kScreenWidth * factor, kScreenHeight * factor);
    scaler.paint(page.data(), 0, 0, target.width - 1, target.height - 1, target.origin(),
                 target.pitch());
    std::string first_wrong;
    for (int y = 0; y < target.height && first_wrong.empty(); ++y)
      for (int x = 0; x < target.width && first_wrong.empty(); ++x)
        if ((target.at(x, y) & 0xFFFFFFu) !=
            kColours[page[(y / factor) * kScreenWidth + x / factor] & 15])
          first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    EXPECT_EQ(first_wrong, "") << "factor " << factor;
  }
}

// New colours reach the span tables: the same page in other colours.
TEST(WindowScaler, NewColoursRepaintInThem) {
  const std::vector<uint8_t> page = random_page(4);
  WindowScaler scaler;
  scaler.set_colours(kColours);
  scaler.set_size(960, 720);
  uint32_t swapped[16];
  for (int i = 0; i < 16; ++i) swapped[i] = kColours[15 - i];
  scaler.set_colours(swapped);
  Target target(960, 720);
  scaler.paint(page.data(), 0, 0, 959, 719, target.origin(), target.pitch());
  std::string first_wrong;
  for (int y = 0; y < 720 && first_wrong.empty(); ++y)
    for (int x = 0; x < 960 && first_wrong.empty(); ++x)
      if ((target.at(x, y) & 0xFFFFFFu) != expected_pixel(scaler, page, x, y, swapped))
        first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  EXPECT_EQ(first_wrong, "");
}

}  // namespace
