// The display without a window: pages are only read by snapshots and
// tests, no key is ever typed here, and time is either the real clock (a
// program run with KEYMARCH_VIDEO=headless) or a virtual one that jumps
// forward instead of sleeping (in-process tests).
#include "platform/display_headless.h"

#include <chrono>
#include <thread>

namespace {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(bool virtual_clock) : virtual_clock_(virtual_clock) {}

  void present(const uint8_t*, PageRows) override {}

  bool pump(long long timeout_ms, std::string*) override {
    // Nothing can arrive here: waiting for ever would never end.
    if (timeout_ms < 0) return false;
    if (virtual_clock_) {
      virtual_now_ms_ += timeout_ms;
    } else if (timeout_ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    }
    return true;
  }

  long long now_ms() override {
    if (virtual_clock_) return virtual_now_ms_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
  }

 private:
  bool virtual_clock_;
  long long virtual_now_ms_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<Display> open_headless_display(bool virtual_clock) {
  return std::make_unique<HeadlessDisplay>(virtual_clock);
}
