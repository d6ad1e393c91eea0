// A degree-tile mosaic of 3 x 3 Hgt tiles of 3601 x 3601 samples (one arc second) against
// gdalbuildvrt + gdal_translate on the same tiles. GDAL writes the 10801 x 10801 mosaic as
// ENVI Float32 (the values our accumulator holds) and flushes it to disk; our side is timed
// once as the command leaves the mosaic in the accumulator and once with the save of it as
// a Fix file (written under a temporary name and flushed, as every save is).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_degree_tiles.sh for the ratios. The work
// folder needs about 1.2 GB of disk and the run about 1.5 GB of memory.

#include <benchmark/benchmark.h>

#include <fstream>

#include "core/errors.h"
#include "core/workfolder.h"
#include "exchange/degree_tiles.h"
#include "exchange/elevation_tiles.h"
#include "exchange/tile_settings.h"
#include "bench_support.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace {

using namespace qlb;
using exchange_bench::check;
using exchange_bench::file;

constexpr int32_t kSize = 3601;

// Answers the import's dialogs: the SW tile file, the stored pattern confirmed, 3 x 3 tiles
// at (7, 46), the empty value -9999 and no reduction.
class TilePlatform : public exchange_bench::BenchPlatform {
 public:
  MsgAnswer messageBox(const MessageRequest&) override { return MsgAnswer::Yes; }
  ValueDialogResult valueDialog(const ValueDialogRequest& r) override {
    ValueDialogResult v;
    v.accepted = true;
    if (r.title == "Tile import, dialog 1/2") {
      v.value[0] = 7;
      v.value[1] = 46;
      v.value[2] = v.value[3] = 3;
    } else {
      v.value[0] = -2;
      v.value[1] = 1;
    }
    return v;
  }
};

TilePlatform& bench() {
  static TilePlatform p;
  return p;
}

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&bench());
  setWorkFolder(benchWorkDir());
  resetRegisters();
  ImageDegreeX = ImageDegreeY = 1;
  PixelArcsecX = PixelArcsecY = 1;
  std::vector<char> row(static_cast<size_t>(kSize) * 2);
  for (int32_t lon = 7; lon <= 9; ++lon)
    for (int32_t lat = 46; lat <= 48; ++lat) {
      const std::string name = "N" + std::to_string(lat) + "E00" + std::to_string(lon) + ".hgt";
      std::ofstream out(file(name), std::ios::binary);
      // One model over all tiles, so that the shared edges agree as they do in SRTM data.
      for (int32_t r = 0; r < kSize; ++r) {
        const int64_t y = static_cast<int64_t>(48 - lat) * (kSize - 1) + r;
        for (int32_t c = 0; c < kSize; ++c) {
          const int64_t x = static_cast<int64_t>(lon - 7) * (kSize - 1) + c;
          const auto v = static_cast<uint16_t>((x * 7 + y * 3) % 4000);
          row[2 * c] = static_cast<char>(v >> 8);
          row[2 * c + 1] = static_cast<char>(v & 0xFF);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
      }
    }
  const DegreeTileSyntax d = EXCDtsAnalyse(file("$<>#[-].hgt"));
  FileKeyName = d.FileKeyName;
  LatSign = d.LatSign, LatStart = d.LatStart, LatEnd = d.LatEnd, LatLen = d.LatLen;
  LonSign = d.LonSign, LonStart = d.LonStart, LonEnd = d.LonEnd, LonLen = d.LonLen;
  LatReplaceStr = d.LatReplaceStr;
  LonReplaceStr = d.LonReplaceStr;
}

void importMosaic(benchmark::State& state) {
  bench().answers = {file("N46E007.hgt")};
  EXCDegreeTileImport(RM00, 0, "HGT");
  check(state);
  if (RMHdr[0].ImgXXXX != 10801) state.SkipWithError("wrong mosaic size");
}

void Mosaic(benchmark::State& state) {
  prepare();
  for (auto _ : state) importMosaic(state);
}
void MosaicAndSave(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    importMosaic(state);
    FIXMatWrite(RMHdr[0], RM00, file("mosaic.fix"));
    check(state);
  }
}
void Gdal(benchmark::State& state) {
  prepare();
  exchange_bench::shell(state, "cd " + benchWorkDir() + " && gdalbuildvrt -q m.vrt N*.hgt && " +
                                   "gdal_translate -q -of ENVI -ot Float32 m.vrt m.raw && sync m.raw");
}

BENCHMARK(Mosaic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(MosaicAndSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Gdal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
