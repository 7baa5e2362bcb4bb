// The menu pieces both programs share: which row a move reaches, and how a
// key is read (F1 and the typed ';', the save-failure notice, the end of
// input).
#include <string>
#include <vector>

#include "kit/menu.h"
#include "kit/notice.h"
#include "platform/keys/keyboard.h"
#include "tests/kit/kit_screen.h"

using kittest::Screen;
using testpix::rect_is;

namespace {

// Headers at both ends and two in a row, so a move must skip more than one.
const MenuRow kRows[] = {
    {"head", true, false}, {"a", false, true},  {"head", true, false}, {"head", true, false},
    {"b", false, true},    {"c", false, false}, {"head", true, false},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

TEST(MenuRows, MovesSkipHeadersAndStopAtTheEnds) {
  struct {
    int from, direction, to;
  } cases[] = {
      {1, +1, 4},                                      // over two headers
      {4, -1, 1}, {4, +1, 5}, {5, -1, 4}, {5, +1, 5},  // only a header below
      {1, -1, 1},                                      // only a header above
  };
  for (const auto& c : cases)
    EXPECT_EQ(next_selectable_row(kRows, kRowCount, c.from, c.direction), c.to)
        << "from row " << c.from << " by " << c.direction;
}

// The stand-ins for a program's function-key bar and help window record
// what they were asked to do.
std::vector<std::string> calls;

int fake_press(char option, int pf_key) {
  calls.push_back(std::string("press ") + option + " " + std::to_string(pf_key));
  return 0;
}

int fake_help() {
  calls.push_back("help");
  return 0;
}

struct ReadCase {
  const char* keys;
  bool typed_f1_code_opens_help;
  std::vector<int> codes;  // read until KEY_QUIT
  int helps;               // times the press effect and help ran
};

// gtest would otherwise print the case byte by byte, padding included.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << "keys \"" << c.keys << "\"" << (c.typed_f1_code_opens_help ? ", ';' opens help" : "");
}

class ReadKey : public Screen, public ::testing::WithParamInterface<ReadCase> {
 protected:
  void TearDown() override {
    calls.clear();
    Screen::TearDown();
  }
};

TEST_P(ReadKey, GivesOneCodePerKeyAndServesF1) {
  const ReadCase& c = GetParam();
  open(c.keys);
  KeyReader keys = {fake_press, fake_help, c.typed_f1_code_opens_help};
  std::vector<int> codes;
  for (int code = read_key(keys); code != KEY_QUIT; code = read_key(keys)) codes.push_back(code);
  EXPECT_EQ(codes, c.codes);
  std::vector<std::string> expected_calls;
  for (int i = 0; i < c.helps; ++i) {
    expected_calls.push_back("press 0 0");
    expected_calls.push_back("help");
  }
  EXPECT_EQ(calls, expected_calls);
}

INSTANTIATE_TEST_SUITE_P(Menu, ReadKey,
                         ::testing::Values(
                             // Plain and extended keys give the same codes.
                             ReadCase{"x <down> H <byte:200>", false, {'x', 80, 'H', 200}, 0},
                             // F1 is served in place, and reading goes on.
                             ReadCase{"<f1> <f1> y", false, {'y'}, 2},
                             // A typed ';' is code 59, or help where the program says so.
                             ReadCase{"; y", false, {59, 'y'}, 0}, ReadCase{"; y", true, {'y'}, 1},
                             // An input that ends inside an extended key ends the reading.
                             ReadCase{"a <byte:0>", false, {'a'}, 0}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

class Notice : public Screen {};

// The first byte of a key removes the notice; the end of input does not.
TEST_F(Notice, GoesAtTheNextKey) {
  for (const char* keys : {"<down>", "x"}) {
    open(keys);
    show_notice("Can't write 'adjust.par'");
    KeyReader reader = {fake_press, fake_help, false, true};
    read_key(reader);
    EXPECT_FALSE(reader.notice_shown);
    EXPECT_TRUE(rect_is(0, 0, 322, 639, 329, 3)) << keys;
  }
  open("");
  show_notice("Can't write 'adjust.par'");
  KeyReader reader = {fake_press, fake_help, false, true};
  EXPECT_EQ(read_key(reader), KEY_QUIT);
  EXPECT_TRUE(reader.notice_shown);
  EXPECT_TRUE(rect_is(0, 220, 322, 223, 329, 12)) << "the band's left margin";
}

}  // namespace
