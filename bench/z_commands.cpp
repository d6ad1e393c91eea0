// Z factorisation and Z translation of an 8000 x 8000 elevation model, measured in the same
// run against the bicubic half-pixel resampling (+1/2) of the same image. No outside tool
// does either Z command, so the peer is our own resampler, which interpolates once per
// pixel: the goals are at most 3 times its time for the factorisation and at most 10 times
// for the translation, which interpolates ten times per pixel (elevation and grey value at
// five sub-rows).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_z_commands.sh for the ratios. The work folder
// is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 300 MB of disk and 1.5 GB
// of memory.
//
// Every side runs its command through the command engine on the loaded image (the engine's
// undo copy included), the image reloaded before each run outside the timer:
//   HalfPixel        "Pixel hälftig umsampeln", bicubic (mode 3).
//   ZFactor          "ZFaktorierung" with four perspective pairs spanning the image.
//   ZTranslation     "ZTranslation" bicubic, 25 m per km (D1 = 0.025), the model as its own
//                    elevation image (elevations 300..700, smears of up to 17.5 rows).

#include <benchmark/benchmark.h>

#include <string>

#include "core/errors.h"
#include "core/workfolder.h"
#include "fix/image_io.h"
#include "geometry/commands.h"
#include "geometry/control_points.h"
#include "core/jitter.h"
#include "core/globals.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

const std::string& source() {
  static const std::string fix = [] {
    std::string f = benchWorkDir() + "/model.fix";
    writeSurfaceFix(f, kSize);
    return f;
  }();
  return fix;
}

void load(int32_t reg) {
  FIXMatRead(RMHdr[reg], RMMatrix(reg), source());
  RMUsed[reg] = -1;
  RMFile[reg] = source();
}

void loadAccumulator() { load(0); }

void loadBoth() {
  load(0);
  if (RMUsed[8] == 0) load(8);
}

void check(benchmark::State& state) {
  if (FIXErrCode != 0) state.SkipWithError(("command failed with code " + std::to_string(FIXErrCode)).c_str());
}

void HalfPixel(benchmark::State& state) {
  source();
  OptGeoIntMod = 3;
  timeOperation(state, loadAccumulator, [&] {
    runCommand("Pixel hälftig umsampeln", "GEO", 1);
    check(state);
  });
}

void ZFactor(benchmark::State& state) {
  source();
  timeOperation(state, loadAccumulator, [&] {
    // A camera looking north: the south edge keeps its width, the north edge shrinks to half.
    const FIXHeader& h = RMHdr[0];
    const double x0 = h.GeoSWPX.toDouble(), y0 = h.GeoSWPY.toDouble();
    const double x1 = h.GeoNEPX.toDouble(), y1 = h.GeoNEPY.toDouble(), w = x1 - x0;
    const double pairs[4][4] = {
        {x0, y0, x0, y0}, {x1, y0, x1, y0}, {x1, y1, x0 + 0.75 * w, y1}, {x0, y1, x0 + 0.25 * w, y1}};
    resetControlPointTable();
    for (int32_t r = 1; r <= 4; ++r)
      for (int32_t c = 0; c < 4; ++c) GEOPassPointTable(r, c + 2) = pairs[r - 1][c];
    GEOPassCount = GEOGroundCount = 4;
    runCommand("ZFaktorierung", "UNI");
    check(state);
  });
}

void ZTranslation(benchmark::State& state) {
  source();
  timeOperation(state, loadBoth, [&] {
    runCommand("ZTranslation", "BIN", 3, 0, 0, 0, 0.025);
    check(state);
  });
}

#define RUNS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(HalfPixel) RUNS;
BENCHMARK(ZFactor) RUNS;
BENCHMARK(ZTranslation) RUNS;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  geometry::registerCommands();
  resetRegisters();
  resetSlotTables();
  resetGeoJitter();
  setWorkFolder(benchWorkDir());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
