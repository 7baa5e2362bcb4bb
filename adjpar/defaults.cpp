// The chain is a list of paths made from the environment each time it is
// asked for; each file is read with adjpar's own bounded reader and taken
// only when adjpar check would find nothing in it.
#include "adjpar/defaults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adjpar/adjpar.h"
#include "adjpar/system.h"
#include "files/names.h"

namespace {

// Joined to a folder that has no trailing slash, so "/etc/xdg" gives
// "/etc/xdg/keymarch/adjust.par"; the leading slash is the separator.
const char kDefaultsName[] = "/keymarch/adjust.par";

// An environment variable that holds an absolute path; empty otherwise.
std::string absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// Strips every trailing slash but keeps a lone "/", which then becomes empty so that adding
// kDefaultsName gives "/keymarch/adjust.par" rather than "//keymarch/adjust.par"; "/home/a//"
// becomes "/home/a".
std::string without_trailing_slashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? std::string() : folder;
}

// XDG_CONFIG_HOME wins when it is absolute; otherwise HOME plus "/.config", so HOME="/home/a/"
// gives "/home/a/.config/keymarch/adjust.par". A relative XDG_CONFIG_HOME is treated as unset.
std::optional<std::string> user_file(std::string* why) {
  std::string home = absolute_env("XDG_CONFIG_HOME");
  if (home.empty()) {
    home = absolute_env("HOME");
    if (home.empty()) {
      *why = "neither XDG_CONFIG_HOME nor HOME holds an absolute path";
      return std::nullopt;
    }
    home = without_trailing_slashes(home) + "/.config";
  }
  return without_trailing_slashes(home) + kDefaultsName;
}

// The system's files, in the order of $XDG_CONFIG_DIRS.
std::vector<std::string> system_files() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  // Unset and empty both fall back to "/etc/xdg".
  std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/etc/xdg";
  std::vector<std::string> files;
  std::size_t start = 0;
  // The loop runs while start <= size, so the last piece is taken too, even when it is empty.
  // Empty and relative pieces are dropped: "/a::rel:/b/" yields the files under "/a" and "/b", in
  // that order.
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/')
      files.push_back(without_trailing_slashes(folder) + kDefaultsName);
    start = end + 1;
  }
  return files;
}

std::string count_bytes(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

}  // namespace

std::optional<std::string> defaults_file(DefaultsScope scope, std::string* why) {
  // The user's file and the first system file are the ones --user and --system name, so new and
  // set write there; find_defaults still reads every system folder.
  if (scope == DefaultsScope::user) return user_file(why);
  std::vector<std::string> files = system_files();
  if (files.empty()) {
    *why = "XDG_CONFIG_DIRS holds no absolute folder";
    return std::nullopt;
  }
  return files.front();
}

std::string defaults_problem(const ReadResult& file) {
  if (!file.ok) return file.reason;
  const RecordLayout& layout = file.layout;
  // An empty file is named as empty before it would be called short.
  if (file.file_bytes == 0) return "the file is empty";
  if (layout.decoded.data_bytes < kRecordBytes)
    return "short: it yields " + std::to_string(layout.decoded.data_bytes) + " of the record's " +
           std::to_string(kRecordBytes) + " bytes";
  // One 0x1A right after the record closes it, as DOS ended text files.
  std::size_t extra = file.file_bytes - layout.record_end;
  // extra counts the bytes from record_end to the end of the file. A single trailing byte that is
  // the 0x1A mark is allowed; two bytes after the record give "long: 2 bytes follow the record".
  if (extra == 1 && layout.eof_mark == layout.record_end) extra = 0;
  if (extra > 0)
    return "long: " + count_bytes(extra) + (extra == 1 ? " follows" : " follow") + " the record";
  // Only the first finding is reported. The field values are judged by the same rules as check, so
  // a file passes here exactly when check would report nothing.
  std::vector<std::string> findings = check_findings(layout, file.file_bytes);
  return findings.empty() ? std::string() : findings.front();
}

Defaults find_defaults(std::vector<std::string>* warnings, const std::string& below) {
  std::vector<std::string> chain;
  std::string why;
  if (std::optional<std::string> user = user_file(&why)) chain.push_back(*user);
  for (const std::string& file : system_files()) chain.push_back(file);
  // When below matches an entry, the search starts just past it; otherwise first stays 0 and the
  // whole chain is tried. For the user's file that leaves only the system files. An ordinary FILE
  // passes an empty below, which matches nothing, because every entry has a path.
  std::size_t first = 0;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (chain[i] == below) first = i + 1;
  }
  for (std::size_t i = first; i < chain.size(); ++i) {
    ReadResult file = read_file(chain[i]);
    // A missing file is passed over silently. Any other read failure still reaches
    // defaults_problem and is warned about.
    if (!file.ok && file.error_number == ENOENT) continue;
    const std::string problem = defaults_problem(file);
    if (problem.empty()) return {file.layout.decoded.rec, chain[i]};
    warnings->push_back("ignoring the default settings in " + quoted(chain[i]) + ": " + problem);
  }
  // No file in the chain passed, so the built-in record is used, with an empty source.
  return {default_record(), {}};
}

bool make_folders_above(const std::string& path, mode_t mode, std::string* why) {
  const std::size_t last = path.rfind('/');
  // A path with no slash, or one directly under "/", has no folder to make.
  if (last == std::string::npos || last == 0) return true;
  const std::string folder = path.substr(0, last);
  // The loop visits each prefix in turn. For "/a/b/c/f" the folder is "/a/b/c", and the loop makes
  // "/a", then "/a/b", then, when at is npos, "/a/b/c", and stops.
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    const std::string step = folder.substr(0, at);
    bool existed = false;
    if (!make_folder(step, mode, &existed, why)) return false;
    if (at == std::string::npos) return true;
  }
}
