// Redraw speed of the image display: the full 2048 x 1536 view of a 10000 x 10000 RGB
// image at 100 % and at 25 % zoom, against a plain memcpy of the 2048 x 1536 x 3 output
// buffer in the same run. Single-threaded.
//
//   cmake -S . -B build-bench -G Ninja -DQUELBA_BENCH=ON
//   cmake --build build-bench -j3 --target bench_display_bench
//   build-bench/bench/bench_display_bench

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/errors.h"
#include "fix/header.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "registers/registers.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 10000;

// The accumulator holds the big image once for all runs.
void prepareImage() {
  static bool done = false;
  if (done) return;
  done = true;
  resetErrorGlobals();
  resetRegisters();
  resetMainWindowGlobals();
  resetDisplayGlobals();
  resetDisplayControls();
  FIXMatrix& m = RMMatrix(0);
  m.redimImage(kSize, kSize, 3);
  for (int b = 1; b <= 3; ++b)
    for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r) {
      float* row = m.row(r, b);
      const int64_t n = m.ubound(1) - m.lbound(1) + 1;
      for (int64_t i = 0; i < n; ++i) row[i] = static_cast<float>((i * 3 + r * 7 + b * 11) % 300 - 20);
    }
  FIXHeader& h = RMHdr[0];
  int32_t x = kSize, y = kSize;
  uint8_t nob = 3;
  FIXHdrInit(h, x, y, nob, 0, "FIXPOINT");
  h.RadBLev = Fixed4::fromInt(0);
  h.RadWLev = Fixed4::fromInt(255);
  RMUsed[0] = -1;
  RMShown = 0;
}

// Zoom slider value, then the view in the middle of the image.
void showAt(int32_t slider) {
  prepareImage();
  HF.ScaleScroll1.userChange(slider);
  HF.HScroll1.userChange(DSPScrollMaxX / 2);
  HF.VScroll1.userChange(DSPScrollMaxY / 2);
}

void Redraw(benchmark::State& state) {
  showAt(static_cast<int32_t>(state.range(0)));
  if (DSPViewWidth != 2048 || DSPViewHeight != 1536 || DSPColourMode != 'R') {
    state.SkipWithError("unexpected view");
    return;
  }
  for (auto _ : state) {
    QLBImageShow(0);
    benchmark::DoNotOptimize(HF.Picture1.bits());
  }
  state.counters["redraws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Redraw)->Arg(0)->ArgName("slider100pct")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Redraw)->Arg(-4)->ArgName("slider25pct")->Unit(benchmark::kMillisecond)->UseRealTime();

void MemcpyOutputBuffer(benchmark::State& state) {
  std::vector<uint8_t> src(static_cast<size_t>(kDisplayLineBytes) * kDisplayBufferHeight, 1);
  std::vector<uint8_t> dst(src.size(), 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.counters["copies/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MemcpyOutputBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
