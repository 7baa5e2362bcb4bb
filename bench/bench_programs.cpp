// The two programs at work, in-process: the full screen build, a selector
// move with its preview erase and draw, a colour change with its preview,
// a help page, and how soon a key that arrives during the key preview's
// animation is answered.
//
// Everything but the last runs headless on the virtual clock, driven by key
// scripts, and is timed in CPU time of the running thread (manual time).
// A move or colour change cannot be called on its own, since it lives in
// the key loop of main, so it is measured as the difference between a run
// with N such keys and the same run without them, divided by N; start-up
// and the keys that lead to the row cancel out. The key answer uses a
// display of its own with the real clock: a second thread types a key at a
// random moment of the animation and the figure is the wall time from then
// until the display is shown the page with the selector bar moved.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "adjust/adjust.h"
#include "huepad/huepad.h"
#include "kit/help.h"
#include "platform/display.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyscript.h"
#include "platform/session.h"
#include "record/record.h"

namespace {

namespace fs = std::filesystem;

double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A temporary folder holding adjust.par, made the current directory for
// the whole benchmark run. flag_adj[2] is set too, so both key previews
// animate.
void enter_work_folder() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string pattern = (fs::temp_directory_path() / "keymarch-bench.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  fs::current_path(pattern);
  adjust_rec rec = default_record();
  rec.flag_adj[2] = 'Y';
  std::string error;
  if (!save_record(kParamFile, rec, &error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    std::abort();
  }
  std::atexit([] {
    std::error_code ignored;
    fs::path here = fs::current_path(ignored);
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(here, ignored);
  });
}

enum class Program { adjust, huepad };

// CPU seconds of one headless run of the program with the key script.
double run_cpu(Program p, const std::string& script) {
  if (!platform_open_test(script.c_str())) std::abort();
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  const double start = thread_cpu_seconds();
  p == Program::adjust ? adjust_main(1, argv) : huepad_main(1, argv);
  const double used = thread_cpu_seconds() - start;
  platform_close();
  return used;
}

std::string repeat(const std::string& tokens, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += tokens;
  return s;
}

// CPU time per repeated step: (run with lead + n steps - run with lead) / n.
void per_step(benchmark::State& state, Program p, const std::string& lead, const std::string& step,
              int steps_per_repeat) {
  enter_work_folder();
  const int n = static_cast<int>(state.range(0));
  const std::string with = lead + repeat(step, n);
  for (auto _ : state) {
    const double base = run_cpu(p, lead);
    const double full = run_cpu(p, with);
    state.SetIterationTime(std::max(0.0, full - base) / (n * steps_per_repeat));
  }
}

void BM_ScreenBuild_Adjust(benchmark::State& state) {
  enter_work_folder();
  for (auto _ : state) state.SetIterationTime(run_cpu(Program::adjust, ""));
}

void BM_ScreenBuild_Huepad(benchmark::State& state) {
  enter_work_folder();
  for (auto _ : state) state.SetIterationTime(run_cpu(Program::huepad, ""));
}

// Rows 3 -> 5 (erase the key preview, draw the hands) and back 5 -> 3
// (erase the hands); the figure is per move, the mean of the two.
void BM_Move_Adjust_Rows3to5(benchmark::State& state) {
  per_step(state, Program::adjust, "<down> <down> ", "<down> <up> ", 2);
}

// Rows 12 -> 14 (erase the keyboard box, draw the clock) and back 14 -> 12
// (erase the clock, draw the row-12 key); per move.
void BM_Move_Huepad_Rows12to14(benchmark::State& state) {
  per_step(state, Program::huepad, repeat("<down> ", 11), "<down> <up> ", 2);
}

// A colour code on row 1: swatch, record, keyboard preview (adjkey).
void BM_ColourChange_Huepad_Row1Key(benchmark::State& state) {
  per_step(state, Program::huepad, "", "A 5 ", 2);
}

// A colour code on row 14: swatch, record, sand clock (adjclock).
void BM_ColourChange_Huepad_Row14Clock(benchmark::State& state) {
  per_step(state, Program::huepad, repeat("<down> ", 12), "A 5 ", 2);
}

// One opening of the help window on the shown page, its first page, and
// Esc (help2 paints the area cyan, help3 puts the screen back).
template <int (*help)()>
void BM_HelpPage(benchmark::State& state) {
  for (auto _ : state) {
    if (!platform_open_test("<esc>")) std::abort();
    int driver = VGA, mode = VGAMED;
    initgraph(&driver, &mode, "");
    const double start = thread_cpu_seconds();
    help();
    state.SetIterationTime(thread_cpu_seconds() - start);
    platform_close();
  }
}

// --- Key answer during the animation --------------------------------------

using SteadyClock = std::chrono::steady_clock;

// A display with the real clock whose keys come from another thread. It
// notes when the shown page first has the selector bar on the row the last
// key moved it to.
class ProbeDisplay : public Display {
 public:
  void present(const uint8_t* pixels, PageRows) override {
    // The bar's white at x 500, where no text lies, on row 1 (y 94..102)
    // or row 2 (y 104..112) of the Settings Menu.
    const int row = pixels[98 * kScreenWidth + 500] == 15    ? 1
                    : pixels[108 * kScreenWidth + 500] == 15 ? 2
                                                             : 0;
    std::lock_guard<std::mutex> lock(mutex_);
    ++presents_;
    if (row != 0 && row == wanted_row_ && !answered_) {
      answered_ = true;
      answered_at_ = SteadyClock::now();
      answer_cpu_ = thread_cpu_seconds() - key_cpu_;
      changed_.notify_all();
    }
  }

  bool pump(long long timeout_ms, std::string* typed) override {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [this] { return closed_ || !pending_.empty(); };
    if (timeout_ms < 0)
      changed_.wait(lock, ready);
    else
      changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
    if (!pending_.empty()) key_cpu_ = thread_cpu_seconds();  // the program takes the key
    typed->append(pending_);
    pending_.clear();
    ++pumps_;
    changed_.notify_all();
    return !closed_;
  }

  long long now_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start_)
        .count();
  }

  // Waits until the program pauses in its animation (a timed pump), types
  // the key that moves the bar to row, and returns the seconds until the
  // page with the moved bar was shown. *cpu_seconds is the CPU time the
  // program's thread spent on it from taking the key, so a slow answer can
  // be told from a thread kept waiting for a core.
  double type_and_time(const std::string& bytes, int row, std::mt19937* random,
                       double* cpu_seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    const long pumps = pumps_;
    changed_.wait(lock, [&] { return pumps_ > pumps + 2; });  // animation under way
    lock.unlock();
    // Land at a random moment of a 200 ms phase.
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 199999)(*random)));
    lock.lock();
    wanted_row_ = row;
    answered_ = false;
    const SteadyClock::time_point typed_at = SteadyClock::now();
    pending_ += bytes;
    changed_.notify_all();
    changed_.wait(lock, [this] { return answered_; });
    *cpu_seconds = answer_cpu_;
    return std::chrono::duration<double>(answered_at_ - typed_at).count();
  }

  void close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;
  bool closed_ = false;
  long pumps_ = 0;
  long presents_ = 0;
  int wanted_row_ = 0;
  bool answered_ = false;
  SteadyClock::time_point answered_at_;
  double key_cpu_ = 0;     // program thread's CPU clock when it took the key
  double answer_cpu_ = 0;  // and what it spent until the answer was shown
  SteadyClock::time_point start_ = SteadyClock::now();
};

// Down and Up in turn between row 1 ("Display keystroke": the key is pressed
// and released) and row 2 ("Blinking for keys": the letter blinks); each key
// arrives while the row's preview animates.
void BM_KeyAnswerDuringAnimation(benchmark::State& state) {
  enter_work_folder();
  auto owned = std::make_unique<ProbeDisplay>();
  ProbeDisplay* probe = owned.get();
  attach_display(std::move(owned), KeyFeed());
  std::thread program_thread([] {
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    adjust_main(1, argv);
  });

  std::mt19937 random(12345);
  std::vector<double> answers, work;
  bool down = true;
  for (auto _ : state) {
    double cpu_seconds = 0;
    const double seconds = probe->type_and_time(
        down ? std::string("\0P", 2) : std::string("\0H", 2), down ? 2 : 1, &random, &cpu_seconds);
    state.SetIterationTime(seconds);
    answers.push_back(seconds);
    work.push_back(cpu_seconds);
    down = !down;
  }
  probe->close();
  program_thread.join();
  detach_display();

  std::sort(answers.begin(), answers.end());
  state.counters["median_ms"] = answers[answers.size() / 2] * 1e3;
  state.counters["p95_ms"] = answers[answers.size() * 95 / 100] * 1e3;
  state.counters["max_ms"] = answers.back() * 1e3;
  state.counters["cpu_max_ms"] = *std::max_element(work.begin(), work.end()) * 1e3;
}

}  // namespace

// Each figure is reported as the mean, median and spread of 5 repetitions.
// A step benchmark's iteration is two whole runs of its program, so its
// iteration count is fixed instead of grown until the (small) measured time
// adds up.
#define KEYMARCH_FIGURE(bm)           \
  BENCHMARK(bm)                       \
      ->UseManualTime()               \
      ->Unit(benchmark::kMicrosecond) \
      ->Repetitions(5)                \
      ->ReportAggregatesOnly(true)

KEYMARCH_FIGURE(BM_ScreenBuild_Adjust);
KEYMARCH_FIGURE(BM_ScreenBuild_Huepad);
KEYMARCH_FIGURE(BM_Move_Adjust_Rows3to5)->Arg(200)->Iterations(10);
KEYMARCH_FIGURE(BM_Move_Huepad_Rows12to14)->Arg(200)->Iterations(10);
KEYMARCH_FIGURE(BM_ColourChange_Huepad_Row1Key)->Arg(200)->Iterations(10);
KEYMARCH_FIGURE(BM_ColourChange_Huepad_Row14Clock)->Arg(200)->Iterations(10);
KEYMARCH_FIGURE(BM_HelpPage<help2>)->Name("BM_HelpPage_Adjust");
KEYMARCH_FIGURE(BM_HelpPage<help3>)->Name("BM_HelpPage_Huepad");
KEYMARCH_FIGURE(BM_KeyAnswerDuringAnimation)
    ->Repetitions(1)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
