// fontgen: turns two of Debian's font files into the C++ tables of
// platform/font.h, at build time, so the programs read no font file when they
// run.
//
//   fontgen BITMAP.psf.gz STROKED.jhf OUT.cpp
//
// Sources (both Debian 12 packages):
// - 8 x 8 bitmap font: /usr/share/consolefonts/Uni2-VGA8.psf.gz from
//   console-setup-linux, a PC screen font (PSF1 or PSF2) with a Unicode
//   table. Each of the 256 codes of the IBM PC character set is mapped to
//   Unicode through code page 437, with the graphic glyphs of codes 1..31 and
//   127, and its glyph is looked up in that table. Code 0 is blank. Nine
//   glyphs the font lacks or shows only as a stand-in (the pointers 0x10,
//   0x11, 0x1E, 0x1F and 0x9E, 0xA9, 0xEC, 0xEF, 0xF0) are drawn here
//   (kOwnGlyphs).
// - Stroked font: /usr/share/hershey-fonts/rowmant.jhf from hershey-fonts-data,
//   the Hershey Roman Triplex glyphs for codes 32..127 in James Hurt's format.
//   The Hershey Fonts were originally created by Dr. A. V. Hershey while
//   working at the U. S. National Bureau of Standards. The format of the font
//   data was originally created by James Hurt, Cognition, Inc.
//
// Data flow: read and unpack each file, check it, then write one .cpp with
// plain constant arrays. Any problem ends with one line on stderr and status 1.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Unicode code point of every IBM PC character code (code page 437 with the
// graphic glyphs of the control codes).
constexpr uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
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

// Glyphs drawn here because the console font lacks them or has only a
// stand-in (it shows the four pointers as arrows): the right, left, up and
// down pointers, peseta sign, reversed not sign, infinity, intersection,
// identical to.
struct OwnGlyph {
  int code;
  uint8_t rows[8];
};
constexpr OwnGlyph kOwnGlyphs[] = {
    {0x10, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},
    {0x11, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},
    {0x1E, {0x00, 0x00, 0x10, 0x38, 0x7C, 0xFE, 0x00, 0x00}},
    {0x1F, {0x00, 0x00, 0xFE, 0x7C, 0x38, 0x10, 0x00, 0x00}},
    {0x9E, {0xE0, 0x94, 0x9E, 0xE4, 0x84, 0x86, 0x80, 0x00}},
    {0xA9, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},
    {0xEC, {0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00}},
    {0xEF, {0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},
    {0xF0, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},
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

// Glyph rows of the 256 PC codes from a PSF1/PSF2 font of 8 x 8 glyphs.
bool bitmap_font(const char* path, uint8_t glyphs[256][8]) {
  std::vector<uint8_t> psf;
  if (!read_gzip(path, &psf)) return false;
  const std::string name(path);
  size_t header, count, bytes_per_glyph, height, width;
  bool psf2, has_table;
  if (psf.size() >= 4 && psf[0] == 0x36 && psf[1] == 0x04) {
    psf2 = false;
    header = 4;
    count = psf[2] & 1 ? 512 : 256;
    has_table = psf[2] & 6;
    bytes_per_glyph = height = psf[3];
    width = 8;
  } else if (psf.size() >= 32 && le32(&psf[0]) == 0x864AB572) {
    psf2 = true;
    header = le32(&psf[8]);
    has_table = le32(&psf[12]) & 1;
    count = le32(&psf[16]);
    bytes_per_glyph = le32(&psf[20]);
    height = le32(&psf[24]);
    width = le32(&psf[28]);
  } else {
    return fail(name + ": not a PSF font");
  }
  if (width != 8 || height != 8 || bytes_per_glyph != 8)
    return fail(name + ": glyphs are not 8 x 8 pixels");
  if (!has_table) return fail(name + ": no Unicode table");
  const size_t table = header + count * bytes_per_glyph;
  if (table > psf.size()) return fail(name + ": truncated glyph data");

  // Unicode table: per glyph a list of code points, then optional sequences
  // (after a start marker) that we skip, then a terminator.
  std::map<uint32_t, size_t> glyph_of;
  size_t pos = table;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      uint32_t cp;
      if (psf2) {
        if (pos >= psf.size()) return fail(name + ": truncated Unicode table");
        uint8_t lead = psf[pos];
        if (lead == 0xFF) {
          ++pos;
          break;
        }
        if (lead == 0xFE) {
          in_sequence = true;
          ++pos;
          continue;
        }
        // UTF-8 encoded code point.
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        if (pos + extra >= psf.size()) return fail(name + ": truncated Unicode table");
        cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) cp = cp << 6 | (psf[pos + i] & 0x3F);
        pos += 1 + extra;
      } else {
        if (pos + 1 >= psf.size()) return fail(name + ": truncated Unicode table");
        cp = psf[pos] | psf[pos + 1] << 8;
        pos += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          in_sequence = true;
          continue;
        }
      }
      if (!in_sequence) glyph_of.emplace(cp, glyph);
    }
  }

  for (int code = 0; code < 256; ++code) {
    const OwnGlyph* own = nullptr;
    for (const OwnGlyph& glyph : kOwnGlyphs)
      if (glyph.code == code) own = &glyph;
    if (kCp437[code] == 0 || own) {
      for (int row = 0; row < 8; ++row) glyphs[code][row] = own ? own->rows[row] : 0;
      continue;
    }
    auto found = glyph_of.find(kCp437[code]);
    if (found == glyph_of.end()) {
      char message[96];
      std::snprintf(message, sizeof message, ": no glyph for code 0x%02X (U+%04X)", code,
                    kCp437[code]);
      return fail(name + message);
    }
    for (int row = 0; row < 8; ++row)
      glyphs[code][row] = psf[header + found->second * bytes_per_glyph + row];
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
                   const char* psf_path, const char* jhf_path) {
  std::ostringstream out;
  char buf[64];
  out << "// Generated by tools/fontgen from " << psf_path << " and " << jhf_path
      << ".\n// Do not edit; see README.md, section Fonts.\n"
      << "#include \"platform/font.h\"\n\nnamespace font {\n\n"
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
  if (argc != 4) {
    std::fprintf(stderr, "usage: fontgen BITMAP.psf.gz STROKED.jhf OUT.cpp\n");
    return 1;
  }
  static uint8_t bitmap[256][8];
  std::vector<Stroked> stroked;
  if (!bitmap_font(argv[1], bitmap) || !stroked_font(argv[2], &stroked)) return 1;
  const std::string text = source(bitmap, stroked, argv[1], argv[2]);
  // Written whole or not at all, so a failed run leaves no half table behind.
  const std::string temp = std::string(argv[3]) + ".tmp";
  std::ofstream out(temp, std::ios::binary);
  out << text;
  out.close();
  if (!out || std::rename(temp.c_str(), argv[3]) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
