// Operation alone: linear and gamma grey-value transformation of an 8000 x 8000 x 3 SINGLE
// image through the engine, the image already loaded. The comparison with gdal_calc.py as
// whole processes is in bench/README.md (bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON. The work folder is $QUELBA_BENCH_DIR or a fresh folder under
// /tmp; it needs about 1 GB of disk and 3 GB of memory.
// <op>: 0 linear through (10, 20) and (200, 100); 1 gamma 0.5 between the levels 0 and 255.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "radiometry/commands.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr int32_t kBands = 3;

struct Source {
  std::string fix;
};

const Source& source() {
  static Source s = [] {
    Source src;
    src.fix = benchWorkDir() + "/radiometry.fix";
    writePatternFix(src.fix, kSize, kSize, kBands, "SINGLE", rampValue<3>, true);
    return src;
  }();
  return s;
}

void loadAccumulator() {
  FIXMatRead(RMHdr[0], RM00, source().fix);
  RMUsed[0] = -1;
  RMFile[0] = source().fix;
}

void transform(benchmark::State& state) {
  if (state.range(0) == 0) {
    CmdParD1 = 200;
    CmdParD2 = 100;
    runCommand("Grauwerte linear transformieren", "UNI", 0, 0, 0, 0, 10, 20);
  } else {
    runCommand("GrauwertExpo2", "UNI", 0, 0, 0, 0, 0.5);
  }
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

void Operation(benchmark::State& state) {
  source();
  timeOperation(state, loadAccumulator, [&] { transform(state); });
}

#define OPS ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
BENCHMARK(Operation) OPS;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  radiometry::registerCommands();
  resetRegisters();
  resetSlotTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
