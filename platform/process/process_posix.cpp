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
#include "platform/process/process.h"
#include "platform/session.h"

namespace {

ExecHook& installed_hook() {
  static ExecHook hook;
  return hook;
}

// Sets an environment variable for the next program and puts the old value
// back when the hand-over returns (it failed, or a test hook ran).
class VariableForNext {
 public:
  VariableForNext(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (!value) return;
    if (const char* old = std::getenv(name)) previous_ = old;
    setenv(name, value->c_str(), 1);
    set_ = true;
  }
  ~VariableForNext() {
    if (!set_) return;
    if (previous_)
      setenv(name_, previous_->c_str(), 1);
    else
      unsetenv(name_);
  }
  VariableForNext(const VariableForNext&) = delete;
  VariableForNext& operator=(const VariableForNext&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
  bool set_ = false;
};

// The key script's position for the next program, when one is played.
std::optional<std::string> script_position_for_next() {
  const long position = script_resume_position();
  if (position < 0) return std::nullopt;
  return std::to_string(position);
}

// The window's placement for the next program, which opens its window
// there; none without a window.
std::optional<std::string> placement_for_next() {
  const std::optional<WindowPlacement> placement = window_placement();
  if (!placement) return std::nullopt;
  std::string line = format_window_placement(*placement);
  line.pop_back();  // the newline
  return line;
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
  VariableForNext position("KEYMARCH_KEYS_POS", script_position_for_next());
  VariableForNext placement(kWindowPlacementVariable, placement_for_next());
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
