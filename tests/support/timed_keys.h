// A display for in-process timing tests: a virtual clock like the headless
// one, keys typed "in the window" at given moments (so a key can arrive in
// the middle of a pause, which a key script cannot do), and every page the
// program presents handed to the test with the moment it was shown. Once
// every key is typed and the program waits for another, the window counts
// as closed, which ends the program.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyscript.h"

namespace testsupport {

struct TimedKey {
  long long at_ms;
  std::string bytes;
  std::optional<PointerEvent> pointer = std::nullopt;  // a mouse action after the bytes
};

class TimedKeysDisplay : public Display {
 public:
  using Presented = std::function<void(long long now_ms, const uint8_t* pixels)>;

  TimedKeysDisplay(std::vector<TimedKey> keys, Presented on_present)
      : keys_(std::move(keys)), on_present_(std::move(on_present)) {}

  void present(const uint8_t* pixels, PageRows) override {
    if (on_present_) on_present_(now_ms_, pixels);
  }

  bool pump(long long timeout_ms, std::string* typed) override {
    long long until_ms = timeout_ms < 0 ? LLONG_MAX : now_ms_ + timeout_ms;
    if (next_ < keys_.size() && keys_[next_].at_ms <= until_ms) {
      if (keys_[next_].at_ms > now_ms_) now_ms_ = keys_[next_].at_ms;
      *typed += keys_[next_].bytes;
      if (keys_[next_].pointer) pointers_.push_back({typed->size(), *keys_[next_].pointer});
      ++next_;
      return true;
    }
    if (timeout_ms < 0) return false;
    now_ms_ = until_ms;
    return true;
  }

  long long now_ms() override { return now_ms_; }

  std::vector<PumpedPointer> take_pointer_events() override { return std::move(pointers_); }

 private:
  std::vector<TimedKey> keys_;
  size_t next_ = 0;
  Presented on_present_;
  long long now_ms_ = 0;
  std::vector<PumpedPointer> pointers_;
};

// Hands the keyboard such a display, with no key script.
inline void attach_timed_keys(std::vector<TimedKey> keys, TimedKeysDisplay::Presented on_present) {
  attach_display(std::make_unique<TimedKeysDisplay>(std::move(keys), std::move(on_present)),
                 KeyFeed());
}

}  // namespace testsupport
