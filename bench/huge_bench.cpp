// Huge-image commands file to file against gdal_translate on the same data (one thread,
// Float32): the reduction of an 8000 x 8000 image by 4 with the 5 x 5 binomial pre-filter
// against -outsize 25% 25% -r average, the enlargement of its 4000 x 4000 south-west part
// by 2 against -outsize 200% 200% -r bilinear, and the separation of an 8000 x 8000 image in
// three bands against three runs of -b n.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_huge.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 2.5 GB of disk.
//
// What each side includes:
//   Gdal*      the GDAL processes: read the Fix file through a VRT, compute, write raw
//              Float32 files and flush them to disk (sync).
//   Reduce, Enlarge, Separate   the command as the user meets it: open the source, create
//              the target file(s) at full size, every row read, computed and written, the
//              headers closed, and the same flush to disk (sync).
// The enlargement gives 7999 columns and rows ((n - 1) * 2 + 1), GDAL 8000; the reduction
// 2000 x 2000 on both sides.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "fix/file_ops.h"
#include "fix/rows.h"
#include "huge/bands.h"
#include "huge/enlarge.h"
#include "huge/reduce.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

struct Source {
  std::string fix, vrt;
};

Source surface(int32_t size, const std::string& name) {
  Source s{benchWorkDir() + "/" + name + ".fix", benchWorkDir() + "/" + name + ".vrt"};
  writeSurfaceFix(s.fix, size);
  writeSingleFixVrt(s.vrt, s.fix, size, size);
  return s;
}

const Source& large() {
  static Source s = surface(8000, "large");
  return s;
}

// The surface depends on column and row only: this is the south-west part of large().
const Source& part() {
  static Source s = surface(4000, "part");
  return s;
}

// 8000 x 8000 in three bands, written row by row: the surface plus 100 per band.
const Source& threeBands() {
  static Source s = [] {
    constexpr int32_t n = 8000;
    Source src{benchWorkDir() + "/three.fix", benchWorkDir() + "/three.vrt"};
    FIXHeader h;
    int32_t x = n, y = n;
    uint8_t bands = 3;
    FIXHdrInit(h, x, y, bands, 0, "SINGLE");
    FIXFilInit(h, src.fix);
    int16_t no = 0;
    FIXLinOpen(h, no, src.fix);
    FIXLine row;
    for (int32_t r = 1; r <= n; ++r) {
      FIXLinClear(h, row, {});
      for (int32_t b = 1; b <= 3; ++b)
        for (int32_t c = 1; c <= n; ++c)
          row(c, b) = static_cast<float>(100 * b + 500 + 200 * std::sin(c * 0.01) * std::cos(r * 0.013));
      FIXLinWrite(h, row, no, r);
    }
    FIXLinClose(h, no);
    if (FIXErrCode != 0) std::abort();
    writeSingleFixVrt(src.vrt, src.fix, n, n, 3);
    return src;
  }();
  return s;
}

void sync(benchmark::State& state, const std::string& files) {
  if (std::system(("sync " + files).c_str()) != 0) state.SkipWithError("sync failed");
}

void Reduce(benchmark::State& state) {
  std::string src = large().fix, out = benchWorkDir() + "/reduced.fix";
  for (auto _ : state) {
    int32_t f = 4, method = 2;
    huge::SUBTilReduce(src, out, f, method);
    if (FIXErrCode != 0) state.SkipWithError("reduction failed");
    sync(state, out);
  }
}

void GdalReduce(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/reduced.envi";
  runToolPerIteration(state, "gdal_translate -q -of ENVI -ot Float32 -outsize 25% 25% -r average " + large().vrt + " " +
                                 out + " && sync " + out);
}

void Enlarge(benchmark::State& state) {
  std::string src = part().fix, out = benchWorkDir() + "/enlarged.fix";
  for (auto _ : state) {
    int32_t f = 2;
    huge::SUBTilEnlarge(src, out, f);
    if (FIXErrCode != 0) state.SkipWithError("enlargement failed");
    sync(state, out);
  }
}

void GdalEnlarge(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/enlarged.envi";
  runToolPerIteration(state, "gdal_translate -q -of ENVI -ot Float32 -outsize 200% 200% -r bilinear " + part().vrt +
                                 " " + out + " && sync " + out);
}

void Separate(benchmark::State& state) {
  std::string src = threeBands().fix;
  std::string files;
  for (int32_t b = 1; b <= 3; ++b) files += " " + huge::hugeBandName(src, b);
  for (auto _ : state) {
    huge::SUBTilBandSeparate(src);
    if (FIXErrCode != 0) state.SkipWithError("separation failed");
    sync(state, files);
  }
}

void GdalSeparate(benchmark::State& state) {
  std::string command;
  for (int32_t b = 1; b <= 3; ++b) {
    const std::string out = benchWorkDir() + "/band" + std::to_string(b) + ".envi";
    command += (b > 1 ? " && " : "") + std::string("gdal_translate -q -of ENVI -b ") + std::to_string(b) + " " +
               threeBands().vrt + " " + out + " && sync " + out;
  }
  runToolPerIteration(state, command);
}

#define RUNS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(Reduce) RUNS;
BENCHMARK(GdalReduce) RUNS;
BENCHMARK(Enlarge) RUNS;
BENCHMARK(GdalEnlarge) RUNS;
BENCHMARK(Separate) RUNS;
BENCHMARK(GdalSeparate) RUNS;

}  // namespace

int main(int argc, char** argv) {
  resetRegisters();
  resetSlotTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
