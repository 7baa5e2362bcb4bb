// The window's picture of a page: the 640 x 350 page enlarged to any size.
//
// The page is enlarged as if by whole pixels (nearest) to at least the
// picture's size and then smoothly down to it: crisp, with a blend only
// along the edges of the enlarged pixels, and exact where the picture is a
// whole multiple of the page. Per-axis tables say which page pixels, and in
// which shares, make each picture pixel.
//
// Painting works by rows of the page: each page row is expanded across
// once, and serves every picture row it reaches; a picture row is a copy of
// one expanded row or a mix of two. Across, the picture pixels that start
// at one page pixel depend only on that pixel's colour and its right
// neighbour's; for the sizes whose pattern of such spans repeats with few
// kinds (every whole multiple, 960, 800, ...) each kind has a table of its
// pixels for all 256 pairs of colours, and a page pixel costs one lookup and
// one copy. Other sizes mix pixel by pixel.
//
// Knows nothing of SDL: it writes 32-bit pixels of any format whose red,
// green and blue are whole bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// a and b, 32-bit pixels of 8-bit channels, mixed with share / 256 of b;
// the top byte of the result is 0xFF.
inline uint32_t mix_pixels(uint32_t a, uint32_t b, uint32_t share) {
  const uint32_t keep = 256 - share;
  const uint32_t red_blue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * share) >> 8;
  const uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * share) >> 8;
  return 0xFF000000u | (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

class WindowScaler {
 public:
  // One axis: picture pixel o shows page pixel from[o], blended with page
  // pixel to[o] (from[o] or the next one) by share[o] / 256.
  struct Axis {
    std::vector<int> from, to, share;
    // Per page pixel: the first and last picture pixel that read it.
    std::vector<int> first_out, last_out;
    void build(int page_size, int out_size);
    // The picture pixels that page pixels [first, last] reach; empty
    // (first after last) when none does.
    std::pair<int, int> span_of(int first, int last) const;
  };

  // The picture's size in window pixels, both at least 1; the tables are
  // made again only when it changes.
  void set_size(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  const Axis& across() const { return across_; }
  const Axis& down() const { return down_; }

  // The 16 page colours as 32-bit pixels of the target's format; a page
  // byte's low 4 bits choose one.
  void set_colours(const uint32_t colours[16]);

  // Paints picture pixels [x0, x1] x [y0, y1] of `page` (kScreenWidth x
  // kScreenHeight bytes): picture pixel (0, 0) is at `target`, rows `pitch`
  // bytes apart. Writes nothing outside the rectangle.
  void paint(const uint8_t* page, int x0, int y0, int x1, int y1, uint8_t* target, int pitch);

  // Whether painting uses the tables of spans (for tests and figures).
  bool uses_span_tables() const { return span_pixels_ > 0; }

 private:
  void build_span_tables();
  void fill_span_tables();
  void expand_by_spans(const uint8_t* row, int x0, int x1, uint32_t* out);
  void expand_by_pixels(const uint8_t* row, int x0, int x1, uint32_t* out);

  int width_ = 0, height_ = 0;
  Axis across_, down_;
  uint32_t colours_[16] = {};
  bool have_colours_ = false;

  // The spans across: for page pixel p, picture pixels [span_start_[p],
  // span_start_[p + 1]) read it first; span_table_ + span_offset_[p] is its
  // kind's table: span_pixels_ pixels for each pair (colour of p) * 16 +
  // (colour of p + 1). span_pixels_ is 0 when this size mixes by pixels.
  std::vector<int> span_start_, span_offset_;
  std::vector<uint32_t> span_table_;
  int span_pixels_ = 0;
  // The shares and right-neighbour flags of each kind, span_pixels_ apiece.
  std::vector<uint16_t> kind_shares_;
  std::vector<uint8_t> kind_takes_next_;

  // Page rows expanded across, for paint: row r of the rectangle's page
  // rows is row expansion_of_[r] of expanded_, each as wide as the
  // rectangle plus kRowSlack on either side. Kept between paints so that
  // they are not allocated for each one.
  std::vector<uint32_t> expanded_;
  std::vector<size_t> expansion_of_;
};
