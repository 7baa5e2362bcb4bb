// A window for in-process tests, standing in for the SDL backend behind the
// display interface: it types keys and asks to close in the order given,
// one step when the program looks for a key (never during a pause, so a
// function key's press effect runs as in a window), answers the
// dialogs' questions from a list and keeps every question asked. Time is
// virtual, as in the headless test session.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyscript.h"

namespace testsupport {

// One thing the user does in the fake window: typed characters (the typed
// function-key codes ; < = > ? @ act as F1 to F6, P and H as Down and Up),
// or a click on the window's close button.
struct WindowStep {
  std::string keys;
  bool close = false;
};

inline WindowStep typed(std::string keys) {
  return {std::move(keys), false};
}
inline WindowStep close_button() {
  return {"", true};
}

// What the fake window saw, kept by the test after the window is handed on.
struct WindowLog {
  std::vector<DialogQuestion> asked;
  std::vector<int> answers;  // given to the questions in turn
};

class FakeWindow : public Display {
 public:
  FakeWindow(std::vector<WindowStep> steps, std::shared_ptr<WindowLog> log)
      : steps_(std::move(steps)), log_(std::move(log)) {}

  void present(const uint8_t*, PageRows) override {}

  bool pump(long long timeout_ms, std::string* typed_keys) override {
    if (closed_) return false;
    const bool delivered_last = std::exchange(delivered_last_, false);
    if (timeout_ms > 0) {
      now_ms_ += timeout_ms;
      return true;
    }
    // The program looks for a key (a read, or an animation asking whether
    // one waits): the next step, though not twice in a row, so the program
    // reads what a step typed before the next comes. Once all are done the
    // window ends, as a signal ends it, without a question.
    if (timeout_ms == 0 && delivered_last) return true;
    if (next_ == steps_.size()) return false;
    const WindowStep& step = steps_[next_++];
    delivered_last_ = true;
    if (step.close) {
      closed_ = close_asked_ = true;
      return false;
    }
    typed_keys->append(step.keys);
    return true;
  }

  long long now_ms() override { return now_ms_; }
  bool close_was_asked() override { return close_asked_; }
  void keep_open() override { closed_ = close_asked_ = false; }

  int ask(const DialogQuestion& question) override {
    log_->asked.push_back(question);
    if (log_->asked.size() > log_->answers.size()) {
      ADD_FAILURE() << "a question nobody answers: " << question.text;
      return question.escape_button;
    }
    return log_->answers[log_->asked.size() - 1];
  }

 private:
  std::vector<WindowStep> steps_;
  std::shared_ptr<WindowLog> log_;
  std::size_t next_ = 0;
  long long now_ms_ = 0;
  bool closed_ = false;
  bool close_asked_ = false;
  bool delivered_last_ = false;  // the last pump took a step
};

// Makes the fake window the display, with no key script; returns its log.
inline std::shared_ptr<WindowLog> open_fake_window(std::vector<WindowStep> steps,
                                                   std::vector<int> answers = {}) {
  auto log = std::make_shared<WindowLog>();
  log->answers = std::move(answers);
  attach_display(std::make_unique<FakeWindow>(std::move(steps), log), KeyFeed());
  return log;
}

}  // namespace testsupport
