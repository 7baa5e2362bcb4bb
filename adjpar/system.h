// What adjpar does to files and folders beyond reading and writing a
// settings file, where POSIX and Windows differ (system_posix.cpp,
// system_windows.cpp).
#pragma once

#include <sys/types.h>

#include <string>

// Makes the folder `folder` with exactly `mode` (the umask aside; Windows
// gives it its parent's permissions instead). True when it was made or is
// there already (*existed); false with the reason in *why.
bool make_folder(const std::string& folder, mode_t mode, bool* existed, std::string* why);

// Whether anything, a link included, is at path.
bool something_at_path(const std::string& path);

// Lets every user read the file at path (mode 0644), whatever the umask
// gave it; on Windows the folder's permissions decide, and nothing is
// changed. False with the reason in *why.
bool make_readable_by_everyone(const std::string& path, std::string* why);
