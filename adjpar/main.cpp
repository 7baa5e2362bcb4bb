#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adjpar/adjpar.h"
#include "platform/process/start.h"

int main(int argc, char** argv) {
  start_process(&argc, &argv);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  int status = adjpar_run(args, &out, &err);
  // Output that never arrives (a full disk, a file-size limit) is a
  // failure the caller must hear of, not a success; a size limit is that
  // error too, not death by SIGXFSZ. (A closed pipe ends the tool by
  // SIGPIPE, as it ends any other.)
  make_size_limit_an_error();
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    err += std::string("adjpar: can't write the output: ") + std::strerror(errno) + "\n";
    if (status == 0) status = 1;
  }
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
