// Flood fill of a 4000 x 4000 area in an 8000 x 8000 image: our fill against ImageMagick's
// `convert -draw "color x,y filltoborder"` in the same run. Both sides make the blank image
// and draw the square outline that bounds the area; neither writes a file (ImageMagick's
// result goes to null:). ImageMagick is also timed without the fill, so that the fill's own
// share on its side is the difference. Ours: one grey band of 32-bit floats, the journal
// closed (a second run with it open); ImageMagick: its default canvas, one thread.
//
//   cmake -S . -B build-bench -G Ninja -DQUELBA_BENCH=ON
//   cmake --build build-bench -j3 --target bench_plot_fill_bench
//   build-bench/bench/bench_plot_fill_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <span>
#include <string>

#include "core/errors.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "plot/fill.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/registers.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr int32_t kLow = 2000, kHigh = 6001;  // the outline; inside 2001 .. 6000
const float kBlack[1] = {0};
const float kWhite[1] = {255};
const float kGrey[1] = {128};

void setUp() {
  resetErrorGlobals();
  resetRegisters();
  resetPlotLibrary();
  PLTInit();
  PLTJournalClose();
  COORDMODE = 0;
}

void makeImage() {
  int32_t x = kSize, y = kSize;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[0], x, y, bands, 0, "FIXPOINT");
  FIXMatClear(RMHdr[0], RM00, std::span<const float>(kBlack), FixUi::None);
  for (int32_t i = kLow; i <= kHigh; ++i) {
    RM00(i, kLow, 1) = RM00(i, kHigh, 1) = 255;
    RM00(kLow, i, 1) = RM00(kHigh, i, 1) = 255;
  }
}

void fill() {
  PLTFill(RM00, 0, {kSize / 2.0, kSize / 2.0}, kWhite, kGrey);
  if (FIXErrCode != 0) std::abort();
}

void OurFill(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    state.PauseTiming();
    makeImage();
    state.ResumeTiming();
    fill();
    benchmark::DoNotOptimize(RM00(kSize / 2, kSize / 2, 1));
  }
}
BENCHMARK(OurFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// As a user meets it: the journal open on the accumulator (its default capacity) keeps the
// old values of the filled pixels for undo.
void OurFillJournaled(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    state.PauseTiming();
    makeImage();
    PLTJournalClose();
    PLTJournalOpen(RM00);
    state.ResumeTiming();
    fill();
    benchmark::DoNotOptimize(RM00(kSize / 2, kSize / 2, 1));
  }
  state.counters["journal_entries"] = PLTJournalPos;
}
BENCHMARK(OurFillJournaled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void OurImageOutlineFill(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    makeImage();
    fill();
    benchmark::DoNotOptimize(RM00(kSize / 2, kSize / 2, 1));
  }
}
BENCHMARK(OurImageOutlineFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void runConvert(benchmark::State& state, bool withFill) {
  const std::string cmd = std::string(
                              "convert -limit thread 1 -size 8000x8000 xc:black +antialias -fill none -stroke white "
                              "-draw 'rectangle 1999,1999 6000,6000' ") +
                          (withFill ? "-fill gray -bordercolor white -draw 'color 4000,4000 filltoborder' " : "") +
                          "null: 2>/dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("convert failed");
      return;
    }
  }
}
void ConvertImageOutline(benchmark::State& state) { runConvert(state, false); }
void ConvertImageOutlineFill(benchmark::State& state) { runConvert(state, true); }
BENCHMARK(ConvertImageOutline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ConvertImageOutlineFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
