/*
 * Takes the lock with a non-waiting flock, trying again only when a signal interrupts it.
 */
#include <sys/file.h>

#include <cerrno>

#include "files/lock.h"

LockTry try_lock_exclusive(int fd, int* err) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockTry::locked;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockTry::busy;
    *err = errno;
    return LockTry::failed;
  }
}
