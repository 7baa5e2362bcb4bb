// What a hand-over passes to the next program in its environment, the same
// on every system: the key script's position (KEYMARCH_KEYS_POS), so that
// the next program plays on from the token after the last key read here,
// and the window's placement (KEYMARCH_WINDOW), so that it opens where this
// window stands. Set just before the start and put back as they were when
// the start returns (it failed, or a test hook ran).
#pragma once

#include <optional>
#include <string>

// One variable, set for the next program while it lives.
class VariableForNext {
 public:
  // Sets name to *value; nothing without a value.
  VariableForNext(const char* name, const std::optional<std::string>& value);
  ~VariableForNext();
  VariableForNext(const VariableForNext&) = delete;
  VariableForNext& operator=(const VariableForNext&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
  bool set_ = false;
};

// Both variables of a hand-over, while it lives.
class EnvironmentForNext {
 public:
  EnvironmentForNext();

 private:
  VariableForNext position_;
  VariableForNext placement_;
};
