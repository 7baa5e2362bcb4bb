// A virtual X server for the tests and benchmarks that open a real window.
// Xvfb picks a free display number itself and writes it to a pipe once it
// takes connections; it ends with its owner, even when that is killed. Its
// keys do not repeat: a test's typist held up by a busy machine between a
// key's press and release would otherwise type the key again. It does not
// reset when its last client leaves, as an X server does by default, so
// what a test sets up on it (a keyboard mapping) lasts between connections
// and a window opened meanwhile does not meet a server starting afresh.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class VirtualX {
 public:
  VirtualX() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(fds[1]).c_str(), "-screen", "0",
             "1280x1024x24", "-nolisten", "tcp", "-r", "-noreset", nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualX() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  VirtualX(const VirtualX&) = delete;
  VirtualX& operator=(const VirtualX&) = delete;

  // ":N", or empty when Xvfb did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testsupport
