// Opening a located file to read it: a regular file opens with its size and
// identity and reads from any offset; nothing at the name, a folder, a pipe
// (without waiting for a writer) and a link put at the name are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/read.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"

namespace {

class ReadLocated : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("keymarch_read")); }
  std::string path(const char* name) const { return (folder_.path() / name).string(); }
  FilePlace place(const char* name) const {
    FilePlace found;
    std::string reason;
    EXPECT_TRUE(locate_file(path(name).c_str(), &found, &reason)) << reason;
    return found;
  }
  testsupport::TempFolder folder_;
};

TEST_F(ReadLocated, ARegularFileReadsFromAnyOffset) {
  testsupport::write_file(path("adjust.par"), {'Y', 'N', 'Y', 'N', 'N'});
  FileToRead file;
  int err = 0;
  std::string kind;
  ASSERT_EQ(open_to_read(place("adjust.par"), &file, &err, &kind), Opened::file);
  EXPECT_EQ(file.size, 5u);
  struct stat st;
  ASSERT_EQ(stat(path("adjust.par").c_str(), &st), 0);
  EXPECT_EQ(file.identity, (FileIdentity{st.st_dev, st.st_ino}));
  char bytes[8] = {};
  EXPECT_EQ(read_at(file, bytes, sizeof bytes, 3, &err), 2);
  EXPECT_EQ(std::string(bytes, 2), "NN");
  EXPECT_EQ(read_at(file, bytes, sizeof bytes, 5, &err), 0);
  EXPECT_TRUE(something_at(place("adjust.par")));
}

TEST_F(ReadLocated, WhatIsNoRegularFileIsRefused) {
  ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  testsupport::write_file(path("target"), {'x'});
  const FilePlace link_place = place("link");  // found while nothing was there
  ASSERT_EQ(symlink(path("target").c_str(), path("link").c_str()), 0);
  const struct {
    const char* name;
    Opened expected;
    int err;
    const char* kind;
  } cases[] = {
      {"missing", Opened::failed, ENOENT, ""},
      {"folder", Opened::not_regular, 0, "a folder"},
      {"pipe", Opened::not_regular, 0, "a pipe (FIFO)"},
  };
  for (const auto& c : cases) {
    FileToRead file;
    int err = 0;
    std::string kind;
    EXPECT_EQ(open_to_read(place(c.name), &file, &err, &kind), c.expected) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
  }
  FileToRead file;
  int err = 0;
  std::string kind;
  EXPECT_EQ(open_to_read(link_place, &file, &err, &kind), Opened::failed);
  EXPECT_EQ(err, ELOOP);
  EXPECT_FALSE(something_at(place("missing")));
  EXPECT_TRUE(something_at(link_place));
}

}  // namespace
