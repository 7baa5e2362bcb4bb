// Opening a file found by locate_file (files/write.h) to read it, as the
// settings readers do: only a regular file is read, a link that appeared at
// the name after it was found is not followed, and a pipe or device never
// makes the reader wait. POSIX and Windows do this differently
// (read_posix.cpp, read_windows.cpp); the callers stay the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/write.h"

enum class Opened { file, failed, not_regular };

struct FileToRead {
  OwnedFd fd;
  std::uint64_t size = 0;
  FileIdentity identity;  // for WriteOptions::expected
};

// Opens the file at place. failed leaves the errno value in *err (ENOENT
// when nothing is there); not_regular puts what it is, in words ("a
// folder"), into *kind.
Opened open_to_read(const FilePlace& place, FileToRead* file, int* err, std::string* kind);

// Reads up to size bytes from offset: the count (0 at the end), or -1 with
// the errno value in *err.
long long read_at(const FileToRead& file, void* buffer, std::size_t size, std::uint64_t offset,
                  int* err);

// Whether anything (a file of any kind, a link) is at place's name.
bool something_at(const FilePlace& place);
