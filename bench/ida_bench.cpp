// 608-digit multiplication and division of IDA numbers against Python's decimal module at
// the same precision, on the same operands, in one run. Prints the times and the ratios
// (IDA time / decimal time; below 1 means IDA is faster).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "numerics/ida.h"

namespace {

struct Operands {
  std::string mulA, mulB, divA, divB;
};

std::string digits(uint64_t& state, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    s += static_cast<char>('0' + (state >> 33) % 10);
  }
  if (s[0] == '0') s[0] = '7';
  return s;
}

// Dense operands: every one of the 304 digits after the point is used; the integer parts
// leave room for the product and the quotient.
const Operands& operands() {
  static const Operands ops = [] {
    uint64_t state = 20240611;
    Operands o;
    o.mulA = digits(state, 150) + "." + digits(state, 304);
    o.mulB = "-" + digits(state, 150) + "." + digits(state, 304);
    o.divA = digits(state, 290) + "." + digits(state, 304);
    o.divB = digits(state, 12) + "." + digits(state, 304);
    return o;
  }();
  return ops;
}

qlb::IdaNumber fromText(const std::string& text) {
  const int n = qlb::idaLength();
  qlb::IdaNumber r(static_cast<size_t>(n) + 1, 0);
  std::string s = text;
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t dot = s.find('.');
  std::string ip = s.substr(0, dot);
  std::string fp = s.substr(dot + 1);
  const size_t places = static_cast<size_t>(n / 2) * 4;
  ip.insert(0, places - ip.size(), '0');
  fp.append(places - fp.size(), '0');
  const std::string all = ip + fp;
  for (int k = 1; k <= n; ++k)
    r[k] = static_cast<int16_t>(std::stoi(all.substr(all.size() - static_cast<size_t>(k) * 4, 4)));
  r[0] = negative ? -1 : 1;
  return r;
}

void configure608() {
  qlb::resetIdaGlobals();
  qlb::IdaXConfig(608, 4);
}

void BM_IdaMul608(benchmark::State& state) {
  configure608();
  const qlb::IdaNumber a = fromText(operands().mulA), b = fromText(operands().mulB);
  for (auto _ : state) benchmark::DoNotOptimize(qlb::IdaMul(a, b));
  if (qlb::IDAErrCode != 0) state.SkipWithError("error code set");
}
BENCHMARK(BM_IdaMul608)->Unit(benchmark::kNanosecond);

void BM_IdaDiv608(benchmark::State& state) {
  configure608();
  const qlb::IdaNumber a = fromText(operands().divA), b = fromText(operands().divB);
  for (auto _ : state) benchmark::DoNotOptimize(qlb::IdaDiv(a, b));
  if (qlb::IDAErrCode != 0) state.SkipWithError("error code set");
}
BENCHMARK(BM_IdaDiv608)->Unit(benchmark::kNanosecond);

class Capture : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark.
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      ns[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Best of five timeit repeats, in ns per operation; false when python3 is missing.
bool decimalTimes(double& mulNs, double& divNs) {
  const Operands& o = operands();
  const std::string script =
      "import sys, timeit, decimal\n"
      "decimal.getcontext().prec = 608\n"
      "a, b, c, d = (decimal.Decimal(x) for x in sys.argv[1:5])\n"
      "for stmt in ('a*b', 'c/d'):\n"
      "    t = timeit.Timer(stmt, globals=globals())\n"
      "    n, _ = t.autorange()\n"
      "    print(min(t.repeat(5, n)) / n * 1e9)\n";
  const std::string cmd = "python3 -c \"" + script + "\" " + o.mulA + " " + o.mulB + " " + o.divA +
                          " " + o.divB + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  const int got = std::fscanf(p, "%lf %lf", &mulNs, &divNs);
  const int rc = pclose(p);
  return got == 2 && rc == 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Capture reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double mulNs = 0, divNs = 0;
  if (!decimalTimes(mulNs, divNs)) {
    std::printf("python3 with the decimal module not found: no comparison\n");
    return 0;
  }
  const double idaMul = reporter.ns["BM_IdaMul608"];
  const double idaDiv = reporter.ns["BM_IdaDiv608"];
  std::printf("\n608 digits       IDA (ns)   Python decimal (ns)   ratio IDA/decimal\n");
  std::printf("multiplication %10.0f %21.0f %19.2f\n", idaMul, mulNs, idaMul / mulNs);
  std::printf("division       %10.0f %21.0f %19.2f\n", idaDiv, divNs, idaDiv / divNs);
  return 0;
}
