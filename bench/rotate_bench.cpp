// Rotation by 30 degrees ("Drehung", bicubic through four points) of an 8000 x 8000 one-band
// image against gdalwarp -order 1 -et 0 -r cubic on three control points of the same
// rotation (one thread, Float32, the target grid the command detects). Both sides weigh a
// 4 x 4 neighbourhood per pixel.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_rotate.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1.5 GB of disk and 3 GB of
// memory.
//
// What each side includes:
//   Gdalwarp         the GDAL process: reads the Fix file through a VRT, resamples, writes a
//                    raw Float32 file and flushes it to disk.
//   RotateCommand    the source Fix file read into the accumulator, the command through the
//                    engine (undo copy, pairs, solve, target detection, clearing, every
//                    pixel), the result written as a Fix file (which flushes).
//   RotateOperation  the command alone, the image already loaded.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/constants.h"
#include "core/errors.h"
#include "core/workfolder.h"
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
constexpr double kAngle = 30;

struct Source {
  std::string fix, gcpVrt;
};

// Geo position of image (i, j) is (i, j); the turn is about the centre, clockwise.
void turned(double x, double y, double& gx, double& gy) {
  const double c = (1.0 + kSize) / 2, a = kAngle * QLBPi / Deg180;
  gx = c + (x - c) * std::cos(a) + (y - c) * std::sin(a);
  gy = c - (x - c) * std::sin(a) + (y - c) * std::cos(a);
}

const Source& source() {
  static Source s = [] {
    Source src;
    src.fix = benchWorkDir() + "/rotate.fix";
    writeSurfaceFix(src.fix, kSize);
    const std::string vrt = benchWorkDir() + "/rotate.vrt";
    writeSingleFixVrt(vrt, src.fix, kSize, kSize);
    // Image (i, j) is GDAL's pixel i - 0.5, line size - j + 0.5.
    std::ostringstream gcp;
    gcp.precision(17);
    gcp << "gdal_translate -q -of VRT";
    for (auto [i, j] : {std::pair{1, 1}, std::pair{kSize, 1}, std::pair{1, kSize}}) {
      double gx = 0, gy = 0;
      turned(i, j, gx, gy);
      gcp << " -gcp " << i - 0.5 << " " << kSize - j + 0.5 << " " << gx << " " << gy;
    }
    src.gcpVrt = benchWorkDir() + "/rotate_gcp.vrt";
    gcp << " " << vrt << " " << src.gcpVrt;
    if (std::system(gcp.str().c_str()) != 0) std::abort();
    return src;
  }();
  return s;
}

void load() {
  FIXMatRead(RMHdr[0], RMMatrix(0), source().fix);
  RMUsed[0] = -1;
  RMFile[0] = source().fix;
}

void rotate(benchmark::State& state, int32_t mode = 3) {
  OptGeoTarMod = 1;
  runCommand("Drehung", "GEO", mode, 0, 0, 0, kAngle);
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

// The target grid the command detects, as gdalwarp's -te and -ts.
std::string detectedGrid(benchmark::State& state) {
  static std::string grid = [&] {
    load();
    rotate(state, 1);
    return gdalTargetGrid(RMHdr[0]);
  }();
  return grid;
}

void RotateOperation(benchmark::State& state) {
  source();
  timeOperation(state, load, [&] { rotate(state); });
}

void RotateCommand(benchmark::State& state) {
  source();
  timeCommand(state, load, [&] { rotate(state); }, benchWorkDir() + "/result.fix");
}

void Gdalwarp(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/result.envi";
  runToolPerIteration(state, "gdalwarp -q -overwrite -of ENVI -ot Float32 -wo NUM_THREADS=1 -order 1 -et 0 -r cubic" +
                                 detectedGrid(state) + source().gcpVrt + " " + out + " && sync " + out);
}

#define RUNS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(RotateOperation) RUNS;
BENCHMARK(RotateCommand) RUNS;
BENCHMARK(Gdalwarp) RUNS;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  geometry::registerCommands();
  resetRegisters();
  resetSlotTables();
  setWorkFolder(benchWorkDir());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
