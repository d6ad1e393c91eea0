// The RT assembler and its symbol listing on large tables, operations alone (in memory):
// assembling a program that declares 100,000 distinct symbols, and the full listing of a
// table of 1,000,000 entries (the largest the assembler allows). Status texts go to the
// headless platform.

#include <benchmark/benchmark.h>

#include <string>

#include "rta/assembler.h"
#include "rta/listings.h"
#include "rta/tables.h"

namespace {

std::string distinctSymbols(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "_var sym" + std::to_string(i) + "\r\n";
  return s;
}

void BM_AssembleDistinctSymbols(benchmark::State& state) {
  const std::string source = distinctSymbols(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qlb::RTAAssemble(source, 6371000.0, 0.0, 0, 0, 0, 0, 1, 1);
    benchmark::DoNotOptimize(qlb::RTASymbols.size());
  }
  if (qlb::RTASymbols.size() != static_cast<size_t>(state.range(0)) + 36)
    state.SkipWithError("wrong symbol count");
}
BENCHMARK(BM_AssembleDistinctSymbols)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ListMillionEntries(benchmark::State& state) {
  // An array whose last element takes address 999,999.
  qlb::RTAAssemble("_dim big 999962\r\n", 6371000.0, 0.0, 0, 0, 0, 0, 1, 1);
  if (qlb::RTASymbols.size() != 1000000) state.SkipWithError("wrong symbol count");
  for (auto _ : state) {
    const std::string text = qlb::RTASymbolListing(static_cast<int16_t>(state.range(0)));
    benchmark::DoNotOptimize(text.size());
  }
}
BENCHMARK(BM_ListMillionEntries)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
