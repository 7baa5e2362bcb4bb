// The help window of both programs: its strips, the five pages turned with
// Space, the keys it ignores, and the screen after Esc or a closed window.
// The open window is seen through snapshots taken while it waits for a key.

#include <filesystem>
#include <string>
#include <vector>

#include "kit/help.h"
#include "tests/kit/kit_screen.h"
#include "tests/support/folder.h"

using kittest::Screen;
using testpix::at;
using testpix::copy_page;
using testpix::PageImage;
using testpix::rect_is;
using testpix::same_pixels;
using testpix::text_is;

namespace {

// One padded row of help text expected on a page; the spaces are part of the checked text.
struct Line {
  int page, row;  // 1..5, 0..4
  const char* text;
};

// help2 and help3 take no arguments, so one table entry lets every test run on both.
struct Program {
  const char* name;
  int (*routine)();
  // Decides whether a test expects the screen as it was before, or the window's rectangle in
  // colour 3.
  bool saves_screen;  // else the window's area is left cyan
  std::vector<Line> lines;
};

const std::vector<Line> kCommonLines = {
    {1, 0, "Keymarch uses a menu system                    "},
    {1, 4, "also known as cursor keys.                     "},
    {2, 2, "(reverse video) current selection. When you hit"},
    {2, 4, "                                               "},
    {3, 0, "The function keys on your keyboard are located "},
    {3, 4, "screen. Use the following highlighted F-keys:  "},
    {4, 0, "      F1 - display the 'Help' window.          "},
    {4, 2, "           File.                               "},
    {4, 3, "      F3 - cancel the most recent settings.    "},
    {4, 4, "                                               "},
};

// Takes the program's own lines by value and appends the shared ones.
std::vector<Line> with_common(std::vector<Line> own) {
  own.insert(own.end(), kCommonLines.begin(), kCommonLines.end());
  return own;
}

const Program kPrograms[] = {
    {"options program", help2, false,
     with_common({
         {4, 1, "      F2 - save the settings on the System     "},
         {5, 0, "      F4 - go to the Painbrush Menu.           "},
         {5, 1, "                                               "},
         {5, 2, "      F5 - go to the Main Menu.                "},
         {5, 3, "                                               "},
         {5, 4, "      F6 - go to the previous screen.          "},
     })},
    {"colour program", help3, true,
     with_common({
         {4, 1, "      F2 - save the colors on the System     "},
         {5, 0, "                                               "},
         {5, 1, "      F4 - go to the Main Menu.                "},
         {5, 2, "                                               "},
         {5, 3, "      F5 - go to the previous screen.          "},
         {5, 4, "                                               "},
     })},
};

constexpr char kHeading[] = "  Help: The Selector Bar and Functions Keys  ";
constexpr char kPrompt[] = " Press 'Esc' to exit or Space Bar to continue";

// The window with its borders included, the one area a comparison with the screen before may
// differ in.
bool in_window(int x, int y) {
  return x >= 132 && x <= 514 && y >= 237 && y <= 326;
}

class Help : public Screen {
 protected:
  // Every test gets a fresh folder, and the snapshots the scripts ask for are written into it.
  void SetUp() override {
    ASSERT_TRUE(folder_.make("kit_help"));
    dir_ = folder_.path().string();
  }
  void TearDown() override {
    // The base tear-down runs before the folder and its snapshots are removed.
    Screen::TearDown();
    folder_.remove();
  }

  // Starts a session with the script (SHOT:name stands for a snapshot in
  // the test's folder) and a screen the window covers in part.
  void start(std::string script) {
    // Each "SHOT:" becomes "shot:" + dir + "/", and the search goes on from the replaced text;
    // being lowercase, that text is never matched again.
    for (std::size_t at = 0; (at = script.find("SHOT:", at)) != std::string::npos;)
      script.replace(at, 5, "shot:" + dir_ + "/");
    open(script.c_str());
    // Colour 5 everywhere, a colour 9 band across rows 250..262 and a colour 6 bar down x
    // 300..310; both cross the window's edge, so a restore must redraw shapes the window only
    // partly covered.
    testpix::fill_box(0, 0, 639, 349, 5);
    testpix::fill_box(100, 250, 600, 262, 9);
    testpix::fill_box(300, 200, 310, 340, 6);
    before_ = copy_page(0);
  }

  // A missing snapshot fails the test and becomes an all-255 image, so later comparisons fail
  // instead of reading an empty image.
  PageImage shot(const std::string& name) {
    PageImage img = testpix::read_snapshot(dir_ + "/" + name);
    EXPECT_FALSE(img.empty()) << name;
    if (img.empty()) img.assign(kScreenWidth * kScreenHeight, 255);
    return img;
  }

  testsupport::TempFolder folder_;
  std::string dir_;
  PageImage before_;
};

}  // namespace

TEST_F(Help, ShowsFivePagesWithSpaceAndStaysOnTheLast) {
  for (const Program& prog : kPrograms) {
    SCOPED_TRACE(prog.name);
    // After page 5 one more Space is pressed and 5b taken, to show that Space there changes
    // nothing.
    start(
        "SHOT:1 <space> SHOT:2 <space> SHOT:3 <space> SHOT:4 <space> SHOT:5 <space> SHOT:5b "
        "<esc>");
    prog.routine();
    const PageImage pages[] = {shot("1"), shot("2"), shot("3"), shot("4"), shot("5")};

    const PageImage& first = pages[0];
    struct Spot {
      const char* what;
      int x, y, colour;
    } spots[] = {
        {"text area", 134, 250, 11},       {"title strip", 133, 240, 12},
        {"prompt strip", 133, 320, 14},    {"left border", 132, 280, 0},
        {"right border", 514, 280, 0},     {"top border", 300, 237, 0},
        {"bottom border", 300, 326, 0},    {"under the title", 300, 247, 0},
        {"above the prompt", 300, 316, 0}, {"outside", 131, 280, 5},
        {"outside", 300, 327, 6},
    };
    // The two "outside" spots, one pixel past the left and bottom borders, show that the window
    // ends at its border.
    for (const Spot& s : spots) EXPECT_EQ(at(first, s.x, s.y), s.colour) << s.what;
    EXPECT_TRUE(text_is(first, 136, 239, kHeading, 0));
    EXPECT_TRUE(text_is(first, 136, 318, kPrompt, 0));
    EXPECT_TRUE(same_pixels(first, before_, in_window)) << "only the window drawn";

    // From page 2 on the cleared text area covers the strips' inner borders.
    for (int p = 1; p < 5; ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      // From page 2 on, rows 247 and 316 take the text colour 11, but the corner pixels at x 132
      // and 514 stay black.
      EXPECT_EQ(at(pages[p], 300, 247), 11);
      EXPECT_EQ(at(pages[p], 300, 316), 11);
      EXPECT_EQ(at(pages[p], 132, 247), 0);
      EXPECT_EQ(at(pages[p], 514, 316), 0);
      EXPECT_TRUE(same_pixels(pages[p], first, [](int x, int y) {
        return x >= 133 && x <= 513 && y >= 247 && y <= 316;
      })) << "strips and borders stay";
    }
    // Text rows are 12 pixels apart from y 253, so row 4 is at y 301.
    for (const Line& l : prog.lines)
      EXPECT_TRUE(text_is(pages[l.page - 1], 135, 253 + 12 * l.row, l.text, 0))
          << "page " << l.page << ", row " << l.row;
    EXPECT_TRUE(same_pixels(shot("5b"), pages[4])) << "Space on page 5 does nothing";
  }
}

TEST_F(Help, OnlySpaceAndEscAct) {
  for (const Program& prog : kPrograms) {
    SCOPED_TRACE(prog.name);
    // Letter, Enter, F1, an arrow, a lone NUL byte and Tab must all leave page 1 as it was.
    start("SHOT:1 x <enter> <f1> <up> <byte:0> <tab> SHOT:1b <esc>");
    prog.routine();
    EXPECT_TRUE(same_pixels(shot("1b"), shot("1")));
  }
}

// Esc on any page, or a closed window, ends the help: the colour program
// puts back the screen as it was, the options program leaves the window's
// rectangle cyan.
TEST_F(Help, EscOrAClosedWindowRestoresTheScreen) {
  // An empty script and a lone Space end the input with the window still open; the last script
  // presses Esc after an ignored key. Each of them must make the routine return 0.
  const char* scripts[] = {"<esc>", "<space> <space> <esc>", "", "<space>", "a <esc> <space>"};
  for (const Program& prog : kPrograms)
    for (const char* script : scripts) {
      SCOPED_TRACE(std::string(prog.name) + ", keys \"" + script + "\"");
      start(script);
      EXPECT_EQ(prog.routine(), 0);
      if (prog.saves_screen) {
        EXPECT_TRUE(same_pixels(copy_page(0), before_));
      } else {
        EXPECT_TRUE(rect_is(0, 132, 237, 514, 326, 3));
        EXPECT_TRUE(same_pixels(copy_page(0), before_, in_window));
      }
    }
}
