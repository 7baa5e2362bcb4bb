// Drives the options program in-process: a fresh folder as the current
// directory with an adjust.par in it, a key script, and text checks that
// compare the pages with the platform's own glyphs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adjust/adjust.h"
#include "kit/record.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/session.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/pixels.h"
#include "tests/support/png.h"

namespace adjtest {

// A record whose preview colours all differ from each other and from the
// screen's cyan, with odd values in the fields no menu edits.
inline adjust_rec vivid_record() {
  adjust_rec rec = default_record();
  rec.flag_adj[0] = '?';
  rec.flag_adj[13] = 0x7F;
  rec.clr[0] = -5;
  rec.clr[1] = 13;   // key face
  rec.clr[3] = 9;    // left circle
  rec.clr[4] = 12;   // right circle
  rec.clr[11] = 6;   // key sides
  rec.clr[12] = 10;  // symbols
  rec.clr[14] = 14;  // sand
  rec.clr[15] = 11;  // glass
  rec.clr[16] = 5;   // clock base
  rec.clr[17] = 8;   // hands
  rec.clr[18] = 2;   // preview background
  rec.clr[19] = 1234;
  return rec;
}

// A glyph mask: which pixels of a w x h box the text sets.
struct glyph_mask {
  int w = 0, h = 0;
  std::vector<uint8_t> on;
};

// The text as the platform's 8 x 8 font draws it at `size`. Rendered on a
// scratch start of the graphics; both pages are put back afterwards, so it
// can be called after a program has run.
inline const glyph_mask& text_mask(const std::string& text, int size) {
  static std::map<std::pair<std::string, int>, glyph_mask> cache;
  auto found = cache.find({text, size});
  if (found != cache.end()) return found->second;

  std::vector<uint8_t> saved[kPageCount];
  for (int p = 0; p < kPageCount; ++p)
    saved[p].assign(graph_page_pixels(p), graph_page_pixels(p) + kScreenWidth * kScreenHeight);
  int driver = VGA, mode = VGAMED;
  registerbgidriver(&egavga_driver);
  initgraph(&driver, &mode, "");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
  setcolor(15);
  outtextxy(0, 0, text.c_str());
  glyph_mask m;
  m.w = static_cast<int>(text.size()) * 8 * size;
  m.h = 8 * size;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) m.on.push_back(testpix::at(0, x, y) == 15);
  for (int p = 0; p < kPageCount; ++p) {
    setactivepage(p);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, saved[p][y * kScreenWidth + x]);
  }
  closegraph();
  return cache.emplace(std::make_pair(text, size), std::move(m)).first->second;
}

struct placed_text {
  int x, y;
  std::string text;
  int size = 1;
};

// The texts stand on the page in `colour`: every glyph pixel has it and no
// other pixel of their boxes does (so a missing, extra or shifted character
// shows). Texts may share boxes, like a bullet put into a row's blanks.
inline ::testing::AssertionResult texts_are(int page, int colour,
                                            const std::vector<placed_text>& texts) {
  std::map<std::pair<int, int>, bool> expected;  // (x, y) -> glyph pixel
  for (const placed_text& t : texts) {
    const glyph_mask& m = text_mask(t.text, t.size);
    for (int y = 0; y < m.h; ++y)
      for (int x = 0; x < m.w; ++x) {
        bool& on = expected[{t.x + x, t.y + y}];
        on = on || m.on[y * m.w + x];
      }
  }
  for (const auto& [xy, on] : expected) {
    const auto [x, y] = xy;
    const int got = testpix::at(page, x, y);
    if (on != (got == colour))
      return ::testing::AssertionFailure()
             << "page " << page << " pixel (" << x << ", " << y << ") is " << got << ", "
             << (on ? "a glyph pixel of colour " : "not a glyph pixel, yet colour ") << colour
             << " (texts from \"" << texts.front().text << "\" at (" << texts.front().x << ", "
             << texts.front().y << "))";
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult text_is(int page, int x, int y, const std::string& text,
                                          int colour, int size = 1) {
  return texts_are(page, colour, {{x, y, text, size}});
}

// One test's folder, made the current directory for the test's length.
class AdjustRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.enter("adjust_test"));
    dir_ = folder_.path();
  }

  void TearDown() override {
    set_exec_hook({});
    set_pause_observer({});
    folder_.remove();
  }

  void write_record(const adjust_rec& rec) {
    testsupport::write_file(kParamFile, encode_record(rec));
  }

  // Runs adjust with the key script; the pages stay for the checks.
  int run(const std::string& keys,
          std::vector<std::string> args = {"adjust", "S", "anna", "01", "02", "03", "04"}) {
    std::string error;
    EXPECT_TRUE(platform_open_test(keys.c_str(), &error)) << error;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return adjust_main(static_cast<int>(args.size()), argv.data());
  }

  std::filesystem::path dir_;

 private:
  testsupport::temp_folder folder_;
};

}  // namespace adjtest
