// fontgen: turns four of Debian's font files into the C++ tables of
// platform/graphics/font.h, at build time, so the programs read no font file when they
// run.
//
//   fontgen PC.psf.gz CP865.psf.gz CP850.psf.gz STROKED.jhf OUT.cpp
//
// Sources (all Debian 12 packages):
// - 8 x 8 bitmap font, codes 0..127: /usr/share/consolefonts/iso01a-8x8.psf.gz
//   from console-data, a PSF1 font of 256 glyphs without a Unicode table
//   whose first 128 glyphs are the IBM PC's own 8 x 8 set, the graphic glyphs
//   of the control codes included. They are taken by position.
// - 8 x 8 bitmap font, codes 128..255 except 0x9B, 0x9D and 0xAF:
//   /usr/share/consolefonts/cp865-8x8.psf.gz from console-data, a PSF1 font
//   without a Unicode table laid out as IBM code page 865, the Nordic twin of
//   code page 437: the accented letters, the single and double box drawing,
//   the block elements, the Greek letters and the mathematical signs all stand
//   where code page 437 has them.
// - 8 x 8 bitmap font, codes 0x9B (cent), 0x9D (yen) and 0xAF (right-pointing
//   guillemet), where code page 865 has o and O with stroke and the currency
//   sign instead: /usr/share/consolefonts/cp850-8x8.psf.gz from console-data,
//   the same family laid out as code page 850 (its glyphs 0xBD, 0xBE, 0xAF).
//   No glyph is drawn by hand.
//   Both code-page fonts are read through their code page: each code from 128
//   on is mapped to Unicode through code page 437 and taken from the first
//   font whose code page holds that character (bitmap_font).
// - Stroked font: /usr/share/hershey-fonts/rowmant.jhf from hershey-fonts-data,
//   the Hershey Roman Triplex glyphs for codes 32..127 in James Hurt's format.
//   The Hershey Fonts were originally created by Dr. A. V. Hershey while
//   working at the U. S. National Bureau of Standards. The format of the font
//   data was originally created by James Hurt, Cognition, Inc.
//
// Data flow: read and unpack each file, check it, then write one .cpp with
// plain constant arrays. Any problem ends with one line on stderr and status 1.
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Unicode code point of each IBM PC character code from 128 on (code page
// 437).
constexpr int kUpperFirst = 128;
constexpr uint16_t kCp437Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The same for code pages 865 and 850, the layouts of the two fonts that
// give codes 128..255.
constexpr uint16_t kCp865Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00A4,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};
constexpr uint16_t kCp850Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

constexpr int kStrokeFirst = 32;
constexpr int kStrokeGlyphs = 96;  // codes 32..127

bool fail(const std::string& message) {
  std::fprintf(stderr, "fontgen: %s\n", message.c_str());
  return false;
}

bool read_gzip(const char* path, std::vector<uint8_t>* out) {
  gzFile file = gzopen(path, "rb");
  if (!file) return fail(std::string("cannot open ") + path);
  uint8_t chunk[4096];
  int n;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) out->insert(out->end(), chunk, chunk + n);
  bool ok = n == 0;
  gzclose(file);
  return ok ? true : fail(std::string("cannot unpack ") + path);
}

uint32_t le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// A PSF1/PSF2 font of 8 x 8 glyphs, unpacked. Its Unicode table, if any, is
// not needed: every font here is read by position.
struct Psf {
  std::string name;
  std::vector<uint8_t> data;
  size_t header = 0;

  const uint8_t* glyph(size_t index) const { return &data[header + index * 8]; }
};

bool read_psf(const char* path, Psf* font) {
  if (!read_gzip(path, &font->data)) return false;
  const std::vector<uint8_t>& psf = font->data;
  const std::string name = font->name = path;
  size_t header, count, bytes_per_glyph, height, width;
  if (psf.size() >= 4 && psf[0] == 0x36 && psf[1] == 0x04) {
    header = 4;
    count = psf[2] & 1 ? 512 : 256;
    bytes_per_glyph = height = psf[3];
    width = 8;
  } else if (psf.size() >= 32 && le32(&psf[0]) == 0x864AB572) {
    header = le32(&psf[8]);
    count = le32(&psf[16]);
    bytes_per_glyph = le32(&psf[20]);
    height = le32(&psf[24]);
    width = le32(&psf[28]);
  } else {
    return fail(name + ": not a PSF font");
  }
  if (width != 8 || height != 8 || bytes_per_glyph != 8)
    return fail(name + ": glyphs are not 8 x 8 pixels");
  if (count < 256 || header + count * bytes_per_glyph > psf.size())
    return fail(name + ": fewer than 256 glyphs");
  font->header = header;
  return true;
}

// A font laid out as a code page: the character of each of its glyphs from
// 128 on.
struct CodePageFont {
  Psf psf;
  const uint16_t* upper;  // 128 code points
};

// Glyph rows of the 256 PC codes: 0..127 by position from the PC font;
// 128..255 mapped to Unicode through code page 437, each from the first of the
// code-page fonts whose code page holds that character, at its place there.
bool bitmap_font(const char* pc_path, const char* cp865_path, const char* cp850_path,
                 uint8_t glyphs[256][8]) {
  Psf pc;
  CodePageFont code_page_fonts[] = {{{}, kCp865Upper}, {{}, kCp850Upper}};
  if (!read_psf(pc_path, &pc) || !read_psf(cp865_path, &code_page_fonts[0].psf) ||
      !read_psf(cp850_path, &code_page_fonts[1].psf))
    return false;
  for (int code = 0; code < kUpperFirst; ++code)
    std::copy_n(pc.glyph(static_cast<size_t>(code)), 8, glyphs[code]);
  for (int code = kUpperFirst; code < 256; ++code) {
    const uint16_t cp = kCp437Upper[code - kUpperFirst];
    const uint8_t* found = nullptr;
    for (const CodePageFont& font : code_page_fonts) {
      const uint16_t* end = font.upper + 128;
      const uint16_t* place = std::find(font.upper, end, cp);
      if (place != end) {
        found = font.psf.glyph(static_cast<size_t>(kUpperFirst + (place - font.upper)));
        break;
      }
    }
    assert(found && "the code pages above hold every character of code page 437");
    std::copy_n(found, 8, glyphs[code]);
  }
  return true;
}

struct Stroked {
  int width = 0;
  std::vector<std::pair<int, int>> points;  // x from the left edge, y; pen up as kPenUp
};
constexpr int kPenUp = -128;

// Glyphs of a Hershey .jhf file: "NNNNNCCC" then CCC coordinate pairs, each
// coordinate a letter whose distance from 'R' is its value; the first pair is
// the left and right edge, " R" lifts the pen. A record may wrap over lines.
bool stroked_font(const char* path, std::vector<Stroked>* glyphs) {
  std::ifstream in(path);
  if (!in) return fail(std::string("cannot open ") + path);
  const std::string name(path);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.size() < 10) return fail(name + ":" + std::to_string(line_no) + ": short record");
    int pairs = std::atoi(line.substr(5, 3).c_str());
    std::string body = line.substr(8);
    while (body.size() < size_t(pairs) * 2 && std::getline(in, line)) {
      ++line_no;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      body += line;
    }
    if (pairs < 1 || body.size() != size_t(pairs) * 2)
      return fail(name + ":" + std::to_string(line_no) + ": record length does not match");
    Stroked glyph;
    const int left = body[0] - 'R';
    glyph.width = body[1] - left - 'R';
    if (glyph.width < 0 || glyph.width > 127)
      return fail(name + ":" + std::to_string(line_no) + ": bad glyph width");
    for (int i = 1; i < pairs; ++i) {
      char cx = body[2 * i], cy = body[2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        glyph.points.emplace_back(kPenUp, kPenUp);
        continue;
      }
      int x = cx - 'R' - left, y = cy - 'R';
      if (x < -100 || x > 127 || y < -100 || y > 100)
        return fail(name + ":" + std::to_string(line_no) + ": coordinate out of range");
      glyph.points.emplace_back(x, y);
    }
    glyphs->push_back(std::move(glyph));
  }
  if (glyphs->size() != size_t(kStrokeGlyphs))
    return fail(name + ": expected " + std::to_string(kStrokeGlyphs) + " glyphs, found " +
                std::to_string(glyphs->size()));
  return true;
}

std::string source(const uint8_t bitmap[256][8], const std::vector<Stroked>& stroked,
                   char** paths) {
  std::ostringstream out;
  char buf[64];
  out << "// Generated by tools/fontgen from " << paths[0] << ",\n// " << paths[1] << ",\n// "
      << paths[2] << " and\n// " << paths[3] << ".\n// Do not edit; see README.md, section Fonts.\n"
      << "#include \"platform/graphics/font.h\"\n\nnamespace font {\n\n"
      << "const uint8_t kBitmap8x8[256][8] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {";
    for (int row = 0; row < 8; ++row) {
      std::snprintf(buf, sizeof buf, "0x%02X%s", bitmap[code][row], row < 7 ? ", " : "");
      out << buf;
    }
    std::snprintf(buf, sizeof buf, "},  // 0x%02X\n", code);
    out << buf;
  }
  out << "};\n\nconst StrokePoint kStrokePoints[] = {\n";
  std::vector<size_t> first;
  size_t total = 0;
  for (size_t g = 0; g < stroked.size(); ++g) {
    first.push_back(total);
    out << "    // " << g + kStrokeFirst << "\n   ";
    for (auto [x, y] : stroked[g].points) out << " {" << x << ", " << y << "},";
    out << "\n";
    total += stroked[g].points.size();
  }
  out << "    {kPenUp, kPenUp},  // end\n};\n\n"
      << "const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount] = {\n";
  for (size_t g = 0; g < stroked.size(); ++g)
    out << "    {" << stroked[g].width << ", " << first[g] << ", " << stroked[g].points.size()
        << "},\n";
  out << "};\n\n}  // namespace font\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: fontgen PC.psf.gz CP865.psf.gz CP850.psf.gz STROKED.jhf OUT.cpp\n");
    return 1;
  }
  static uint8_t bitmap[256][8];
  std::vector<Stroked> stroked;
  if (!bitmap_font(argv[1], argv[2], argv[3], bitmap) || !stroked_font(argv[4], &stroked)) return 1;
  const std::string text = source(bitmap, stroked, argv + 1);
  const char* out_path = argv[5];
  // Written whole or not at all, so a failed run leaves no half table behind.
  const std::string temp = std::string(out_path) + ".tmp";
  std::ofstream out(temp, std::ios::binary);
  out << text;
  out.close();
  if (!out || std::rename(temp.c_str(), out_path) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "fontgen: cannot write %s\n", out_path);
    return 1;
  }
  return 0;
}
