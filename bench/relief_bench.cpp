// Slope, exposition, the full slope, the Brewer colour shading and the skeleton lines of an
// 8000 x 8000 elevation model, each through the command engine on the loaded image (the
// engine's undo copy included), the image reloaded before each run outside the timer:
// "operation alone". Their comparisons with gdaldem as whole processes are in
// bench/README.md (bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON. The work folder is $QUELBA_BENCH_DIR or a fresh folder under
// /tmp; it needs about 260 MB of disk and 2 GB of memory.

#include <benchmark/benchmark.h>

#include <string>

#include "core/errors.h"
#include "core/workfolder.h"
#include "fix/image_io.h"
#include "radiometry/commands.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "relief/commands.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

const std::string& source() {
  static const std::string fix = [] {
    std::string f = benchWorkDir() + "/dem.fix";
    writeSurfaceFix(f, kSize);
    return f;
  }();
  return fix;
}

void loadAccumulator() {
  FIXMatRead(RMHdr[0], RMMatrix(0), source());
  RMUsed[0] = -1;
  RMFile[0] = source();
}

void check(benchmark::State& state) {
  if (FIXErrCode != 0) state.SkipWithError(("command failed with code " + std::to_string(FIXErrCode)).c_str());
}

void command(benchmark::State& state, const char* name, const char* kind, double D1 = 0, double D2 = 0) {
  source();
  timeOperation(state, loadAccumulator, [&] {
    runCommand(name, kind, 0, 0, 0, 0, D1, D2);
    check(state);
  });
}

void Slope(benchmark::State& state) { command(state, "Hangneigung", "UN0"); }
void Exposition(benchmark::State& state) { command(state, "Hangexposition", "UN0"); }
void FullSlope(benchmark::State& state) { command(state, "HangneigungUndExposition", "UN0", 0, 256); }
void Brewer(benchmark::State& state) {
  CmdParD1 = 15;
  CmdParD2 = 1;
  command(state, "Brewer-Farbschummerung", "UNI", 75, 45);
}
void SkeletonLines(benchmark::State& state) { command(state, "Geripplinien", "UN0"); }

#define RUNS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(Slope) RUNS;
BENCHMARK(Exposition) RUNS;
BENCHMARK(FullSlope) RUNS;
BENCHMARK(Brewer) RUNS;
BENCHMARK(SkeletonLines) RUNS;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  radiometry::registerCommands();
  relief::registerCommands();
  resetRegisters();
  resetSlotTables();
  setWorkFolder(benchWorkDir());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
