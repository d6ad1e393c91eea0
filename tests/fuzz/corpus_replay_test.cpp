// Every input of the fuzz corpus (tests/fuzz/corpus/<entry>/) runs through its entry as in the
// fuzz targets: no crash, no sanitizer report, and each input ends within seconds. The corpus
// holds the seeds and the inputs that once failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "fuzz/fuzz_entries.h"

namespace qlb::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, EveryInputEndsQuickly) {
  setUp();
  const Entry* entry = findEntry(GetParam());
  ASSERT_NE(entry, nullptr);
  const fs::path folder = fs::path(QUELBA_FUZZ_CORPUS_DIR) / entry->name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> files;
  for (const auto& f : fs::directory_iterator(folder))
    if (f.is_regular_file()) files.push_back(f.path());
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty()) << "no seeds in " << folder;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const std::vector<uint8_t> bytes = readFile(f);
    const auto start = std::chrono::steady_clock::now();
    runOne(*entry, bytes.data(), bytes.size());
    // QUELBA_FUZZ_VERBOSE=1 lists what each input came to.
    if (std::getenv("QUELBA_FUZZ_VERBOSE"))
      std::cerr << f.filename() << ": " << int(FIXErrCode) << " " << platform().statusText() << "\n";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Generous for a loaded machine and the sanitizers; a hang takes minutes.
    EXPECT_LT(seconds, 20.0);
  }
}

std::vector<std::string> entryNames() {
  std::vector<std::string> names;
  for (const Entry& e : entries()) names.push_back(e.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Entries, CorpusReplay, ::testing::ValuesIn(entryNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace qlb::fuzz
