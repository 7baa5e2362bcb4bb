/*
 * Does the same on Windows by building a full path from the held folder's handle and opening that,
 * then refusing folders, links and devices by the opened handle's attributes and type. errno_of
 * maps Windows errors, with anything unlisted becoming EIO.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <optional>
#include <string>

#include "files/read.h"
#include "files/utf16.h"

namespace {

// The file at place's name, by the folder handle's path now.
std::optional<std::wstring> path_at(const FilePlace& place) {
  const HANDLE folder = reinterpret_cast<HANDLE>(_get_osfhandle(place.folder.get()));
  // GetFinalPathNameByHandleW returns the length without the null when the path fits, and the size
  // needed with the null when it does not, so the buffer grows and the call repeats.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length + 1);
  }
  // A name that is not UTF-8 yields nullopt, which open_to_read reports as ENOENT; the wide string
  // takes the UTF-16 units one for one.
  const std::optional<std::u16string> name = utf8_to_utf16(place.name);
  if (!name) return std::nullopt;
  return path + L"\\" + std::wstring(name->begin(), name->end());
}

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
  }
  return EIO;
}

}  // namespace

Opened open_to_read(const FilePlace& place, FileToRead* file, int* err, std::string* kind) {
  const std::optional<std::wstring> path = path_at(place);
  if (!path) {
    *err = ENOENT;
    return Opened::failed;
  }
  // A link at the name is opened as itself, not followed, and refused below.
  const HANDLE handle = CreateFileW(
      path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened, so a folder at the name reaches the "a
  // folder" answer; the share flags leave others free to write or delete meanwhile.
  if (handle == INVALID_HANDLE_VALUE) {
    *err = errno_of(GetLastError());
    return Opened::failed;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  // Until _open_osfhandle succeeds no descriptor owns the handle, so it is closed by hand; after
  // that the OwnedFd in file closes it on any later failure.
  if (fd < 0) {
    CloseHandle(handle);
    *err = EMFILE;
    return Opened::failed;
  }
  file->fd = OwnedFd(fd);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    *err = errno_of(GetLastError());
    return Opened::failed;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    *kind = "a folder";
    return Opened::not_regular;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      GetFileType(handle) != FILE_TYPE_DISK) {
    *kind = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? "a link" : "a device";
    return Opened::not_regular;
  }
  file->size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  file->identity.device = info.dwVolumeSerialNumber;
  file->identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return Opened::file;
}

long long read_at(const FileToRead& file, void* buffer, std::size_t size, std::uint64_t offset,
                  int* err) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.fd.get()));
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  // ReadFile takes a DWORD count, so a larger request is capped at 1 GiB and the caller gets a
  // short count.
  const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (ReadFile(handle, buffer, chunk, &got, &where)) return got;
  const DWORD error = GetLastError();
  // Reading at or past the end with an explicit offset fails with ERROR_HANDLE_EOF, which is
  // answered as the end rather than an error.
  if (error == ERROR_HANDLE_EOF) return 0;
  *err = errno_of(error);
  return -1;
}

bool something_at(const FilePlace& place) {
  const std::optional<std::wstring> path = path_at(place);
  return path && GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES;
}
