// Operation alone: half-pixel resampling (+1/2) of an 8000 x 8000 one-band image in
// next-neighbour and spline mode through the engine, the image already loaded. The
// comparison with gdalwarp -r near / -r cubic as whole processes is in bench/README.md
// (bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON. The work folder is $QUELBA_BENCH_DIR or a fresh folder under
// /tmp; it needs about 1 GB of disk and 2 GB of memory.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "geometry/commands.h"
#include "core/globals.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

std::string workDir() { return benchWorkDir(); }

struct Source {
  std::string fix;
};

// The image, written once: a smooth surface with some texture.
const Source& source() {
  static Source s = [] {
    Source src;
    src.fix = workDir() + "/source.fix";
    writeSurfaceFix(src.fix, kSize);
    return src;
  }();
  return s;
}

int32_t modeOf(const benchmark::State& s) { return static_cast<int32_t>(s.range(0)); }

void loadAccumulator() {
  FIXMatRead(RMHdr[0], RM00, source().fix);
  RMUsed[0] = -1;
  RMFile[0] = source().fix;
}

void halfPixel(benchmark::State& state) {
  OptGeoIntMod = modeOf(state);
  runCommand("Pixel hälftig umsampeln", "GEO", 1);
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

void Operation(benchmark::State& state) {
  source();
  timeOperation(state, loadAccumulator, [&] { halfPixel(state); });
}

#define MODES ->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(Operation) MODES;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  geometry::registerCommands();
  resetRegisters();
  resetSlotTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
