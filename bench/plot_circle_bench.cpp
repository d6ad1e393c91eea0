// A filled circle of radius 3000 on a blank 8000 x 8000 image: our circle against
// ImageMagick's `convert -draw "circle ..."` in the same run. Both sides make the blank
// image and draw into it; neither writes a file (ImageMagick's result goes to null:).
// Our side is one grey band in 32-bit floats, ImageMagick's its default canvas.
// Single-threaded (ImageMagick limited to one thread).
//
//   cmake -S . -B build-bench -G Ninja -DQUELBA_BENCH=ON
//   cmake --build build-bench -j3 --target bench_plot_circle_bench
//   build-bench/bench/bench_plot_circle_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <span>

#include "core/errors.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "plot/shapes.h"
#include "registers/registers.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr double kRadius = 3000;

void OurCircle(benchmark::State& state) {
  resetErrorGlobals();
  resetRegisters();
  resetPlotLibrary();
  PLTInit();
  PLTJournalClose();
  PENSIZE = 1;
  PLTPenRegen = 0;
  PLTPenDisc = PLTPenRim = {{0, 0}};
  COORDMODE = 0;
  const float white[1] = {0};
  const float ink[1] = {255};
  for (auto _ : state) {
    int32_t x = kSize, y = kSize;
    uint8_t bands = 1;
    FIXHdrInit(RMHdr[0], x, y, bands, 0, "FIXPOINT");
    FIXMatClear(RMHdr[0], RM00, std::span<const float>(white), FixUi::None);
    PLTCircle(RM00, 0, {kSize / 2.0, kSize / 2.0}, kRadius, ink, ink);
    benchmark::DoNotOptimize(RM00(kSize / 2, kSize / 2, 1));
  }
}
BENCHMARK(OurCircle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void ConvertCircle(benchmark::State& state) {
  for (auto _ : state) {
    const int rc = std::system(
        "convert -limit thread 1 -size 8000x8000 xc:white -fill black -stroke black "
        "-draw 'circle 4000,4000 4000,1000' null: 2>/dev/null");
    if (rc != 0) {
      state.SkipWithError("convert failed");
      return;
    }
  }
}
BENCHMARK(ConvertCircle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
