// Colour separation of an 8000 x 8000 x 3 image against three gdal_translate -b k runs,
// and RGB into CMYK against ImageMagick's convert -colorspace CMYK, on the same data in the
// same run, all on one thread.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_colour.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 3 GB of disk and 4 GB of
// memory.
//
// What each side includes:
//   GdalTranslate      three gdal_translate processes, one per band: each reads the SINGLE
//                      Fix file through a VRT and writes its band as a raw Float32 (ENVI)
//                      file, flushed to disk.
//   SeparateCommand    our separation as a user meets it: the SINGLE Fix file read into the
//                      accumulator, "Farbe trennen" through the command engine, RM10 to RM12
//                      written as three SINGLE Fix files (each write flushes).
//   SeparateOperation  "Farbe trennen" through the engine alone, the image already loaded.
//   Convert            the convert process (MAGICK_THREAD_LIMIT=1): reads an 8-bit PPM, turns
//                      it into CMYK, writes the four 8-bit channels as a raw CMYK file, flushed.
//   CmykCommand        the BYTE Fix file (the same values) read into the accumulator, "RGB in
//                      CMYK transformieren" (black start 75, under-colour removal 35) through
//                      the engine (undo copy, transformation), the result written as a BYTE
//                      Fix file (which flushes).
//   CmykOperation      "RGB in CMYK transformieren" through the engine alone, already loaded.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/errors.h"
#include "fix/image_io.h"
#include "radiometry/commands.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
constexpr int32_t kBands = 3;

struct Sources {
  std::string singleFix, vrt, byteFix, ppm;
};

// Whole grey values 0 .. 255 in the printing norm, different in every band.
const Sources& sources() {
  static Sources s = [] {
    Sources src;
    FIXHeader h;
    FIXMatrix m;
    int32_t x = kSize, y = kSize;
    uint8_t bands = kBands;
    FIXHdrInit(h, x, y, bands, 0, "SINGLE");
    FIXMatClear(h, m, std::array<float, kBands>{0, 0, 0});
    for (int32_t b = 1; b <= kBands; ++b)
      for (int32_t r = 1; r <= kSize; ++r) {
        float* p = m.ptr(1, r, b);
        for (int32_t c = 0; c < kSize; ++c) p[c] = static_cast<float>((c * (b + 2) + r * (5 - b) + b * 50) % 256);
      }
    src.singleFix = benchWorkDir() + "/colour-single.fix";
    FIXMatWrite(h, m, src.singleFix);
    src.vrt = benchWorkDir() + "/colour.vrt";
    writeSingleFixVrt(src.vrt, src.singleFix, kSize, kSize, kBands);
    h.ImgDTyp = "BYTE";
    src.byteFix = benchWorkDir() + "/colour-byte.fix";
    FIXMatWrite(h, m, src.byteFix);

    src.ppm = benchWorkDir() + "/colour.ppm";
    std::ofstream ppm(src.ppm, std::ios::binary);
    ppm << "P6\n" << kSize << " " << kSize << "\n255\n";
    std::vector<unsigned char> line(3 * static_cast<size_t>(kSize));
    for (int32_t r = kSize; r >= 1; --r) {
      for (int32_t b = 1; b <= kBands; ++b) {
        const float* p = m.ptr(1, r, b);
        for (int32_t c = 0; c < kSize; ++c) line[3 * c + (b - 1)] = static_cast<unsigned char>(p[c]);
      }
      ppm.write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(line.size()));
    }
    useOpenMagickPolicy(benchWorkDir());
    return src;
  }();
  return s;
}

void load(const std::string& fix) {
  FIXMatRead(RMHdr[0], RM00, fix);
  RMUsed[0] = -1;
  RMFile[0] = fix;
}

void separate(benchmark::State& state) {
  runCommand("Farbe trennen", "NIL");
  if (FIXErrCode != 0) state.SkipWithError("separation failed");
}

void toCmyk(benchmark::State& state) {
  runCommand("RGB in CMYK transformieren", "UNI", 75, 35);
  if (FIXErrCode != 0) state.SkipWithError("transformation failed");
}

void SeparateOperation(benchmark::State& state) {
  timeOperation(
      state, [] { load(sources().singleFix); }, [&] { separate(state); });
}

void SeparateCommand(benchmark::State& state) {
  for (auto _ : state) {
    load(sources().singleFix);
    separate(state);
    for (int32_t r = 10; r <= 12; ++r) {
      FIXMatWrite(RMHdr[r], RMMatrix(r), benchWorkDir() + "/band" + std::to_string(r - 9) + ".fix");
      if (FIXErrCode != 0) state.SkipWithError("write failed");
    }
  }
}

void GdalTranslate(benchmark::State& state) {
  std::string command;
  for (int k = 1; k <= 3; ++k) {
    const std::string out = benchWorkDir() + "/gdal-band" + std::to_string(k) + ".envi";
    command += std::string(k > 1 ? " && " : "") + "GDAL_NUM_THREADS=1 gdal_translate -q -of ENVI -b " +
               std::to_string(k) + " " + sources().vrt + " " + out + " && sync " + out;
  }
  runToolPerIteration(state, command);
}

void CmykOperation(benchmark::State& state) {
  timeOperation(
      state, [] { load(sources().byteFix); }, [&] { toCmyk(state); });
}

void CmykCommand(benchmark::State& state) {
  timeCommand(
      state, [] { load(sources().byteFix); }, [&] { toCmyk(state); }, benchWorkDir() + "/cmyk.fix");
}

void Convert(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/cmyk.raw";
  runToolPerIteration(state, "MAGICK_THREAD_LIMIT=1 /usr/bin/convert " + sources().ppm +
                                 " -colorspace CMYK -depth 8 cmyk:" + out + " && sync " + out);
}

#define OPS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
BENCHMARK(SeparateOperation) OPS;
BENCHMARK(SeparateCommand) OPS;
BENCHMARK(GdalTranslate) OPS;
BENCHMARK(CmykOperation) OPS;
BENCHMARK(CmykCommand) OPS;
BENCHMARK(Convert) OPS;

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
