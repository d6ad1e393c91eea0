// Huge-image commands on 8000 x 8000 SINGLE Fix files against the GDAL tools a user would
// take instead, each side reading the same Fix files (GDAL through a VRT) and writing a new
// raw raster file, neither flushing it to disk:
//   combination "Add"            vs gdal_calc.py --calc="A+B" to ENVI
//   conversion to BYTE, 0..1000  vs gdal_translate -ot Byte -scale 0 1000 0 255 to ENVI
//   size change (margins, cuts)  vs gdal_translate -srcwin reaching outside the source
//
// Build with -DQUELBA_BENCH=ON; run bench/run_huge_combine.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1.5 GB of disk.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "core/errors.h"
#include "core/platform.h"
#include "huge/combine.h"
#include "huge/convert.h"
#include "huge/resize.h"
#include "registers/registers.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
// The size change: 100 columns added in the west, 200 rows cut in the south, 300 columns
// cut in the east, 150 rows added in the north.
constexpr int32_t kWest = 100, kSouth = -200, kEast = -300, kNorth = 150;

std::string file(const std::string& name) { return benchWorkDir() + "/" + name; }

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  static HeadlessPlatform headless;
  setPlatform(&headless);
  resetSlotTables();
  writeSurfaceFix(file("a.fix"), kSize);
  std::filesystem::copy_file(file("a.fix"), file("b.fix"), std::filesystem::copy_options::overwrite_existing);
  writeSingleFixVrt(file("a.vrt"), file("a.fix"), kSize, kSize);
  writeSingleFixVrt(file("b.vrt"), file("b.fix"), kSize, kSize);
  if (FIXErrCode != 0) std::abort();
}

void check(benchmark::State& state) {
  if (FIXErrCode != 0) state.SkipWithError(("code " + std::to_string(FIXErrCode)).c_str());
}

void HugeAdd(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    std::string a = file("a.fix"), b = file("b.fix"), t = file("sum.fix"), op = "Add";
    huge::SUBTilCombine2(a, b, t, op);
    check(state);
  }
}
void GdalCalcAdd(benchmark::State& state) {
  prepare();
  runToolPerIteration(state, "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 -A " + file("a.vrt") +
                                 " -B " + file("b.vrt") + " --outfile=" + file("calc.envi") + " --calc='A+B'");
}

void HugeConvert(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    std::string s = file("a.fix"), t = file("byte.fix"), type = "BYTE";
    double a = 0, Q = 1000, b = 255;
    huge::SUBTilConvert(s, t, a, Q, b, type);
    check(state);
  }
}
void GdalConvert(benchmark::State& state) {
  prepare();
  runToolPerIteration(state, "gdal_translate -q -of ENVI -ot Byte -scale 0 1000 0 255 " + file("a.vrt") + " " +
                                 file("byte.envi"));
}

void HugeResize(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    std::string s = file("a.fix"), t = file("sized.fix");
    int32_t west = kWest, south = kSouth, east = kEast, north = kNorth;
    huge::SUBTilResize(s, t, west, south, east, north);
    check(state);
  }
}
void GdalResize(benchmark::State& state) {
  prepare();
  const std::string window = std::to_string(-kWest) + " " + std::to_string(-kNorth) + " " +
                             std::to_string(kWest + kSize + kEast) + " " + std::to_string(kSouth + kSize + kNorth);
  runToolPerIteration(state, "gdal_translate -q -of ENVI -srcwin " + window + " " + file("a.vrt") + " " +
                                 file("sized.envi") + " 2>/dev/null");
}

}  // namespace

BENCHMARK(HugeAdd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalCalcAdd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(HugeConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(HugeResize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalResize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
