// Text on a page checked pixel by pixel against the platform's own 8 x 8
// glyphs. A glyph mask says which pixels of a text's character cells the
// font sets; it is drawn once per text and size by the graphics layer
// itself, with the pages and the whole drawing state put back afterwards,
// so a mask can be made at any point of a test: before a program runs,
// after it returned, or while it pauses inside an animation.
//
// A check compares the cells with a page or a copy of one: every glyph
// pixel must have the text's colour, and the blanks between the strokes
// either a given colour, any colour but the text's, or anything at all.
// The first pixel that breaks the rule is named.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/internal/graphics_state.h"
#include "tests/support/pages.h"

namespace testpix {

// The cells of one or more texts: glyph pixels, blanks, and places no text
// covers (where texts at different places leave gaps between them).
struct GlyphMask {
  enum Cell : uint8_t { kOutside, kBlank, kGlyph };
  int width = 0, height = 0;
  std::vector<uint8_t> cells;  // row after row
  std::string text;            // what it shows, for messages

  uint8_t at(int x, int y) const { return cells[y * width + x]; }
};

// The glyphs of `text` in the 8 x 8 font at `size`, from its top-left
// corner. A text with anything but blanks must set some pixel, or the font
// itself is missing and every check against it would mean nothing.
inline const GlyphMask& text_mask(const std::string& text, int size = 1) {
  static std::map<std::pair<std::string, int>, GlyphMask> cache;
  const auto found = cache.find({text, size});
  if (found != cache.end()) return found->second;

  GlyphMask m;
  m.width = static_cast<int>(text.size()) * 8 * size;
  m.height = 8 * size;
  m.text = text;
  if (m.width > kScreenWidth || m.height > kScreenHeight) {
    ADD_FAILURE() << "text \"" << text << "\" at size " << size << " does not fit on a page";
    m.width = std::min(m.width, kScreenWidth);
    m.height = std::min(m.height, kScreenHeight);
  }
  GraphicsState& state = graphics_state();
  const auto saved = std::make_unique<GraphicsState>(state);
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
  setcolor(15);
  outtextxy(0, 0, text.c_str());
  const uint8_t* page = graph_page_pixels(0);
  bool any = false;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const bool on = page[y * kScreenWidth + x] == 15;
      m.cells.push_back(on ? GlyphMask::kGlyph : GlyphMask::kBlank);
      any = any || on;
    }
  state = *saved;
  if (!any && text.find_first_not_of(' ') != std::string::npos)
    ADD_FAILURE() << "no glyph pixels for \"" << text << "\" at size " << size;
  return cache.emplace(std::make_pair(text, size), std::move(m)).first->second;
}

struct PlacedText {
  int x, y;
  std::string text;
  int size = 1;
};

// The texts laid over each other, each at its place relative to the mask's
// top-left corner, which is (0, 0): a pixel is a glyph pixel when any text
// sets it. A row of a menu with a bullet put into its blanks, say.
inline GlyphMask overlay(const std::vector<PlacedText>& texts) {
  GlyphMask m;
  for (const PlacedText& t : texts) {
    const GlyphMask& one = text_mask(t.text, t.size);
    m.width = std::max(m.width, t.x + one.width);
    m.height = std::max(m.height, t.y + one.height);
    m.text += (m.text.empty() ? "" : " + ") + t.text;
  }
  m.cells.assign(static_cast<std::size_t>(m.width) * m.height, GlyphMask::kOutside);
  for (const PlacedText& t : texts) {
    const GlyphMask& one = text_mask(t.text, t.size);
    for (int y = 0; y < one.height; ++y)
      for (int x = 0; x < one.width; ++x) {
        uint8_t& cell = m.cells[(t.y + y) * m.width + t.x + x];
        cell = std::max(cell, one.at(x, y));
      }
  }
  return m;
}

// What the blanks of a text must hold, when not one colour number.
constexpr int kAnyColour = -1;     // not looked at
constexpr int kNotTheColour = -2;  // any colour but the text's

namespace text_detail {

inline ::testing::AssertionResult mask_on(const uint8_t* pixels, const char* where, int x0, int y0,
                                          const GlyphMask& m, int colour, int blank) {
  if (x0 < 0 || y0 < 0 || x0 + m.width > kScreenWidth || y0 + m.height > kScreenHeight)
    return ::testing::AssertionFailure()
           << "\"" << m.text << "\" at (" << x0 << ", " << y0 << ") does not fit on a page";
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const uint8_t cell = m.at(x, y);
      if (cell == GlyphMask::kOutside || (cell == GlyphMask::kBlank && blank == kAnyColour))
        continue;
      const int got = pixels[(y0 + y) * kScreenWidth + x0 + x];
      const bool glyph = cell == GlyphMask::kGlyph;
      if (glyph ? got == colour : blank == kNotTheColour ? got != colour : got == blank) continue;
      ::testing::AssertionResult failure = ::testing::AssertionFailure();
      failure << where << "pixel (" << x0 + x << ", " << y0 + y << ") is " << got << ", expected ";
      if (glyph)
        failure << colour << " (a glyph pixel";
      else if (blank == kNotTheColour)
        failure << "any colour but " << colour << " (a blank";
      else
        failure << blank << " (a blank";
      return failure << " of \"" << m.text << "\" at (" << x0 << ", " << y0 << "))";
    }
  return ::testing::AssertionSuccess();
}

inline std::string page_name(int page) {
  return "page " + std::to_string(page) + " ";
}

}  // namespace text_detail

// The mask's cells at (x, y) of a page, or of a copy of one: glyph pixels
// in `colour`, blanks as `blank` says.
inline ::testing::AssertionResult mask_is(int page, int x, int y, const GlyphMask& m, int colour,
                                          int blank) {
  return text_detail::mask_on(graph_page_pixels(page), text_detail::page_name(page).c_str(), x, y,
                              m, colour, blank);
}

inline ::testing::AssertionResult mask_is(const PageImage& img, int x, int y, const GlyphMask& m,
                                          int colour, int blank) {
  return text_detail::mask_on(img.data(), "", x, y, m, colour, blank);
}

// The text stands at (x, y) in `colour`, and no blank of its cells has that
// colour, so a missing, extra or shifted character shows.
inline ::testing::AssertionResult text_is(int page, int x, int y, const std::string& text,
                                          int colour, int size = 1) {
  return mask_is(page, x, y, text_mask(text, size), colour, kNotTheColour);
}

inline ::testing::AssertionResult text_is(const PageImage& img, int x, int y,
                                          const std::string& text, int colour, int size = 1) {
  return mask_is(img, x, y, text_mask(text, size), colour, kNotTheColour);
}

// Texts at their places on the page, all in `colour`, their blanks in any
// other colour; texts may share cells, like a bullet put into a row's
// blanks.
inline ::testing::AssertionResult texts_are(int page, int colour,
                                            const std::vector<PlacedText>& texts) {
  if (texts.empty()) return ::testing::AssertionFailure() << "no texts to check";
  int x0 = INT_MAX, y0 = INT_MAX;
  for (const PlacedText& t : texts) {
    x0 = std::min(x0, t.x);
    y0 = std::min(y0, t.y);
  }
  std::vector<PlacedText> relative = texts;
  for (PlacedText& t : relative) {
    t.x -= x0;
    t.y -= y0;
  }
  return mask_is(page, x0, y0, overlay(relative), colour, kNotTheColour);
}

}  // namespace testpix
