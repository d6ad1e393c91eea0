// Hgt import and export of an 8001 x 8001 tile (1 degree at 0.45 arc seconds) against
// gdal_translate on the same raw file described by an EHdr header (import: to ENVI Float32,
// the values our register holds; export: ENVI Float32 to EHdr Int16, flushed to disk as our
// writer does).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_elevation_tiles.sh for the ratios. The work
// folder needs about 500 MB of disk and 1 GB of memory.

#include <benchmark/benchmark.h>

#include <fstream>

#include "core/errors.h"
#include "core/workfolder.h"
#include "exchange/elevation_tiles.h"
#include "exchange/tile_settings.h"
#include "bench_support.h"
#include "registers/registers.h"

namespace {

using namespace qlb;
using exchange_bench::check;
using exchange_bench::file;

constexpr int32_t kSize = 8001;

exchange_bench::BenchPlatform& bench() { return exchange_bench::platform(); }

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&bench());
  setWorkFolder(benchWorkDir());
  resetRegisters();
  ImageDegreeX = ImageDegreeY = 1;
  PixelArcsecX = PixelArcsecY = 0.45;
  std::vector<char> row(static_cast<size_t>(kSize) * 2);
  std::ofstream out(file("N46E007.hgt"), std::ios::binary);
  for (int32_t r = 0; r < kSize; ++r) {
    for (int32_t c = 0; c < kSize; ++c) {
      const auto v = static_cast<uint16_t>((c * 7 + r * 3) % 4000);
      row[2 * c] = static_cast<char>(v >> 8);
      row[2 * c + 1] = static_cast<char>(v & 0xFF);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  out.close();
  std::ofstream(file("N46E007.hdr")) << "BYTEORDER M\nLAYOUT BIL\nNROWS 8001\nNCOLS 8001\nNBANDS 1\nNBITS 16\n"
                                        "PIXELTYPE SIGNEDINT\nULXMAP 7\nULYMAP 47\nXDIM 0.000125\nYDIM 0.000125\n";
  if (std::system(("cp " + file("N46E007.hgt") + " " + file("N46E007.bil") + " && gdal_translate -q -of ENVI -ot Float32 " +
                   file("N46E007.bil") + " " + file("src.envi")).c_str()) != 0)
    std::abort();
  int32_t r = 1;
  EXCHgtBilReadTile(RM00, 0, file("N46E007.hgt"), 7, 46, "HGT", "-9999", r);
  if (FIXErrCode != 0) std::abort();
}

void Import(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    int32_t r = 1;
    EXCHgtBilReadTile(RM08, 8, file("N46E007.hgt"), 7, 46, "HGT", "-9999", r);
    check(state);
  }
}
void GdalImport(benchmark::State& state) {
  prepare();
  exchange_bench::shell(state, "gdal_translate -q -of ENVI -ot Float32 " + file("N46E007.bil") + " " + file("gdal.envi"));
}
void Export(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("out.hgt")};
    EXCHgtBilExport(RM00, 0, "HGT");
    check(state);
  }
}
void GdalExport(benchmark::State& state) {
  prepare();
  exchange_bench::shell(state, "gdal_translate -q -of EHdr -ot Int16 " + file("src.envi") + " " + file("gdal.bil") +
                                   " && sync " + file("gdal.bil"));
}

BENCHMARK(Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
