// Runs a command several times and reports what each run cost as a whole
// process: wall time, CPU time (user + system, from wait4), peak resident
// memory, and optionally the moment a named file appeared.
//
//   keymarch_measure [--runs N] [--watch DIR/FILE] [--also-pid PID] -- CMD ARGS...
//
// --watch times the start of the command to the moment FILE is complete in
// DIR (closed after writing, or renamed or linked into place), using inotify, so the
// figure does not depend on file time stamps. --also-pid adds the CPU time
// another process (such as the X server) used during each run.
//
// Output: one line per run, then a line of medians and a line of the least
// values, each as key=value fields, for the measurement scripts to read.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds_of(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

// CPU seconds a process has used so far (utime + stime from /proc), or -1.
double process_cpu_seconds(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close_paren = text.rfind(')');
  if (close_paren == std::string::npos) return -1;
  std::istringstream fields(text.substr(close_paren + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {  // field 3 is the state
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) {
      stime = std::atoll(field.c_str());
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct RunResult {
  double wall_ms = 0, cpu_ms = 0, file_ms = -1, other_cpu_ms = -1;
  long maxrss_kb = 0;
  int status = 0;
};

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: keymarch_measure [--runs N] [--watch DIR/FILE] [--also-pid PID] -- CMD "
               "ARGS...\n");
  std::exit(2);
}

RunResult run_once(char** command, const std::string& watch_dir, const std::string& watch_name,
                   long other_pid) {
  int notify = -1;
  if (!watch_name.empty()) {
    notify = inotify_init1(IN_CLOEXEC);
    if (notify < 0 || inotify_add_watch(notify, watch_dir.c_str(),
                                        IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0) {
      std::perror("keymarch_measure: inotify");
      std::exit(1);
    }
    unlink((watch_dir + "/" + watch_name).c_str());
  }
  const double other_before = other_pid > 0 ? process_cpu_seconds(other_pid) : -1;
  std::fflush(nullptr);
  const double start = now_seconds();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(command[0], command);
    std::fprintf(stderr, "keymarch_measure: can't start %s: %s\n", command[0],
                 std::strerror(errno));
    _exit(127);
  }
  RunResult r;
  int status = 0;
  rusage usage{};
  bool ended = false;
  int exited = -1;
  if (notify >= 0) {
    // Read events until the file is complete; give up when the command ends
    // without writing it.
    alignas(inotify_event) char events[4096];
    // The child's pidfd wakes the wait the moment it ends; without one, look
    // every millisecond.
    exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (bool seen = false; !seen;) {
      pollfd ready[2] = {{notify, POLLIN, 0}, {exited, POLLIN, 0}};
      poll(ready, exited >= 0 ? 2 : 1, exited >= 0 ? -1 : 1);
      if (!(ready[0].revents & POLLIN)) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
          ended = true;
          break;
        }
        continue;
      }
      const ssize_t n = read(notify, events, sizeof events);
      if (n <= 0) break;
      const double at = now_seconds();
      for (char* p = events; p < events + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len > 0 && watch_name == e->name) {
          r.file_ms = (at - start) * 1e3;
          seen = true;
        }
        p += sizeof(inotify_event) + e->len;
      }
    }
  }
  if (!ended) wait4(pid, &status, 0, &usage);
  r.wall_ms = (now_seconds() - start) * 1e3;
  // Closing an inotify descriptor can take tens of milliseconds (the kernel
  // waits for its watches to be released), so it comes after the run's end
  // has been taken.
  if (notify >= 0) close(notify);
  if (exited >= 0) close(exited);
  if (other_pid > 0) r.other_cpu_ms = (process_cpu_seconds(other_pid) - other_before) * 1e3;
  r.cpu_ms = (seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime)) * 1e3;
  r.maxrss_kb = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string watch_dir, watch_name;
  long other_pid = -1;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) usage();
    if (a == "--runs") {
      runs = std::atoi(argv[++i]);
    } else if (a == "--watch") {
      const std::string path = argv[++i];
      const std::size_t slash = path.rfind('/');
      watch_dir = slash == std::string::npos ? "." : path.substr(0, slash);
      watch_name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    } else if (a == "--also-pid") {
      other_pid = std::atol(argv[++i]);
    } else {
      usage();
    }
  }
  if (i >= argc || runs < 1) usage();

  std::vector<double> wall, cpu, file, other, rss;
  int failures = 0;
  for (int r = 0; r < runs; ++r) {
    const RunResult res = run_once(argv + i, watch_dir, watch_name, other_pid);
    std::printf("run=%d status=%d wall_ms=%.3f cpu_ms=%.3f maxrss_kb=%ld", r + 1, res.status,
                res.wall_ms, res.cpu_ms, res.maxrss_kb);
    if (!watch_name.empty()) std::printf(" file_ms=%.3f", res.file_ms);
    if (other_pid > 0) std::printf(" other_cpu_ms=%.3f", res.other_cpu_ms);
    std::printf("\n");
    failures += res.status != 0 || (!watch_name.empty() && res.file_ms < 0);
    wall.push_back(res.wall_ms);
    cpu.push_back(res.cpu_ms);
    rss.push_back(static_cast<double>(res.maxrss_kb));
    if (res.file_ms >= 0) file.push_back(res.file_ms);
    if (res.other_cpu_ms >= 0) other.push_back(res.other_cpu_ms);
  }
  std::printf("median runs=%d wall_ms=%.3f cpu_ms=%.3f maxrss_kb=%.0f", runs, median(wall),
              median(cpu), median(rss));
  if (!watch_name.empty()) std::printf(" file_ms=%.3f", median(file));
  if (other_pid > 0) std::printf(" other_cpu_ms=%.3f", median(other));
  std::printf(" failures=%d\n", failures);
  // Time the machine takes away (other processes, a virtual machine's host
  // taking its CPU) only ever adds, so the least is the steadiest figure.
  auto least = [](const std::vector<double>& v) {
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
  };
  std::printf("least runs=%d wall_ms=%.3f cpu_ms=%.3f maxrss_kb=%.0f", runs, least(wall),
              least(cpu), least(rss));
  if (!watch_name.empty()) std::printf(" file_ms=%.3f", least(file));
  if (other_pid > 0) std::printf(" other_cpu_ms=%.3f", least(other));
  std::printf("\n");
  return failures == 0 ? 0 : 1;
}
