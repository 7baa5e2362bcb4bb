// One window present: a changed page turned into colours, enlarged and
// shown in the SDL window (960 x 720, as it opens), for a whole new page and
// for the small change of an animation step. The window runs on a
// virtual X display the benchmark starts itself (Xvfb), so the figure is the
// same with or without a screen; without Xvfb it uses DISPLAY if set. The
// headless present and the unchanged-page check are measured for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display_headless.h"
#include "platform/display_sdl.h"
#include "platform/graphics.h"
#include "tests/support/xvfb.h"

namespace {

// Two different pages, so every present in turn has a changed page to show.
std::vector<uint8_t> test_page(int seed) {
  std::vector<uint8_t> page(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      page[y * kScreenWidth + x] = static_cast<uint8_t>((x / 8 + y / 14 + seed) % 16);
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
        open_sdl_display("Keymarch - Benchmark", {}, std::nullopt, &open_error);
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
  for (auto _ : state) display->present(pages[++n & 1].data());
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
  display->present(pages[0].data());
  int n = 0;
  for (auto _ : state) display->present(pages[++n & 1].data());
}
BENCHMARK(BM_WindowPresentSmallChange)->Unit(benchmark::kMicrosecond);

void BM_WindowPresentUnchanged(benchmark::State& state) {
  std::string error;
  Display* display = shared_window(&error);
  if (display == nullptr) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const std::vector<uint8_t> page = test_page(0);
  display->present(page.data());
  for (auto _ : state) display->present(page.data());
}
BENCHMARK(BM_WindowPresentUnchanged)->Unit(benchmark::kMicrosecond);

void BM_HeadlessPresent(benchmark::State& state) {
  auto display = open_headless_display(false);
  const std::vector<uint8_t> pages[2] = {test_page(0), test_page(1)};
  int n = 0;
  for (auto _ : state) display->present(pages[++n & 1].data());
}
BENCHMARK(BM_HeadlessPresent);

}  // namespace
