// Operations alone: BMP import and export of an 8000 x 8000 RGB image, register and blocked
// modes. The comparisons with gdal_translate as whole processes are in bench/README.md
// (bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON. The work folder is $QUELBA_BENCH_DIR or a fresh folder under
// /tmp; it needs about 1 GB of disk and 2 GB of memory.

#include <benchmark/benchmark.h>

#include "core/errors.h"
#include "core/workfolder.h"
#include "exchange/bmp.h"
#include "bench_support.h"
#include "fix/image_io.h"
#include "core/globals.h"
#include "registers/registers.h"

namespace {

using namespace qlb;
using exchange_bench::check;
using exchange_bench::file;

constexpr int32_t kSize = 8000;

exchange_bench::BenchPlatform& bench() { return exchange_bench::platform(); }

// The RGB image in RM00 and as "src.bmp" and "src.fix", made once.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&bench());
  setWorkFolder(benchWorkDir());
  resetRegisters();
  resetSlotTables();
  OptBmpImpNrm = 1;
  int32_t x = kSize, y = kSize;
  uint8_t bands = 3;
  FIXHdrInit(RMHdr[0], x, y, bands, 0, "BYTE");
  RMHdr[0].RadBLev = Fixed4::fromInt(0);
  RMHdr[0].RadWLev = Fixed4::fromInt(255);
  RM00.redimImage(kSize, kSize, 3);
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t r = 1; r <= kSize; ++r) {
      float* p = RM00.ptr(1, r, b);
      for (int32_t c = 0; c < kSize; ++c) p[c] = static_cast<float>((c * 7 + r * 3 + b * 85) % 256);
    }
  EXCBmpWrite(RM00, 0, file("src.bmp"), -1, "");
  FIXMatWrite(RMHdr[0], RM00, file("src.fix"));
  if (FIXErrCode != 0)
    std::abort();
}

// BMP into the register (the register keeps the size between runs, as it would after a
// first import of that size).
void Import(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("src.bmp")};
    EXCBmpImport(RM08, 8, -1);
    check(state);
  }
}
// BMP into a register that does not yet have the size: the fresh matrix is paid for.
void ImportFresh(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    RM09.redim(1, 1, 1, 1, 1, 1);
    bench().answers = {file("src.bmp")};
    EXCBmpImport(RM09, 9, -1);
    check(state);
  }
  RM09.redim(1, 1, 1, 1, 1, 1);
}
// BMP row by row into a huge-image Fix file.
void BlockedImport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench().answers = {file("src.bmp"), file("blocked.fix")};
    EXCBmpImport(RM00, 0, 0);
    check(state);
  }
}
// The register written as a BMP (the writer flushes the file to disk before it replaces the
// target).
void Export(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    EXCBmpWrite(RM00, 0, file("out.bmp"), -1, "");
    check(state);
  }
}
// A huge-image Fix file row by row into a BMP.
void BlockedExport(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    EXCBmpWrite(RM00, 0, file("out.bmp"), 0, file("src.fix"));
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
