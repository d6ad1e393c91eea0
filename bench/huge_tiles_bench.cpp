// Split of an 8000 x 8000 SINGLE Fix file into 4 x 4 tiles and its rebuild against the GDAL
// tools a user would take instead: gdal_retile.py for the split, gdalbuildvrt with
// gdal_translate for the rebuild, on the same files.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_huge_tiles.sh for the ratios. The work folder
// is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1.5 GB of disk.
//
// What each side includes (one thread each, every written file flushed to disk):
//   SplitOurs       "Riesenbild kache" with 4 x 4 through the command engine: the source
//                   read row by row, the 16 tiles (2000 x 2000 Fix files with their geo
//                   corners) created at full size and written row by row, then each tile
//                   flushed with fsync.
//   SplitGdal       gdal_retile.py -ps 2000 2000 -of ENVI: the source read through a VRT of
//                   the Fix file, 16 raw Float32 (ENVI) tiles written, then sync of the tiles.
//   RebuildOurs     "Riesenbild aufba" from the south-east tile through the command engine:
//                   the 16 Fix tiles read row by row, the 8000 x 8000 Fix file created and
//                   written row by row, then flushed with fsync.
//   RebuildGdal     gdalbuildvrt over the same 16 Fix tiles (each read through a VRT of its
//                   own, written before the clock runs), gdal_translate -of ENVI of that
//                   mosaic into a raw Float32 file, then sync of that file.
//   RebuildGdalOwn  the same on the 16 ENVI tiles that gdal_retile.py wrote: the rebuild
//                   as a user of GDAL alone meets it, without the VRTs of the Fix tiles.
// Earlier outputs are removed before each iteration, outside the clock.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "huge/commands.h"
#include "huge/tiles.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;
namespace fs = std::filesystem;

constexpr int32_t kSize = 8000;
constexpr int32_t kTiles = 4;
constexpr int32_t kTile = kSize / kTiles;

std::string file(const std::string& name) { return benchWorkDir() + "/" + name; }

// Our tiles of src.fix, north-west first.
std::vector<std::string> ourTiles() {
  std::vector<std::string> out;
  for (int32_t z = 1; z <= kTiles; ++z)
    for (int32_t k = 1; k <= kTiles; ++k) out.push_back(huge::hugeTileName(file("src.fix"), z, k));
  return out;
}

void flush(benchmark::State& state, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError(("flush failed: " + path).c_str());
  if (fd >= 0) ::close(fd);
}

void split(benchmark::State& state) {
  runCommand("Riesenbild kache", "NIL", kTiles, kTiles, 0, 0, 0, 0, file("src.fix"));
  if (FIXErrCode != 0) state.SkipWithError(("split failed, code " + std::to_string(FIXErrCode)).c_str());
}

// The source with its VRT, once.
void prepare() {
  static bool done = [] {
    writeSurfaceFix(file("src.fix"), kSize);
    writeSingleFixVrt(file("src.vrt"), file("src.fix"), kSize, kSize);
    return true;
  }();
  (void)done;
}

// The source and our tiles with a VRT for each, once.
void prepareTiles(benchmark::State& state) {
  prepare();
  static bool done = false;
  if (done) return;
  split(state);
  std::string list;
  const std::vector<std::string> tiles = ourTiles();
  for (int32_t z = 1; z <= kTiles; ++z)
    for (int32_t k = 1; k <= kTiles; ++k) {
      const std::string& t = tiles[(z - 1) * kTiles + k - 1];
      writeSingleFixVrt(t + ".vrt", t, kTile, kTile, 1, (k - 1) * kTile, (kTiles - z) * kTile);
      list += t + ".vrt\n";
    }
  std::ofstream(file("tiles.txt")) << list;
  done = true;
}

void SplitOurs(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    state.PauseTiming();
    for (const std::string& t : ourTiles()) fs::remove(t);
    state.ResumeTiming();
    split(state);
    for (const std::string& t : ourTiles()) flush(state, t);
  }
}

std::string gdalTileDir() { return file("gdal_tiles"); }

std::string gdalSplitCommand() {
  const std::string dir = gdalTileDir();
  return "gdal_retile.py -q -ps " + std::to_string(kTile) + " " + std::to_string(kTile) + " -of ENVI -targetDir " +
         dir + " " + file("src.vrt") + " && sync " + dir + "/*";
}

int64_t gdalTileCount() {
  if (!fs::is_directory(gdalTileDir())) return 0;
  int64_t n = 0;
  for (const auto& e : fs::directory_iterator(gdalTileDir())) n += e.path().extension() != ".hdr";
  return n;
}

void SplitGdal(benchmark::State& state) {
  prepare();
  const std::string dir = gdalTileDir();
  const std::string command = gdalSplitCommand();
  const double before = childCpuSeconds();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directory(dir);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  }
  state.counters["child_cpu_ms"] = benchmark::Counter(1000 * (childCpuSeconds() - before) / state.iterations());
  if (gdalTileCount() != kTiles * kTiles) state.SkipWithError("gdal_retile.py wrote another number of tiles");
}

void RebuildOurs(benchmark::State& state) {
  prepareTiles(state);
  const std::string southEast = ourTiles().back();
  const std::string out = file("src_renew.fix");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
    runCommand("Riesenbild aufba", "NIL", 0, 0, 0, 0, 0, 0, southEast);
    if (FIXErrCode != 0) state.SkipWithError(("rebuild failed, code " + std::to_string(FIXErrCode)).c_str());
    flush(state, out);
  }
}

void RebuildGdal(benchmark::State& state) {
  prepareTiles(state);
  const std::string out = file("renew.envi");
  runToolPerIteration(state, "gdalbuildvrt -q -input_file_list " + file("tiles.txt") + " " + file("mosaic.vrt") +
                                 " && gdal_translate -q -of ENVI " + file("mosaic.vrt") + " " + out + " && sync " +
                                 out);
}

void RebuildGdalOwn(benchmark::State& state) {
  prepare();
  if (gdalTileCount() != kTiles * kTiles) {
    fs::remove_all(gdalTileDir());
    fs::create_directory(gdalTileDir());
    if (std::system(gdalSplitCommand().c_str()) != 0) state.SkipWithError("gdal_retile.py failed");
  }
  std::string list;
  for (const auto& e : fs::directory_iterator(gdalTileDir()))
    if (e.path().extension() != ".hdr") list += e.path().string() + "\n";
  std::ofstream(file("gdal_tiles.txt")) << list;
  const std::string out = file("renew_own.envi");
  runToolPerIteration(state, "gdalbuildvrt -q -input_file_list " + file("gdal_tiles.txt") + " " +
                                 file("mosaic_own.vrt") + " && gdal_translate -q -of ENVI " + file("mosaic_own.vrt") +
                                 " " + out + " && sync " + out);
}

#define ONCE ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(SplitOurs) ONCE;
BENCHMARK(SplitGdal) ONCE;
BENCHMARK(RebuildOurs) ONCE;
BENCHMARK(RebuildGdal) ONCE;
BENCHMARK(RebuildGdalOwn) ONCE;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  huge::registerCommands();
  resetRegisters();
  resetSlotTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
