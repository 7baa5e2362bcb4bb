/*
 * On POSIX start needs nothing; oversized writes fail instead.
 */
#include <csignal>

#include "platform/process/start.h"

void start_process(int*, char***) {}

void make_size_limit_an_error() {
  std::signal(SIGXFSZ, SIG_IGN);
}
