// The drawing primitives the screens are built from: a full-screen polygon
// fill, a line of text in each bitmap size and a key label in the stroked
// font, and the 399 x 9 row strip the selector bar moves with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/graphics.h"

namespace {

void start_graphics() {
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
}

void BM_FillpolyFullScreen(benchmark::State& state) {
  start_graphics();
  const int16_t screen[] = {0, 0, 639, 0, 639, 349, 0, 349};
  int colour = 0;
  for (auto _ : state) {
    colour = (colour + 1) & 15;
    setcolor(colour);
    setfillstyle(SOLID_FILL, colour);
    fillpoly(4, screen);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
  closegraph();
}
BENCHMARK(BM_FillpolyFullScreen);

// 26 characters of the 8 x 8 font at size 1 or 2.
void BM_OuttextxyBitmap(benchmark::State& state) {
  start_graphics();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, int(state.range(0)));
  setcolor(14);
  for (auto _ : state) {
    outtextxy(10, 100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 26);
  closegraph();
}
BENCHMARK(BM_OuttextxyBitmap)->Arg(1)->Arg(2);

// The longest function-key label, as the key bar draws it.
void BM_OuttextxyStrokedLabel(benchmark::State& state) {
  start_graphics();
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
  setusercharsize(1, 2, 1, 2);
  setcolor(0);
  for (auto _ : state) {
    outtextxy(77, 328, "F2 Save Adjustment");
    benchmark::ClobberMemory();
  }
  closegraph();
}
BENCHMARK(BM_OuttextxyStrokedLabel);

// A row strip of the selector bar: taken from one page and put on the other.
void BM_GetimagePutimageStrip(benchmark::State& state) {
  start_graphics();
  std::vector<uint8_t> strip(imagesize(120, 100, 518, 108));
  for (auto _ : state) {
    setactivepage(1);
    getimage(120, 100, 518, 108, strip.data());
    setactivepage(0);
    putimage(120, 100, strip.data(), COPY_PUT);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * 399 * 9);
  closegraph();
}
BENCHMARK(BM_GetimagePutimageStrip);

}  // namespace
