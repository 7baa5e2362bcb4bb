// A fresh folder for one test under the system's temporary folder, removed
// with everything in it at the end. It can be the current directory
// meanwhile, so a program under test finds its adjust.par there and writes
// nothing anywhere else; the previous current directory comes back before
// the removal.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { remove(); }

  // Makes the folder, named from `prefix` and a unique ending.
  ::testing::AssertionResult make(const std::string& prefix) {
    remove();
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
      return ::testing::AssertionFailure()
             << "cannot make a folder " << pattern << ": " << std::strerror(errno);
    path_ = pattern;
    return ::testing::AssertionSuccess();
  }

  // Makes the folder and makes it the current directory until remove().
  ::testing::AssertionResult enter(const std::string& prefix) {
    ::testing::AssertionResult made = make(prefix);
    if (!made) return made;
    std::error_code error;
    old_cwd_ = std::filesystem::current_path(error);
    if (!error) std::filesystem::current_path(path_, error);
    if (error)
      return ::testing::AssertionFailure() << "cannot enter " << path_ << ": " << error.message();
    entered_ = true;
    return ::testing::AssertionSuccess();
  }

  // Leaves the folder if it was entered and removes it, also when a test
  // took the owner's rights on it away.
  void remove() {
    if (path_.empty()) return;
    std::error_code error;
    if (entered_) {
      std::filesystem::current_path(old_cwd_, error);
      if (error) ADD_FAILURE() << "cannot go back to " << old_cwd_ << ": " << error.message();
      entered_ = false;
    }
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, error);
    if (error) ADD_FAILURE() << "cannot remove " << path_ << ": " << error.message();
    path_.clear();
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, old_cwd_;
  bool entered_ = false;
};

}  // namespace testsupport
