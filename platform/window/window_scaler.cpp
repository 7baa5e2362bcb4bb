#include "platform/window/window_scaler.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/graphics/graphics.h"

namespace {

// Largest whole-pixel enlargement; beyond it the smooth step does the rest.
constexpr int kMaxPrescale = 8;

// The most kinds of span a size may have for its tables (8 KiB each at
// most), and the longest span they hold: beyond either, the tables would
// outgrow the caches they are meant to live in.
constexpr size_t kMaxSpanKinds = 16;
constexpr int kMaxSpanPixels = 8;

// Room on either side of an expanded row for the whole-table copies of the
// spans at its ends.
constexpr int kRowSlack = kMaxSpanPixels;

}  // namespace

// out = upper and lower mixed with share / 256 of lower, `width` pixels;
// GCC builds it for AVX2 as well, taken where the processor has it (ELF
// only: the choice is made by the loader's indirect functions).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx2", "default")))
#endif
static void
mix_rows(uint32_t* __restrict out, const uint32_t* __restrict upper,
         const uint32_t* __restrict lower, int width, uint32_t share) {
  for (int x = 0; x < width; ++x) out[x] = mix_pixels(upper[x], lower[x], share);
}

void WindowScaler::Axis::build(int page_size, int out_size) {
  const int prescale = std::clamp((out_size + page_size - 1) / page_size, 1, kMaxPrescale);
  const int big = page_size * prescale;
  from.assign(out_size, 0);
  to.assign(out_size, 0);
  share.assign(out_size, 0);
  first_out.assign(page_size, out_size);
  last_out.assign(page_size, -1);
  for (int o = 0; o < out_size; ++o) {
    // Centre of picture pixel o among the enlarged pixels, and the two
    // enlarged pixels whose centres lie on either side of it.
    const double at = (o + 0.5) * big / out_size - 0.5;
    int left = static_cast<int>(std::floor(at));
    int weight = static_cast<int>(std::lround((at - left) * 256));
    if (left < 0) left = 0, weight = 0;
    if (left >= big - 1) left = big - 1, weight = 0;
    from[o] = left / prescale;
    to[o] = std::min(left + 1, big - 1) / prescale;
    share[o] = to[o] == from[o] || weight == 0 ? 0 : weight;
    if (weight == 256) from[o] = to[o], share[o] = 0;
    if (share[o] == 0) to[o] = from[o];
    for (int p : {from[o], to[o]}) {
      first_out[p] = std::min(first_out[p], o);
      last_out[p] = std::max(last_out[p], o);
    }
  }
}

std::pair<int, int> WindowScaler::Axis::span_of(int first, int last) const {
  int low = INT_MAX, high = -1;
  for (int p = first; p <= last; ++p) {
    low = std::min(low, first_out[p]);
    high = std::max(high, last_out[p]);
  }
  return {low, high};
}

void WindowScaler::set_size(int width, int height) {
  assert(width > 0 && height > 0);
  if (width == width_ && height == height_) return;
  width_ = width, height_ = height;
  across_.build(kScreenWidth, width);
  down_.build(kScreenHeight, height);
  build_span_tables();
  if (have_colours_) fill_span_tables();
}

void WindowScaler::set_colours(const uint32_t colours[16]) {
  if (have_colours_ && std::equal(colours, colours + 16, colours_)) return;
  std::copy(colours, colours + 16, colours_);
  have_colours_ = true;
  fill_span_tables();
}

// Sorts the spans across into kinds by the shares and neighbours of their
// pixels, and lays out a table per kind; leaves span_pixels_ 0 when this
// size has too many kinds or too long spans.
void WindowScaler::build_span_tables() {
  span_pixels_ = 0;
  span_start_.assign(kScreenWidth + 1, width_);
  span_offset_.assign(kScreenWidth, 0);
  kind_shares_.clear();
  kind_takes_next_.clear();
  // from[] rises with o, so each page pixel's span is one run of pixels.
  for (int o = width_ - 1; o >= 0; --o) span_start_[across_.from[o]] = o;
  for (int p = kScreenWidth - 1; p >= 0; --p)
    span_start_[p] = std::min(span_start_[p], span_start_[p + 1]);
  int longest = 0;
  for (int p = 0; p < kScreenWidth; ++p)
    longest = std::max(longest, span_start_[p + 1] - span_start_[p]);
  if (longest > kMaxSpanPixels) return;
  const int pixels = longest <= 4 ? 4 : kMaxSpanPixels;

  std::map<std::string, size_t> kinds;
  std::vector<uint16_t> shares;
  std::vector<uint8_t> takes_next;
  for (int p = 0; p < kScreenWidth; ++p) {
    // A kind: per pixel its share and whether it reads the next page pixel;
    // the pixels past the span's end take p's colour and are overwritten.
    std::string key;
    uint16_t span_shares[kMaxSpanPixels] = {};
    uint8_t span_next[kMaxSpanPixels] = {};
    for (int o = span_start_[p], i = 0; o < span_start_[p + 1]; ++o, ++i) {
      span_shares[i] = static_cast<uint16_t>(across_.share[o]);
      span_next[i] = across_.to[o] != p;
      key += std::to_string(span_shares[i]) + (span_next[i] ? "+," : ",");
    }
    auto [found, added] = kinds.emplace(key, kinds.size());
    if (added) {
      if (kinds.size() > kMaxSpanKinds) return;
      shares.insert(shares.end(), span_shares, span_shares + pixels);
      takes_next.insert(takes_next.end(), span_next, span_next + pixels);
    }
    span_offset_[p] = static_cast<int>(found->second * 256 * pixels);
  }
  kind_shares_ = std::move(shares);
  kind_takes_next_ = std::move(takes_next);
  span_table_.assign(kinds.size() * 256 * pixels, 0);
  span_pixels_ = pixels;
}

void WindowScaler::fill_span_tables() {
  if (span_pixels_ == 0) return;
  const size_t kinds = kind_shares_.size() / span_pixels_;
  uint32_t* entry = span_table_.data();
  for (size_t kind = 0; kind < kinds; ++kind) {
    const uint16_t* shares = kind_shares_.data() + kind * span_pixels_;
    const uint8_t* takes_next = kind_takes_next_.data() + kind * span_pixels_;
    for (int pair = 0; pair < 256; ++pair) {
      const uint32_t here = colours_[pair >> 4], next = colours_[pair & 15];
      for (int i = 0; i < span_pixels_; ++i, ++entry) {
        const uint32_t other = takes_next[i] ? next : here;
        *entry = other == here ? here : mix_pixels(here, other, shares[i]);
      }
    }
  }
}

// Expands page row `row` across, for picture pixels [x0, x1] at least:
// each page pixel's whole span from its kind's table. out[0] is picture
// pixel x0 - kRowSlack; may write up to kRowSlack pixels past x1 and
// before x0.
void WindowScaler::expand_by_spans(const uint8_t* row, int x0, int x1, uint32_t* out) {
  const int first = across_.from[x0], last = across_.from[x1];
  uint8_t pairs[kScreenWidth];
  const int paired_last = std::min(last, kScreenWidth - 2);
  for (int p = first; p <= paired_last; ++p)
    pairs[p] = static_cast<uint8_t>((row[p] & 15) << 4 | (row[p + 1] & 15));
  if (last == kScreenWidth - 1) pairs[last] = static_cast<uint8_t>((row[last] & 15) * 17);
  const int base = x0 - kRowSlack;  // the picture x of out[0]
  const uint32_t* table = span_table_.data();
  const int* start = span_start_.data();
  const int* offset = span_offset_.data();
  if (span_pixels_ == 4) {
    for (int p = first; p <= last; ++p)
      std::memcpy(out + (start[p] - base), table + offset[p] + pairs[p] * 4, 4 * sizeof(uint32_t));
  } else {
    for (int p = first; p <= last; ++p)
      std::memcpy(out + (start[p] - base), table + offset[p] + pairs[p] * 8, 8 * sizeof(uint32_t));
  }
}

// The same, pixel by pixel, for sizes without tables; writes [x0, x1] only.
void WindowScaler::expand_by_pixels(const uint8_t* row, int x0, int x1, uint32_t* out) {
  out += kRowSlack;  // out[0] is picture pixel x0
  uint32_t colour_row[kScreenWidth];
  for (int column = across_.from[x0]; column <= across_.to[x1]; ++column)
    colour_row[column] = colours_[row[column] & 15];
  const int* from = across_.from.data();
  const int* to = across_.to.data();
  const int* share = across_.share.data();
  for (int x = x0; x <= x1; ++x) {
    const uint32_t a = colour_row[from[x]], b = colour_row[to[x]];
    out[x - x0] = a == b ? a : mix_pixels(a, b, static_cast<uint32_t>(share[x]));
  }
}

void WindowScaler::paint(const uint8_t* page, int x0, int y0, int x1, int y1, uint8_t* target,
                         int pitch) {
  assert(have_colours_ && 0 <= x0 && x0 <= x1 && x1 < width_ && 0 <= y0 && y0 <= y1 &&
         y1 < height_);
  const int first_row = down_.from[y0], last_row = down_.to[y1];
  const size_t rows = static_cast<size_t>(last_row - first_row + 1);
  // An expanded row holds the rectangle's columns only, so that the rows
  // lie close together: a tall narrow rectangle then touches few memory
  // pages, which costs more than the pixels when the caches are cold.
  const size_t stride = static_cast<size_t>(x1 - x0 + 1 + 2 * kRowSlack);
  // Grown only, never shrunk: a vector that grows clears its new part,
  // which would cost as much as the painting each time the size changes.
  if (expanded_.size() < rows * stride) expanded_.resize(rows * stride);
  if (expansion_of_.size() < rows) expansion_of_.resize(rows);
  const int first_column = across_.from[x0], last_column = across_.to[x1];
  const size_t columns = static_cast<size_t>(last_column - first_column + 1);
  // With cold caches every picture row is a memory page of its own to look
  // up; asking for each row's start now lets those look-ups run alongside
  // the expansion instead of one after another while the rows are written.
  for (int y = y0; y <= y1; ++y)
    __builtin_prefetch(target + static_cast<ptrdiff_t>(y) * pitch + x0 * 4, 1);
  // Each page row expanded across once; a row equal to the one above (in
  // the columns used) shares its expansion.
  for (int row = first_row; row <= last_row; ++row) {
    const uint8_t* in = page + row * kScreenWidth;
    const size_t index = static_cast<size_t>(row - first_row);
    if (row > first_row &&
        std::memcmp(in + first_column, in - kScreenWidth + first_column, columns) == 0) {
      expansion_of_[index] = expansion_of_[index - 1];
      continue;
    }
    expansion_of_[index] = index;
    uint32_t* out = expanded_.data() + index * stride;
    if (span_pixels_ > 0)
      expand_by_spans(in, x0, x1, out);
    else
      expand_by_pixels(in, x0, x1, out);
  }
  const int width = x1 - x0 + 1;
  for (int y = y0; y <= y1; ++y) {
    uint32_t* out = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * pitch) + x0;
    const size_t upper_row = expansion_of_[static_cast<size_t>(down_.from[y] - first_row)];
    const size_t lower_row = expansion_of_[static_cast<size_t>(down_.to[y] - first_row)];
    const uint32_t* upper = expanded_.data() + upper_row * stride + kRowSlack;
    const uint32_t share = static_cast<uint32_t>(down_.share[y]);
    if (share == 0 || upper_row == lower_row) {
      std::memcpy(out, upper, width * sizeof(uint32_t));
      continue;
    }
    mix_rows(out, upper, expanded_.data() + lower_row * stride + kRowSlack, width, share);
  }
}
