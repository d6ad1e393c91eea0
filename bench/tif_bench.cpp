// Operations alone: TIFF import and export of an 8000 x 8000 RGB image, register and blocked
// modes. The comparisons with gdal_translate as whole processes are in bench/README.md
// (bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON. The work folder is $QUELBA_BENCH_DIR or a fresh folder under
// /tmp; it needs about 1.5 GB of disk and 2 GB of memory.

#include <benchmark/benchmark.h>

#include "core/workfolder.h"
#include "exchange/tif_import.h"
#include "exchange/tif_write.h"
#include "bench_support.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace {

using namespace qlb;
using exchange_bench::check;
using exchange_bench::file;

constexpr int32_t kSize = 8000;

// The RGB image in RM00 and as "src.tif" and "src.fix", made once.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&exchange_bench::platform());
  setWorkFolder(benchWorkDir());
  resetRegisters();
  resetSlotTables();
  int32_t x = kSize, y = kSize;
  uint8_t bands = 3;
  FIXHdrInit(RMHdr[0], x, y, bands, 0, "BYTE");
  RM00.redimImage(kSize, kSize, 3);
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t r = 1; r <= kSize; ++r) {
      float* p = RM00.ptr(1, r, b);
      for (int32_t c = 0; c < kSize; ++c) p[c] = static_cast<float>((c * 7 + r * 3 + b * 85) % 256);
    }
  EXCTifWrite(RM00, 0, file("src.tif"), -1, "");
  FIXMatWrite(RMHdr[0], RM00, file("src.fix"));
  if (FIXErrCode != 0)
    std::abort();
}

void importInto(FIXMatrix& m, int32_t n, int16_t mode, std::deque<std::string> answers) {
  exchange_bench::platform().answers = std::move(answers);
  EXCTifImport(m, n, mode);
}

// TIFF into the register (the register keeps the size between runs, as it would after a
// first import of that size).
void Import(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    importInto(RM08, 8, -1, {file("src.tif")});
    check(state);
  }
}
// TIFF into a register that does not yet have the size: the fresh matrix is paid for.
void ImportFresh(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    RM09.redim(1, 1, 1, 1, 1, 1);
    importInto(RM09, 9, -1, {file("src.tif")});
    check(state);
  }
  RM09.redim(1, 1, 1, 1, 1, 1);
}
// TIFF row by row into a huge-image Fix file.
void BlockedImport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    importInto(RM00, 0, 0, {file("src.tif"), file("blocked.fix")});
    check(state);
  }
}
// The register written as a TIFF (the writer flushes the file to disk before it replaces
// the target).
void Export(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    EXCTifWrite(RM00, 0, file("out.tif"), -1, "");
    check(state);
  }
}
// A huge-image Fix file row by row into a TIFF.
void BlockedExport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    EXCTifWrite(RM00, 0, file("out.tif"), 0, file("src.fix"));
    check(state);
  }
}
BENCHMARK(Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ImportFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BlockedImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BlockedExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
