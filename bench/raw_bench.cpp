// GridFloat import and raw export and import of an 8000 x 8000 SINGLE image against
// gdal_translate on the same files (EHdr and a raw VRT to ENVI, ENVI to ENVI).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_raw.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1.5 GB of disk and 1 GB of
// memory.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <deque>
#include <algorithm>
#include <fstream>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "core/workfolder.h"
#include "exchange/gridfloat.h"
#include "exchange/raw.h"
#include "fix/image_io.h"
#include "registers/registers.h"
#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

std::string file(const std::string& name) { return benchWorkDir() + "/" + name; }

// Answers the file dialogs with the paths queued and the value dialog with the raw grid.
class BenchPlatform : public HeadlessPlatform {
 public:
  std::deque<std::string> answers;
  FileDialogResult fileDialog(const FileDialogRequest&) override {
    FileDialogResult r;
    if (answers.empty()) return r;
    r.accepted = true;
    r.files = {answers.front()};
    answers.pop_front();
    return r;
  }
  ValueDialogResult valueDialog(const ValueDialogRequest&) override {
    ValueDialogResult r;
    r.accepted = true;
    r.value[0] = kSize;
    r.value[1] = kSize;
    r.value[2] = 0;
    r.value[3] = 11;
    return r;
  }
};

BenchPlatform& bench() {
  static BenchPlatform p;
  return p;
}

// The image in RM00, as "src.raw" (southern row first), "src.flt" with its header
// (northern row first), and the ENVI copy and raw VRT that GDAL reads; made once.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&bench());
  setWorkFolder(benchWorkDir());
  resetRegisters();
  resetSlotTables();
  int32_t x = kSize, y = kSize;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[0], x, y, bands, 0, "SINGLE");
  RM00.redimImage(kSize, kSize, 1);
  for (int32_t r = 1; r <= kSize; ++r) {
    float* p = RM00.ptr(1, r, 1);
    for (int32_t c = 0; c < kSize; ++c) p[c] = static_cast<float>((c * 7 + r * 3) % 4093) * 0.25f;
  }
  FIXHeader work = RMHdr[0];
  FIXRawWrite(work, x, y, RM00, file("src.raw"), 0, "SINGLE");
  FIXMatrix mirrored;
  mirrored.redimImage(kSize, kSize, 1);
  for (int32_t r = 1; r <= kSize; ++r) std::copy_n(RM00.ptr(1, r, 1), kSize, mirrored.ptr(1, kSize + 1 - r, 1));
  FIXRawWrite(work, x, y, mirrored, file("src.flt"), 0, "SINGLE");
  std::ofstream(file("src.hdr")) << "ncols 8000\nnrows 8000\nxllcorner 10\nyllcorner 45\ncellsize 0.001\n"
                                    "byteorder LSBFIRST\n";
  std::ofstream(file("src.vrt")) << "<VRTDataset rasterXSize=\"8000\" rasterYSize=\"8000\"><VRTRasterBand "
                                    "dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\"><SourceFilename "
                                    "relativeToVRT=\"0\">"
                                 << file("src.raw")
                                 << "</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>4</PixelOffset>"
                                    "<LineOffset>32000</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand>"
                                    "</VRTDataset>";
  if (FIXErrCode != 0 ||
      std::system(("gdal_translate -q -of ENVI " + file("src.flt") + " " + file("src.envi")).c_str()) != 0)
    std::abort();
}

void shell(benchmark::State& state, const std::string& command) {
  prepare();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void check(benchmark::State& state) {
  if (FIXErrCode != 0) state.SkipWithError(("code " + std::to_string(FIXErrCode)).c_str());
}

// GridFloat into the accumulator (the register keeps the size between runs, as after a first
// import of that size).
void FltImport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("src.flt")};
    EXCFltImport(RM08, 8);
    check(state);
  }
}
// As a user meets it: import, then save as a Fix file.
void FltImportAndSave(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("src.flt")};
    EXCFltImport(RM08, 8);
    FIXMatWrite(RMHdr[8], RM08, file("saved.fix"));
    check(state);
  }
}
void GdalFltImport(benchmark::State& state) {
  shell(state, "gdal_translate -q -of ENVI " + file("src.flt") + " " + file("gdal.envi"));
}
void GdalFltImportSync(benchmark::State& state) {
  shell(state,
        "gdal_translate -q -of ENVI " + file("src.flt") + " " + file("gdal.envi") + " && sync " + file("gdal.envi"));
}

// Raw SINGLE grid into the accumulator.
void RawImport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("src.raw")};
    EXCRawImport();
    check(state);
  }
}
void GdalRawImport(benchmark::State& state) {
  shell(state, "gdal_translate -q -of ENVI " + file("src.vrt") + " " + file("gdal.envi"));
}

// The accumulator written as a raw SINGLE grid (the library flushes the file before it
// replaces the target).
void RawExport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("out.raw")};
    EXCRawExport();
    check(state);
  }
}
void GdalRawExport(benchmark::State& state) {
  shell(state,
        "gdal_translate -q -of ENVI " + file("src.envi") + " " + file("gdal.raw") + " && sync " + file("gdal.raw"));
}

BENCHMARK(FltImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FltImportAndSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalFltImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalFltImportSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RawImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalRawImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RawExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalRawExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
