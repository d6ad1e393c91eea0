// Two-image arithmetic on 8000 x 8000 x 3 SINGLE images: "Add" and "Mul" in geo coordinates
// alone (Operation), and "Mul" against GDAL on the same data in the same run. "Add" against
// gdal_calc.py as whole processes is in bench/README.md (bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_arithmetic.sh for the ratios. The work folder
// is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 4 GB of disk and 4 GB of
// memory.
//
// What each side includes:
//   Gdal/1       "Mul" in geo coordinates: gdalwarp -r near of the second image (7000 x 7000
//                with another pixel size and extent) onto the first image's grid into a raw
//                Float32 file, then gdal_calc.py --allBands=A multiplying band by band (the
//                second image's band 1 with each band); both flushed.
//   Command/<op> our command as a user meets it: both Fix files read into the accumulator and
//                the secondary operand, the command through the engine (undo copy, all
//                bands, frame included, nearest-pixel lookup for "Mul"), the result written
//                as a Fix file (which flushes).
//   Operation/<op> operation alone: the command through the engine, both images already
//                loaded (0 "Add", 1 "Mul").

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "radiometry/commands.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr int32_t kGeoSize = 7000;
constexpr int32_t kBands = 3;
// The geo operand: pixel size 1.1, south-west centre at (300.3, 200.7) in the first image's
// units, so that it covers most of it and reaches beyond it.
constexpr double kGeoPixel = 1.1, kGeoX = 300.3, kGeoY = 200.7;

struct Files {
  std::string a, b, g;           // Fix files: the first image, its twin, the geo operand
  std::string av, bv, gv;        // their VRTs
};

std::string writeImage(const std::string& name, int32_t size, int salt, double swx, double swy, double px,
                       std::string& vrt) {
  FIXHeader h;
  FIXMatrix m;
  int32_t x = size, y = size;
  uint8_t bands = kBands;
  FIXHdrInit(h, x, y, bands, 0, "SINGLE");
  h.GeoSWPX = Fixed4::fromDouble(swx);
  h.GeoSWPY = Fixed4::fromDouble(swy);
  h.GeoNEPX = Fixed4::fromDouble(swx + px * (size - 1));
  h.GeoNEPY = Fixed4::fromDouble(swy + px * (size - 1));
  m.redimImage(size, size, kBands);
  for (int32_t b = 1; b <= kBands; ++b)
    for (int32_t r = 1; r <= size; ++r) {
      float* p = m.ptr(1, r, b);
      for (int32_t c = 0; c < size; ++c) p[c] = static_cast<float>((c * 7 + r * salt + b * 50) % 256 + 1);
    }
  const std::string fix = benchWorkDir() + "/" + name + ".fix";
  FIXMatWrite(h, m, fix);
  vrt = benchWorkDir() + "/" + name + ".vrt";
  writeSingleFixVrt(vrt, fix, size, size, kBands);
  // The VRT's georeference in the first image's units: the north-west pixel's corner.
  replaceGeoTransform(vrt, std::to_string(swx - px / 2) + ", " + std::to_string(px) + ", 0, " +
                               std::to_string(swy + px * (size - 1) + px / 2) + ", 0, " + std::to_string(-px));
  return fix;
}

const Files& files() {
  static Files f = [] {
    Files s;
    s.a = writeImage("a", kSize, 3, 1, 1, 1, s.av);
    s.b = writeImage("b", kSize, 5, 1, 1, 1, s.bv);
    s.g = writeImage("g", kGeoSize, 5, kGeoX, kGeoY, kGeoPixel, s.gv);
    return s;
  }();
  return f;
}

void load(int64_t op) {
  FIXMatRead(RMHdr[0], RM00, files().a);
  RMUsed[0] = -1;
  RMFile[0] = files().a;
  const std::string& second = op == 0 ? files().b : files().g;
  FIXMatRead(RMHdr[8], RM08, second);
  RMUsed[8] = -1;
  RMFile[8] = second;
}

void operate(benchmark::State& state) {
  runCommand(state.range(0) == 0 ? "Add" : "Mul", "BIN");
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

void Operation(benchmark::State& state) {
  files();
  timeOperation(state, [&] { load(state.range(0)); }, [&] { operate(state); });
}

void Command(benchmark::State& state) {
  files();
  timeCommand(state, [&] { load(state.range(0)); }, [&] { operate(state); }, benchWorkDir() + "/result.fix");
}

void Gdal(benchmark::State& state) {
  const Files& f = files();
  const std::string out = benchWorkDir() + "/result.envi";
  const std::string warped = benchWorkDir() + "/warped.envi";
  const std::string size = std::to_string(kSize);
  const std::string extent = "0.5 0.5 " + std::to_string(kSize + 0.5) + " " + std::to_string(kSize + 0.5);
  std::string command;
  if (state.range(0) == 0) {
    command = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 --allBands=A -A " + f.av + " -B " +
              f.bv + " --outfile=" + out + " --calc='A+B' && sync " + out;
  } else {
    command = "gdalwarp -q -overwrite -of ENVI -r near -ot Float32 -wo INIT_DEST=0 -te " + extent + " -ts " + size +
              " " + size + " " + f.gv + " " + warped + " && sync " + warped +
              " && gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 --allBands=A -A " + f.av + " -B " +
              warped + " --outfile=" + out + " --calc='A*B' && sync " + out;
  }
  runToolPerIteration(state, command);
}

#define OPS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
BENCHMARK(Operation)->Arg(0)->Arg(1) OPS;
// "Add" against gdal_calc.py runs as whole processes in bench/README.md (bench/run_all.sh).
BENCHMARK(Command)->Arg(1) OPS;
BENCHMARK(Gdal)->Arg(1) OPS;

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
