// Hardy resampling of an 8000 x 8000 one-band image through 20 and through 100 control
// points against gdalwarp -tps -et 0 (a thin-plate spline through the same points, every
// pixel transformed exactly, one thread, Float32). Both sides evaluate a sum over all points
// for every target pixel (a square root per point here, a logarithm per point in GDAL) and
// weigh a 4 x 4 neighbourhood: the spline mode here, "cubic" (the same Catmull-Rom kernel)
// there. The target grid is the one the Hardy resampler detects, handed to gdalwarp as -te
// and -ts.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_hardy.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1 GB of disk and 2 GB of
// memory.
//
// What each side includes:
//   Gdalwarp/n        the GDAL process: reads the Fix file through a VRT with the n points
//                     attached as GCPs, fits the spline, resamples, writes a raw Float32 file
//                     and flushes it to disk.
//   HardyCommand/n    the source Fix file read into the accumulator, the "Hardy" command
//                     through the command engine (undo copy, both fits in double precision,
//                     target detection, clearing, every pixel), the result written as a Fix
//                     file (which flushes).
//   HardyOperation/n  the command alone, the image already loaded.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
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

struct Source {
  std::string fix, vrt;
};

const Source& source() {
  static Source s = [] {
    Source src;
    src.fix = benchWorkDir() + "/hardy.fix";
    writeSurfaceFix(src.fix, kSize);
    src.vrt = benchWorkDir() + "/hardy.vrt";
    writeSingleFixVrt(src.vrt, src.fix, kSize, kSize);
    return src;
  }();
  return s;
}

struct Pair {
  double px, py, gx, gy;
};

// n pass points on a shaken grid over the image (geo = image coordinates, 1 .. 8000), their
// ground points a turn and a shift with gentle waves.
std::vector<Pair> pairs(int32_t n) {
  std::vector<Pair> v;
  const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int32_t k = 0; k < n; ++k) {
    const double x = 200 + (kSize - 400) * ((k % side) + 0.3 * std::sin(k * 1.7) + 0.5) / side;
    const double y = 200 + (kSize - 400) * ((k / side) + 0.3 * std::cos(k * 2.3) + 0.5) / side;
    v.push_back({x, y, 0.998 * x + 0.05 * y + 40 + 30 * std::sin(y / 1500),
                 -0.05 * x + 0.998 * y + 60 + 25 * std::cos(x / 1700)});
  }
  return v;
}

void setPairs(int32_t n) {
  resetControlPointTable();
  int32_t r = 0;
  for (const Pair& p : pairs(n)) {
    ++r;
    GEOPassPointTable(r, 2) = p.px;
    GEOPassPointTable(r, 3) = p.py;
    GEOPassPointTable(r, 4) = p.gx;
    GEOPassPointTable(r, 5) = p.gy;
  }
  GEOPassCount = GEOGroundCount = n;
}

void load() {
  FIXMatRead(RMHdr[0], RM00, source().fix);
  RMUsed[0] = -1;
  RMFile[0] = source().fix;
}

void hardy(benchmark::State& state, int32_t mode) {
  OptGeoTarMod = 1;
  OptMatAriTyp = 1;
  OptHarGggFac = 5;
  runCommand("Hardy", "GEO", mode);
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

// The detected target grid and the VRT with the n points as GCPs: image (i, j) is GDAL's
// pixel i - 0.5, line 8000 - j + 0.5.
struct Peer {
  std::string grid, gcpVrt;
};
const Peer& peer(int32_t n) {
  static std::map<int32_t, Peer> peers;
  auto it = peers.find(n);
  if (it != peers.end()) return it->second;
  Peer p;
  std::ostringstream gcp;
  gcp.precision(17);
  gcp << "gdal_translate -q -of VRT";
  for (const Pair& q : pairs(n))
    gcp << " -gcp " << q.px - 0.5 << " " << kSize - q.py + 0.5 << " " << q.gx << " " << q.gy;
  p.gcpVrt = benchWorkDir() + "/hardy_gcp" + std::to_string(n) + ".vrt";
  gcp << " " << source().vrt << " " << p.gcpVrt;
  if (std::system(gcp.str().c_str()) != 0) std::abort();
  setPairs(n);
  load();
  OptGeoTarMod = 1;
  OptMatAriTyp = 1;
  runCommand("Hardy", "GEO", 1);
  if (FIXErrCode != 0) std::abort();
  p.grid = gdalTargetGrid(RMHdr[0]);
  return peers[n] = p;
}

void HardyOperation(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  source();
  setPairs(n);
  timeOperation(state, load, [&] { hardy(state, 4); });
}

void HardyCommand(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  source();
  setPairs(n);
  timeCommand(state, load, [&] { hardy(state, 4); }, benchWorkDir() + "/result.fix");
}

void Gdalwarp(benchmark::State& state) {
  const Peer& p = peer(static_cast<int32_t>(state.range(0)));
  const std::string out = benchWorkDir() + "/result.envi";
  runToolPerIteration(state, "gdalwarp -q -overwrite -of ENVI -ot Float32 -wo NUM_THREADS=1 -tps -et 0 -r cubic" +
                                 p.grid + p.gcpVrt + " " + out + " && sync " + out);
}

#define RUNS ->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
BENCHMARK(HardyOperation) RUNS;
BENCHMARK(HardyCommand) RUNS;
BENCHMARK(Gdalwarp) RUNS;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  geometry::registerCommands();
  resetRegisters();
  resetSlotTables();
  resetGeoJitter();
  resetControlPointTable();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
