// Affine resampling of an 8000 x 8000 one-band image in the spline mode against gdalwarp
// -order 1 -et 0 -r cubic on three control points of the same model (one thread, Float32),
// and the enlargement of a 4000 x 4000 image by 2 in the spline mode alone (its comparison
// with gdal_translate -outsize 200% 200% -r cubic as whole processes is in bench/README.md,
// bench/run_all.sh). The spline mode is the Catmull-Rom cubic GDAL calls "cubic":
// both sides weigh a 4 x 4 neighbourhood per pixel.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_resample.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1.5 GB of disk and 3 GB of
// memory.
//
// What each side includes:
//   Gdalwarp                  the GDAL process: reads the Fix file through a VRT,
//                             resamples, writes a raw Float32 file and flushes it to disk.
//   ResampleCommand           the source Fix file read into the register, the resampling
//                             (target detection, clearing, every pixel), the result written as
//                             a Fix file (which flushes).
//   *Operation                operation alone: the resampling or "Vergrößerung" through the
//                             engine, the image already loaded.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "geometry/commands.h"
#include "geometry/resample.h"
#include "core/globals.h"
#include "numerics/matlib.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

// The model: a turn of about 5 degrees with a slight scale, source geo to target geo.
constexpr double a1 = 0.998, a2 = 0.087, a3 = 50, a4 = -0.087, a5 = 0.998, a6 = 80;

struct Source {
  std::string fix, vrt, gcpVrt;
  int32_t size = 0;
};

// An image of size x size, written once: a smooth surface with some texture.
Source makeSource(int32_t size, const std::string& name) {
  Source src;
  src.size = size;
  src.fix = benchWorkDir() + "/" + name + ".fix";
  writeSurfaceFix(src.fix, size);
  src.vrt = benchWorkDir() + "/" + name + ".vrt";
  writeSingleFixVrt(src.vrt, src.fix, size, size);
  return src;
}

const Source& large() {
  static Source s = [] {
    Source src = makeSource(8000, "large");
    // Three control points of the model: image (i, j) is GDAL's pixel i - 0.5, line
    // size - j + 0.5; its geo position (the image coordinates, corners 1 and size) maps by
    // the model.
    std::ostringstream gcp;
    gcp.precision(17);
    gcp << "gdal_translate -q -of VRT";
    for (auto [i, j] : {std::pair{1, 1}, std::pair{8000, 1}, std::pair{1, 8000}})
      gcp << " -gcp " << i - 0.5 << " " << 8000 - j + 0.5 << " " << a1 * i + a2 * j + a3 << " "
          << a4 * i + a5 * j + a6;
    src.gcpVrt = benchWorkDir() + "/large_gcp.vrt";
    gcp << " " << src.vrt << " " << src.gcpVrt;
    if (std::system(gcp.str().c_str()) != 0) std::abort();
    return src;
  }();
  return s;
}

const Source& small() {
  static Source s = makeSource(4000, "small");
  return s;
}

MATMatrix column(std::initializer_list<double> v) {
  MATMatrix m(static_cast<int32_t>(v.size()), 1);
  int32_t r = 1;
  for (double x : v) m(r++, 1) = x;
  return m;
}

void load(int32_t reg, const Source& s) {
  FIXMatRead(RMHdr[reg], RMMatrix(reg), s.fix);
  RMUsed[reg] = -1;
  RMFile[reg] = s.fix;
}

// The model's original and inverse sets.
const MATMatrix& original() {
  static const MATMatrix m = column({a1, a2, a3, a4, a5, a6});
  return m;
}
const MATMatrix& inverse() {
  constexpr double det = a1 * a5 - a2 * a4;
  static const MATMatrix m =
      column({a5 / det, -a2 / det, (a2 * a6 - a5 * a3) / det, -a4 / det, a1 / det, (a4 * a3 - a1 * a6) / det});
  return m;
}

// Register 4 into the accumulator, the target detected.
void resampleInMode(int32_t mode) {
  OptGeoTarMod = 1;
  SUBGeoImageResample(RM04, 4, RM00, 0, original(), inverse(), mode, "Affin");
}

void resample(benchmark::State& state) {
  resampleInMode(4);
  if (FIXErrCode != 0) state.SkipWithError("resampling failed");
}

void enlarge(benchmark::State& state) {
  runCommand("Vergrößerung", "GEO", 4, 0, 0, 0, 2);
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

// The target grid the resampler detects, as gdalwarp's -te and -ts.
std::string detectedGrid() {
  static std::string grid = [] {
    load(4, large());
    resampleInMode(1);
    return gdalTargetGrid(RMHdr[0]);
  }();
  return grid;
}

void ResampleOperation(benchmark::State& state) {
  large();
  timeOperation(state, [] { load(4, large()); }, [&] { resample(state); });
}

void ResampleCommand(benchmark::State& state) {
  large();
  for (auto _ : state) {
    load(4, large());
    resample(state);
    FIXMatWrite(RMHdr[0], RM00, benchWorkDir() + "/result.fix");
    if (FIXErrCode != 0) state.SkipWithError("write failed");
  }
}

void Gdalwarp(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/result.envi";
  runToolPerIteration(state, "gdalwarp -q -overwrite -of ENVI -ot Float32 -wo NUM_THREADS=1 -order 1 -et 0 -r cubic" +
                                 detectedGrid() + large().gcpVrt + " " + out + " && sync " + out);
}

void EnlargeOperation(benchmark::State& state) {
  small();
  timeOperation(state, [] { load(0, small()); }, [&] { enlarge(state); });
}

#define RUNS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(ResampleOperation) RUNS;
BENCHMARK(ResampleCommand) RUNS;
BENCHMARK(Gdalwarp) RUNS;
BENCHMARK(EnlargeOperation) RUNS;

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
