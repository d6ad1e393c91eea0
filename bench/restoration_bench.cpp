// Gap interpolation (radius 16) and gap restoration (G32) of an 8000 x 8000 elevation model
// with 5 % of its pixels in holes, against GDAL's gdal_fillnodata.py -md 16 and -md 2 (no
// smoothing) on the same data in the same run.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_restoration.sh for the ratios. The work
// folder is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1 GB of disk and
// 2 GB of memory.
//
// What each side includes:
//   FillNodata/<md>      the gdal_fillnodata.py process (/usr/bin/python3, one thread): reads
//                        the Fix file (SINGLE, nodata -9999) through a VRT, copies it into a
//                        Float32 GeoTIFF, fills the holes within md pixels, writes and flushes.
//   InterpolateCommand   our command as a user meets it: the Fix file read into the
//                        accumulator, "Fehlpixelinterpolation" 16 through the engine (undo copy,
//                        scratch copy, interpolation), the result written as a Fix file (which
//                        flushes).
//   RestoreCommand       the same with "Fehlpixelrestauration" 32.
//   InterpolateOperation, RestoreOperation  the command through the engine alone, the image
//                        already loaded.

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
#include "work_dir.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

struct Sources {
  std::string fix, vrt;
};

// A rippled terrain with holes: discs of radius 1 to 12 at random places until 5 % of the
// pixels are empty.
Sources makeSources() {
  Sources src;
  FIXHeader h;
  FIXMatrix m;
  int32_t x = kSize, y = kSize;
  uint8_t bands = 1;
  FIXHdrInit(h, x, y, bands, 0, "SINGLE");
  m.redimImage(kSize, kSize, 1);
  for (int32_t r = 1; r <= kSize; ++r) {
    float* p = m.ptr(1, r, 1);
    for (int32_t c = 0; c < kSize; ++c)
      p[c] = static_cast<float>(800 + 300 * std::sin(c * 0.002) * std::cos(r * 0.0027) +
                                20 * std::sin((c + 2 * r) * 0.05) + (c * 7 + r * 3) % 13 * 0.25);
  }
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> at(1, kSize), radius(1, 12);
  const int64_t target = int64_t{kSize} * kSize / 20;
  int64_t empty = 0;
  while (empty < target) {
    const int32_t cx = at(rng), cy = at(rng), rr = radius(rng);
    for (int32_t dy = -rr; dy <= rr; ++dy)
      for (int32_t dx = -rr; dx <= rr; ++dx) {
        const int32_t px = cx + dx, py = cy + dy;
        if (dx * dx + dy * dy > rr * rr || px < 1 || py < 1 || px > kSize || py > kSize) continue;
        float& v = m(px, py, 1);
        if (v != kEmptyPixel) {
          v = kEmptyPixel;
          ++empty;
        }
      }
  }
  src.fix = benchWorkDir() + "/dem-holes.fix";
  FIXMatWrite(h, m, src.fix);
  src.vrt = benchWorkDir() + "/dem-holes.vrt";
  writeSingleFixVrt(src.vrt, src.fix, kSize, kSize);
  // gdal_fillnodata needs to know the empty value.
  std::string vrt;
  {
    std::ifstream in(src.vrt);
    vrt.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string band = "subClass=\"VRTRawRasterBand\">";
  vrt.replace(vrt.find(band), band.size(), band + "<NoDataValue>-9999</NoDataValue>");
  std::ofstream(src.vrt) << vrt;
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

void Command(benchmark::State& state, bool interpolate) {
  loadAccumulator();
  run(state, interpolate);
  timeCommand(
      state, loadAccumulator, [&] { run(state, interpolate); }, benchWorkDir() + "/result.fix");
}

void InterpolateOperation(benchmark::State& state) { Operation(state, true); }
void RestoreOperation(benchmark::State& state) { Operation(state, false); }
void InterpolateCommand(benchmark::State& state) { Command(state, true); }
void RestoreCommand(benchmark::State& state) { Command(state, false); }

void FillNodata(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/result.tif";
  runToolPerIteration(state, "/usr/bin/python3 /usr/bin/gdal_fillnodata.py -q -md " +
                                 std::to_string(state.range(0)) + " -si 0 -of GTiff " + sources().vrt + " " + out +
                                 " && sync " + out);
}

#define ONCE ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
BENCHMARK(InterpolateCommand) ONCE;
BENCHMARK(InterpolateOperation) ONCE;
BENCHMARK(RestoreCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RestoreOperation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FillNodata)->Arg(16)->Arg(2) ONCE;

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
