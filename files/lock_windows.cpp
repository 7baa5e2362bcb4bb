#include <io.h>
#include <windows.h>

#include <cerrno>

#include "files/lock.h"

namespace {

// The locked byte: past the end of any file NTFS can hold, so no read or
// write of the data ever meets it.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;

}  // namespace

LockTry try_lock_exclusive(int fd, int* err) {
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    *err = EBADF;
    return LockTry::failed;
  }
  OVERLAPPED where{};
  where.Offset = kLockOffsetLow;
  where.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
    return LockTry::locked;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockTry::busy;
  *err = error == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return LockTry::failed;
}
