// The one-line notice above the function-key bar.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kit/notice.h"
#include "record/fields.h"
#include "record/record.h"
#include "tests/kit/kit_screen.h"

using kittest::Screen;
using testpix::copy_page;
using testpix::PageImage;
using testpix::rect_is;
using testpix::same_pixels;
using testpix::text_is;

namespace {

bool in_strip(int, int y) {
  return y >= 322 && y <= 329;
}

}  // namespace

using Notice = Screen;

// Black text centred on a light-red band, the rest of the strip cyan,
// nothing outside the strip touched; a shorter notice replaces a longer one.
TEST_F(Notice, ShowsCentredTextInTheStripAndNothingElse) {
  testpix::fill_box(0, 0, 639, 349, 5);
  const PageImage before = copy_page(0);
  show_notice("a much longer notice that is replaced");
  show_notice("Can't write 'adjust.par'");  // 24 characters: x 224..415

  const PageImage img = copy_page(0);
  EXPECT_TRUE(text_is(img, 224, 322, "Can't write 'adjust.par'", 0));
  EXPECT_TRUE(rect_is(0, 220, 322, 223, 329, 12)) << "band margin left";
  EXPECT_TRUE(rect_is(0, 416, 322, 419, 329, 12)) << "band margin right";
  EXPECT_TRUE(rect_is(0, 0, 322, 219, 329, 3));
  EXPECT_TRUE(rect_is(0, 420, 322, 639, 329, 3));
  EXPECT_TRUE(same_pixels(img, before, in_strip));
}

TEST_F(Notice, ClearPaintsTheStripCyan) {
  testpix::fill_box(0, 0, 639, 349, 5);
  const PageImage before = copy_page(0);
  show_notice("Can't write 'adjust.par'");
  clear_notice();
  EXPECT_TRUE(rect_is(0, 0, 322, 639, 329, 3));
  EXPECT_TRUE(same_pixels(copy_page(0), before, in_strip));
}

// A save that can't replace "adjust.par" (here a folder of that name) names
// the program and the reason on standard error and shows the notice; a
// save that works shows nothing.
TEST_F(Notice, SaveOrNotifyReportsOnlyAFailedSave) {
  namespace fs = std::filesystem;
  const fs::path old_cwd = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("notice-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / kParamFile / "inside");
  fs::current_path(dir);

  ::testing::internal::CaptureStderr();
  RecordFile file;
  file.path = kParamFile;
  const bool failed_shown = save_or_notify("huepad", &file, default_record(), kAllFields);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(failed_shown);
  EXPECT_EQ(err.rfind("huepad: ", 0), 0u) << err;
  EXPECT_TRUE(text_is(copy_page(0), 224, 322, "Can't write 'adjust.par'", 0));
  EXPECT_TRUE(fs::is_directory(kParamFile));

  fs::remove_all(kParamFile);
  clear_notice();
  EXPECT_FALSE(save_or_notify("huepad", &file, default_record(), kAllFields));
  EXPECT_TRUE(rect_is(0, 0, 322, 639, 329, 3));
  EXPECT_EQ(fs::file_size(kParamFile), kRecordBytes);

  fs::current_path(old_cwd);
  fs::remove_all(dir);
}

// A lock that another program holds for the whole wait (here a reader's)
// does not stop F2: the save goes ahead, one line after the program's name
// says so, and no notice is shown, since the settings were saved.
TEST_F(Notice, SaveOrNotifyPassesALockHeldForTheWholeWaitWithOneLine) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("notice-lock-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / kParamFile;
  std::string error;
  ASSERT_TRUE(save_record(path.c_str(), default_record(), &error)) << error;
  adjust_rec rec;
  RecordFile file;
  ASSERT_TRUE(load_record(path.c_str(), &rec, &file));
  const int lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(lock, LOCK_SH), 0);
  set_lock_wait_ms(30);

  rec.flag_adj[7] = 'N';
  clear_notice();
  ::testing::internal::CaptureStderr();
  const bool notice_shown = save_or_notify("adjust", &file, rec, kFlagFields);
  const std::string err = ::testing::internal::GetCapturedStderr();
  set_lock_wait_ms(10000);
  close(lock);
  EXPECT_FALSE(notice_shown);
  EXPECT_EQ(err, "adjust: another program has held the lock of '" + path.string() +
                     "' for 30 ms; saved without it\n");
  EXPECT_TRUE(rect_is(0, 0, 322, 639, 329, 3));
  adjust_rec saved;
  ASSERT_TRUE(load_record(path.c_str(), &saved));
  EXPECT_EQ(saved.flag_adj[7], 'N');
  fs::remove_all(dir);
}
