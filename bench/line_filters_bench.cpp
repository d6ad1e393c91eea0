// Line-image filters on 8000 x 8000 one-band images, against the tools a user would take
// instead, on the same data in the same run:
//   thread erosion of thick strokes (many iterations) against GRASS r.thin;
//   the dust filter and anti-aliasing II on a map of uniform areas with specks against
//   ImageMagick's 3 x 3 median (convert -statistic Median 3x3, one thread), the speck
//   removal a user would pick.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_line_filters.sh for the ratios. The work
// folder is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 2 GB of disk and
// 2 GB of memory. GRASS (grass-core, not installed by the project's set-up) is found under
// /usr/lib/grass*; without it the r.thin runs are skipped.
//
// What each side includes:
//   ThinOperation   "Fadenerosion" through the engine alone (undo copy, frame fill, the
//                   iterations), the image already in the accumulator.
//   ThinCommand     the stroke image read from its Fix file (BYTE), "Fadenerosion" through
//                   the engine, the result written as a Fix file (which flushes to disk).
//   RThin           r.thin alone: reads the GRASS raster (CELL) imported beforehand, thins
//                   it, writes the result as a GRASS raster.
//   RThinWhole      r.in.gdal of the same strokes as a Byte GeoTIFF, r.thin, r.out.gdal to a
//                   Byte GeoTIFF, synced: the import and export a user of GRASS needs.
//   DustOperation, AntiAliasOperation   "Staubfilter", "AntialiasingII" through the
//                   engine alone (undo copy, the filter), the image already loaded.
//   DustCommand, AntiAliasCommand   the area image read from its Fix file (SHORT), the
//                   command through the engine, the result written as a Fix file.
//   Median          convert -statistic Median 3x3 (MAGICK_THREAD_LIMIT=1): reads the same
//                   values as a 16-bit PGM, writes a 16-bit PGM, synced.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "filters/commands.h"
#include "fix/image_io.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

// Thick strokes: horizontal and vertical bands 6 to 30 pixels wide, diagonal bands and
// rings 24 wide; thinning them takes up to about 15 iterations.
bool onStroke(int32_t x, int32_t y) {
  const int32_t h = y % 400, v = x % 500;
  if (h < 6 + (y / 400 * 7) % 25) return true;
  if (v < 6 + (x / 500 * 11) % 25) return true;
  if ((x - y + 8 * kSize) % 700 < 18) return true;
  const double cx = x % 1000 - 500.0, cy = y % 1000 - 500.0;
  return std::fabs(std::sqrt(cx * cx + cy * cy) - 300) < 12;
}

// Uniform areas with staircase borders, specks every 97 pixels and short lines one pixel
// wide: whole values in the 16-bit range.
float onMap(int32_t x, int32_t y) {
  if ((x * 31 + y * 17) % 97 == 0) return 4000;
  if (y % 250 == 0 && x % 600 < 40) return 5000;
  return static_cast<float>(((x + 2 * y) / 150 + (3 * x - y + 3 * kSize) / 211) % 12 * 300 + 100);
}

struct Sources {
  std::string strokesFix, strokesTif, mapFix, mapPgm;
};

// Writes the rows north first as the PGM and GeoTIFF readers take them.
template <class Value>
void writePgm(const std::string& path, Value value, int bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << kSize << " " << kSize << "\n" << (bytes == 2 ? 65535 : 255) << "\n";
  std::vector<unsigned char> line(static_cast<size_t>(bytes) * kSize);
  for (int32_t r = kSize; r >= 1; --r) {
    for (int32_t c = 1; c <= kSize; ++c) {
      const auto v = static_cast<uint16_t>(value(c, r));
      if (bytes == 2) {
        line[2 * (c - 1)] = static_cast<unsigned char>(v >> 8);
        line[2 * (c - 1) + 1] = static_cast<unsigned char>(v & 0xFF);
      } else {
        line[c - 1] = static_cast<unsigned char>(v);
      }
    }
    out.write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(line.size()));
  }
}

template <class Value>
void writeFix(const std::string& path, const char* type, Value value) {
  FIXHeader h;
  FIXMatrix m;
  int32_t x = kSize, y = kSize;
  uint8_t bands = 1;
  FIXHdrInit(h, x, y, bands, 0, type);
  FIXMatClear(h, m, std::array<float, 1>{0});
  for (int32_t r = 1; r <= kSize; ++r) {
    float* p = m.ptr(1, r, 1);
    for (int32_t c = 1; c <= kSize; ++c) p[c - 1] = value(c, r);
  }
  FIXMatWrite(h, m, path);
}

const Sources& sources() {
  static const Sources s = [] {
    Sources src;
    const std::string dir = benchWorkDir();
    // The strokes: -9999 around them in the Fix file, 0 in the GeoTIFF for GRASS.
    src.strokesFix = dir + "/strokes.fix";
    writeFix(src.strokesFix, "BYTE", [](int32_t x, int32_t y) { return onStroke(x, y) ? 1.0f : -9999.0f; });
    writePgm(dir + "/strokes.pgm", [](int32_t x, int32_t y) { return onStroke(x, y) ? 1 : 0; }, 1);
    src.strokesTif = dir + "/strokes.tif";
    if (std::system(("gdal_translate -q -of GTiff " + dir + "/strokes.pgm " + src.strokesTif).c_str()) != 0)
      src.strokesTif.clear();
    src.mapFix = dir + "/map.fix";
    writeFix(src.mapFix, "SHORT", onMap);
    src.mapPgm = dir + "/map.pgm";
    writePgm(src.mapPgm, onMap, 2);
    useOpenMagickPolicy(dir);
    return src;
  }();
  return s;
}

// GRASS modules run with the environment the grass start script would give them, in an
// XY location of the work folder; empty when GRASS is missing.
std::string grassPrefix() {
  static const std::string prefix = [] {
    std::string base;
    if (std::filesystem::exists("/usr/lib")) {
      for (const auto& e : std::filesystem::directory_iterator("/usr/lib"))
        if (e.path().filename().string().rfind("grass", 0) == 0 && std::filesystem::exists(e.path() / "bin/r.thin"))
          base = e.path().string();
    }
    if (base.empty() || sources().strokesTif.empty()) return std::string();
    const std::string dir = benchWorkDir();
    if (!std::filesystem::exists(dir + "/grassdb/loc") &&
        std::system(("grass -c XY " + dir + "/grassdb/loc -e >/dev/null 2>&1").c_str()) != 0)
      return std::string();
    std::ofstream(dir + "/gisrc") << "GISDBASE: " << dir << "/grassdb\nLOCATION_NAME: loc\nMAPSET: PERMANENT\n";
    const std::string p = "GISBASE=" + base + " GISRC=" + dir + "/gisrc LD_LIBRARY_PATH=" + base + "/lib PATH=" + base +
                          "/bin:$PATH ";
    const std::string import = p + "r.in.gdal -o --q --o input=" + sources().strokesTif + " output=strokes && " + p +
                               "g.region raster=strokes";
    return std::system(import.c_str()) == 0 ? p : std::string();
  }();
  return prefix;
}

void load(const std::string& fix) {
  FIXMatRead(RMHdr[0], RM00, fix);
  RMUsed[0] = -1;
  RMFile[0] = fix;
}

void run(benchmark::State& state, const char* command) {
  runCommand(command, "UNI");
  if (FIXErrCode != 0) state.SkipWithError((std::string(command) + " failed").c_str());
}

void ThinOperation(benchmark::State& state) {
  load(sources().strokesFix);
  run(state, "Fadenerosion");  // the first run pays for the pages of the undo copy
  timeOperation(state, [] { load(sources().strokesFix); }, [&] { run(state, "Fadenerosion"); });
}

void ThinCommand(benchmark::State& state) {
  timeCommand(state, [] { load(sources().strokesFix); }, [&] { run(state, "Fadenerosion"); },
              benchWorkDir() + "/thin.fix");
}

void RThin(benchmark::State& state) {
  const std::string g = grassPrefix();
  if (g.empty()) {
    state.SkipWithError("GRASS r.thin not found");
    return;
  }
  runToolPerIteration(state, g + "r.thin --q --o input=strokes output=thin >/dev/null");
}

void RThinWhole(benchmark::State& state) {
  const std::string g = grassPrefix();
  if (g.empty()) {
    state.SkipWithError("GRASS r.thin not found");
    return;
  }
  const std::string out = benchWorkDir() + "/thin.tif";
  runToolPerIteration(state, g + "r.in.gdal -o --q --o input=" + sources().strokesTif + " output=strokes2 && " + g +
                                 "r.thin --q --o input=strokes2 output=thin2 >/dev/null && " + g +
                                 "r.out.gdal --q --o -c input=thin2 output=" + out + " type=Byte format=GTiff && sync " +
                                 out);
}

void DustOperation(benchmark::State& state) {
  load(sources().mapFix);
  run(state, "Staubfilter");
  timeOperation(state, [] { load(sources().mapFix); }, [&] { run(state, "Staubfilter"); });
}

void DustCommand(benchmark::State& state) {
  timeCommand(state, [] { load(sources().mapFix); }, [&] { run(state, "Staubfilter"); },
              benchWorkDir() + "/dust.fix");
}

void AntiAliasOperation(benchmark::State& state) {
  timeOperation(state, [] { load(sources().mapFix); }, [&] { run(state, "AntialiasingII"); });
}

void AntiAliasCommand(benchmark::State& state) {
  timeCommand(state, [] { load(sources().mapFix); }, [&] { run(state, "AntialiasingII"); },
              benchWorkDir() + "/antialias.fix");
}

void Median(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/median.pgm";
  runToolPerIteration(state, "MAGICK_THREAD_LIMIT=1 convert " + sources().mapPgm + " -statistic Median 3x3 -depth 16 " +
                                 out + " && sync " + out);
}

#define ONCE ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
#define THREE ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(ThinOperation) THREE;
BENCHMARK(ThinCommand) THREE;
BENCHMARK(RThin) ONCE;
BENCHMARK(RThinWhole) ONCE;
BENCHMARK(DustOperation) THREE;
BENCHMARK(DustCommand) THREE;
BENCHMARK(AntiAliasOperation) THREE;
BENCHMARK(AntiAliasCommand) THREE;
BENCHMARK(Median) THREE;

}  // namespace

int main(int argc, char** argv) {
  registers::registerCommands();
  filters::registerCommands();
  resetRegisters();
  resetSlotTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
