// The Windows writer: a new file, a replace that keeps the file's
// attributes, hard links written in place, and what it refuses (a read-only
// file, a folder at the name, an existing file for create-only, a file
// replaced meanwhile), each with the old content intact and nothing left
// beside it; names in any language. And the save lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/lock.h"
#include "files/utf16.h"
#include "files/write.h"

namespace {

namespace fs = std::filesystem;

// The writer takes UTF-8 char paths while the tests build std::filesystem paths; going through
// u8string both ways keeps names beyond ASCII identical on both sides.
std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path path_of(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Binary mode, so the bytes come back exactly as written, with no CR LF translation.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sorted so the comparison does not depend on directory order; the tests use it to prove no
// temporary or backup file is left beside the target.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(utf8_of(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Passes the text's bytes as a span and the path as UTF-8, the form write_file takes.
bool write(const fs::path& path, const std::string& text, std::string* error,
           const WriteOptions& options = {}) {
  return write_file(utf8_of(path).c_str(),
                    std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), options,
                    error);
}

class WindowsWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart, and the name carries bytes beyond ASCII so every
    // test also covers such folders; remove_all first clears what an earlier run left.
    folder_ = fs::temp_directory_path() /
              path_of("keymarch \xC3\xBC\xE5\xAD\xA6 " + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    ASSERT_TRUE(fs::create_directories(folder_));
    file_ = folder_ / "adjust.par";
  }
  void TearDown() override {
    // Attributes are reset first so a file a test left read-only or hidden does not stand in the
    // way of the removal.
    for (const auto& entry : fs::directory_iterator(folder_))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(folder_);
  }
  fs::path folder_, file_;
};

// A longer write followed by a shorter one checks that no tail of the earlier content survives a
// replace.
TEST_F(WindowsWriter, NewFileAndReplaceLeaveOnlyTheFile) {
  std::string error;
  ASSERT_TRUE(write(file_, "first", &error)) << error;
  EXPECT_EQ(read_all(file_), "first");
  ASSERT_TRUE(write(file_, "second, longer", &error)) << error;
  EXPECT_EQ(read_all(file_), "second, longer");
  ASSERT_TRUE(write(file_, "3", &error)) << error;
  EXPECT_EQ(read_all(file_), "3");
  EXPECT_EQ(listing(folder_), std::vector<std::string>{"adjust.par"});
}

TEST_F(WindowsWriter, ReplaceKeepsTheAttributes) {
  put(file_, "old");
  // Hidden and archive are set together; only hidden is checked afterwards, as the attribute the
  // writer must carry over.
  ASSERT_TRUE(SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  std::string error;
  ASSERT_TRUE(write(file_, "new", &error)) << error;
  EXPECT_EQ(read_all(file_), "new");
  EXPECT_TRUE(GetFileAttributesW(file_.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(listing(folder_), std::vector<std::string>{"adjust.par"});
}

TEST_F(WindowsWriter, HardLinksAreWrittenInPlace) {
  put(file_, "old bytes");
  const fs::path other = folder_ / "other name.par";
  // Both names share one file, so the writer must change it in place: both names read the new
  // bytes and both stay in the listing.
  ASSERT_TRUE(CreateHardLinkW(other.c_str(), file_.c_str(), nullptr));
  std::string error;
  ASSERT_TRUE(write(file_, "new", &error)) << error;
  EXPECT_EQ(read_all(file_), "new");
  EXPECT_EQ(read_all(other), "new");
  EXPECT_EQ(listing(folder_), (std::vector<std::string>{"adjust.par", "other name.par"}));
}

TEST_F(WindowsWriter, RefusalsLeaveTheOldFileWhole) {
  const std::string shown = utf8_of(file_);
  struct Case {
    const char* what;
    std::function<void()> set_up;
    WriteOptions options;
    std::string expected_error;
  };
  WriteOptions create_only;
  create_only.create_only = true;
  WriteOptions expected;
  // The third case expects a refusal because the file at the name does not carry this identity.
  expected.expected = FileIdentity{1, 2};
  const Case cases[] = {
      {"read-only",
       [&] { SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY); },
       {},
       "can't write '" + shown + "': Permission denied"},
      {"create only", [] {}, create_only, "can't create '" + shown + "': File exists"},
      {"replaced meanwhile", [] {}, expected,
       "can't write '" + shown + "': another program replaced it meanwhile"},
  };
  for (const Case& c : cases) {
    // The read-only case leaves the file read-only, which would stop put from rewriting it for the
    // next case, so every pass starts from normal attributes.
    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    put(file_, "old");
    c.set_up();
    std::string error;
    EXPECT_FALSE(write(file_, "new", &error, c.options)) << c.what;
    EXPECT_EQ(error, c.expected_error) << c.what;
    EXPECT_EQ(read_all(file_), "old") << c.what;
    EXPECT_EQ(listing(folder_), std::vector<std::string>{"adjust.par"}) << c.what;
  }
}

// The refusal must leave the folder as it was, not replace or remove it.
TEST_F(WindowsWriter, AFolderAtTheNameIsLeftAlone) {
  ASSERT_TRUE(fs::create_directory(file_));
  std::string error;
  EXPECT_FALSE(write(file_, "new", &error));
  EXPECT_EQ(error, "can't write '" + utf8_of(file_) + "': it is a folder, not a regular file");
  EXPECT_TRUE(fs::is_directory(file_));
}

// Two descriptors on one file: the lock admits only one holder, the other gets busy yet can still
// read the data, and closing the holder's descriptor frees the lock for the second.
TEST_F(WindowsWriter, SaveLockHasOneHolderAndLeavesTheDataReadable) {
  put(file_, "YN");
  const int first = _wopen(file_.c_str(), _O_RDWR | _O_BINARY);
  const int second = _wopen(file_.c_str(), _O_RDWR | _O_BINARY);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  int err = 0;
  EXPECT_EQ(try_lock_exclusive(first, &err), LockTry::locked);
  EXPECT_EQ(try_lock_exclusive(second, &err), LockTry::busy);
  char bytes[2] = {};
  EXPECT_EQ(_read(second, bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, 2), "YN");
  _close(first);
  EXPECT_EQ(try_lock_exclusive(second, &err), LockTry::locked);
  _close(second);
}

}  // namespace
