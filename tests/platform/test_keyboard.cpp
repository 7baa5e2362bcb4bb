// getch, kbhit and delay over a key script on the virtual clock: what is
// waiting when, how long pauses last, when snapshots are taken, and the end
// of the script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyscript.h"
#include "platform/session.h"
#include "tests/support/folder.h"
#include "tests/support/png.h"

namespace {

void open_script(const char* script) {
  std::string error;
  ASSERT_TRUE(platform_open_test(script, &error)) << error;
}

TEST(Keyboard, ScriptBytesArriveInOrderThenQuitForEver) {
  open_script("a <f4> <byte:0> <esc>");
  const int expected[] = {'a', 0, SCAN_F4, 0, 27, KEY_QUIT, KEY_QUIT};
  for (int want : expected) EXPECT_EQ(getch(), want);
  EXPECT_TRUE(quit_requested());
  EXPECT_TRUE(kbhit());
  long long before = platform_now_ms();
  delay(1000);  // returns at once once quit
  EXPECT_EQ(platform_now_ms(), before);
}

TEST(Keyboard, KeyTypedAheadStaysWaitingThroughAWholePause) {
  open_script("<f2> x");
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), SCAN_F2);
  EXPECT_TRUE(kbhit());  // x was typed ahead
  long long start = platform_now_ms();
  delay(350);  // the press effect of a function key runs in full
  EXPECT_EQ(platform_now_ms() - start, 350);
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 'x');
}

TEST(Keyboard, WaitHoldsKeysBackAndEndsAnAnimationStepWhenTheKeyComes) {
  open_script("wait:500 x");
  long long start = platform_now_ms();
  // An animation: poll, pause 200 ms, until a key waits.
  std::vector<long long> polls;
  while (!kbhit()) {
    polls.push_back(platform_now_ms() - start);
    delay_or_key(200);
  }
  EXPECT_EQ(polls, (std::vector<long long>{0, 200, 400}));
  EXPECT_EQ(platform_now_ms() - start, 500);  // the last step ended when x came
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), KEY_QUIT);
}

// x arrives 100 ms into a 350 ms pause: only an animation step ends with it;
// any other pause runs in full and leaves x waiting.
TEST(Keyboard, KeyArrivingDuringAPauseEndsOnlyAnAnimationStep) {
  const struct {
    const char* name;
    void (*pause)(unsigned);
    long long lasts_ms;
  } cases[] = {{"delay", delay, 350}, {"delay_or_key", delay_or_key, 100}};
  for (const auto& c : cases) {
    open_script("wait:100 x");
    EXPECT_FALSE(kbhit()) << c.name;  // looking for a key starts the wait
    long long start = platform_now_ms();
    c.pause(350);
    EXPECT_EQ(platform_now_ms() - start, c.lasts_ms) << c.name;
    EXPECT_EQ(getch(), 'x') << c.name;
  }
}

TEST(Keyboard, WaitStartsWhenTheProgramNextLooksForAKey) {
  open_script("<f2> wait:1000 x");
  getch();
  getch();
  long long start = platform_now_ms();
  delay(350);  // a pause does not start the wait
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(platform_now_ms() - start, 1350);
}

TEST(Keyboard, PauseObserverSeesEveryPauseWithItsLength) {
  open_script("wait:300 a");
  std::vector<unsigned> pauses;
  set_pause_observer([&](unsigned ms) { pauses.push_back(ms); });
  delay(350);
  delay(0);
  getch();
  set_pause_observer(nullptr);
  delay(10);
  EXPECT_EQ(pauses, (std::vector<unsigned>{350, 0}));
}

TEST(Keyboard, HeadlessWithoutScriptEndsAtTheFirstLookForAKey) {
  setenv("KEYMARCH_VIDEO", "HeadLess", 1);
  unsetenv("KEYMARCH_KEYS");
  ASSERT_EQ(platform_open("test", "Keymarch - Test"), 0);
  EXPECT_FALSE(quit_requested());
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), KEY_QUIT);
  platform_close();
  unsetenv("KEYMARCH_VIDEO");
}

// A display that notes the rows each present says were drawn.
class RowsDisplay : public Display {
 public:
  explicit RowsDisplay(std::vector<std::string>* presents) : presents_(presents) {}
  void present(const uint8_t*, PageRows written) override {
    presents_->push_back(written.first > written.last
                             ? "none"
                             : std::to_string(written.first) + ".." + std::to_string(written.last));
  }
  bool pump(long long, std::string*) override { return true; }
  long long now_ms() override { return 0; }

 private:
  std::vector<std::string>* presents_;
};

// The display is told the rows drawn on the shown page since its last
// present, and every row after the shown page changed.
TEST(Keyboard, PresentsTellTheRowsDrawnSinceTheLast) {
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  std::vector<std::string> presents;
  attach_display(std::make_unique<RowsDisplay>(&presents), KeyFeed());
  delay(0);
  putpixel(5, 60, 3);
  putpixel(9, 40, 3);
  delay(0);
  setactivepage(1);  // drawing the hidden page leaves the shown one as it was
  putpixel(0, 200, 1);
  delay(0);
  setvisualpage(1);
  setactivepage(0);
  putpixel(0, 300, 1);
  setvisualpage(0);
  detach_display();
  closegraph();
  EXPECT_EQ(presents, (std::vector<std::string>{"0..349", "40..60", "none", "0..349", "0..349"}));
}

// A window whose place cannot be remembered says so once, after the
// program's name, however often it is closed or handed on.
TEST(Keyboard, AWindowPlaceNotRememberedIsToldOnce) {
  class PlacedDisplay : public Display {
   public:
    void present(const uint8_t*, PageRows) override {}
    bool pump(long long, std::string*) override { return true; }
    long long now_ms() override { return 0; }
    std::optional<WindowPlacement> placement() override {
      return WindowPlacement{800, 600, 0, 0, false};
    }
  };
  testsupport::TempFolder folder;
  ASSERT_TRUE(folder.make("keyboard_state"));
  const std::string missing = (folder.path() / "missing").string();
  const char* old_state = std::getenv("XDG_STATE_HOME");
  const std::string kept_state = old_state != nullptr ? old_state : "";
  setenv("XDG_STATE_HOME", missing.c_str(), 1);
  ::testing::internal::CaptureStderr();
  attach_display(std::make_unique<PlacedDisplay>(), KeyFeed(), "adjust");
  remember_window_placement();  // a hand-over
  detach_display();             // whose program did not start; then the close
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (old_state != nullptr)
    setenv("XDG_STATE_HOME", kept_state.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(said, "adjust: not remembering the window's place: can't open '" + missing +
                      "' (XDG_STATE_HOME): " + std::strerror(ENOENT) + "\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Snapshots through the keyboard: taken when the program looks for a key
// with nothing waiting, so what it drew for the keys before is in them.
class Shots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.make("keymarch_shots"));
    dir_ = folder_.path();
    int driver = VGA, mode = VGAMED;
    initgraph(&driver, &mode, "");
  }
  void TearDown() override {
    closegraph();
    folder_.remove();
  }
  std::string path(const char* name) { return (dir_ / name).string(); }

  // Colour of one pixel of a written snapshot, or -1 if unreadable.
  static int png_pixel(const std::string& file, int x, int y) {
    testsupport::PngPicture png;
    if (!testsupport::read_png(file, &png)) return -1;
    return static_cast<int>(png.at(x, y));
  }
  testsupport::TempFolder folder_;
  std::filesystem::path dir_;
};

TEST_F(Shots, ShotShowsWhatWasDrawnForTheKeysBeforeIt) {
  std::string script = "a shot:" + path("one.png") + " b";
  open_script(script.c_str());
  ASSERT_EQ(getch(), 'a');
  putpixel(10, 20, 14);  // the program acts on 'a'
  delay(100);            // a pause takes no shot
  EXPECT_FALSE(std::filesystem::exists(path("one.png")));
  putpixel(11, 20, 12);
  EXPECT_TRUE(kbhit());  // looking: the shot is taken, then b is typed
  EXPECT_EQ(png_pixel(path("one.png"), 10, 20), 0xFFFF55);
  EXPECT_EQ(png_pixel(path("one.png"), 11, 20), 0xFF5555);
  EXPECT_EQ(getch(), 'b');
}

TEST_F(Shots, ShotOfTheShownPageNotTheActiveOne) {
  std::string script = "shot:" + path("shown.png");
  open_script(script.c_str());
  setactivepage(1);
  putpixel(0, 0, 9);
  setvisualpage(0);
  getch();
  EXPECT_EQ(png_pixel(path("shown.png"), 0, 0), 0x000000);
  std::string again = "shot:" + path("one.png");
  open_script(again.c_str());
  setvisualpage(1);
  getch();
  EXPECT_EQ(png_pixel(path("one.png"), 0, 0), 0x5555FF);
}

TEST_F(Shots, UnwritableShotIsReportedAndTheProgramGoesOn) {
  std::string script = "shot:" + path("no/such/dir/x.png") + " z";
  open_script(script.c_str());
  ::testing::internal::CaptureStderr();
  int key = getch();
  std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(key, 'z');
  EXPECT_NE(message.find("no/such/dir/x.png"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

}  // namespace
