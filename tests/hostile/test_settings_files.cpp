// Both programs against damaged, odd and unreachable settings files, and
// against saves that cannot complete.
//
// A file that can be read gives a record whose missing part holds the
// default values, the screen comes up, and F2 writes exactly that record.
// A file that cannot be read gives the missing-file message and status 1,
// and the thing named adjust.par is left as it was. A save that fails
// leaves the old file byte for byte and no temporary file behind.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "tests/hostile/hostile_support.h"
#include "tests/support/record.h"
#include "tests/support/user.h"

namespace hostile {
namespace {

Bytes default_file() {
  return testsupport::default_record_file();
}

// A record unlike the defaults in every field (no 0x0A, 0x0D or 0x1A
// byte, so its file is its 54 bytes).
Bytes odd_file() {
  const char flags[14] = {'q', 'N', 'Y', 'N', 'h', 'N', 'N', 'N', 's', 'N', 'N', 'N', 'u', 'v'};
  const int16_t colours[20] = {0x0301, 1, 4, 6,      8, 14, 15, 0, 1,  2,
                               3,      4, 5, 0x7F00, 6, 7,  8,  9, 11, 0x0107};
  return record_bytes(testsupport::record_of(flags, colours));
}

// Bytes read by this process so far (read calls, cache hits included).
long long bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

struct ReadableCase {
  const char* name;
  std::function<void()> make;    // writes adjust.par
  std::function<Bytes()> saved;  // what F2 must then write
};

const ReadableCase kReadable[] = {
    {"empty", [] { write_file("adjust.par", {}); }, default_file},
    {"one_byte", [] { write_file("adjust.par", {'N'}); },
     [] {
       Bytes b = default_file();
       b[0] = 'N';
       return b;
     }},
    {"53_bytes",
     [] {
       Bytes b = odd_file();
       b.pop_back();
       write_file("adjust.par", b);
     },
     [] {
       Bytes b = odd_file();
       b.back() = default_file().back();
       return b;
     }},
    {"54_bytes_of_ff", [] { write_file("adjust.par", Bytes(54, 0xFF)); },
     [] { return Bytes(54, 0xFF); }},
    {"only_0x1a", [] { write_file("adjust.par", Bytes(4096, 0x1A)); }, default_file},
    {"50_mb",
     [] {
       write_file("adjust.par", odd_file());
       ASSERT_EQ(truncate("adjust.par", 50 << 20), 0);  // sparse: zeros past the record
     },
     odd_file},
};

class ReadableFile : public TempFolder,
                     public ::testing::WithParamInterface<std::tuple<Program, int>> {};

TEST_P(ReadableFile, LoadsWithDefaultsForWhatIsMissingAndSavesThatRecord) {
  const auto [prog, index] = GetParam();
  const ReadableCase& c = kReadable[index];
  c.make();
  const long long read_before = bytes_read_so_far();

  EXPECT_EQ(run(prog, "<f2>"), 0);

  EXPECT_TRUE(shows_menu_box(shown_page(prog)));
  EXPECT_EQ(read_file("adjust.par"), c.saved());
  EXPECT_EQ(listing(dir_), std::vector<std::string>{"adjust.par"});
  // A huge file is read up to the record, not whole.
  EXPECT_LT(bytes_read_so_far() - read_before, 1 << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadableFile,
    ::testing::Combine(::testing::Values(Program::adjust, Program::huepad),
                       ::testing::Range(0, static_cast<int>(std::size(kReadable)))),
    [](const auto& info) {
      return std::string(name_of(std::get<0>(info.param))) + "_" +
             kReadable[std::get<1>(info.param)].name;
    });

// Runs body as the user nobody in a child process when the tests run as
// root (root reads and writes whatever the permissions say), else directly.
// Returns body's result, or -1 when the child did not end normally.
int as_unprivileged(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(101);
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when the program gave the missing-file message, one line on standard
// error naming the file, and status 1.
int expect_message(Program prog) {
  ::testing::internal::CaptureStderr();
  const int status = run(prog, "<enter>");
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (status != 1) return 10 + status;
  if (!shows_missing_file_message(0)) return 20;
  const std::string start = std::string(name_of(prog)) + ": can't open '" +
                            fs::current_path().string() + "/adjust.par': ";
  if (err.rfind(start, 0) != 0 || std::count(err.begin(), err.end(), '\n') != 1) return 30;
  return 0;
}

class UnreadableFile : public TempFolder, public ::testing::WithParamInterface<Program> {};

TEST_P(UnreadableFile, DirectoryNamedLikeTheFileGivesTheMessage) {
  fs::create_directory("adjust.par");
  EXPECT_EQ(expect_message(GetParam()), 0);
  EXPECT_TRUE(fs::is_directory("adjust.par"));
}

TEST_P(UnreadableFile, DanglingLinkGivesTheMessageAndCreatesNothing) {
  fs::create_symlink("gone.par", "adjust.par");
  EXPECT_EQ(expect_message(GetParam()), 0);
  EXPECT_TRUE(fs::is_symlink("adjust.par"));
  EXPECT_FALSE(fs::exists("gone.par"));
}

// A pipe with no writer would block the start for good if it were opened
// for a blocking read.
TEST_P(UnreadableFile, PipeNamedLikeTheFileGivesTheMessage) {
  ASSERT_EQ(mkfifo("adjust.par", 0644), 0) << std::strerror(errno);
  EXPECT_EQ(expect_message(GetParam()), 0);
  EXPECT_TRUE(fs::is_fifo("adjust.par"));
}

TEST_P(UnreadableFile, FileWithoutReadPermissionGivesTheMessage) {
  write_file("adjust.par", odd_file());
  fs::permissions("adjust.par", fs::perms::owner_write);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec);
  const Program prog = GetParam();
  EXPECT_EQ(as_unprivileged([prog] { return expect_message(prog); }), 0);
  EXPECT_EQ(read_file("adjust.par"), odd_file());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, ::testing::Values(Program::adjust, Program::huepad),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// A key that changes the record on row 1 before F2, so a save that went
// through would change the file.
std::string change_and_save(Program prog) {
  return prog == Program::adjust ? "Y <f2>" : "0 <f2>";
}

class FailingSave : public TempFolder, public ::testing::WithParamInterface<Program> {};

// What change_and_save makes of odd_file(): row 1 set to Yes, or to
// colour code '0' (white).
Bytes odd_file_changed(Program prog) {
  Bytes b = odd_file();
  if (prog == Program::adjust) {
    b[1] = 'Y';
  } else {
    b[16] = 15;
    b[17] = 0;
  }
  return b;
}

// A file-size limit with SIGXFSZ left at its default, which ends a process
// that writes past the limit: the save must fail with its message instead.
// Standard error is a pipe meanwhile: were it a file (a log of the test
// run), writing the message would meet the limit too.
TEST_P(FailingSave, WriteCutShortKeepsTheOldFile) {
  write_file("adjust.par", odd_file());
  int error_pipe[2];
  ASSERT_EQ(pipe(error_pipe), 0);
  const int old_stderr = dup(2);
  ASSERT_GE(old_stderr, 0);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  std::fflush(stderr);
  dup2(error_pipe[1], 2);
  close(error_pipe[1]);
  const auto old_handler = signal(SIGXFSZ, SIG_DFL);
  rlimit small = old_limit;
  small.rlim_cur = 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int status = run(GetParam(), change_and_save(GetParam()));
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  std::fflush(stderr);
  dup2(old_stderr, 2);
  close(old_stderr);
  std::string errors(4096, '\0');
  const ssize_t got = read(error_pipe[0], errors.data(), errors.size());
  close(error_pipe[0]);
  errors.resize(got > 0 ? static_cast<std::size_t>(got) : 0);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("adjust.par"), odd_file());
  EXPECT_EQ(listing(dir_), std::vector<std::string>{"adjust.par"});
  EXPECT_NE(errors.find(std::strerror(EFBIG)), std::string::npos) << errors;
}

// The usual shared install: the user may write the file but not the
// folder, so no temporary file can be made there. The save writes the file
// in place, keeping its inode and owner.
TEST_P(FailingSave, ReadOnlyFolderIsSavedInPlace) {
  write_file("adjust.par", odd_file());
  const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
  ASSERT_EQ(chown("adjust.par", owner, -1), 0);
  struct stat before;
  ASSERT_EQ(stat("adjust.par", &before), 0);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const Program prog = GetParam();
  EXPECT_EQ(as_unprivileged([prog] { return run(prog, change_and_save(prog)); }), 0);
  EXPECT_EQ(read_file("adjust.par"), odd_file_changed(prog));
  EXPECT_EQ(listing(dir_), std::vector<std::string>{"adjust.par"});
  struct stat after;
  ASSERT_EQ(stat("adjust.par", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, owner);
}

TEST_P(FailingSave, FullFileSystemKeepsTheOldFile) {
  const fs::path mnt = dir_ / "small";
  fs::create_directory(mnt);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=16k,nr_inodes=32") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  struct UnmountAtEnd {
    fs::path where;
    ~UnmountAtEnd() { umount2(where.c_str(), MNT_DETACH); }
  } unmount{mnt};

  write_file(mnt / "adjust.par", odd_file());
  {  // Fill every free block.
    std::FILE* filler = std::fopen((mnt / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const char block[512] = {};
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
    }
    std::fclose(filler);
  }
  fs::current_path(mnt);
  const int status = run(GetParam(), change_and_save(GetParam()));
  fs::current_path(dir_);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(mnt / "adjust.par"), odd_file());
  EXPECT_EQ(listing(mnt), (std::vector<std::string>{"adjust.par", "filler"}));
}

// adjust.par linked to a device (here a private copy of /dev/null): the file
// reads as empty and the screen comes up, but a save must not put a plain
// file where the device was.
TEST_P(FailingSave, LinkToADeviceKeepsTheDevice) {
  if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  fs::create_symlink("null", "adjust.par");

  EXPECT_EQ(run(GetParam(), change_and_save(GetParam())), 0);

  EXPECT_TRUE(fs::is_character_file("null"));
  EXPECT_TRUE(fs::is_symlink("adjust.par"));
  EXPECT_EQ(listing(dir_), (std::vector<std::string>{"adjust.par", "null"}));
}

// The shared classroom folder: the class group may write to it, and it is
// setgid but not sticky. Another learner's link named adjust.par leads to
// this learner's private file; her program must not follow it, neither to
// load nor to save.
TEST_P(FailingSave, AnotherLearnersLinkInAClassroomFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to lay out other users' files";
  constexpr uid_t kLearner = 65534, kOtherLearner = 1234;
  constexpr gid_t kClass = 4321;
  const fs::path home = dir_ / "home", own = home / "own.par";
  fs::create_directory(home);
  write_file(own, odd_file());
  ASSERT_EQ(chown(home.c_str(), kLearner, kLearner), 0);
  ASSERT_EQ(chmod(home.c_str(), 0700), 0);
  ASSERT_EQ(chown(own.c_str(), kLearner, kLearner), 0);
  ASSERT_EQ(chmod(own.c_str(), 0600), 0);
  fs::create_symlink(own, "adjust.par");
  ASSERT_EQ(lchown("adjust.par", kOtherLearner, kClass), 0);
  ASSERT_EQ(chown(dir_.c_str(), 0, kClass), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 02775), 0);

  const Program prog = GetParam();
  testsupport::UserOptions learner;
  learner.groups = {kClass};
  const std::string out = testsupport::as_user(
      [prog] {
        ::testing::internal::CaptureStderr();
        const int status = run(prog, change_and_save(prog));
        return std::to_string(status) + " " + ::testing::internal::GetCapturedStderr();
      },
      learner);

  EXPECT_EQ(out, "1 " + std::string(name_of(prog)) + ": can't open '" +
                     (dir_ / "adjust.par").string() + "': the link '" +
                     (dir_ / "adjust.par").string() +
                     "' belongs to another user, in a folder someone else may write to; not "
                     "following it\n");
  EXPECT_EQ(read_file(own), odd_file());
  EXPECT_TRUE(fs::is_symlink("adjust.par"));
}

INSTANTIATE_TEST_SUITE_P(Saves, FailingSave, ::testing::Values(Program::adjust, Program::huepad),
                         [](const auto& info) { return std::string(name_of(info.param)); });

}  // namespace
}  // namespace hostile
