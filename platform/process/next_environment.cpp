// The hand-over's environment variables, through environment.h so that the
// same code serves POSIX and Windows.
#include "platform/process/next_environment.h"

#include <cstdlib>

#include "platform/keys/keyboard.h"
#include "platform/process/environment.h"
#include "platform/session.h"
#include "platform/window/window_state.h"

namespace {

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

VariableForNext::VariableForNext(const char* name, const std::optional<std::string>& value)
    : name_(name) {
  if (!value) return;
  if (const char* old = std::getenv(name)) previous_ = old;
  set_ = set_environment(name, value->c_str());
}

VariableForNext::~VariableForNext() {
  if (!set_) return;
  if (previous_)
    set_environment(name_, previous_->c_str());
  else
    unset_environment(name_);
}

EnvironmentForNext::EnvironmentForNext()
    : position_("KEYMARCH_KEYS_POS", script_position_for_next()),
      placement_(kWindowPlacementVariable, placement_for_next()) {}
