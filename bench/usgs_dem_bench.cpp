// USGS DEM import of an 8001-profile model (8001 elevations each, 393 MB of text) against
// gdal_translate of the same file into a GeoTIFF.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_usgs_dem.sh for the ratios. The model is
// written once by gdal_translate into the work folder ($QUELBA_BENCH_DIR or a fresh folder
// under /tmp; about 1 GB of disk, 1 GB of memory).

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/errors.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "core/workfolder.h"
#include "exchange/usgs_dem.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8001;

using exchange_bench::check;
using exchange_bench::file;

exchange_bench::BenchPlatform& bench() { return exchange_bench::platform(); }

// A 16-bit geographic model of 8001 x 8001 samples 0.45 arc-seconds apart, as GDAL writes
// it into a DEM; made once.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&bench());
  setWorkFolder(benchWorkDir());
  resetRegisters();
  resetSlotTables();
  if (fileLength(file("model.dem")) > 0) return;
  {
    std::ofstream raw(file("model.raw"), std::ios::binary);
    std::vector<int16_t> row(kSize);
    for (int32_t k = 0; k < kSize; ++k) {
      for (int32_t c = 0; c < kSize; ++c) row[c] = static_cast<int16_t>((k * 37 + c * 11) % 3000 - 200);
      raw.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size() * 2));
    }
  }
  std::ofstream(file("model.hdr")) << "ENVI\nsamples = " << kSize << "\nlines = " << kSize
                                   << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\n"
                                      "data type = 2\ninterleave = bsq\nbyte order = 0\n"
                                      "map info = {Geographic Lat/Lon, 1, 1, 7.0, 47.0, 0.000125, 0.000125, WGS-84}\n";
  if (std::system(("gdal_translate -q -of USGSDEM -co PRODUCT=DEFAULT -co ZRESOLUTION=1 -a_srs EPSG:4326 " +
                   file("model.raw") + " " + file("model.dem"))
                      .c_str()) != 0)
    std::abort();
}

// Into the accumulator, which keeps the size between runs as after a first import.
void Import(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("model.dem")};
    EXCDemImport(RM00, 0);
    check(state);
  }
}
// Into an accumulator that does not have the size yet: the fresh matrix is paid for.
void ImportFresh(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    RM00.redim(1, 1, 1, 1, 1, 1);
    bench().answers = {file("model.dem")};
    EXCDemImport(RM00, 0);
    check(state);
  }
}
// As a user meets it: import, then save as a Fix file (flushed to disk).
void ImportAndSave(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("model.dem")};
    EXCDemImport(RM00, 0);
    FIXMatWrite(RMHdr[0], RM00, file("saved.fix"));
    check(state);
  }
}
void GdalTranslate(benchmark::State& state) {
  prepare();
  runToolPerIteration(state, "gdal_translate -q " + file("model.dem") + " " + file("gdal.tif"));
}
void GdalTranslateSync(benchmark::State& state) {
  prepare();
  runToolPerIteration(state, "gdal_translate -q " + file("model.dem") + " " + file("gdal.tif") + " && sync " +
                                 file("gdal.tif"));
}

BENCHMARK(Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ImportFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ImportAndSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalTranslate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GdalTranslateSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
