#pragma once
// Common ground of the foreign-format benchmarks: the work folder and its files, a platform
// that answers the file dialogs of a command with queued paths, and the run of an outside
// tool per iteration.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "work_dir.h"

namespace exchange_bench {

inline std::string file(const std::string& name) { return benchWorkDir() + "/" + name; }

// Answers the file dialogs of a command with the paths queued.
class BenchPlatform : public qlb::HeadlessPlatform {
 public:
  std::deque<std::string> answers;
  qlb::FileDialogResult fileDialog(const qlb::FileDialogRequest&) override {
    qlb::FileDialogResult r;
    if (answers.empty()) return r;
    r.accepted = true;
    r.files = {answers.front()};
    answers.pop_front();
    return r;
  }
};

inline BenchPlatform& platform() {
  static BenchPlatform p;
  return p;
}

inline void shell(benchmark::State& state, const std::string& command) {
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

inline void check(benchmark::State& state) {
  if (qlb::FIXErrCode != 0) state.SkipWithError(("code " + std::to_string(qlb::FIXErrCode)).c_str());
}

}  // namespace exchange_bench
