// One window present: a changed page turned into colours, enlarged and
// shown in a 960 x 720 SDL window, for a whole new page and for the small
// change of an animation step; and the whole page's update against the plain
// copy of as many bytes (960 x 720 x 4), CPU time of this thread, in one
// run. The window runs on a virtual X display the benchmark starts itself (Xvfb), so the figure is
// the same with or without a screen; without Xvfb it uses DISPLAY if set. The headless present and
// the unchanged-page check are measured for comparison.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_headless.h"
#include "platform/graphics/graphics.h"
#include "platform/window/display_sdl.h"
#include "tests/support/xvfb.h"

namespace {

// The window as the benchmarks open it: 960 x 720, as a hand-over would
// pass it.
const std::optional<WindowPlacement> kBenchWindow = WindowPlacement{960, 720, 0, 0, false};

double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Two different pages, so every present in turn has a changed page to show:
// bands of 14 like rows, as the screens have, or (worst) pixels of random
// colours, no two rows alike and no two neighbours more often than chance,
// the most work a page can make.
std::vector<uint8_t> test_page(int seed, bool worst = false) {
  std::vector<uint8_t> page(kScreenWidth * kScreenHeight);
  uint32_t random = 2463534242u + static_cast<uint32_t>(seed);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      random ^= random << 13, random ^= random >> 17, random ^= random << 5;
      page[y * kScreenWidth + x] =
          static_cast<uint8_t>(worst ? random >> 28 : (x / 8 + y / 14 + seed) % 16);
    }
  return page;
}

// Xvfb for the benchmark's window, its DISPLAY set; stopped at exit.
void virtual_x() {
  static testsupport::VirtualX x;
  if (!x.display().empty()) setenv("DISPLAY", x.display().c_str(), 1);
}

// The one window all window benchmarks present to, opened at the first use
// and kept to the end, so that no benchmark depends on a window opening
// again after another one closed; nullptr with the reason in *error.
Display* shared_window(std::string* error) {
  static std::string open_error;
  static const std::unique_ptr<Display> window = [] {
    virtual_x();
    std::unique_ptr<Display> opened =
        open_sdl_display("bench_display", "Keymarch - Benchmark", {}, kBenchWindow, &open_error);
    if (opened != nullptr) {
      std::string typed;
      opened->pump(0, &typed);
    }
    return opened;
  }();
  *error = open_error;
  return window.get();
}

void BM_WindowPresent(benchmark::State& state) {
  std::string error;
  Display* display = shared_window(&error);
  if (display == nullptr) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const std::vector<uint8_t> pages[2] = {test_page(0), test_page(1)};
  int n = 0;
  for (auto _ : state) display->present(pages[++n & 1].data(), kAllPageRows);
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMicrosecond);

// An animation step: a 40 x 40 key face changes colour.
void BM_WindowPresentSmallChange(benchmark::State& state) {
  std::string error;
  Display* display = shared_window(&error);
  if (display == nullptr) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  std::vector<uint8_t> pages[2] = {test_page(0), test_page(0)};
  for (int y = 100; y < 140; ++y)
    for (int x = 40; x < 80; ++x) pages[1][y * kScreenWidth + x] = 14;
  display->present(pages[0].data(), kAllPageRows);
  int n = 0;
  for (auto _ : state) display->present(pages[++n & 1].data(), kAllPageRows);
}
BENCHMARK(BM_WindowPresentSmallChange)->Unit(benchmark::kMicrosecond);

// A whole new page to the window, against copying 960 x 720 x 4 bytes
// (a window's pixels) from one buffer to another. Each iteration does both;
// update_ms and copy_ms are their CPU times, ratio the one over the other.
// Argument 0: pages in bands of like rows; 1: pixels of random colours.
void BM_WindowFullUpdateAgainstCopy(benchmark::State& state) {
  std::string error;
  Display* display = shared_window(&error);
  if (display == nullptr) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const bool worst = state.range(0) != 0;
  const std::vector<uint8_t> pages[2] = {test_page(0, worst), test_page(1, worst)};
  std::vector<uint32_t> from(960 * 720, 0x00AAAA), to(960 * 720);
  display->present(pages[0].data(), kAllPageRows);
  double update_seconds = 0, copy_seconds = 0;
  int n = 0;
  for (auto _ : state) {
    const double start = thread_cpu_seconds();
    display->present(pages[++n & 1].data(), kAllPageRows);
    const double presented = thread_cpu_seconds();
    std::memcpy(to.data(), from.data(), to.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    copy_seconds += thread_cpu_seconds() - presented;
    update_seconds += presented - start;
  }
  state.counters["update_ms"] = update_seconds / n * 1e3;
  state.counters["copy_ms"] = copy_seconds / n * 1e3;
  state.counters["ratio"] = update_seconds / copy_seconds;
}
BENCHMARK(BM_WindowFullUpdateAgainstCopy)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_WindowPresentUnchanged(benchmark::State& state) {
  std::string error;
  Display* display = shared_window(&error);
  if (display == nullptr) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const std::vector<uint8_t> page = test_page(0);
  display->present(page.data(), kAllPageRows);
  for (auto _ : state) display->present(page.data(), kAllPageRows);
}
BENCHMARK(BM_WindowPresentUnchanged)->Unit(benchmark::kMicrosecond);

void BM_HeadlessPresent(benchmark::State& state) {
  auto display = open_headless_display(false);
  const std::vector<uint8_t> pages[2] = {test_page(0), test_page(1)};
  int n = 0;
  for (auto _ : state) display->present(pages[++n & 1].data(), kAllPageRows);
}
BENCHMARK(BM_HeadlessPresent);

}  // namespace
