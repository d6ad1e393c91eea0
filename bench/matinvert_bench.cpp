// A 100 x 100 inversion in 608-digit IDA numbers against the same elimination (Gauss-Jordan
// without pivot search, pivot row kept, scaling by the reciprocal) in Python's decimal
// module at 608 digits, on the same matrix, in one run. Both sides time the conversion of
// the doubles in, the elimination and the conversion of the result back to doubles; the
// Python side starts its clock after the interpreter has started and read the matrix.
// Prints the times and the ratio (IDA time / decimal time; below 1 means IDA is faster).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "numerics/ida.h"
#include "numerics/matinvert.h"

namespace {

constexpr int32_t kN = 100;

// Diagonally dominant, so that no pivot is zero and the inverse is well conditioned.
const qlb::MATMatrix& matrix() {
  static const qlb::MATMatrix m = [] {
    qlb::MATMatrix a(kN, kN);
    uint64_t state = 20261213;
    for (int32_t i = 1; i <= kN; ++i)
      for (int32_t k = 1; k <= kN; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double v = static_cast<double>(static_cast<int64_t>((state >> 33) % 2001) - 1000) / 64;
        a(i, k) = i == k ? 2000 + v : v;
      }
    return a;
  }();
  return m;
}

void BM_Invert608(benchmark::State& state) {
  qlb::resetMatlibGlobals();
  qlb::resetIdaGlobals();
  qlb::MATIdaDigits = 608;
  qlb::MATMatrix r;
  for (auto _ : state) {
    qlb::MATInvert(matrix(), r);
    benchmark::DoNotOptimize(r.data());
  }
  if (qlb::MATErrCode != 0 || qlb::MATEpsCount != 0) state.SkipWithError("inversion failed");
}
BENCHMARK(BM_Invert608)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

class Capture : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

const char* const kScript = R"(
import sys, time, decimal
decimal.getcontext().prec = 608
D = decimal.Decimal
rows = [l.split() for l in open(sys.argv[1]).read().splitlines() if l.strip()]
n = len(rows)
A = [[float(x) for x in r] for r in rows]
best = None
for rep in range(int(sys.argv[2])):
    t0 = time.perf_counter()
    W = [[D(x) for x in r] for r in A]
    V = [[D(1) if i == k else D(0) for k in range(n)] for i in range(n)]
    for j in range(n):
        p = W[j][j]
        Wj = W[j]; Vj = V[j]
        for i in range(n):
            if i == j:
                continue
            f = -(W[i][j] / p)
            Wi = W[i]; Vi = V[i]
            for k in range(n):
                Wi[k] = Wi[k] + f * Wj[k]
                Vi[k] = Vi[k] + f * Vj[k]
    for i in range(n):
        s = D(1) / W[i][i]
        W[i] = [s * x for x in W[i]]
        V[i] = [s * x for x in V[i]]
    R = [[float(x) for x in r] for r in V]
    t = time.perf_counter() - t0
    best = t if best is None else min(best, t)
print(best * 1000)
print(repr(R[0][0]), repr(R[n - 1][n - 2]))
)";

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Capture reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double idaMs = reporter.ms["BM_Invert608"];

  qlb::MATIdaDigits = 608;
  qlb::MATMatrix r;
  qlb::MATInvert(matrix(), r);

  const std::string dataPath = "/tmp/quelba_matinvert_bench.txt";
  const std::string scriptPath = "/tmp/quelba_matinvert_bench.py";
  {
    std::ofstream data(dataPath);
    data.precision(17);
    for (int32_t i = 1; i <= kN; ++i) {
      for (int32_t k = 1; k <= kN; ++k) data << matrix()(i, k) << ' ';
      data << '\n';
    }
    std::ofstream script(scriptPath);
    script << kScript;
  }
  const std::string cmd = "python3 " + scriptPath + " " + dataPath + " 1 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  double decimalMs = 0, r11 = 0, rLast = 0;
  const int got = p ? std::fscanf(p, "%lf %lf %lf", &decimalMs, &r11, &rLast) : 0;
  const int rc = p ? pclose(p) : -1;
  std::remove(dataPath.c_str());
  std::remove(scriptPath.c_str());
  if (got != 3 || rc != 0) {
    std::printf("python3 with the decimal module not found: no comparison\n");
    return 0;
  }
  std::printf("\n100 x 100, 608 digits   IDA (ms)   Python decimal (ms)   ratio IDA/decimal\n");
  std::printf("inversion             %10.0f %21.0f %19.2f\n", idaMs, decimalMs, idaMs / decimalMs);
  // Fixed point truncates where decimal rounds: the last bits of a double may differ.
  std::printf("relative difference of the results: R(1,1) %.1e, R(100,99) %.1e\n",
              std::fabs(r(1, 1) - r11) / std::fabs(r11), std::fabs(r(kN, kN - 1) - rLast) / std::fabs(rLast));
  return 0;
}
