// Transposition of a 10000 x 10000 one-band image (quarter turn clockwise, the kept-shape
// north-south mirror and the diagonal transposition) against ImageMagick's
// `convert -rotate 90` on the same data, written as a 16-bit PGM, in the same run. The
// convert runs include reading and writing the PGM; `convert in.pgm out.pgm` alone is
// timed beside them, so that the share of the file work can be taken off. Single-threaded
// on our side.
//
//   cmake -S . -B build-bench -G Ninja -DQUELBA_BENCH=ON
//   cmake --build build-bench -j3 --target bench_transpose_bench
//   build-bench/bench/bench_transpose_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fix/header.h"
#include "registers/registers.h"
#include "registers/transpose.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 10000;

std::filesystem::path workDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quelba-transpose-bench-" + std::to_string(getpid()));
  return dir;
}

// RM04 holds the image once for all runs, 16-bit values; the PGM holds the same values
// with north at the top.
void prepareImage() {
  static bool done = false;
  if (done) return;
  done = true;
  resetErrorGlobals();
  resetRegisters();
  FIXMatrix& m = RM04;
  m.redimImage(kSize, kSize, 1);
  for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r) {
    float* row = m.row(r, 1);
    const int64_t n = m.ubound(1) - m.lbound(1) + 1;
    for (int64_t i = 0; i < n; ++i) row[i] = static_cast<float>((i * 7919 + int64_t{r} * 104729) % 65536);
  }
  int32_t x = kSize, y = kSize;
  uint8_t nob = 1;
  FIXHdrInit(RMHdr[4], x, y, nob, 0, "CHAR");
  RMUsed[4] = -1;

  std::filesystem::create_directories(workDir());
  useOpenMagickPolicy(workDir().string());
  std::ofstream out(workDir() / "in.pgm", std::ios::binary);
  out << "P5\n" << kSize << " " << kSize << "\n65535\n";
  std::vector<unsigned char> line(2 * static_cast<size_t>(kSize));
  for (int32_t r = kSize; r >= 1; --r) {
    const float* row = m.ptr(1, r, 1);
    for (int32_t i = 0; i < kSize; ++i) {
      const auto v = static_cast<uint16_t>(row[i]);
      line[2 * i] = static_cast<unsigned char>(v >> 8);
      line[2 * i + 1] = static_cast<unsigned char>(v & 0xFF);
    }
    out.write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(line.size()));
  }
}

void BM_DIPTranspose(benchmark::State& state) {
  prepareImage();
  const auto mode = static_cast<int32_t>(state.range(0));
  DIPTranspose(RM04, 4, RM00, 0, mode);  // the first pass pays for setting up the pages
  for (auto _ : state) {
    DIPTranspose(RM04, 4, RM00, 0, mode);
    if (FIXErrCode != 0) state.SkipWithError("transposition failed");
    benchmark::DoNotOptimize(RM00.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSize} * kSize);
}
BENCHMARK(BM_DIPTranspose)->Arg(1)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(3);

void runConvert(benchmark::State& state, const std::string& options) {
  prepareImage();
  const std::string in = (workDir() / "in.pgm").string();
  const std::string out = (workDir() / "out.pgm").string();
  const std::string command = "convert '" + in + "' " + options + " '" + out + "' 2>/dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("convert failed or is not installed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSize} * kSize);
}

void BM_ConvertRotate90(benchmark::State& state) { runConvert(state, "-rotate 90"); }
BENCHMARK(BM_ConvertRotate90)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ImageMagick on one thread, as the transposition runs.
void BM_ConvertRotate90OneThread(benchmark::State& state) { runConvert(state, "-limit thread 1 -rotate 90"); }
BENCHMARK(BM_ConvertRotate90OneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading and writing the PGM only, on one thread.
void BM_ConvertCopyOnly(benchmark::State& state) { runConvert(state, "-limit thread 1"); }
BENCHMARK(BM_ConvertCopyOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(workDir(), ec);
  return 0;
}
