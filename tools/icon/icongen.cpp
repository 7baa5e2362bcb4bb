// Build-time generator of the programs' icon: the raised key of the
// Settings Menu's key preview, with its letter, drawn by the programs' own
// drawing code in the default colours (magenta top, yellow sides, black
// letter) and scaled to the icon sizes desktops use.
//
//   icongen ICON_DIR WINDOW_ICON_CPP [ICO]
//
// writes ICON_DIR/hicolor/NxN/apps/keymarch.png for each size below (RGBA,
// transparent around the key) and WINDOW_ICON_CPP, the 64 x 64 picture as
// the window icon the programs set (platform/window/window_icon.h); with
// ICO, also a Windows icon file holding those PNG pictures, which the
// Windows programs carry as their own icon.
//
// A page pixel is 1.37 times as high as it is wide (640 x 350 shown at
// 4:3), so the key is taken from a page area of that shape; each icon pixel
// is the average of 8 x 8 samples of the page, the background's samples
// counting as transparent.
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/shapes.h"
#include "kit/startup.h"
#include "platform/display.h"
#include "platform/graphics/graphics.h"
#include "record/fields.h"
#include "record/record.h"

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;
constexpr int kSamples = 8;  // per icon pixel and axis

// The key as the preview draws it for a row at text y kKeyRow: the key's
// left edge and the letter's place are those of the preview.
constexpr int kKeyLeft = 41, kKeyRow = 100;
constexpr int kLetterX = 48, kLetterY = kKeyRow + 20;
constexpr int kTransparent = DARKGRAY;  // a colour the key does not use

// The square of the picture around the key, in page pixels: 48 wide and
// 48 / 1.37 high, centred on the key (x 36..74, y 115..145).
constexpr double kCropLeft = 31, kCropWidth = 48;
constexpr double kCropHeight = kCropWidth * 350 / 480;
constexpr double kCropTop = 130.5 - kCropHeight / 2;

void draw_icon_key() {
  start_graphics();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, kTransparent);
  const adjust_rec colours = default_record();
  draw_key(kKeyLeft, kKeyRow, colours.clr[colour_row::kLeftLittle],
           colours.clr[colour_row::kKeySides]);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  setcolor(colours.clr[colour_row::kKeySymbol]);
  outtextxy(kLetterX, kLetterY, "A");
}

// The icon at size x size as 0xAARRGGBB, rows top down.
std::vector<uint32_t> scale_icon(int size) {
  const uint8_t* page = graph_page_pixels(getactivepage());
  std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      unsigned red = 0, green = 0, blue = 0, opaque = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = kCropLeft + (column + (sx + 0.5) / kSamples) * kCropWidth / size;
          const double y = kCropTop + (row + (sy + 0.5) / kSamples) * kCropHeight / size;
          const int colour = page[static_cast<int>(y) * kScreenWidth + static_cast<int>(x)];
          if (colour == kTransparent) continue;
          const uint32_t rgb = kPaletteRgb[colour];
          red += (rgb >> 16) & 0xFF, green += (rgb >> 8) & 0xFF, blue += rgb & 0xFF;
          ++opaque;
        }
      }
      if (opaque == 0) continue;
      const unsigned alpha = (opaque * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
      icon[static_cast<size_t>(row) * size + column] =
          alpha << 24 | (red / opaque) << 16 | (green / opaque) << 8 | (blue / opaque);
    }
  }
  return icon;
}

bool make_folders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool write_png(const std::string& path, const std::vector<uint32_t>& icon, int size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> line(static_cast<size_t>(size) * 4);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      const uint32_t pixel = icon[static_cast<size_t>(row) * size + column];
      png_byte* out = &line[static_cast<size_t>(column) * 4];
      out[0] = (pixel >> 16) & 0xFF, out[1] = (pixel >> 8) & 0xFF, out[2] = pixel & 0xFF;
      out[3] = pixel >> 24;
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

bool write_window_icon(const std::string& path, const std::vector<uint32_t>& icon) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::fprintf(file,
               "// Generated by tools/icon/icongen.cpp: the window icon, drawn by the programs'\n"
               "// own code (the key preview's raised key). Do not edit.\n"
               "#include \"platform/window/window_icon.h\"\n\nnamespace {\n\n"
               "const uint32_t kPixels[%d * %d] = {\n",
               kWindowIconSize, kWindowIconSize);
  for (size_t i = 0; i < icon.size(); ++i)
    std::fprintf(file, "0x%08X,%s", icon[i], i % 8 == 7 ? "\n" : " ");
  std::fprintf(file,
               "};\n\n}  // namespace\n\nconst WindowIcon kKeymarchWindowIcon = {%d, kPixels};\n",
               kWindowIconSize);
  return std::fclose(file) == 0;
}

// A Windows .ico file of the PNG files: a directory of the pictures (width
// and height 0 meaning 256), then each PNG file as it is.
bool write_ico(const std::string& path, const std::vector<std::string>& pngs,
               const std::vector<int>& sizes) {
  std::vector<std::vector<uint8_t>> images;
  for (const std::string& png : pngs) {
    FILE* file = std::fopen(png.c_str(), "rb");
    if (file == nullptr) return false;
    std::vector<uint8_t> bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    images.push_back(std::move(bytes));
  }
  std::vector<uint8_t> out;
  auto u16 = [&out](unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
  };
  auto u32 = [&](uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
  };
  u16(0);
  u16(1);  // an icon
  u16(static_cast<unsigned>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(sizes[i] >= 256 ? 0 : static_cast<uint8_t>(sizes[i]));
    out.push_back(sizes[i] >= 256 ? 0 : static_cast<uint8_t>(sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    u16(1);   // planes
    u16(32);  // bits per pixel
    u32(static_cast<uint32_t>(images[i].size()));
    u32(offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const std::vector<uint8_t>& image : images)
    out.insert(out.end(), image.begin(), image.end());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: icongen ICON_DIR WINDOW_ICON_CPP [ICO]\n");
    return 2;
  }
  std::vector<std::string> pngs;
  std::vector<int> sizes;
  draw_icon_key();
  for (int size : kIconSizes) {
    const std::string folder = std::string(argv[1]) + "/hicolor/" + std::to_string(size) + "x" +
                               std::to_string(size) + "/apps";
    if (!make_folders(folder) || !write_png(folder + "/keymarch.png", scale_icon(size), size)) {
      std::fprintf(stderr, "icongen: can't write %s/keymarch.png: %s\n", folder.c_str(),
                   std::strerror(errno));
      return 1;
    }
    pngs.push_back(folder + "/keymarch.png");
    sizes.push_back(size);
  }
  if (argc == 4 && !write_ico(argv[3], pngs, sizes)) {
    std::fprintf(stderr, "icongen: can't write %s: %s\n", argv[3], std::strerror(errno));
    return 1;
  }
  if (!write_window_icon(argv[2], scale_icon(kWindowIconSize))) {
    std::fprintf(stderr, "icongen: can't write %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  return 0;
}
