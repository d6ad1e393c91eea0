// Linear and gamma grey-value transformation of an 8000 x 8000 x 3 SINGLE image against
// gdal_calc.py --allBands on the same data.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_radiometry.sh for the ratios. The work folder
// is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 3 GB of disk and 3 GB of
// memory.
//
// What each side includes:
//   GdalCalc/<op>   the gdal_calc.py process: reads the Fix file through a VRT, computes the
//                   expression with numpy band by band, writes a raw Float32 (ENVI) file and
//                   flushes it to disk.
//   Command/<op>    our command as a user meets it: the Fix file read into the accumulator, the
//                   command through the engine (undo copy, all bands, frame included), the
//                   result written as a Fix file (which flushes).
//   Operation/<op>  the command through the engine alone, the image already loaded.
// <op>: 0 linear through (10, 20) and (200, 100); 1 gamma 0.5 between the levels 0 and 255.

#include <benchmark/benchmark.h>

#include <array>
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
#include "work_dir.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr int32_t kBands = 3;

struct Source {
  std::string fix, vrt;
};

const Source& source() {
  static Source s = [] {
    Source src;
    FIXHeader h;
    FIXMatrix m;
    int32_t x = kSize, y = kSize;
    uint8_t bands = kBands;
    FIXHdrInit(h, x, y, bands, 0, "SINGLE");
    h.RadBLev = Fixed4::fromInt(0);
    h.RadWLev = Fixed4::fromInt(255);
    FIXMatClear(h, m, std::array<float, kBands>{0, 0, 0});
    for (int32_t b = 1; b <= kBands; ++b)
      for (int32_t r = 1; r <= kSize; ++r) {
        float* p = m.ptr(1, r, b);
        for (int32_t c = 0; c < kSize; ++c) p[c] = static_cast<float>((c * 7 + r * 3 + b * 50) % 256);
      }
    src.fix = benchWorkDir() + "/radiometry.fix";
    FIXMatWrite(h, m, src.fix);
    src.vrt = benchWorkDir() + "/radiometry.vrt";
    writeSingleFixVrt(src.vrt, src.fix, kSize, kSize, kBands);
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

void Command(benchmark::State& state) {
  source();
  timeCommand(state, loadAccumulator, [&] { transform(state); }, benchWorkDir() + "/result.fix");
}

void GdalCalc(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/result.envi";
  const std::string calc = state.range(0) == 0 ? "A*(80/190.0)+(20-10*80/190.0)"
                                               : "255*sign(A/255.0)*power(abs(A/255.0),0.5)";
  const std::string command = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 --allBands=A -A " +
                              source().vrt + " --outfile=" + out + " --calc='" + calc + "' && sync " + out;
  runToolPerIteration(state, command);
}

#define OPS ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
BENCHMARK(Operation) OPS;
BENCHMARK(Command) OPS;
BENCHMARK(GdalCalc) OPS;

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
