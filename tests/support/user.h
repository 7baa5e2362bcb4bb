// Running part of a test as an ordinary user: root passes every permission
// check, so a test of permissions forks a child that becomes `nobody` (or
// the uid, gid and groups it names) and reports back what the part
// returned. Optionally with a limit on file sizes, under which SIGXFSZ
// keeps its default action: a writer must turn the limit into an error
// itself.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

struct UserOptions {
  uid_t uid = kNobody;
  gid_t gid = kNogroup;
  std::vector<gid_t> groups;  // supplementary groups
  rlim_t file_size_limit = RLIM_INFINITY;
};

// fn's result, or "child failed with status N" when the child did not end
// normally (a signal, or the user could not be taken on).
inline std::string as_user(const std::function<std::string()>& fn, const UserOptions& user = {}) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (geteuid() == 0 && (setgroups(user.groups.size(), user.groups.data()) != 0 ||
                           setgid(user.gid) != 0 || setuid(user.uid) != 0))
      _exit(3);
    if (user.file_size_limit != RLIM_INFINITY) {
      signal(SIGXFSZ, SIG_DFL);
      rlimit lim{user.file_size_limit, user.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    const std::string msg = fn();
    if (write(fds[1], msg.data(), msg.size()) < 0) _exit(4);
    _exit(0);
  }
  close(fds[1]);
  std::string msg;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) msg.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child failed with status " + std::to_string(status);
  return msg;
}

}  // namespace testsupport
