// Image statistics with the histogram of an 8000 x 8000 SINGLE image at step widths 1 and 5
// against gdalinfo -stats -hist on the same data.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_statistics.sh for the ratios. The work folder
// is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 300 MB of disk and 1 GB
// of memory.
//
// What each side includes:
//   GdalInfo        the gdalinfo process: reads the Fix file through a VRT, computes minimum,
//                   maximum, mean and standard deviation and a histogram (a second pass),
//                   with its cached statistics file removed before each run.
//   Command/<s>     what a user meets: the Fix file read into the accumulator, then the full
//                   statistics with step width s (sums, counts, histogram, limits, mode).
//   Operation/<s>   the statistics alone, the image already loaded.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "radiometry/statistics.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

struct Source {
  std::string fix, vrt;
};

const Source& source() {
  static Source s = [] {
    Source src;
    FIXHeader h;
    FIXMatrix m;
    int32_t x = kSize, y = kSize;
    uint8_t bands = 1;
    FIXHdrInit(h, x, y, bands, 0, "SINGLE");
    h.RadBLev = Fixed4::fromInt(0);
    h.RadWLev = Fixed4::fromInt(255);
    FIXMatClear(h, m, std::array<float, 1>{0});
    for (int32_t r = 1; r <= kSize; ++r) {
      float* p = m.ptr(1, r, 1);
      for (int32_t c = 0; c < kSize; ++c) p[c] = static_cast<float>((c * 7 + r * 13) % 3001) * 0.75f - 400.25f;
    }
    src.fix = benchWorkDir() + "/statistics.fix";
    FIXMatWrite(h, m, src.fix);
    src.vrt = benchWorkDir() + "/statistics.vrt";
    writeSingleFixVrt(src.vrt, src.fix, kSize, kSize, 1);
    return src;
  }();
  return s;
}

void loadAccumulator() {
  FIXMatRead(RMHdr[0], RM00, source().fix);
  RMUsed[0] = -1;
}

void measure(benchmark::State& state) {
  int32_t s = static_cast<int32_t>(state.range(0));
  FIXErrCode = 0;
  SUBStaStatistics(RM00, 0, s);
  if (FIXErrCode != 0) state.SkipWithError("statistics failed");
}

void Operation(benchmark::State& state) {
  source();
  loadAccumulator();
  for (auto _ : state) measure(state);
}

void Command(benchmark::State& state) {
  source();
  for (auto _ : state) {
    loadAccumulator();
    measure(state);
  }
}

void GdalInfo(benchmark::State& state) {
  const std::string& vrt = source().vrt;
  runToolPerIteration(state, "rm -f " + vrt + ".aux.xml && gdalinfo -stats -hist " + vrt + " >/dev/null");
}

#define OPS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(Operation)->Arg(1)->Arg(5) OPS;
BENCHMARK(Command)->Arg(1)->Arg(5) OPS;
BENCHMARK(GdalInfo) OPS;

}  // namespace

int main(int argc, char** argv) {
  resetRegisters();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
