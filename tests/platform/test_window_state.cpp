// The window's remembered placement: the one-line form, the size a window
// opens at, and the state file and hand-over variable it is taken from.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/window_state.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/user.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowPlacementText, ReadsWhatItWrites) {
  for (const WindowPlacement& placement :
       {WindowPlacement{960, 720, 160, 90, false}, WindowPlacement{640, 480, -1200, -5, true}}) {
    const std::string text = format_window_placement(placement);
    const std::optional<WindowPlacement> read = parse_window_placement(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->width, placement.width);
    EXPECT_EQ(read->height, placement.height);
    EXPECT_EQ(read->x, placement.x);
    EXPECT_EQ(read->y, placement.y);
    EXPECT_EQ(read->fullscreen, placement.fullscreen);
  }
}

struct TextCase {
  const char* name;
  const char* text;
  bool good;
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class PlacementTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlacementTexts, DamageOfAnyKindCountsAsNoPlacement) {
  EXPECT_EQ(parse_window_placement(GetParam().text).has_value(), GetParam().good);
}

INSTANTIATE_TEST_SUITE_P(
    WindowPlacementText, PlacementTexts,
    ::testing::Values(
        TextCase{"any_order_with_comments",
                 "# note\n\n  fullscreen=yes y=3 x=-4 height=600 width=800  \r\n", true},
        TextCase{"empty", "", false}, TextCase{"only_a_comment", "# width=800\n", false},
        TextCase{"field_missing", "width=800 height=600 x=0 y=0\n", false},
        TextCase{"field_twice", "width=800 width=800 height=600 x=0 y=0 fullscreen=no\n", false},
        TextCase{"unknown_field", "width=800 height=600 x=0 y=0 fullscreen=no z=1\n", false},
        TextCase{"word_without_value", "width=800 height=600 x=0 y=0 fullscreen\n", false},
        TextCase{"not_a_number", "width=8OO height=600 x=0 y=0 fullscreen=no\n", false},
        TextCase{"number_with_tail", "width=800px height=600 x=0 y=0 fullscreen=no\n", false},
        TextCase{"too_small", "width=639 height=600 x=0 y=0 fullscreen=no\n", false},
        TextCase{"too_large", "width=800 height=99999 x=0 y=0 fullscreen=no\n", false},
        TextCase{"overflowing", "width=800 height=600 x=99999999999 y=0 fullscreen=no\n", false},
        TextCase{"fullscreen_neither", "width=800 height=600 x=0 y=0 fullscreen=1\n", false},
        TextCase{"second_line", "width=800 height=600 x=0 y=0 fullscreen=no\nwidth=800\n", false},
        TextCase{"binary", "\x01\x02\xff width=800", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
  const char* name;
  int usable_width, usable_height;
  int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.name;
}

class DefaultSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DefaultSizes, LargestFourThreeWithRoomForATitleBar) {
  const SizeCase& c = GetParam();
  const WindowSize size = default_window_size(c.usable_width, c.usable_height);
  EXPECT_EQ(size.width, c.width);
  EXPECT_EQ(size.height, c.height);
  EXPECT_EQ(size.width * 3, size.height * 4);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSize, DefaultSizes,
    ::testing::Values(
        // Whole multiples of 640 x 480 where they come close to the largest.
        SizeCase{"full_hd", 1920, 1050, 1280, 960}, SizeCase{"uhd", 3840, 2100, 2560, 1920},
        SizeCase{"sxga", 1280, 1024, 1280, 960},
        // Else the largest 4:3 size: a whole multiple would waste much.
        SizeCase{"netbook", 1024, 600, 756, 567}, SizeCase{"hd", 1280, 720, 916, 687},
        SizeCase{"qhd", 2560, 1410, 1800, 1350},
        // Never under 640 x 480, even where that does not fit.
        SizeCase{"tiny", 800, 480, 640, 480}, SizeCase{"none", 0, 0, 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

// The state folder and the hand-over variable of one test.
class RememberedPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.make("window_state"));
    if (const char* home = std::getenv("HOME")) home_ = home;
    setenv("XDG_STATE_HOME", folder_.path().c_str(), 1);
    unsetenv(kWindowPlacementVariable);
  }
  void TearDown() override {
    unsetenv(kWindowPlacementVariable);
    if (home_)
      setenv("HOME", home_->c_str(), 1);
    else
      unsetenv("HOME");
    folder_.remove();
  }
  fs::path state_file() const { return folder_.path() / "keymarch" / "window"; }
  void write_state(const std::string& text) {
    fs::create_directories(state_file().parent_path());
    std::ofstream(state_file()) << text;
  }

  testsupport::TempFolder folder_;
  std::optional<std::string> home_;
};

TEST_F(RememberedPlacement, StateFilePathFollowsXdgStateHomeElseHome) {
  EXPECT_EQ(window_state_path(), state_file().string());
  setenv("XDG_STATE_HOME", "relative/state", 1);  // to be ignored, as XDG says
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    EXPECT_EQ(window_state_path(), std::string(home) + "/.local/state/keymarch/window");
  }
}

TEST_F(RememberedPlacement, SavedPlacementIsTakenAtTheNextStart) {
  std::string error;
  ASSERT_TRUE(save_window_placement({1024, 768, 33, 44, true}, &error)) << error;
  const std::optional<WindowPlacement> read = take_remembered_placement();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 1024);
  EXPECT_EQ(read->y, 44);
  EXPECT_TRUE(read->fullscreen);
  // Nothing but the file is left in the folder.
  EXPECT_EQ(testsupport::listing(state_file().parent_path()), std::vector<std::string>{"window"});
}

TEST_F(RememberedPlacement, HandOverVariableGoesBeforeTheFileAndOnlyToOneProgram) {
  write_state("width=800 height=600 x=1 y=2 fullscreen=no\n");
  setenv(kWindowPlacementVariable, "width=1000 height=750 x=5 y=6 fullscreen=no", 1);
  std::optional<WindowPlacement> read = take_remembered_placement();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 1000);
  EXPECT_EQ(std::getenv(kWindowPlacementVariable), nullptr);
  // A damaged variable falls back to the file.
  setenv(kWindowPlacementVariable, "width=", 1);
  read = take_remembered_placement();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 800);
}

TEST_F(RememberedPlacement, MissingDamagedOrStrangeStateFilesAreIgnored) {
  EXPECT_FALSE(take_remembered_placement());  // none
  write_state("width=800 height=600 x=1 y=2\n");
  EXPECT_FALSE(take_remembered_placement());  // a field missing
  write_state(std::string(5000, '#'));
  EXPECT_FALSE(take_remembered_placement());  // far too long
  fs::remove(state_file());
  fs::create_directory(state_file());
  EXPECT_FALSE(take_remembered_placement());  // a folder
  fs::remove(state_file());
  ASSERT_EQ(mkfifo(state_file().c_str(), 0600), 0);
  EXPECT_FALSE(take_remembered_placement());  // a pipe: not waited on
}

TEST_F(RememberedPlacement, FailedWriteLeavesTheOldFileAndSaysWhy) {
  write_state("width=800 height=600 x=1 y=2 fullscreen=no\n");
  std::string error;
  // A file where the folder should be.
  setenv("XDG_STATE_HOME", state_file().c_str(), 1);
  EXPECT_FALSE(save_window_placement({1024, 768, 0, 0, false}, &error));
  EXPECT_NE(error.find(state_file().string()), std::string::npos) << error;
  setenv("XDG_STATE_HOME", folder_.path().c_str(), 1);
  EXPECT_EQ(take_remembered_placement()->width, 800);

  // A folder, and a file in it, that the user may read but not write (root
  // writes anywhere, so then the save runs as nobody, who owns both).
  ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(state_file().parent_path().c_str(), testsupport::kNobody, -1), 0);
    ASSERT_EQ(chown(state_file().c_str(), testsupport::kNobody, -1), 0);
  }
  ASSERT_EQ(chmod(state_file().parent_path().c_str(), 0555), 0);
  ASSERT_EQ(chmod(state_file().c_str(), 0444), 0);
  const std::string result = testsupport::as_user([] {
    std::string error;
    return save_window_placement({1024, 768, 0, 0, false}, &error) ? "saved" : error;
  });
  chmod(state_file().parent_path().c_str(), 0700);
  EXPECT_NE(result.find(state_file().string()), std::string::npos) << result;
  EXPECT_NE(result.find(std::strerror(EACCES)), std::string::npos) << result;
  EXPECT_EQ(take_remembered_placement()->width, 800);
  EXPECT_EQ(testsupport::listing(state_file().parent_path()), std::vector<std::string>{"window"});
}

// A link planted at the state file, or at its keymarch folder, is never
// followed: not to write, and not to read. The file it leads to stays as
// it was.
TEST_F(RememberedPlacement, LinksAtTheFileOrItsFolderAreNotFollowed) {
  const fs::path outside = folder_.path() / "outside";
  fs::create_directory(outside);
  const std::string precious = "width=800 height=600 x=1 y=2 fullscreen=no\n";
  testsupport::write_text(outside / "window", precious);
  const fs::path keymarch = state_file().parent_path();
  const struct {
    const char* name;
    fs::path link, target;
  } cases[] = {{"a link at the file", state_file(), outside / "window"},
               {"a link at the folder", keymarch, outside}};
  for (const auto& c : cases) {
    fs::remove_all(keymarch);
    fs::create_directories(c.link.parent_path());
    fs::create_symlink(c.target, c.link);
    std::string error;
    EXPECT_FALSE(save_window_placement({1024, 768, 0, 0, false}, &error)) << c.name;
    EXPECT_NE(error.find("'" + c.link.string() + "': it is a symbolic link; not following it"),
              std::string::npos)
        << c.name << ": " << error;
    EXPECT_EQ(testsupport::read_text(outside / "window"), precious) << c.name;
    EXPECT_EQ(testsupport::listing(outside), std::vector<std::string>{"window"}) << c.name;
    EXPECT_TRUE(fs::is_symlink(c.link)) << c.name;
    EXPECT_FALSE(take_remembered_placement()) << c.name;
  }
}

// Nothing is made or written in a folder of another user's, as when root
// runs with a learner's HOME after a plain su; nothing changes there.
TEST_F(RememberedPlacement, FoldersOfAnotherUserAreLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const fs::path keymarch = state_file().parent_path();
  const struct {
    const char* name;
    fs::path given;  // to nobody, mode 0777: root could write there
    bool keymarch_there;
    std::string error;
  } cases[] = {
      {"the state folder", keymarch, true,
       "can't write in '" + keymarch.string() + "': it belongs to another user; not writing there"},
      {"the folder above it", folder_.path(), false,
       "can't make '" + keymarch.string() + "': '" + folder_.path().string() +
           "' belongs to another user; not writing there"},
  };
  for (const auto& c : cases) {
    fs::remove_all(keymarch);
    if (c.keymarch_there) fs::create_directory(keymarch);
    ASSERT_EQ(chown(c.given.c_str(), testsupport::kNobody, -1), 0);
    ASSERT_EQ(chmod(c.given.c_str(), 0777), 0);
    std::string error;
    EXPECT_FALSE(save_window_placement({1024, 768, 0, 0, false}, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(fs::exists(keymarch), c.keymarch_there) << c.name;
    if (c.keymarch_there) {
      EXPECT_TRUE(fs::is_empty(keymarch)) << c.name;
    }
    ASSERT_EQ(chown(c.given.c_str(), 0, -1), 0);
    ASSERT_EQ(chmod(c.given.c_str(), 0700), 0);
  }
}

// Folders are made only below an existing $XDG_STATE_HOME or HOME, each
// mode 0700 (whatever the umask lets through); without either the window
// is not remembered, and the reason names the variable and its value,
// made printable.
TEST_F(RememberedPlacement, FoldersAreMadeOnlyBelowAnExistingStateFolderOrHome) {
  const fs::path base = folder_.path();
  const mode_t old_umask = umask(0);
  const struct {
    const char* name;
    const char* state;  // XDG_STATE_HOME, nullptr for none
    std::string home;
    std::vector<std::string> made;  // relative to base, mode 0700 each
    std::string error;              // empty when the save is to succeed
  } cases[] = {
      {"an existing XDG_STATE_HOME", "", "/nonexistent", {"keymarch", "keymarch/window"}, ""},
      {"HOME, with nothing below it",
       nullptr,
       "",
       {".local", ".local/state", ".local/state/keymarch", ".local/state/keymarch/window"},
       ""},
      {"an XDG_STATE_HOME that does not exist",
       "gone",
       "",
       {},
       "can't open '" + (base / "gone").string() + "' (XDG_STATE_HOME): " + std::strerror(ENOENT)},
      {"a HOME that does not exist",
       nullptr,
       "gone\x1b[2J",
       {},
       "can't open '" + (base / "gone").string() + "\\x1B[2J' (HOME): " + std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    for (const fs::path& entry : fs::directory_iterator(base)) fs::remove_all(entry);
    const std::string home = c.home.front() == '/' ? c.home : (base / c.home).string();
    setenv("HOME", home.c_str(), 1);
    if (c.state != nullptr)
      setenv("XDG_STATE_HOME", *c.state ? (base / c.state).c_str() : base.c_str(), 1);
    else
      unsetenv("XDG_STATE_HOME");
    std::string error;
    EXPECT_EQ(save_window_placement({1024, 768, 0, 0, false}, &error), c.error.empty())
        << c.name << ": " << error;
    EXPECT_EQ(error, c.error) << c.name;
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base))
      found.push_back(fs::relative(entry.path(), base).string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.made) << c.name;
    for (const std::string& made : c.made) {
      if (!fs::is_directory(base / made)) continue;
      struct stat status;
      ASSERT_EQ(stat((base / made).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, 0700u)
          << c.name << ": " << made << " has mode " << std::oct << (status.st_mode & 07777);
    }
  }
  umask(old_umask);
}

// The connection a hand-over leaves open is taken only when it is one: a
// socket by a number in the variable. The variable goes either way.
TEST(PreviousWindow, OnlyASocketPassedByNumberIsTaken) {
  int sockets[2], pipe_ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ASSERT_EQ(pipe(pipe_ends), 0);
  const struct {
    std::string value;
    int expected;
  } cases[] = {{std::to_string(sockets[0]), sockets[0]},
               {std::to_string(pipe_ends[0]), -1},
               {"0", -1},
               {"9999", -1},
               {std::to_string(sockets[1]) + "x", -1},
               {"", -1}};
  for (const auto& c : cases) {
    setenv(kPreviousWindowVariable, c.value.c_str(), 1);
    EXPECT_EQ(take_previous_window(), c.expected) << "'" << c.value << "'";
    EXPECT_EQ(std::getenv(kPreviousWindowVariable), nullptr);
  }
  unsetenv(kPreviousWindowVariable);
  EXPECT_EQ(take_previous_window(), -1);
  for (int fd : {sockets[0], sockets[1], pipe_ends[0], pipe_ends[1]}) close(fd);
}

}  // namespace
