// The settings record's file on Windows: a save writes the record's exact
// bytes in a folder named in any language, two programs' saves keep each
// other's fields, a save waits for the lock another program holds (gives up
// when told to, goes ahead with a warning when the wait runs out), and a
// load refuses a folder and names the missing file with its hint.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/lock.h"
#include "record/fields.h"
#include "record/record.h"

namespace {

namespace fs = std::filesystem;

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path path_of(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::vector<uint8_t> read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class WindowsRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / path_of("keymarch r\xC3\xA9glages \xE5\xAD\xA6 " +
                                                  std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    ASSERT_TRUE(fs::create_directories(folder_));
    file_ = folder_ / "adjust.par";
    path_ = utf8_of(file_);
  }
  void TearDown() override {
    set_lock_wait_ms(10000);
    fs::remove_all(folder_);
  }
  fs::path folder_, file_;
  std::string path_;
};

TEST_F(WindowsRecord, SaveWritesTheRecordsBytesAndLoadReadsThemBack) {
  adjust_rec rec = default_record();
  rec.flag_adj[0] = 'N';
  rec.clr[3] = 10;  // its low byte is LF, written as CR LF
  std::string error;
  ASSERT_TRUE(save_record(path_.c_str(), rec, &error)) << error;
  EXPECT_EQ(read_all(file_), encode_record(rec));
  adjust_rec back{};
  ASSERT_TRUE(load_record(path_.c_str(), &back));
  EXPECT_EQ(record_bytes(back), record_bytes(rec));
}

TEST_F(WindowsRecord, TwoProgramsSavingKeepEachOthersFields) {
  std::string error;
  ASSERT_TRUE(save_record(path_.c_str(), default_record(), &error)) << error;
  adjust_rec mine{}, theirs{};
  RecordFile my_file, their_file;
  ASSERT_TRUE(load_record(path_.c_str(), &mine, &my_file));
  ASSERT_TRUE(load_record(path_.c_str(), &theirs, &their_file));
  theirs.clr[0] = 7;
  ASSERT_TRUE(save_changes(&their_file, theirs, kColourFields, &error)) << error;
  mine.flag_adj[1] = mine.flag_adj[1] == 'Y' ? 'N' : 'Y';
  ASSERT_TRUE(save_changes(&my_file, mine, kFlagFields, &error)) << error;
  adjust_rec both{};
  ASSERT_TRUE(load_record(path_.c_str(), &both));
  EXPECT_EQ(both.clr[0], 7);
  EXPECT_EQ(both.flag_adj[1], mine.flag_adj[1]);
}

TEST_F(WindowsRecord, ASaveWaitsForTheLockAnotherProgramHolds) {
  std::string error;
  ASSERT_TRUE(save_record(path_.c_str(), default_record(), &error)) << error;
  // Another program's save, holding the lock; it shares the file as the
  // readers and the writer do, so only the lock stands in the way.
  const HANDLE handle = CreateFileW(file_.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  const int holder = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
  int err = 0;
  ASSERT_EQ(try_lock_exclusive(holder, &err), LockTry::locked);

  adjust_rec rec = default_record();
  rec.clr[5] = 2;
  RecordFile file;
  adjust_rec loaded{};
  ASSERT_TRUE(load_record(path_.c_str(), &loaded, &file));
  int asked = 0;
  EXPECT_FALSE(save_record(&file, rec, kAllFields, &error, [&asked] { return ++asked < 3; }));
  EXPECT_EQ(asked, 3);
  EXPECT_NE(error.find("gave up waiting for its lock"), std::string::npos) << error;
  EXPECT_EQ(read_all(file_), encode_record(default_record()));

  set_lock_wait_ms(50);
  ASSERT_TRUE(save_record(&file, rec, kAllFields, &error)) << error;
  EXPECT_EQ(file.warning,
            "another program has held the lock of '" + path_ + "' for 50 ms; saved without it");
  EXPECT_EQ(read_all(file_), encode_record(rec));
  _close(holder);
}

TEST_F(WindowsRecord, LoadRefusesAFolderAndNamesAMissingFile) {
  adjust_rec rec{};
  RecordFile file;
  EXPECT_FALSE(load_record(path_.c_str(), &rec, &file));
  EXPECT_EQ(file.error, ENOENT);
  EXPECT_NE(load_failure_message(file).find("(adjpar new makes one)"), std::string::npos)
      << load_failure_message(file);
  fs::create_directory(file_);
  EXPECT_FALSE(load_record(path_.c_str(), &rec, &file));
  EXPECT_EQ(file.error, EISDIR);
}

}  // namespace
