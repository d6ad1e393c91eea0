#pragma once
// The work folder of a benchmark: $QUELBA_BENCH_DIR, or a fresh folder under /tmp.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string benchWorkDir() {
  static std::string dir = [] {
    if (const char* d = std::getenv("QUELBA_BENCH_DIR")) return std::string(d);
    std::string t = (std::filesystem::temp_directory_path() / "quelba-bench-XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    return t;
  }();
  return dir;
}
