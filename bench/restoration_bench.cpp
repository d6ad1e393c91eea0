// Operation alone: gap interpolation (radius 16) and gap restoration (G32) of an 8000 x 8000
// elevation model with 5 % of its pixels in holes, through the engine on the image already
// loaded. The comparison with gdal_fillnodata.py as whole processes is in bench/README.md
// (bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON. The work folder is $QUELBA_BENCH_DIR or a fresh folder under
// /tmp; it needs about 1 GB of disk and 2 GB of memory.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/errors.h"
#include "filters/commands.h"
#include "fix/image_io.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

struct Sources {
  std::string fix;
};

Sources makeSources() {
  Sources src;
  src.fix = benchWorkDir() + "/dem-holes.fix";
  writeHolesFix(src.fix, kSize, kSize);
  return src;
}

const Sources& sources() {
  static Sources s = makeSources();
  return s;
}

void loadAccumulator() {
  FIXMatRead(RMHdr[0], RM00, sources().fix);
  RMUsed[0] = -1;
  RMFile[0] = sources().fix;
}

void run(benchmark::State& state, bool interpolate) {
  if (interpolate)
    runCommand("Fehlpixelinterpolation", "UNI", 16);
  else
    runCommand("Fehlpixelrestauration", "UNI", 32);
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

void Operation(benchmark::State& state, bool interpolate) {
  loadAccumulator();
  run(state, interpolate);  // the first run pays for the pages of the undo and scratch copies
  timeOperation(state, loadAccumulator, [&] { run(state, interpolate); });
}

void InterpolateOperation(benchmark::State& state) { Operation(state, true); }
void RestoreOperation(benchmark::State& state) { Operation(state, false); }

#define ONCE ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
BENCHMARK(InterpolateOperation) ONCE;
BENCHMARK(RestoreOperation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  filters::registerCommands();
  resetRegisters();
  resetSlotTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
