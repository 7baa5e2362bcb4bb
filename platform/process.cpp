// Hand-over to the next program: the key script's position goes into the
// environment (KEYMARCH_KEYS_POS) so the next program plays on from the token
// after the last key read here, the window is closed, and ./file replaces
// this process through execv, without a shell or a PATH search.
#include "platform/process.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/keyboard.h"
#include "platform/session.h"

namespace {

ExecHook& installed_hook() {
  static ExecHook hook;
  return hook;
}

// Sets KEYMARCH_KEYS_POS for the next program and puts the old value back
// when the hand-over returns (it failed, or a test hook ran).
class ScriptPositionForNext {
 public:
  ScriptPositionForNext() {
    long position = script_resume_position();
    if (position < 0) return;
    if (const char* old = std::getenv(kName)) previous_ = old;
    setenv(kName, std::to_string(position).c_str(), 1);
    set_ = true;
  }
  ~ScriptPositionForNext() {
    if (!set_) return;
    if (previous_)
      setenv(kName, previous_->c_str(), 1);
    else
      unsetenv(kName);
  }
  ScriptPositionForNext(const ScriptPositionForNext&) = delete;
  ScriptPositionForNext& operator=(const ScriptPositionForNext&) = delete;

 private:
  static constexpr const char* kName = "KEYMARCH_KEYS_POS";
  std::optional<std::string> previous_;
  bool set_ = false;
};

}  // namespace

void set_exec_hook(ExecHook hook) {
  installed_hook() = std::move(hook);
}

int replace_process(const char* file, const std::vector<std::string>& argv) {
  assert(file != nullptr && *file != '\0');
  ScriptPositionForNext position;
  if (installed_hook()) return installed_hook()(file, argv);

  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  std::string path = std::string("./") + file;

  std::fflush(stdout);
  std::fflush(stderr);
  platform_close();
  execv(path.c_str(), arguments.data());
  return errno;
}
