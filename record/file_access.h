// How the settings record's loads and saves open the file and check its
// name, where POSIX and Windows differ (record_posix.cpp,
// record_windows.cpp). Reading goes through files/read.h and the save's
// lock through files/lock.h on both.
#pragma once

#include <string>

#include "files/read.h"
#include "files/write.h"

// Opens the file at place for a load. Only a pipe, a socket and a folder
// are refused; false with the errno value in *err, and in *reason a line
// of its own where the errno value's text would not say it.
bool open_for_load(const FilePlace& place, FileToRead* file, int* err, std::string* reason);

// Opens the regular file at place's name for a save, to lock and read it:
// for reading, else for writing only (*readable false), since a user may be
// allowed to write a file they may not read. False when there is no regular
// file to open.
bool open_for_save(const FilePlace& place, FileToRead* file, bool* readable);

// Whether place's name still leads to the file of this identity.
bool still_at_name(const FilePlace& place, const FileIdentity& identity);
