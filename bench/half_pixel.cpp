// Half-pixel resampling (+1/2) of an 8000 x 8000 one-band image in next-neighbour and
// spline mode against gdalwarp -r near / -r cubic on the same data (one thread, Float32).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_half_pixel.sh for the ratios. The work folder
// is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1 GB of disk and 2 GB of
// memory.
//
// What each side includes:
//   Gdalwarp/<mode>   the gdalwarp process: reads the Fix file through a VRT, resamples,
//                     writes a raw Float32 file and flushes it to disk.
//   Command/<mode>    our command as a user meets it: the Fix file read into the accumulator,
//                     "Pixel hälftig umsampeln" through the command engine (undo copy, margin,
//                     work copy, resampling), the result written as a Fix file (which flushes).
//   Operation/<mode>  the command through the engine alone, the image already loaded.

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
#include "work_dir.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

std::string workDir() { return benchWorkDir(); }

struct Source {
  std::string fix, vrt;
};

// The image, written once: a smooth surface with some texture.
const Source& source() {
  static Source s = [] {
    Source src;
    src.fix = workDir() + "/source.fix";
    writeSurfaceFix(src.fix, kSize);
    src.vrt = workDir() + "/source.vrt";
    writeSingleFixVrt(src.vrt, src.fix, kSize, kSize);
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

void Command(benchmark::State& state) {
  source();
  timeCommand(state, loadAccumulator, [&] { halfPixel(state); }, benchWorkDir() + "/result.fix");
}

void Gdalwarp(benchmark::State& state) {
  const std::string out = workDir() + "/result.envi";
  const std::string command = std::string("gdalwarp -q -overwrite -of ENVI -ot Float32 -wo NUM_THREADS=1 -et 0 -r ") +
                              (modeOf(state) == 1 ? "near" : "cubic") + " -te -0.5 -0.5 8000.5 8000.5 -ts 8001 8001 " +
                              source().vrt + " " + out + " && sync " + out;
  // The machine is shared: besides the wall clock, the CPU time of the child process is kept,
  // comparable with the CPU time of our side.
  const double before = childCpuSeconds();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  state.counters["child_cpu_ms"] = benchmark::Counter(1000 * (childCpuSeconds() - before) / state.iterations());
}

#define MODES ->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(Operation) MODES;
BENCHMARK(Command) MODES;
BENCHMARK(Gdalwarp) MODES;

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
