// Hand-over to the next program: the key script's position goes into the
// environment (KEYMARCH_KEYS_POS) so the next program plays on from the token
// after the last key read here, the window is closed, and ./file replaces
// this process through execv, without a shell or a PATH search.
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/keys/keyboard.h"
#include "platform/process/next_environment.h"
#include "platform/process/process.h"
#include "platform/session.h"

namespace {

ExecHook& installed_hook() {
  static ExecHook hook;
  return hook;
}

}  // namespace

void set_exec_hook(ExecHook hook) {
  installed_hook() = std::move(hook);
}

int check_startable(const char* file) {
  assert(file != nullptr && *file != '\0');
  // A test's recorder stands in for every start.
  if (installed_hook()) return 0;
  const std::string path = std::string("./") + file;
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EACCES;
  if (access(path.c_str(), X_OK) != 0) return errno;
  return 0;
}

int replace_process(const char* file, const std::vector<std::string>& argv, bool hand_on) {
  assert(file != nullptr && *file != '\0');
  EnvironmentForNext next_environment;
  if (installed_hook()) return installed_hook()(file, argv);

  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  std::string path = std::string("./") + file;

  std::fflush(stdout);
  std::fflush(stderr);
  // The window stays until the next program shows its own, where it can;
  // else it closes now.
  const bool handed_on = hand_on && hand_on_window();
  if (handed_on)
    remember_window_placement();
  else
    platform_close();
  execv(path.c_str(), arguments.data());
  const int failure = errno;
  if (handed_on) keep_window();
  return failure;
}
