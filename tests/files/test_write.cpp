// The file writer against what a hostile folder can hold: links planted
// where a temporary file might go, devices, pipes, sockets and folders at
// the name, folders that take no new file, hard links, a link swapped in
// after the file was found, a size limit, and the owner, mode and
// attributes a replace must carry over or else write in place. Every case
// runs twice: with the unnamed temporary file and with the named one a file
// system without O_TMPFILE gets; so does the order of the flushes. Links
// other users may have planted are a table of their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/write.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/user.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::kNobody;
using testsupport::kNogroup;
using testsupport::listing;
using testsupport::read_file;
using testsupport::write_file;
using Strings = std::vector<std::string>;

// Ten bytes of old content; every case that must leave a file alone compares it with these, and
// kNew's 14 bytes are past the 4-byte limit of the size-limit case.
const Bytes kOld = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's', '\n'};
const Bytes kNew = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', ' ', '!', '\n'};
// Only a numeric id, used with no group entry behind it; member_of() puts the saving user in it
// for the cases that need membership.
constexpr gid_t kClassGroup = 4321;  // a group nobody is made a member of, or not
constexpr uid_t kRoot = 0;
// Also the named user of the default acl_bytes(), so that ACL is what lets this user write.
constexpr uid_t kLearner = 1234;  // another member of the class
// Owns only the folder and the link of one link case.
constexpr uid_t kTeacher = 2345;

// lstat, so a link is reported as itself and not its target; on failure the zeroed struct comes
// back, so a missing target gives st_ino 0, as inode_before is when a case creates the file.
struct stat stat_of(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

// Reads at most 256 bytes through getxattr; on failure it returns "(none: " plus the strerror
// text, so a missing attribute is compared by that string, as the no-ACL case does with ENODATA.
std::string xattr_of(const fs::path& path, const char* name) {
  char value[256];
  ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none: ") + std::strerror(errno) + ")"
               : std::string(value, static_cast<size_t>(n));
}

// A POSIX ACL as the kernel stores it, with one named user: the owner's,
// that user's, the group's, the mask's and others' permissions (4 read, 2
// write, 1 execute or search).
std::string acl_bytes(uint16_t owner, uint32_t user, uint16_t users, uint16_t group, uint16_t mask,
                      uint16_t others) {
  // Each entry is 2 + 2 + 4 = 8 bytes with no padding, so five entries are 40 bytes laid out
  // exactly as they are written, in the machine's own byte order.
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  // The header word that precedes the entries.
  const uint32_t version = 2;
  // Entries that name no user carry 0xFFFFFFFF as their id; the named user's entry carries the id
  // passed in.
  const Entry entries[] = {{0x01, owner, 0xFFFFFFFF},
                           {0x02, users, user},
                           {0x04, group, 0xFFFFFFFF},
                           {0x10, mask, 0xFFFFFFFF},
                           {0x20, others, 0xFFFFFFFF}};
  // The result is the 4-byte header followed by the 40 bytes of entries, 44 bytes in all.
  std::string out(reinterpret_cast<const char*>(&version), sizeof version);
  out.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return out;
}

// Owner rw, user 1234 rw, group r, mask rw, others r.
std::string acl_bytes() {
  // 6 is read and write, 4 is read only.
  return acl_bytes(6, 1234, 6, 4, 6, 4);
}

// The write a case makes, as the user the case names; "written" or the
// error line.
using Action = std::function<std::string(const fs::path& target)>;

// The leading :: picks the writer under test, not testsupport::write_file brought in by the
// using-declaration above; {} passes default options.
std::string plain_write(const fs::path& target) {
  std::string error;
  return ::write_file(target.c_str(), kNew, {}, &error) ? "written" : error;
}

// One hostile layout: set up in a fresh folder, written once per temporary-file mode, then judged
// by outcome, check and, where asked, the inode.
struct HostileCase {
  const char* name;
  std::string target;  // in the case's folder
  // Lays the folder out; false when this machine cannot (the case is then
  // skipped with a note).
  std::function<bool(const fs::path& dir)> setup;
  // True runs the write through testsupport::as_user with the options in user; false runs it as
  // the test process itself.
  bool as_nobody;
  Action write;
  // Any value but "written" means the result must start with "can't ", contain this piece and stay
  // on one line.
  const char* outcome;  // "written", or a piece of the error line
  // Runs after the folder's mode is set back to 0755, so it can read what a setup locked.
  std::function<void(const fs::path& dir)> check;
  testsupport::UserOptions user = {};
  // The file at the target is the one that was there: written in place.
  bool in_place = false;
};

// With 4 bytes, writing the 14 bytes of kNew goes past the limit.
testsupport::UserOptions size_limited(rlim_t bytes) {
  testsupport::UserOptions user;
  user.file_size_limit = bytes;
  return user;
}

// The user's supplementary groups become this one group only.
testsupport::UserOptions member_of(gid_t group) {
  testsupport::UserOptions user;
  user.groups = {group};
  return user;
}

void expect_untouched_old(const fs::path& file) {
  EXPECT_EQ(read_file(file), kOld) << file;
}

// Each case runs in its own new folder, once for each parameter of HostileFolder.
const HostileCase kCases[] = {
    {"nothing at the name: created with the umask's mode", "new.par",
     [](const fs::path&) { return true; }, false, plain_write, "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "new.par"), kNew);
       // umask can only be read by setting it, so it is set to 0 and put straight back; with a
       // mask of 022 the expected mode is 0666 & ~022 = 0644.
       const mode_t mask = umask(0);
       umask(mask);
       EXPECT_EQ(stat_of(dir / "new.par").st_mode & 07777, 0666 & ~mask);
       // Only the new name is left: no temporary file stays behind.
       EXPECT_EQ(listing(dir), Strings{"new.par"});
     }},
    {"links planted at the names a temporary file once had", "snap.png",
     [](const fs::path& dir) {
       write_file(dir / "victim", kOld);
       write_file(dir / "snap.png", kOld);
       // Links at the name with ".tmp" added and with a leading dot as well; the victim must keep
       // its old bytes, so the writer wrote through neither link.
       fs::create_symlink("victim", dir / "snap.png.tmp");
       fs::create_symlink("victim", dir / ".snap.png.tmp");
       return true;
     },
     false, plain_write, "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "snap.png"), kNew);
       expect_untouched_old(dir / "victim");
       // The planted links are still there and nothing else was added.
       EXPECT_EQ(listing(dir), (Strings{".snap.png.tmp", "snap.png", "snap.png.tmp", "victim"}));
     }},
    {"a link of another user in a sticky folder anyone may write to", "shared/link",
     [](const fs::path& dir) {
       fs::create_directory(dir / "shared");
       chmod((dir / "shared").c_str(), 01777);
       write_file(dir / "victim", kOld);
       fs::create_symlink("../victim", dir / "shared" / "link");
       // The setup reports failure when the link cannot be given to nobody, and the case is then
       // skipped.
       return lchown((dir / "shared" / "link").c_str(), kNobody, kNogroup) == 0;
     },
     false, plain_write, "belongs to another user, in a folder someone else may write to",
     [](const fs::path& dir) { expect_untouched_old(dir / "victim"); }},
    {"the user's own link in a sticky folder is followed", "shared/link",
     [](const fs::path& dir) {
       fs::create_directory(dir / "shared");
       chmod((dir / "shared").c_str(), 01777);
       write_file(dir / "shared" / "mine", kOld);
       fs::create_symlink("mine", dir / "shared" / "link");
       // Here the saver is nobody and owns both the link and the file it leads to, so the link is
       // followed and stays a link.
       return lchown((dir / "shared" / "link").c_str(), kNobody, kNogroup) == 0 &&
              chown((dir / "shared" / "mine").c_str(), kNobody, kNogroup) == 0;
     },
     true, plain_write, "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "shared" / "mine"), kNew);
       EXPECT_TRUE(fs::is_symlink(dir / "shared" / "link"));
     }},
    {"a character device", "null",
     [](const fs::path& dir) {
       // A character device node at the name; the write is refused and the listing shows no
       // temporary file was left.
       return mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
     },
     false, plain_write, "it is a character device, not a regular file",
     [](const fs::path& dir) {
       EXPECT_TRUE(S_ISCHR(stat_of(dir / "null").st_mode));
       EXPECT_EQ(listing(dir), Strings{"null"});
     }},
    {"a pipe, which must not block", "fifo",
     [](const fs::path& dir) { return mkfifo((dir / "fifo").c_str(), 0666) == 0; }, false,
     plain_write, "it is a pipe (FIFO), not a regular file",
     [](const fs::path& dir) {
       // Had the writer opened the FIFO for writing, it would have waited for a reader and hung
       // the test; reaching this check shows it did not.
       EXPECT_TRUE(S_ISFIFO(stat_of(dir / "fifo").st_mode));
       EXPECT_EQ(listing(dir), Strings{"fifo"});
     }},
    {"a socket", "sock",
     [](const fs::path& dir) {
       // Binding a Unix socket to the path leaves the socket node on disk after the descriptor is
       // closed.
       const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir / "sock").c_str());
       const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
       close(fd);
       return bound;
     },
     false, plain_write, "it is a socket, not a regular file",
     [](const fs::path& dir) { EXPECT_TRUE(S_ISSOCK(stat_of(dir / "sock").st_mode)); }},
    {"a folder", "folder", [](const fs::path& dir) { return fs::create_directory(dir / "folder"); },
     false, plain_write, "it is a folder, not a regular file",
     [](const fs::path& dir) { EXPECT_TRUE(fs::is_directory(dir / "folder")); }},
    {"a writable file in a read-only folder: written in place",
     "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       chown((dir / "adjust.par").c_str(), kNobody, kNogroup);
       // With the folder at 0555 no file can be made beside the target, so nobody, who owns the
       // file, can only write it in place; the folder is opened up again before the check.
       chmod(dir.c_str(), 0555);
       return true;
     },
     true,
     plain_write,
     "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(listing(dir), Strings{"adjust.par"});
     },
     {},
     true},
    {"another user's writable file in a sticky folder: written in place",
     "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       // The file belongs to the test process's user and the folder is sticky, so nobody may write
       // the file but not rename over it; only an in-place write can succeed, and the owner stays
       // 0.
       chmod((dir / "adjust.par").c_str(), 0666);
       chmod(dir.c_str(), 01777);
       return true;
     },
     true,
     plain_write,
     "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(stat_of(dir / "adjust.par").st_uid, 0u);
       EXPECT_EQ(listing(dir), Strings{"adjust.par"});
     },
     {},
     true},
    {"a file with a second hard link: both names see the new content",
     "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       // A replacement by rename would leave other.par holding the old bytes; both names reading
       // kNew shows the one inode was written.
       fs::create_hard_link(dir / "adjust.par", dir / "other.par");
       return true;
     },
     false,
     plain_write,
     "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(read_file(dir / "other.par"), kNew);
     },
     {},
     true},
    {"a link swapped in after the file was found", "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       write_file(dir / "victim", kOld);
       return true;
     },
     false,
     [](const fs::path& target) {
       // The file is located first, then removed and replaced by a link to the victim before
       // write_file_at uses the stale place; the writer must notice the swap and leave the victim
       // alone.
       FilePlace place;
       std::string error;
       if (!locate_file(target.c_str(), &place, &error)) return error;
       fs::remove(target);
       fs::create_symlink("victim", target);
       return write_file_at(place, kNew, {}, &error) ? std::string("written") : error;
     },
     "a symbolic link took its place",
     [](const fs::path& dir) {
       expect_untouched_old(dir / "victim");
       EXPECT_TRUE(fs::is_symlink(dir / "adjust.par"));
     }},
    {"a size limit, with SIGXFSZ at its default", "adjust.par",
     [](const fs::path& dir) {
       // Nobody owns the file in an open folder, so only the 4-byte limit stops the write; "File
       // too large" is the strerror text of EFBIG, and the old bytes must survive with no
       // temporary file left.
       write_file(dir / "adjust.par", kOld);
       chown((dir / "adjust.par").c_str(), kNobody, kNogroup);
       chmod(dir.c_str(), 0777);
       return true;
     },
     true, plain_write, "File too large",
     [](const fs::path& dir) {
       expect_untouched_old(dir / "adjust.par");
       EXPECT_EQ(listing(dir), Strings{"adjust.par"});
     },
     size_limited(4)},
    {"root keeps another user's owner, another group and the set-user-ID bit", "prog",
     [](const fs::path& dir) {
       write_file(dir / "prog", kOld);
       // The test process writes a file owned by nobody with group kClassGroup and mode 04755;
       // afterwards owner, group and set-user-ID bit are all as before.
       return chown((dir / "prog").c_str(), kNobody, kClassGroup) == 0 &&
              chmod((dir / "prog").c_str(), 04755) == 0;
     },
     false, plain_write, "written",
     [](const fs::path& dir) {
       const struct stat st = stat_of(dir / "prog");
       EXPECT_EQ(read_file(dir / "prog"), kNew);
       EXPECT_EQ(st.st_uid, kNobody);
       EXPECT_EQ(st.st_gid, kClassGroup);
       EXPECT_EQ(st.st_mode & 07777, 04755u);
     }},
    {"a group member's save of another user's file keeps its owner and group: in place",
     "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       // A set-group-ID folder of kClassGroup and a file of kLearner that the group may write;
       // nobody, a member, writes through the group bits but could not give a new file kLearner as
       // owner, so the write goes in place.
       return chown(dir.c_str(), 0, kClassGroup) == 0 && chmod(dir.c_str(), 02775) == 0 &&
              chown((dir / "adjust.par").c_str(), kLearner, kClassGroup) == 0 &&
              chmod((dir / "adjust.par").c_str(), 0664) == 0;
     },
     true, plain_write, "written",
     [](const fs::path& dir) {
       const struct stat st = stat_of(dir / "adjust.par");
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(st.st_uid, kLearner);
       EXPECT_EQ(st.st_gid, kClassGroup);
       EXPECT_EQ(st.st_mode & 07777, 0664u);
       EXPECT_EQ(listing(dir), Strings{"adjust.par"});
     },
     member_of(kClassGroup), true},
    {"the user's own file of a group the user is not in keeps that group: in place",
     "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       chmod(dir.c_str(), 0777);
       // Nobody owns the file, but its group is one nobody is not in, so a new file could not get
       // that group; the write goes in place and mode 0640 stays.
       return chown((dir / "adjust.par").c_str(), kNobody, kClassGroup) == 0 &&
              chmod((dir / "adjust.par").c_str(), 0640) == 0;
     },
     true,
     plain_write,
     "written",
     [](const fs::path& dir) {
       const struct stat st = stat_of(dir / "adjust.par");
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(st.st_uid, kNobody);
       EXPECT_EQ(st.st_gid, kClassGroup);
       EXPECT_EQ(st.st_mode & 07777, 0640u);
     },
     {},
     true},
    {"a group member's save of root's set-ID file: in place, the kernel drops the set-ID bits",
     "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       chmod(dir.c_str(), 0777);
       // Nobody, a group member, writes root's 06775 file; the kernel clears both set-ID bits when
       // someone other than the owner writes, so 0775 remains.
       return chown((dir / "adjust.par").c_str(), 0, kClassGroup) == 0 &&
              chmod((dir / "adjust.par").c_str(), 06775) == 0;
     },
     true, plain_write, "written",
     [](const fs::path& dir) {
       const struct stat st = stat_of(dir / "adjust.par");
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(st.st_uid, 0u);
       EXPECT_EQ(st.st_gid, kClassGroup);
       EXPECT_EQ(st.st_mode & 07777, 0775u);
       EXPECT_EQ(listing(dir), Strings{"adjust.par"});
     },
     member_of(kClassGroup), true},
    {"extended attributes and the POSIX ACL are kept", "adjust.par",
     [](const fs::path& dir) {
       write_file(dir / "adjust.par", kOld);
       const fs::path file = dir / "adjust.par";
       const std::string acl = acl_bytes();
       // One user attribute and an access ACL; a replacement must carry both over.
       return setxattr(file.c_str(), "user.note", "kept", 4, 0) == 0 &&
              setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
     },
     false, plain_write, "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(xattr_of(dir / "adjust.par", "user.note"), "kept");
       EXPECT_EQ(xattr_of(dir / "adjust.par", "system.posix_acl_access"), acl_bytes());
     }},
    {"an attribute the user may not read, so cannot copy: in place, and kept",
     "adjust.par",
     [](const fs::path& dir) {
       const fs::path file = dir / "adjust.par";
       write_file(file, kOld);
       chmod(dir.c_str(), 0777);
       // With the file at 0200 nobody cannot read user.note and so cannot copy it; the write goes
       // in place and the attribute is still there.
       return chown(file.c_str(), kNobody, kNogroup) == 0 &&
              setxattr(file.c_str(), "user.note", "kept", 4, 0) == 0 &&
              chmod(file.c_str(), 0200) == 0;  // attributes of user.* need read permission
     },
     true,
     plain_write,
     "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(xattr_of(dir / "adjust.par", "user.note"), "kept");
       EXPECT_EQ(listing(dir), Strings{"adjust.par"});
     },
     {},
     true},
    {"a folder's default ACL, not the umask, gives a new file its mode", "new.par",
     [](const fs::path& dir) {
       const std::string acl = acl_bytes();
       // A default ACL on the folder; each new file in it takes this ACL as its access ACL.
       return setxattr(dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
     },
     false,
     [](const fs::path& target) {
       // The umask is set to 022 during the write: a default ACL makes the kernel ignore it, so
       // this shows it was not used.
       const mode_t mask = umask(022);
       const std::string result = plain_write(target);
       umask(mask);
       return result;
     },
     "written",
     [](const fs::path& dir) {
       // As open(O_CREAT, 0666) makes it: the ACL's mask (rw) is the group
       // bits, so user 1234 may write.
       EXPECT_EQ(read_file(dir / "new.par"), kNew);
       // 0666 limited by the ACL: owner rw 6, mask rw 6 as the group bits, others r 4, hence 0664.
       EXPECT_EQ(stat_of(dir / "new.par").st_mode & 07777, 0664u);
       EXPECT_EQ(xattr_of(dir / "new.par", "system.posix_acl_access"), acl_bytes());
     }},
    {"a file without an ACL gets none from its folder's default ACL", "adjust.par",
     [](const fs::path& dir) {
       const std::string acl = acl_bytes();
       const fs::path file = dir / "adjust.par";
       // A new file made in this folder would inherit the default ACL, so no access ACL and the
       // mode 0640 kept show the old file's settings won over the folder's.
       write_file(file, kOld);  // before the folder has its default ACL
       return chmod(file.c_str(), 0640) == 0 &&
              setxattr(dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
     },
     false, plain_write, "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / "adjust.par"), kNew);
       EXPECT_EQ(stat_of(dir / "adjust.par").st_mode & 07777, 0640u);
       EXPECT_EQ(xattr_of(dir / "adjust.par", "system.posix_acl_access"),
                 "(none: " + std::string(std::strerror(ENODATA)) + ")");
     }},
    {"a name as long as a name may be", std::string(255, 'n'),
     [](const fs::path& dir) {
       // A name of 255 bytes, the longest most Linux file systems allow, so no longer name can be
       // formed from it; the write must still succeed and leave only this name.
       write_file(dir / std::string(255, 'n'), kOld);
       return true;
     },
     false, plain_write, "written",
     [](const fs::path& dir) {
       EXPECT_EQ(read_file(dir / std::string(255, 'n')), kNew);
       EXPECT_EQ(listing(dir), Strings{std::string(255, 'n')});
     }},
};

// The parameter says whether unnamed temporary files may be used; false makes the writer take its
// named-file way.
class HostileFolder : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { allow_unnamed_temporary_files(GetParam()); }
  // Sets the writer back to allowing unnamed files, so tests after this one run with them allowed.
  void TearDown() override { allow_unnamed_temporary_files(true); }
};

TEST_P(HostileFolder, EveryCaseFailsSafelyOrWritesWhatItShould) {
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.make("keymarch-write"));
    const fs::path dir = folder.path();
    // The folder may start out with a mode that keeps nobody out.
    chmod(dir.c_str(), 0755);  // nobody must reach into it
    // The note shows errno as the failing call in the setup left it.
    if (!c.setup(dir)) {
      std::printf("note: skipped \"%s\": %s\n", c.name, std::strerror(errno));
      continue;
    }
    const fs::path target = dir / c.target;
    // Taken before the write, for the in-place check below.
    const ino_t inode_before = stat_of(target).st_ino;
    std::string result;
    if (c.as_nobody) {
      const Action& write = c.write;
      // The write runs as nobody with the case's options; the action is captured by reference for
      // that call.
      result = testsupport::as_user([&] { return write(target); }, c.user);
    } else {
      result = c.write(target);
    }
    // Setups leave the folder at 0555 or open to all; this restores it so the check and the
    // folder's removal work.
    chmod(dir.c_str(), 0755);
    if (std::string(c.outcome) == "written") {
      EXPECT_EQ(result, "written");
    } else {
      // rfind at position 0 is a prefix test: the error line must start with "can't ".
      EXPECT_EQ(result.rfind("can't ", 0), 0u) << result;
      EXPECT_NE(result.find(c.outcome), std::string::npos) << result;
      EXPECT_EQ(result.find('\n'), std::string::npos) << result;
    }
    c.check(dir);
    if (c.in_place) {
      // The same inode means the existing file was written, not replaced by rename.
      EXPECT_EQ(stat_of(target).st_ino, inode_before) << "not written in place";
    }
  }
}

// The order of the flushes: the new content is on disk before its name
// leads to it, and the folder is flushed once it does, so that the new name
// is durable too. At each flush the writer makes, the test notes what was
// flushed and whether the name already led to the new content.
TEST_P(HostileFolder, ContentIsFlushedBeforeTheNewNameIsInPlaceAndTheFolderAfter) {
  // Both with an old file in place and with nothing at the name.
  for (const bool replacing : {true, false}) {
    SCOPED_TRACE(replacing ? "replacing a file" : "making a new one");
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.make("keymarch-write"));
    const fs::path dir = folder.path(), target = dir / "adjust.par";
    if (replacing) write_file(target, kOld);
    // Kept so a flushed descriptor can be told as this folder by its device and inode, not any
    // other folder.
    const struct stat dir_stat = stat_of(dir);
    Strings flushes;
    // Called by the writer with each descriptor it flushes; the observer records the kind and
    // whether the name already leads to kNew.
    observe_flushes([&](int fd) {
      struct stat st {};
      fstat(fd, &st);
      std::string what = !S_ISDIR(st.st_mode) ? "a file"
                         : st.st_ino == dir_stat.st_ino && st.st_dev == dir_stat.st_dev
                             ? "its folder"
                             : "another folder";
      what += fs::exists(target) && read_file(target) == kNew ? ", the name leading to it"
                                                              : ", the name not yet";
      flushes.push_back(what);
    });
    const std::string result = plain_write(target);
    // Clears the observer so later writes report nothing.
    observe_flushes({});
    EXPECT_EQ(result, "written");
    // Exactly two flushes in this order: the file before its name leads to it, then this folder
    // once it does; any extra flush fails the test.
    EXPECT_EQ(flushes, (Strings{"a file, the name not yet", "its folder, the name leading to it"}));
  }
}

// Names the two instances after the temporary-file mode each one uses.
INSTANTIATE_TEST_SUITE_P(Files, HostileFolder, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "UnnamedTemporaryFile" : "NamedTemporaryFile");
});

// Links that other users may have planted. The link leads to a private file
// of the user who saves, in a folder only that user may enter: following a
// planted link would overwrite it. The user saving is root, or nobody as a
// member of the class group.
struct LinkCase {
  const char* name;
  // The owner of home and victim too, whose group is 0 for root and kNogroup for nobody.
  uid_t saver;  // kRoot or kNobody
  uid_t folder_owner;
  mode_t folder_mode;  // the folder's group is kClassGroup
  uid_t link_owner;
  // True when the write must go through the link to the victim; false when it must be refused with
  // the fixed error line.
  bool followed;
  bool learner_in_acl = false;  // the folder's ACL lets kLearner write
};

// A link is followed only when no one but the saver or root could have written into its folder:
// e.g. root's 0755 folder with root's link is followed, a 02775 class folder with a learner's link
// is not.
const LinkCase kLinkCases[] = {
    {"the user's own link in the user's own folder", kNobody, kNobody, 0755, kNobody, true},
    {"a link no one else could have put in the user's own folder", kNobody, kNobody, 0755, kLearner,
     true},
    {"the user's own link in a classroom folder", kNobody, kRoot, 02775, kNobody, true},
    {"another learner's link in a classroom folder", kNobody, kRoot, 02775, kLearner, false},
    {"the teacher's link in the teacher's classroom folder", kNobody, kTeacher, 02775, kTeacher,
     false},
    {"a learner's link in her own folder, not group-writable", kNobody, kLearner, 0755, kLearner,
     false},
    {"root's link in root's folder that only root may write to", kNobody, kRoot, 0755, kRoot, true},
    {"another user's link in a sticky folder anyone may write to", kNobody, kRoot, 01777, kLearner,
     false},
    {"another user's link in the user's own folder that anyone may write to", kNobody, kNobody,
     0777, kLearner, false},
    {"another user's link in the user's own folder whose ACL lets that user write", kNobody,
     kNobody, 0755, kLearner, false, true},
    {"root saving through a learner's link in a classroom folder", kRoot, kRoot, 02775, kLearner,
     false},
    {"root saving through a learner's link in her own folder", kRoot, kLearner, 0755, kLearner,
     false},
    {"root's own link in a learner's folder", kRoot, kLearner, 0755, kRoot, true},
};

TEST(LinkOfAnotherUser, IsFollowedOnlyWhereNoOneElseCouldHavePlantedIt) {
  // chown to other users and setting system ACLs need root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to lay out other users' files";
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.make("keymarch-link"));
    const fs::path dir = folder.path();
    chmod(dir.c_str(), 0755);
    const gid_t saver_group = c.saver == kRoot ? 0 : kNogroup;
    const fs::path shared = dir / "shared", home = dir / "home", victim = home / "victim";
    const fs::path link = shared / "adjust.par";
    fs::create_directory(shared);
    fs::create_directory(home);
    write_file(victim, kOld);
    // An absolute link to the victim in the saver's private home folder.
    fs::create_symlink(victim, link);
    ASSERT_EQ(chown(shared.c_str(), c.folder_owner, kClassGroup), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
    ASSERT_EQ(chown(home.c_str(), c.saver, saver_group), 0);
    // Only the saver may enter home, so the victim can be reached only through the link.
    ASSERT_EQ(chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(chown(victim.c_str(), c.saver, saver_group), 0);
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    // lchown gives the link itself its owner; the link's owner is what the writer weighs.
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, kClassGroup), 0);
    if (c.learner_in_acl) {
      // rwx for kLearner, r-x for the group, mask rwx: kLearner may write the folder even though
      // its mode is 0755.
      const std::string acl = acl_bytes(7, kLearner, 7, 5, 7, 5);
      ASSERT_EQ(setxattr(shared.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
          << std::strerror(errno);
    }

    // Root saves directly; nobody saves as a member of kClassGroup.
    const std::string result =
        c.saver == kRoot
            ? plain_write(link)
            : testsupport::as_user([&] { return plain_write(link); }, member_of(kClassGroup));

    // The link is never replaced, whether it was followed or refused.
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.followed) {
      EXPECT_EQ(result, "written");
      EXPECT_EQ(read_file(victim), kNew);
    } else {
      EXPECT_EQ(result, "can't write '" + link.string() + "': the link '" + link.string() +
                            "' belongs to another user, in a folder someone else may write to; "
                            "not following it");
      expect_untouched_old(victim);
      // A refused save leaves nothing new in the shared folder.
      EXPECT_EQ(listing(shared), Strings{"adjust.par"});
    }
  }
}

}  // namespace
