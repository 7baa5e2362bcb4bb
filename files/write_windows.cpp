// Writing a whole file on Windows, behind files/write.h: the same promises
// as on POSIX, by the means NTFS offers.
//
// - A name is found once (locate_file): a link (a reparse point: symbolic
//   link or junction) at the end of the path is followed there, once, when
//   it is the user's own; one that belongs to someone else is refused. The
//   folder that holds the file is kept open, and a write goes to that
//   folder (by its handle's path) whatever happens to the path meanwhile.
// - Replace: the new content goes into a hidden temporary file in the same
//   folder (".NAME." and 12 random letters and digits), created where
//   nothing is, written, and flushed (FlushFileBuffers); then ReplaceFileW
//   puts it in the old file's place, which keeps the old file's ACL,
//   attributes, creation time and streams' names. Where no file was,
//   MoveFileExW(MOVEFILE_WRITE_THROUGH) names it, replacing only when the
//   caller allows.
// - In place, when replacing would lose something: the file has other hard
//   links, or the folder takes no new file (its ACL denies it). The file is
//   written from the start, cut to length and flushed; a failure puts the
//   old bytes back, or says that it could not.
// - A link that appears at the name after it was found, a folder or a
//   device there, and a file replaced by another program meanwhile are
//   refused with one line. A read-only file (its attribute or its ACL)
//   cannot be written, as on POSIX.
//
// Names are UTF-8 inside and wide at the API; paths use the \\?\ form, so
// their length is not limited to MAX_PATH. OwnedFd holds C runtime
// descriptors, made from the Windows handles with _open_osfhandle.
// rand_s, the system's random numbers, is declared only on request.
#define _CRT_RAND_S
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/names.h"
#include "files/utf16.h"
#include "files/write.h"

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) _close(fd_);
    fd_ = other.release();
  }
  return *this;
}

OwnedFd::~OwnedFd() {
  if (fd_ >= 0) _close(fd_);
}

int OwnedFd::release() {
  return std::exchange(fd_, -1);
}

namespace {

// Old contents kept to undo a failed in-place write; settings files are
// tens of bytes, so only a strange file is larger.
constexpr std::size_t kUndoBytes = 1 << 20;
constexpr int kTemporaryLetters = 12;

std::optional<std::wstring> wide(const std::string& text) {
  std::optional<std::u16string> units = utf8_to_utf16(text);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

std::string narrow(const std::wstring& text) {
  return utf16_to_utf8(std::u16string(text.begin(), text.end()));
}

// A path as people write it: without the \\?\ prefix.
std::string shown_path(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return "\\\\" + narrow(path.substr(8));
  if (path.rfind(L"\\\\?\\", 0) == 0) return narrow(path.substr(4));
  return narrow(path);
}

// The errno value that says the same as a Windows error, where there is one.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
  }
  return 0;
}

// The reason for a message: the C library's words where an errno value says
// the same (so the lines read as on POSIX), else Windows' own.
std::string reason_of(DWORD error) {
  if (const int number = errno_of(error); number != 0) return std::strerror(number);
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text =
      length > 0 ? narrow(std::wstring(buffer, length)) : "Windows error " + std::to_string(error);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text;
}

std::string cant(const char* what, const std::string& shown, const std::string& reason) {
  return std::string("can't ") + what + " " + quoted(shown) + ": " + reason;
}

std::string cant(const char* what, const std::string& shown, DWORD error) {
  return cant(what, shown, reason_of(error));
}

// A Windows handle closed when it goes.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~OwnedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }
  void reset() {
    if (valid()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_;
};

// What is at path itself, a link not followed.
HANDLE open_entry(const std::wstring& path, DWORD access) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return identity;
}

std::optional<std::wstring> final_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
}

// Whether the object behind handle belongs to the user running this
// program (or to the Administrators, who own what an elevated user makes).
bool owned_by_user(HANDLE handle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  bool mine = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
      mine = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
    CloseHandle(token);
  }
  if (!mine) {
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
      mine = EqualSid(owner, administrators);
  }
  LocalFree(descriptor);
  return mine;
}

HANDLE folder_handle(const FilePlace& place) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(place.folder.get()));
}

// The folder's path now, by its handle: where the file is, whatever
// happened to the path it was found by.
std::optional<std::wstring> target_path(const FilePlace& place) {
  const std::optional<std::wstring> folder = final_path(folder_handle(place));
  const std::optional<std::wstring> name = wide(place.name);
  if (!folder || !name) return std::nullopt;
  return *folder + L"\\" + *name;
}

std::wstring temporary_name(const std::wstring& target) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t slash = target.rfind(L'\\');
  std::wstring name = target.substr(0, slash + 1) + L"." + target.substr(slash + 1) + L".";
  for (int i = 0; i < kTemporaryLetters; ++i) {
    unsigned int random = 0;
    rand_s(&random);
    name += static_cast<wchar_t>(kLetters[random % (sizeof kLetters - 1)]);
  }
  return name;
}

bool write_all(HANDLE file, const uint8_t* data, std::size_t size, std::size_t* written = nullptr) {
  std::size_t done = 0;
  while (done < size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1 << 30));
    DWORD wrote = 0;
    if (!WriteFile(file, data + done, chunk, &wrote, nullptr) || wrote == 0) {
      if (written != nullptr) *written = done;
      return false;
    }
    done += wrote;
  }
  if (written != nullptr) *written = done;
  return true;
}

enum class Outcome { done, failed, in_place };

// The replace: temporary file, flush, ReplaceFileW (or a move where nothing
// was). in_place when the folder takes no new file and a file is there.
Outcome replace(const FilePlace& place, const std::wstring& target, std::span<const uint8_t> bytes,
                bool old_exists, bool create_only, std::string* error) {
  const std::wstring temporary = temporary_name(target);
  OwnedHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (!file.valid()) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_ACCESS_DENIED && old_exists) return Outcome::in_place;
    *error =
        cant("write", place.shown, "can't make a temporary file beside it: " + reason_of(failure));
    return Outcome::failed;
  }
  const char* step = nullptr;
  if (!write_all(file.get(), bytes.data(), bytes.size()))
    step = "write";
  else if (!FlushFileBuffers(file.get()))
    step = "flush";
  if (step != nullptr) {
    *error = cant(step, place.shown, GetLastError());
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(file.get(), FileDispositionInfo, &gone, sizeof gone);
    return Outcome::failed;
  }
  file.reset();

  if (old_exists) {
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr))
      return Outcome::done;
    const DWORD failure = GetLastError();
    DeleteFileW(temporary.c_str());
    *error = cant("write", place.shown, failure);
    return Outcome::failed;
  }
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (create_only ? 0 : MOVEFILE_REPLACE_EXISTING);
  if (MoveFileExW(temporary.c_str(), target.c_str(), flags)) return Outcome::done;
  const DWORD failure = GetLastError();
  DeleteFileW(temporary.c_str());
  *error = errno_of(failure) == EEXIST
               ? cant("create", place.shown, "something else appeared at its name")
               : cant("write", place.shown, failure);
  return Outcome::failed;
}

bool read_start(HANDLE file, std::size_t size, std::vector<uint8_t>* saved) {
  saved->resize(size);
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1 << 30));
    if (!ReadFile(file, saved->data() + done, chunk, &got, nullptr)) return false;
    if (got == 0) break;
    done += got;
  }
  saved->resize(done);
  return true;
}

bool seek_to(HANDLE file, std::size_t offset) {
  LARGE_INTEGER where;
  where.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, where, nullptr, FILE_BEGIN) != 0;
}

bool cut_at(HANDLE file, std::size_t size) {
  return seek_to(file, size) && SetEndOfFile(file);
}

bool write_in_place(const FilePlace& place, const std::wstring& target,
                    std::span<const uint8_t> bytes, const FileIdentity& old_identity,
                    std::string* error) {
  OwnedHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    *error = cant("write", place.shown, GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
      identity_of(info) != old_identity) {
    *error = cant("write", place.shown, "another program replaced it meanwhile");
    return false;
  }
  const std::size_t old_size =
      static_cast<std::size_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  std::vector<uint8_t> saved;
  const std::size_t keep = std::min(old_size, std::max(kUndoBytes, bytes.size()));
  bool can_undo = read_start(file.get(), keep, &saved);
  const bool tail_kept = old_size <= saved.size();

  const char* step = nullptr;
  bool cut = false;
  std::size_t written = 0;
  if (!seek_to(file.get(), 0) || !write_all(file.get(), bytes.data(), bytes.size(), &written)) {
    step = "write";
  } else if (old_size > bytes.size() && !cut_at(file.get(), bytes.size())) {
    step = "write";
  } else {
    cut = old_size > bytes.size();
    if (!FlushFileBuffers(file.get())) step = "flush";
  }
  if (step == nullptr) return true;
  std::string reason = reason_of(GetLastError());

  auto undo = [&] {
    if (!can_undo || (cut && !tail_kept)) return false;
    const std::size_t restore = std::min(cut ? saved.size() : written, saved.size());
    if (!seek_to(file.get(), 0) || !write_all(file.get(), saved.data(), restore)) return false;
    LARGE_INTEGER now;
    if (!GetFileSizeEx(file.get(), &now)) return false;
    if (static_cast<std::size_t>(now.QuadPart) != old_size && !cut_at(file.get(), old_size))
      return false;
    return FlushFileBuffers(file.get()) != 0;
  };
  if (!undo())
    reason +=
        "; it was written in place and its old content could not be put back, so it may be "
        "damaged";
  *error = cant(step, place.shown, reason);
  return false;
}

}  // namespace

bool locate_file(const char* path, FilePlace* place, std::string* reason, int* err) {
  assert(path != nullptr && place != nullptr && reason != nullptr);
  auto fail = [&](int number, const std::string& why) {
    *reason = why;
    if (err != nullptr) *err = number;
    return false;
  };
  const std::optional<std::wstring> given = wide(path);
  if (!given || given->empty()) return fail(EINVAL, "the name is not UTF-8");
  DWORD length = GetFullPathNameW(given->c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(given->c_str(), length, full.data(), nullptr);
  if (length == 0) return fail(EINVAL, reason_of(GetLastError()));
  full.resize(length);
  if (full.rfind(L"\\\\", 0) != 0) full = L"\\\\?\\" + full;

  // A link at the end is followed once, to where it finally leads, when it
  // is the user's own.
  bool via_link = false;
  OwnedHandle entry(open_entry(full, FILE_READ_ATTRIBUTES | READ_CONTROL));
  if (entry.valid()) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(entry.get(), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      if (!owned_by_user(entry.get()))
        return fail(EACCES, "the link " + quoted(shown_path(full)) +
                                " belongs to another user; not following it");
      OwnedHandle target(CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
      std::optional<std::wstring> resolved;
      if (target.valid()) resolved = final_path(target.get());
      if (!resolved) {
        const DWORD failure = GetLastError();
        return fail(
            errno_of(failure) != 0 ? errno_of(failure) : EIO,
            "can't follow the link " + quoted(shown_path(full)) + ": " + reason_of(failure));
      }
      full = *resolved;
      via_link = true;
    }
  }

  const std::size_t slash = full.rfind(L'\\');
  const std::wstring folder = full.substr(0, slash), name = full.substr(slash + 1);
  if (name.empty()) return fail(EISDIR, "it is a folder, not a regular file");
  const HANDLE folder_handle = CreateFileW(
      folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder_handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    return fail(errno_of(failure) != 0 ? errno_of(failure) : EIO, reason_of(failure));
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(folder_handle), _O_RDONLY);
  if (fd < 0) {
    CloseHandle(folder_handle);
    return fail(EMFILE, std::strerror(EMFILE));
  }
  place->folder = OwnedFd(fd);
  place->name = narrow(name);
  place->shown = shown_path(full);
  place->via_link = via_link;
  return true;
}

bool same_place(const FilePlace& a, const FilePlace& b) {
  if (!a.valid() || !b.valid()) return false;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!GetFileInformationByHandle(folder_handle(a), &ia) ||
      !GetFileInformationByHandle(folder_handle(b), &ib) || identity_of(ia) != identity_of(ib))
    return false;
  const std::optional<std::wstring> na = wide(a.name), nb = wide(b.name);
  return na && nb &&
         CompareStringOrdinal(na->c_str(), static_cast<int>(na->size()), nb->c_str(),
                              static_cast<int>(nb->size()), TRUE) == CSTR_EQUAL;
}

const char* file_kind(mode_t mode) {
  switch (mode & _S_IFMT) {
    case _S_IFDIR: return "a folder";
    case _S_IFCHR: return "a device";
    case _S_IFIFO: return "a pipe";
  }
  return "not a regular file";
}

bool could_replace(const FilePlace& place, std::string* why) {
  const std::optional<std::wstring> target = target_path(place);
  if (!target) {
    *why = reason_of(GetLastError());
    return false;
  }
  OwnedHandle entry(open_entry(*target, FILE_READ_ATTRIBUTES));
  BY_HANDLE_FILE_INFORMATION info;
  if (!entry.valid() || !GetFileInformationByHandle(entry.get(), &info)) {
    *why = reason_of(GetLastError());
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    *why = "it is a folder, not a regular file";
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    *why = "it is a link, not a regular file";
    return false;
  }
  OwnedHandle writable(open_entry(*target, GENERIC_WRITE));
  if (!writable.valid()) {
    *why = reason_of(GetLastError());
    return false;
  }
  return true;
}

bool write_file_at(const FilePlace& place, std::span<const uint8_t> bytes,
                   const WriteOptions& options, std::string* error) {
  assert(place.valid() && error != nullptr);
  const std::optional<std::wstring> target = target_path(place);
  if (!target) {
    *error = cant("write", place.shown, GetLastError());
    return false;
  }
  OwnedHandle old(open_entry(*target, FILE_READ_ATTRIBUTES));
  if (!old.valid()) {
    const DWORD failure = GetLastError();
    if (failure != ERROR_FILE_NOT_FOUND) {
      *error = cant("write", place.shown, failure);
      return false;
    }
    return replace(place, *target, bytes, false, options.create_only, error) == Outcome::done;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(old.get(), &info)) {
    *error = cant("write", place.shown, GetLastError());
    return false;
  }
  if (options.create_only) {
    *error = cant("create", place.shown, std::strerror(EEXIST));
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    *error = cant("write", place.shown,
                  "a link took its place after it was looked up; not following it");
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    *error = cant("write", place.shown, "it is a folder, not a regular file");
    return false;
  }
  if (GetFileType(old.get()) != FILE_TYPE_DISK) {
    *error = cant("write", place.shown, "it is a device, not a regular file");
    return false;
  }
  const FileIdentity identity = identity_of(info);
  if (options.expected && *options.expected != identity) {
    *error = cant("write", place.shown, "another program replaced it meanwhile");
    return false;
  }
  // Replacing a file the user may not write (its read-only attribute, its
  // ACL) would bypass its protection.
  {
    OwnedHandle writable(open_entry(*target, GENERIC_WRITE));
    if (!writable.valid()) {
      *error = cant("write", place.shown, GetLastError());
      return false;
    }
  }
  if (info.nNumberOfLinks <= 1) {
    const Outcome result = replace(place, *target, bytes, true, false, error);
    if (result != Outcome::in_place) return result == Outcome::done;
  }
  return write_in_place(place, *target, bytes, identity, error);
}

bool write_file(const char* path, std::span<const uint8_t> bytes, const WriteOptions& options,
                std::string* error) {
  FilePlace place;
  std::string reason;
  if (!locate_file(path, &place, &reason)) {
    *error = cant("write", absolute_path(path), reason);
    return false;
  }
  return write_file_at(place, bytes, options, error);
}

// Windows has no unnamed files: every replace takes the named way.
void allow_unnamed_temporary_files(bool) {}
