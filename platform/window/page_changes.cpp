#include "platform/window/page_changes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Unchanged rows, or columns, between two changes that still share one
// rectangle.
constexpr int kBandGapRows = 3;
constexpr int kRunGapColumns = 4;
// Runs of one row fewer than this many unchanged pixels apart are one run.
constexpr int kRunJoinPixels = 8;

constexpr int kWords = kScreenWidth / 64;
static_assert(kScreenWidth % 64 == 0, "a row is whole 64-bit words of its mask");

// Bit x of the mask: whether pixel x of the row changed.
void changed_mask(const uint8_t* now, const uint8_t* was, uint64_t mask[kWords]) {
  for (int w = 0; w < kWords; ++w) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
      const int at = w * 64 + k * 16;
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + at));
      const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
      bits |= static_cast<uint64_t>(~same & 0xFFFFu) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i)
      bits |= static_cast<uint64_t>(now[w * 64 + i] != was[w * 64 + i]) << i;
#endif
    mask[w] = bits;
  }
}

// The first pixel from `from` on whose bit is `set`, or kScreenWidth.
int next_bit(const uint64_t mask[kWords], int from, bool set) {
  int w = from / 64;
  if (w >= kWords) return kScreenWidth;
  uint64_t bits = (set ? mask[w] : ~mask[w]) & (~uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++w == kWords) return kScreenWidth;
    bits = set ? mask[w] : ~mask[w];
  }
  return w * 64 + __builtin_ctzll(bits);
}

// The changed pixels with every gap of fewer than kRunJoinPixels unchanged
// ones filled in, word by word, so that a row of scattered changes is read
// off in a few runs instead of gap by gap. Before its first change a row
// may gain a few pixels; past its end it counts as unchanged.
void join_short_gaps(const uint64_t mask[kWords], uint64_t joined[kWords]) {
  static_assert(kRunJoinPixels >= 1 && kRunJoinPixels < 64);
  uint64_t unchanged[kWords + 1];
  for (int w = 0; w < kWords; ++w) unchanged[w] = ~mask[w];
  unchanged[kWords] = ~uint64_t{0};
  // Bit x: pixels x to x + kRunJoinPixels - 1 are all unchanged.
  uint64_t gap_start[kWords];
  for (int w = 0; w < kWords; ++w) {
    uint64_t bits = unchanged[w];
    for (int k = 1; k < kRunJoinPixels; ++k)
      bits &= unchanged[w] >> k | unchanged[w + 1] << (64 - k);
    gap_start[w] = bits;
  }
  // Bit x: pixel x lies in such a stretch, so in a gap long enough to part.
  for (int w = 0; w < kWords; ++w) {
    uint64_t parted = gap_start[w];
    for (int k = 1; k < kRunJoinPixels; ++k)
      parted |= gap_start[w] << k | (w > 0 ? gap_start[w - 1] >> (64 - k) : 0);
    joined[w] = ~parted;
  }
}

}  // namespace

void PageChanges::find(const uint8_t* now, uint8_t* was, std::vector<PageRect>* changes,
                       PageRows rows) {
  changes->clear();
  open_.clear();
  const int first = std::max(rows.first, 0), last = std::min(rows.last, kScreenHeight - 1);
#ifndef NDEBUG
  // A row changed outside `rows` is a drawing call that did not say so.
  for (int y = 0; y < kScreenHeight; ++y)
    assert((y >= first && y <= last) ||
           std::memcmp(now + y * kScreenWidth, was + y * kScreenWidth, kScreenWidth) == 0);
#endif
  for (int y = first; y <= last; ++y) {
    const uint8_t* row_now = now + y * kScreenWidth;
    uint8_t* row_was = was + y * kScreenWidth;
    if (std::memcmp(row_now, row_was, kScreenWidth) == 0) continue;
    // Rectangles that ended some rows above are complete.
    for (size_t i = 0; i < open_.size();) {
      if (y - open_[i].bottom > kBandGapRows + 1) {
        changes->push_back(open_[i]);
        open_[i] = open_.back();
        open_.pop_back();
      } else {
        ++i;
      }
    }
    uint64_t mask[kWords];
    changed_mask(row_now, row_was, mask);
    uint64_t joined[kWords];
    join_short_gaps(mask, joined);
    for (int start = next_bit(joined, 0, true); start < kScreenWidth;) {
      const int end = next_bit(joined, start, false);
      add_run(next_bit(mask, start, true), end - 1, y);
      start = next_bit(joined, end, true);
    }
    std::memcpy(row_was, row_now, kScreenWidth);
  }
  changes->insert(changes->end(), open_.begin(), open_.end());
}

// Adds columns [left, right] of row y to the rectangle above that they
// overlap or come near, merging rectangles they join, or starts one.
void PageChanges::add_run(int left, int right, int y) {
  PageRect* joined = nullptr;
  for (size_t i = 0; i < open_.size();) {
    PageRect& rect = open_[i];
    if (left > rect.right + kRunGapColumns || right < rect.left - kRunGapColumns) {
      ++i;
      continue;
    }
    if (joined == nullptr) {
      joined = &rect;
      rect.left = std::min(rect.left, left), rect.right = std::max(rect.right, right);
      rect.bottom = y;
      ++i;
      continue;
    }
    joined->left = std::min(joined->left, rect.left);
    joined->right = std::max(joined->right, rect.right);
    joined->top = std::min(joined->top, rect.top);
    const size_t at = static_cast<size_t>(joined - open_.data());
    open_[i] = open_.back();
    open_.pop_back();
    joined = &open_[at];
  }
  if (joined == nullptr) open_.push_back(PageRect{left, y, right, y});
}
