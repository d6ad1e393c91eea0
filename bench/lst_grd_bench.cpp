// XYZ list export and import and ASCII grid import of an 8000 x 8000 elevation model against
// gdal_translate on the same data: our export against GDAL's XYZ writer (a float GeoTIFF of
// the same values to XYZ), our list and grid imports against GDAL reading the same list and
// grid into a GeoTIFF. Both sides read and write their files; GDAL's side is a whole process.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_lst_grd.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 6 GB of disk. The side can
// be made smaller with $QUELBA_BENCH_SIZE.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "core/workfolder.h"
#include "exchange/grd.h"
#include "exchange/lst.h"
#include "bench_support.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace {

using namespace qlb;
using exchange_bench::check;
using exchange_bench::file;

int32_t side() {
  const char* s = std::getenv("QUELBA_BENCH_SIZE");
  return s ? std::atoi(s) : 8000;
}

// Confirms the statistics box and gives the list import its cell size and axis order 0.
class ListPlatform : public exchange_bench::BenchPlatform {
 public:
  MsgAnswer messageBox(const MessageRequest&) override { return MsgAnswer::Ok; }
  ValueDialogResult valueDialog(const ValueDialogRequest&) override {
    ValueDialogResult r;
    r.accepted = true;
    r.value[0] = 10;
    r.value[1] = 0;
    r.value[2] = 0;
    r.value[3] = 10000;
    return r;
  }
};

ListPlatform& bench() {
  static ListPlatform p;
  return p;
}

float height(int32_t c, int32_t r) { return static_cast<float>(((c * 37 + r * 11) % 4000) * 0.25 + 100); }

// The DEM in RM00 (cell 10 m, centres on multiples of 10), as our list, as a grid with a
// blank after each row, and as a float GeoTIFF for GDAL's XYZ writer; made once.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&bench());
  setWorkFolder(benchWorkDir());
  resetRegisters();
  const int32_t n = side();
  int32_t x = n, y = n;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[0], x, y, bands, 0, "FIXPOINT");
  RMHdr[0].GeoNUni = "M";
  RMHdr[0].GeoSWPX = Fixed4::fromInt(500000);
  RMHdr[0].GeoSWPY = Fixed4::fromInt(5000000);
  RMHdr[0].GeoNEPX = Fixed4::fromInt(500000 + 10 * (n - 1));
  RMHdr[0].GeoNEPY = Fixed4::fromInt(5000000 + 10 * (n - 1));
  RM00.redimImage(n, n, 1);
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= n; ++c) RM00(c, r, 1) = height(c, r);
  bench().answers = {file("src.lst")};
  EXCLstExport();
  FILE* g = std::fopen(file("src.asc").c_str(), "wb");
  std::fprintf(g, "ncols %d\nnrows %d\nxllcorner 499995\nyllcorner 4999995\ncellsize 10\nNODATA_value -9999\n", n, n);
  std::string line;
  char buf[32];
  for (int32_t r = n; r >= 1; --r) {
    line.clear();
    for (int32_t c = 1; c <= n; ++c) {
      line.append(buf, static_cast<size_t>(std::snprintf(buf, sizeof buf, "%.2f ", height(c, r))));
    }
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), g);
  }
  std::fclose(g);
  if (FIXErrCode != 0 ||
      std::system(("gdal_translate -q -ot Float32 -of GTiff " + file("src.asc") + " " + file("src.tif")).c_str()) != 0)
    std::abort();
}

void shell(benchmark::State& state, const std::string& command) {
  prepare();
  exchange_bench::shell(state, command);
}

void LstExport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("out.lst")};
    EXCLstExport();
    check(state);
  }
}
void GdalXyzExport(benchmark::State& state) {
  shell(state, "gdal_translate -q -of XYZ " + file("src.tif") + " " + file("gdal.xyz") + " && sync " +
                   file("gdal.xyz"));
}

// The list import reads the file twice (extent, then placement).
void LstImport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("src.lst")};
    EXCLstImport();
    check(state);
  }
}
void GdalXyzImport(benchmark::State& state) {
  shell(state, "gdal_translate -q -of GTiff " + file("src.lst") + " " + file("gdal_lst.tif"));
}

void GrdImport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("src.asc")};
    EXCGrdImport(RM00, 0, 0, 0);
    check(state);
  }
}
void GdalGrdImport(benchmark::State& state) {
  shell(state, "gdal_translate -q -of GTiff " + file("src.asc") + " " + file("gdal_asc.tif"));
}

BENCHMARK(LstExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(GdalXyzExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(GrdImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(GdalGrdImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(LstImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(GdalXyzImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
