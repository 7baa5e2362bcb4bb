// The save lock: one holder at a time across open descriptions of the same
// file, free again once the holder closes, and the file's bytes readable
// by others all the while.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "files/lock.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"

namespace {

TEST(SaveLock, OneHolderAtATimeUntilItCloses) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(folder.make("keymarch_lock"));
  const std::string path = (folder.path() / "adjust.par").string();
  testsupport::write_file(path, {'Y', 'N'});
  const int first = open(path.c_str(), O_RDWR | O_CLOEXEC);
  const int second = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  int err = 0;
  EXPECT_EQ(try_lock_exclusive(first, &err), LockTry::locked);
  EXPECT_EQ(try_lock_exclusive(second, &err), LockTry::busy);
  // The data stays readable to everyone while the lock is held.
  char bytes[2] = {};
  EXPECT_EQ(pread(second, bytes, 2, 0), 2);
  EXPECT_EQ(std::string(bytes, 2), "YN");
  close(first);
  EXPECT_EQ(try_lock_exclusive(second, &err), LockTry::locked);
  close(second);
}

TEST(SaveLock, ABadDescriptorFails) {
  int err = 0;
  EXPECT_EQ(try_lock_exclusive(-1, &err), LockTry::failed);
  EXPECT_EQ(err, EBADF);
}

}  // namespace
