#include <cerrno>

#include "record/file_access.h"

bool open_for_load(const FilePlace& place, FileToRead* file, int* err, std::string* reason) {
  std::string kind;
  switch (open_to_read(place, file, err, &kind)) {
    case Opened::file: return true;
    case Opened::failed: return false;
    case Opened::not_regular:
      if (kind == "a folder") {
        *err = EISDIR;
      } else {
        *err = EINVAL;
        *reason = kind + " is not a settings file";
      }
      return false;
  }
  return false;
}

// A file the user may write but not read is rare on Windows; such a file
// is left to the writer, which says what keeps it from being saved.
bool open_for_save(const FilePlace& place, FileToRead* file, bool* readable) {
  int err = 0;
  std::string kind;
  *readable = true;
  return open_to_read(place, file, &err, &kind) == Opened::file;
}

bool still_at_name(const FilePlace& place, const FileIdentity& identity) {
  FileToRead now;
  int err = 0;
  std::string kind;
  return open_to_read(place, &now, &err, &kind) == Opened::file && now.identity == identity;
}
