// A graticule every 100 pixels, line width 3, on an 8000 x 8000 one-band image, against
// ImageMagick's `convert -draw` of the same 83 vertical and 83 horizontal lines of width 3
// (each as long as ours: from one spacing before the image to two after it, clipped by the
// tool), without anti-aliasing, single-threaded, in the same run.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_graticule.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp (about 1 GB of disk).
//
// What each side includes:
//   Canvas          a blank 8000 x 8000 image made in the accumulator (32-bit floats, frame
//                   included) and the graticule drawn into it; no file.
//   ConvertCanvas   one convert process: a blank 8000 x 8000 canvas, the lines drawn, the
//                   result thrown away (null:).
//   Command         our command as a user meets it: the 8000 x 8000 SINGLE Fix file read
//                   into the accumulator, "Netzlinien zeichnen" through the engine (undo
//                   copy, stroke journal as at start-up), the result written as a Fix file
//                   (which flushes).
//   ConvertFile     one convert process: the same image as raw 32-bit floats read (as the
//                   Fix file holds them behind its header), the lines drawn, raw 32-bit
//                   floats written, then flushed with sync.
//   Graticule       the drawing alone on the loaded image (for reference; no peer).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <span>
#include <string>
#include <unistd.h>

#include "core/errors.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "core/jitter.h"
#include "plot/commands.h"
#include "plot/graticule.h"
#include "plot/init.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr int32_t kSpacing = 100;
constexpr int32_t kWidth = 3;
const float kWhite[1] = {0};
const float kInk[1] = {255};

// The Debian tool itself, not a wrapper in front of it.
std::string convertTool() { return access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert"; }

// Our lines in ImageMagick's pixel grid (column - 1, rows counted from the top): geo x and y
// from 0 to 8200 in steps of 100 on an image whose geo units are its pixels.
std::string drawLines() {
  std::string d;
  for (int32_t v = 0; v <= kSize + 2 * kSpacing; v += kSpacing) {
    const int32_t col = v - 1, row = kSize - v;
    d += " line " + std::to_string(col) + "," + std::to_string(kSize) + " " + std::to_string(col) + "," +
         std::to_string(kSize - (kSize + 2 * kSpacing));
    d += " line -1," + std::to_string(row) + " " + std::to_string(kSize + 2 * kSpacing - 1) + "," + std::to_string(row);
  }
  return "-stroke black -strokewidth " + std::to_string(kWidth) + " +antialias -draw '" + d + "'";
}

const std::string& fixFile() {
  static const std::string f = [] {
    const std::string fix = benchWorkDir() + "/blank.fix";
    int32_t x = kSize, y = kSize;
    uint8_t bands = 1;
    FIXHeader h;
    FIXMatrix m;
    FIXHdrInit(h, x, y, bands, 0, "SINGLE");
    FIXMatClear(h, m, std::span<const float>(kWhite));
    FIXMatWrite(h, m, fix);
    return fix;
  }();
  return f;
}

constexpr char kRawFloats[] = " -depth 32 -define quantum:format=floating-point gray:";

// The blank image as raw grey 32-bit floats; empty when convert failed.
const std::string& rawFile() {
  static const std::string f = [] {
    const std::string raw = benchWorkDir() + "/blank.raw";
    const std::string cmd = convertTool() + " -size 8000x8000 xc:white -colorspace Gray" + kRawFloats + raw;
    return std::system(cmd.c_str()) == 0 ? raw : std::string();
  }();
  return f;
}

void startLibrary() {
  resetErrorGlobals();
  resetRegisters();
  resetSlotTables();
  resetGeoJitter();
  resetPlotLibrary();
}

void load() {
  FIXMatRead(RMHdr[0], RM00, fixFile());
  RMUsed[0] = -1;
  RMFile[0] = fixFile();
}

void Canvas(benchmark::State& state) {
  startLibrary();
  for (auto _ : state) {
    int32_t x = kSize, y = kSize;
    uint8_t bands = 1;
    FIXHdrInit(RMHdr[0], x, y, bands, 0, "SINGLE");
    FIXMatClear(RMHdr[0], RM00, std::span<const float>(kWhite));
    DIPGraticule(RM00, 0, kWidth, kSpacing, kSpacing, kInk);
    benchmark::DoNotOptimize(RM00(kSpacing, kSpacing, 1));
  }
}

void Graticule(benchmark::State& state) {
  startLibrary();
  timeOperation(state, load, [] { DIPGraticule(RM00, 0, kWidth, kSpacing, kSpacing, kInk); });
}

void Command(benchmark::State& state) {
  startLibrary();
  timeCommand(
      state, load,
      [&] {
        CmdParD1 = kInk[0];
        runCommand("Netzlinien zeichnen", "UNI", kWidth, 0, 0, 0, kSpacing, kSpacing);
        if (FIXErrCode != 0) state.SkipWithError("command failed");
      },
      benchWorkDir() + "/result.fix");
}

void ConvertCanvas(benchmark::State& state) {
  runToolPerIteration(state, convertTool() + " -limit thread 1 -size 8000x8000 xc:white " + drawLines() + " null:");
}

void ConvertFile(benchmark::State& state) {
  if (rawFile().empty()) {
    state.SkipWithError("convert failed to make the input");
    return;
  }
  const std::string out = benchWorkDir() + "/result.raw";
  runToolPerIteration(state, convertTool() + " -limit thread 1 -size 8000x8000" + kRawFloats + rawFile() + " " +
                                 drawLines() + kRawFloats + out + " && sync " + out);
}

#define RUNS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(Canvas) RUNS;
BENCHMARK(ConvertCanvas) RUNS;
BENCHMARK(Command) RUNS;
BENCHMARK(ConvertFile) RUNS;
BENCHMARK(Graticule) RUNS;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  plot::registerCommands();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
