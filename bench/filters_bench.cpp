// The FIR filter (3 x 3, 5 x 5, 33 x 33) of an 8000 x 8000 one-band image against
// ImageMagick's `convert -morphology Convolve` on one thread, on the same data in the same
// run, and the Sobel gradient filter alone (its comparison with `gdaldem slope -alg Horn`
// as whole processes is in bench/README.md, bench/run_all.sh).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_filters.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1 GB of disk and 2 GB of
// memory.
//
// What each side includes:
//   Convert/<n>        the convert process (MAGICK_THREAD_LIMIT=1): reads a 16-bit PGM,
//                      convolves with the n x n kernel, writes a 16-bit PGM, flushed to disk.
//   ConvertCopy        the same process without the convolution: its share of file work.
//   FirCommand/<n>     our command as a user meets it: the Fix file (SHORT, the same values)
//                      read into the accumulator, "FIR-Filter" through the command engine
//                      (undo copy, filter), the result written as a Fix file (which flushes).
//   FirOperation/<n>   "FIR-Filter" through the engine alone, the image already loaded.
//   SobelOperation     operation alone: "Gradientenfilter" SOBEL through the engine.
//   RankOperation/<k>/<n>/<size>  "Rangordnungsfilter" through the engine alone (k 0 median,
//                      1 maximum) on the size x size image or part, already loaded.
//   Statistic/<k>/<n>/<size>  convert -statistic Median|Maximum n x n: reads and writes the PGM.
//   CascadeOperation/<k>  "FIR-Filter, kaskadiert" through the engine alone: k 0 the
//                      33 x 33 mean value, k 1 the 17 x 17 binomial (Gauss) kernel.
//   Blur/<k>           convert -blur of similar width (sigma 9.5 for the mean of 33, whose
//                      standard deviation is 33 / sqrt 12; sigma 2 for the binomial of 17).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "filters/commands.h"
#include "filters/kernel.h"
#include "fix/image_io.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

std::string workDir() { return benchWorkDir(); }

struct Sources {
  std::string shortFix, pgm, singleFix, vrt;
};

// The image, written once in each form: a smooth surface with some texture, whole values
// within the 16-bit range of both programs. size < kSize gives its south-west part, for the
// filters whose peer needs many minutes at full size.
Sources makeSources(int32_t size) {
  const std::string tag = size == kSize ? "" : "-" + std::to_string(size);
  Sources src;
  FIXHeader h;
  FIXMatrix m;
  int32_t x = size, y = size;
  uint8_t bands = 1;
  FIXHdrInit(h, x, y, bands, 0, "SHORT");
  FIXMatClear(h, m, std::array<float, 1>{0});
  for (int32_t r = 1; r <= size; ++r) {
    float* p = m.ptr(1, r, 1);
    for (int32_t c = 0; c < size; ++c)
      p[c] = std::round(static_cast<float>(16000 + 8000 * std::sin(c * 0.01) * std::cos(r * 0.013) +
                                           (c * 7 + r * 3) % 170));
  }
  src.shortFix = workDir() + "/source-short" + tag + ".fix";
  FIXMatWrite(h, m, src.shortFix);

  src.pgm = workDir() + "/source" + tag + ".pgm";
  std::ofstream pgm(src.pgm, std::ios::binary);
  pgm << "P5\n" << size << " " << size << "\n65535\n";
  std::vector<unsigned char> line(2 * static_cast<size_t>(size));
  for (int32_t r = size; r >= 1; --r) {
    const float* p = m.ptr(1, r, 1);
    for (int32_t c = 0; c < size; ++c) {
      const auto v = static_cast<uint16_t>(p[c]);
      line[2 * c] = static_cast<unsigned char>(v >> 8);
      line[2 * c + 1] = static_cast<unsigned char>(v & 0xFF);
    }
    pgm.write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(line.size()));
  }

  h.ImgDTyp = "SINGLE";
  src.singleFix = workDir() + "/source-single" + tag + ".fix";
  FIXMatWrite(h, m, src.singleFix);
  src.vrt = workDir() + "/source" + tag + ".vrt";
  writeSingleFixVrt(src.vrt, src.singleFix, size, size);
  useOpenMagickPolicy(workDir());
  return src;
}

const Sources& sources() {
  static Sources s = makeSources(kSize);
  return s;
}

const Sources& sourcesOfSize(int32_t size) {
  if (size == kSize) return sources();
  static Sources part = makeSources(size);
  return part;
}

// The machine is shared: besides the wall clock, the CPU time of the child process is kept,
// comparable with the CPU time of our side.
void runProcess(benchmark::State& state, const std::string& command) {
  const double before = childCpuSeconds();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  state.counters["child_cpu_ms"] =
      benchmark::Counter(1000 * (childCpuSeconds() - before) / state.iterations());
}

int32_t sizeOf(const benchmark::State& s) { return static_cast<int32_t>(s.range(0)); }

// A Gaussian-like positive kernel of n x n weights and their sum.
double fillKernel(int32_t n) {
  double sum = 0;
  const double c = (n + 1) / 2.0;
  for (int32_t a = 1; a <= n; ++a)
    for (int32_t b = 1; b <= n; ++b) {
      const double r2 = (a - c) * (a - c) + (b - c) * (b - c);
      sum += FIRMatrix(a, b) = static_cast<float>(std::round(100 * std::exp(-r2 / (n * n / 4.0))) + 1);
    }
  return sum;
}

void loadAccumulator(const std::string& fix) {
  FIXMatRead(RMHdr[0], RM00, fix);
  RMUsed[0] = -1;
  RMFile[0] = fix;
}

void firFilter(benchmark::State& state) {
  const int32_t n = sizeOf(state);
  const double sum = fillKernel(n);
  runCommand("FIR-Filter", "UNI", n, n, 0, 0, 1.0 / sum, 0);
  if (FIXErrCode != 0) state.SkipWithError("FIR filter failed");
}

void sobel(benchmark::State& state) {
  runCommand("Gradientenfilter", "UNI", 0, 0, 0, 0, 0, 0, "SOBEL", "NICHT INVERTIEREN");
  if (FIXErrCode != 0) state.SkipWithError("gradient filter failed");
}

void FirOperation(benchmark::State& state) {
  loadAccumulator(sources().shortFix);
  firFilter(state);  // the first run pays for the pages of the undo copy
  for (auto _ : state) {
    state.PauseTiming();
    loadAccumulator(sources().shortFix);
    state.ResumeTiming();
    firFilter(state);
  }
}

void FirCommand(benchmark::State& state) {
  const std::string out = workDir() + "/result-fir.fix";
  loadAccumulator(sources().shortFix);
  firFilter(state);
  for (auto _ : state) {
    loadAccumulator(sources().shortFix);
    firFilter(state);
    FIXMatWrite(RMHdr[0], RM00, out);
    if (FIXErrCode != 0) state.SkipWithError("write failed");
  }
}

void Convert(benchmark::State& state) {
  const int32_t n = sizeOf(state);
  const double sum = fillKernel(n);
  std::string kernel = std::to_string(n) + "x" + std::to_string(n) + ":";
  for (int32_t a = n; a >= 1; --a)
    for (int32_t b = 1; b <= n; ++b) {
      char w[32];
      std::snprintf(w, sizeof w, "%.9g", FIRMatrix(a, b) / sum);
      kernel += std::string(a == n && b == 1 ? "" : ",") + w;
    }
  const std::string out = workDir() + "/result.pgm";
  runProcess(state, "MAGICK_THREAD_LIMIT=1 convert " + sources().pgm + " -morphology Convolve '" + kernel +
                        "' -depth 16 " + out + " && sync " + out);
}

void ConvertCopy(benchmark::State& state) {
  const std::string out = workDir() + "/copy.pgm";
  runProcess(state,
             "MAGICK_THREAD_LIMIT=1 convert " + sources().pgm + " -depth 16 " + out + " && sync " + out);
}

void SobelOperation(benchmark::State& state) {
  loadAccumulator(sources().singleFix);
  sobel(state);
  for (auto _ : state) {
    state.PauseTiming();
    loadAccumulator(sources().singleFix);
    state.ResumeTiming();
    sobel(state);
  }
}

void RankOperation(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(1));
  const char* option = state.range(0) == 0 ? "Median" : "Maximum";
  const Sources& src = sourcesOfSize(static_cast<int32_t>(state.range(2)));
  loadAccumulator(src.shortFix);
  for (auto _ : state) {
    state.PauseTiming();
    loadAccumulator(src.shortFix);
    state.ResumeTiming();
    runCommand("Rangordnungsfilter", "UNI", n, 0, 0, 0, 0, 0, option);
    if (FIXErrCode != 0) state.SkipWithError("rank-order filter failed");
  }
}

void Statistic(benchmark::State& state) {
  const std::string n = std::to_string(state.range(1));
  const char* stat = state.range(0) == 0 ? "Median" : "Maximum";
  const std::string out = workDir() + "/result.pgm";
  runProcess(state, "MAGICK_THREAD_LIMIT=1 convert " + sourcesOfSize(static_cast<int32_t>(state.range(2))).pgm +
                        " -statistic " + stat + " " + n + "x" + n +
                        " -depth 16 " + out + " && sync " + out);
}

void CascadeOperation(benchmark::State& state) {
  const bool gauss = state.range(0) == 1;
  const int32_t n = gauss ? 17 : 33;
  double sum = 0;
  for (int32_t b = 1; b <= n; ++b) {
    // Binomial weights C(16, b - 1) for the Gauss kernel.
    const double w = gauss ? std::round(std::tgamma(17.0) / (std::tgamma(double(b)) * std::tgamma(18.0 - b))) : 1;
    FIRMatrix(1, b) = static_cast<float>(w);
    sum += w;
  }
  loadAccumulator(sources().shortFix);
  for (auto _ : state) {
    state.PauseTiming();
    loadAccumulator(sources().shortFix);
    state.ResumeTiming();
    runCommand("FIR-Filter, kaskadiert", "UNI", n, 0, 1, 0, 1.0 / (sum * sum), 0);
    if (FIXErrCode != 0) state.SkipWithError("cascaded filter failed");
  }
}

void Blur(benchmark::State& state) {
  const char* sigma = state.range(0) == 1 ? "0x2" : "0x9.5";
  const std::string out = workDir() + "/result.pgm";
  runProcess(state, "MAGICK_THREAD_LIMIT=1 convert " + sources().pgm + " -blur " + sigma + " -depth 16 " + out +
                        " && sync " + out);
}

#define SIZES ->Arg(3)->Arg(5)->Arg(33)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(FirOperation) SIZES->Iterations(3);
BENCHMARK(FirCommand) SIZES->Iterations(3);
BENCHMARK(Convert) SIZES->Iterations(1);
BENCHMARK(ConvertCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SobelOperation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#define RANKS ->Args({0, 3, 8000})->Args({0, 5, 8000})->Args({0, 9, 2000})->Args({1, 33, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
BENCHMARK(RankOperation) RANKS;
BENCHMARK(Statistic) RANKS;
#define BLURS ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
BENCHMARK(CascadeOperation) BLURS;
BENCHMARK(Blur) BLURS;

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
