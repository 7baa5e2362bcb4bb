// The lock a save of the settings file holds while it reads the file again
// and writes its merge (record/record.h): advisory, whole-file, exclusive,
// and given up when the holder's descriptor closes or its process ends.
// POSIX takes flock; Windows takes LockFileEx on one byte far past any
// file's end, because a Windows lock on bytes of the data would keep every
// other program from reading them, while the settings file must stay
// readable to all. Both tried without waiting: the caller decides how long
// to try again.
#pragma once

enum class LockTry { locked, busy, failed };

// Tries once to take the lock of the open file fd (a C runtime descriptor on
// Windows); failed leaves the errno value in *err.
LockTry try_lock_exclusive(int fd, int* err);
