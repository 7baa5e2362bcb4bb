// One-line notice in the strip above the function-key bar: black text on a
// light-red band as wide as the text plus a small margin, centred, on the
// cyan screen background.
#include "kit/notice.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/shapes.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "record/record.h"

namespace {

constexpr int kTop = 322;
constexpr int kBottom = 329;
constexpr int kMargin = 4;
constexpr int kCharWidth = 8;
constexpr std::size_t kMaxChars = (kScreenWidth - 2 * kMargin) / kCharWidth;

void fill_strip(int left, int right, int colour) {
  int16_t band[10];
  set_box(band, left, kTop, right, kBottom);
  fill_shape(colour, 4, band);
}

}  // namespace

void show_notice(const char* text) {
  clear_notice();
  std::string shown(text, std::min(std::strlen(text), kMaxChars));
  if (shown.empty()) return;
  const int width = static_cast<int>(shown.size()) * kCharWidth;
  const int left = (kScreenWidth - width) / 2;
  fill_strip(left - kMargin, left + width - 1 + kMargin, LIGHTRED);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(BLACK);
  outtextxy(left, kTop, shown.c_str());
}

void clear_notice() {
  fill_strip(0, kScreenWidth - 1, kScreenColour);
}

bool save_or_notify(const char* program, RecordFile* file, const adjust_rec& rec, FieldMask owned,
                    std::string* reason) {
  std::string error;
  // A save held up by another program's lock keeps the window responsive;
  // closing it gives the save up.
  if (save_changes(file, rec, owned, &error, tend_window)) {
    if (!file->warning.empty()) std::fprintf(stderr, "%s: %s\n", program, file->warning.c_str());
    return false;
  }
  std::fprintf(stderr, "%s: %s\n", program, error.c_str());
  if (reason != nullptr) *reason = error;
  show_notice("Can't write 'adjust.par'");
  return true;
}

bool load_or_report(const char* program, adjust_rec* rec, RecordFile* file) {
  if (load_record(kParamFile, rec, file)) return true;
  std::fprintf(stderr, "%s: %s\n", program, load_failure_message(*file).c_str());
  return false;
}
