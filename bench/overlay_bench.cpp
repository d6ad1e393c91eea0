// Foreground copy, multicolour and intelligent broadening on 8000 x 8000 x 3 SINGLE images
// against the tools a user would take instead: gdal_calc.py for the foreground copy,
// ImageMagick's dilation and box convolution for the broadenings' halos.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_overlay.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 3 GB of disk and 5 GB of
// memory.
//
// What each side includes:
//   CopyGdal          gdal_calc.py (numpy, one thread): the ink mask of the three bands of
//                     the secondary image into a raw Float32 (ENVI) file, then per band one
//                     gdal_calc.py process blending the band of both images (weight 50 %)
//                     where the mask is set and capping at 255, each output written as a
//                     raw Float32 file; everything read through VRTs of the Fix files and
//                     flushed.
//   Command/0         our "Einkopieren" as a user meets it: both Fix files read into the
//                     accumulator and the secondary operand, the command through the engine
//                     (undo copy, frame of zeros, mask, all three bands with their frames,
//                     nearest-pixel lookup), the result written as a Fix file (flushed).
//   Operation/0       the command through the engine alone, both images loaded.
//   HaloMagick        one convert process, one thread (MAGICK_THREAD_LIMIT=1): reads the
//                     8-bit PGM of the ink mask, dilates with the four line kernels of width
//                     10 (9 x 1, 1 x 9, 7-pixel diagonal and anti-diagonal), convolves with
//                     the 11-pixel box as 1 x 11 and 11 x 1 kernels, writes a 16-bit PGM and
//                     flushes it.
//   HaloOurs          the same growth and edge smoothing on the mask register alone.
//   Command/1         our "Freistellen/Farbe" (width 10, opacity 50, durability 50, which
//                     gives the 11-pixel box) as a user meets it: both Fix files read, the
//                     command (undo copy, frame, mask of three bands, growth, smoothing and
//                     the final pass over three bands), the result written as a Fix file.
//   Operation/1       the command through the engine alone.
//   TwoHalosMagick    one convert process, one thread: reads the 8-bit PGM of the ink mask
//                     (the drawing's maximum band made binary), grows it by the octagon of
//                     width 10 (the four line kernels above), grows a copy of that by the
//                     same octagon a second time and writes it as an 8-bit PGM, smooths the
//                     first growth with the 11-pixel box (1 x 11 and 11 x 1), writes it as a
//                     16-bit PGM and flushes both files.
//   TwoHalosOurs      the same two growths and edge smoothing on the registers alone
//                     (maximum band given, binary mask included).
//   Command/2         our "Freistellen/Pro" (width 10, minimal difference 50 %, durability
//                     50, the 11-pixel box) as a user meets it: both Fix files read, the
//                     command (undo copy, alpha separation of the three bands, frames and
//                     maximum bands of both images, the two growths, two 3 x 3 erosions,
//                     mask and smoothing, the final pass over three bands), the result
//                     written as a Fix file.
//   Operation/2       the command through the engine alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "radiometry/commands.h"
#include "radiometry/knockout.h"
#include "radiometry/point_ops.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr int32_t kBands = 3;
constexpr int32_t kWidth = 10, kOpacity = 50, kDurability = 50, kDifference = 50;

struct Files {
  std::string a, b, av, bv, maskPgm;
};

std::string writeImage(const std::string& name, float (*value)(int32_t, int32_t, int32_t), std::string& vrt) {
  FIXHeader h;
  FIXMatrix m;
  int32_t x = kSize, y = kSize;
  uint8_t bands = kBands;
  FIXHdrInit(h, x, y, bands, 0, "SINGLE");
  m.redimImage(kSize, kSize, kBands);
  for (int32_t b = 1; b <= kBands; ++b)
    for (int32_t r = 1; r <= kSize; ++r) {
      float* p = m.ptr(1, r, b);
      for (int32_t c = 0; c < kSize; ++c) p[c] = value(c + 1, r, b);
    }
  const std::string fix = benchWorkDir() + "/" + name + ".fix";
  FIXMatWrite(h, m, fix);
  vrt = benchWorkDir() + "/" + name + ".vrt";
  writeSingleFixVrt(vrt, fix, kSize, kSize, kBands);
  return fix;
}

const Files& files() {
  static Files f = [] {
    Files s;
    s.a = writeImage("a", overlayBackground, s.av);
    s.b = writeImage("b", overlayDrawing, s.bv);
    s.maskPgm = benchWorkDir() + "/mask.pgm";
    std::ofstream out(s.maskPgm, std::ios::binary);
    out << "P5\n" << kSize << " " << kSize << "\n255\n";
    std::string row(kSize, '\0');
    for (int32_t r = kSize; r >= 1; --r) {
      for (int32_t c = 0; c < kSize; ++c) {
        bool ink = false;
        for (int32_t b = 1; b <= kBands; ++b) ink = ink || overlayDrawing(c + 1, r, b) > 0.5f;
        row[c] = static_cast<char>(ink ? 255 : 0);
      }
      out.write(row.data(), kSize);
    }
    useOpenMagickPolicy(benchWorkDir());
    return s;
  }();
  return f;
}

void load() {
  FIXMatRead(RMHdr[0], RM00, files().a);
  RMUsed[0] = -1;
  RMFile[0] = files().a;
  FIXMatRead(RMHdr[8], RM08, files().b);
  RMUsed[8] = -1;
  RMFile[8] = files().b;
}

// Range 0: "Einkopieren" with weight 50; 1: "Freistellen/Farbe"; 2: "Freistellen/Pro".
void operate(benchmark::State& state) {
  if (state.range(0) == 0)
    runCommand("Einkopieren", "BIN", 50);
  else if (state.range(0) == 1)
    runCommand("Freistellen/Farbe", "BIN", kWidth, kOpacity, kDurability);
  else
    runCommand("Freistellen/Pro", "BIN", kWidth, kDifference, kDurability);
  if (FIXErrCode != 0) state.SkipWithError("command failed");
}

void Operation(benchmark::State& state) {
  files();
  timeOperation(state, load, [&] { operate(state); });
}

void Command(benchmark::State& state) {
  files();
  timeCommand(state, load, [&] { operate(state); }, benchWorkDir() + "/result.fix");
}

void CopyGdal(benchmark::State& state) {
  const Files& f = files();
  const std::string dir = benchWorkDir();
  std::string command = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 -A " + f.bv +
                        " --A_band=1 -B " + f.bv + " --B_band=2 -C " + f.bv + " --C_band=3 --outfile=" + dir +
                        "/mask.envi --calc='(A>0.5)|(B>0.5)|(C>0.5)' && sync " + dir + "/mask.envi";
  for (int b = 1; b <= kBands; ++b) {
    const std::string out = dir + "/copy" + std::to_string(b) + ".envi";
    command += " && gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 -A " + f.av + " --A_band=" +
               std::to_string(b) + " -B " + f.bv + " --B_band=" + std::to_string(b) + " -M " + dir +
               "/mask.envi --outfile=" + out + " --calc='minimum(where(M>0,0.5*A+0.5*B,A),255)' && sync " + out;
  }
  runToolPerIteration(state, command);
}

// Loads both images and puts the ink mask of the drawing (255 where a band has ink) into
// RM30.
void loadInkMask() {
  load();
  FIXMatrix& b = RM08;
  RMHdr[30] = RMHdr[8];
  RMUsed[30] = -1;
  RM30.redim(b.lbound(1), b.ubound(1), b.lbound(2), b.ubound(2), 1, 1);
  for (int32_t y = 1; y <= kSize; ++y)
    for (int32_t x = 1; x <= kSize; ++x)
      RM30(x, y, 1) = (b(x, y, 1) > 0.5f || b(x, y, 2) > 0.5f || b(x, y, 3) > 0.5f) ? 255.0f : 0.0f;
}

void HaloOurs(benchmark::State& state) {
  files();
  for (auto _ : state) {
    state.PauseTiming();
    loadInkMask();
    state.ResumeTiming();
    SUBAriOctagonalGrowth(RM30, 30, RM29, 29, RM28, 28, kWidth, false);
    SUBAriEdgeSmooth(RM28, 28, RM29, 29, SUBAriSmoothingSize(kWidth, kDurability), false);
    if (FIXErrCode != 0) state.SkipWithError("halo failed");
  }
}

// The intelligent broadening's halo stages: grow the mask, make it binary and smooth it,
// grow the first growth again.
void TwoHalosOurs(benchmark::State& state) {
  files();
  for (auto _ : state) {
    state.PauseTiming();
    loadInkMask();
    state.ResumeTiming();
    SUBAriOctagonalGrowth(RM30, 30, RM31, 31, RM28, 28, kWidth, false);
    SUBRadBinarize(RM28, 28, RM27, 27, 0.5f, 1.0f);
    SUBAriEdgeSmooth(RM27, 27, RM31, 31, SUBAriSmoothingSize(kWidth, kDurability), false);
    SUBAriOctagonalGrowth(RM28, 28, RM31, 31, RM28, 28, kWidth, false);
    if (FIXErrCode != 0) state.SkipWithError("halo failed");
  }
}

std::string ones(int32_t n) {
  std::string s;
  for (int32_t i = 0; i < n; ++i) s += i ? ",1" : "1";
  return s;
}

// ImageMagick's options for the octagonal growth of width 10: the four line kernels.
std::string magickGrowth() {
  const int32_t h = SUBAriGrowthLineSize(kWidth), d = SUBAriGrowthDiagonalSize(kWidth);
  std::string diagonal, antidiagonal;
  for (int32_t r = 0; r < d; ++r)
    for (int32_t c = 0; c < d; ++c) {
      diagonal += std::string(r + c ? "," : "") + (c == d - 1 - r ? "1" : "0");
      antidiagonal += std::string(r + c ? "," : "") + (c == r ? "1" : "0");
    }
  const std::string n = std::to_string(h), dd = std::to_string(d);
  return " -morphology Dilate '" + n + "x1:" + ones(h) + "' -morphology Dilate '1x" + n + ":" + ones(h) +
         "' -morphology Dilate '" + dd + "x" + dd + ":" + diagonal + "' -morphology Dilate '" + dd + "x" + dd +
         ":" + antidiagonal + "' ";
}

// ImageMagick's options for the edge smoothing with the 11-pixel box.
std::string magickSmoothing() {
  const int32_t k = SUBAriSmoothingSize(kWidth, kDurability);
  const std::string kk = std::to_string(k);
  char factor[32];
  std::snprintf(factor, sizeof factor, "%.9g", 1.0 / k);
  std::string box;
  for (int32_t i = 0; i < k; ++i) box += std::string(i ? "," : "") + factor;
  return " -morphology Convolve '1x" + kk + ":" + box + "' -morphology Convolve '" + kk + "x1:" + box + "' ";
}

void HaloMagick(benchmark::State& state) {
  const Files& f = files();
  const std::string out = benchWorkDir() + "/halo.pgm";
  runToolPerIteration(state, "MAGICK_THREAD_LIMIT=1 convert " + f.maskPgm + magickGrowth() + magickSmoothing() +
                                 "-depth 16 " + out + " && sync " + out);
}

void TwoHalosMagick(benchmark::State& state) {
  const Files& f = files();
  const std::string halo = benchWorkDir() + "/halo.pgm", grown = benchWorkDir() + "/grown.pgm";
  runToolPerIteration(state, "MAGICK_THREAD_LIMIT=1 convert " + f.maskPgm + magickGrowth() + "\\( +clone" +
                                 magickGrowth() + "-write " + grown + " +delete \\)" + magickSmoothing() +
                                 "-depth 16 " + halo + " && sync " + halo + " " + grown);
}

#define ONCE ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
BENCHMARK(Operation)->Arg(0)->Arg(1)->Arg(2) ONCE;
BENCHMARK(Command)->Arg(0)->Arg(1)->Arg(2) ONCE;
BENCHMARK(CopyGdal) ONCE;
BENCHMARK(HaloOurs) ONCE;
BENCHMARK(HaloMagick) ONCE;
BENCHMARK(TwoHalosOurs) ONCE;
BENCHMARK(TwoHalosMagick) ONCE;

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
