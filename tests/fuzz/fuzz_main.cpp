// One libFuzzer target: the entry named by QUELBA_FUZZ_TARGET (see fuzz_entries.h).

#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entries.h"

namespace {
// Initialization resolves this pointer once and aborts the process on an unknown name, so the
// per-input callback can dereference it without a null check for the whole run.
const qlb::fuzz::Entry* entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qlb::fuzz::setUp();
  entry = qlb::fuzz::findEntry(QUELBA_FUZZ_TARGET);
  if (!entry) {
    std::fprintf(stderr, "no fuzz entry %s\n", QUELBA_FUZZ_TARGET);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qlb::fuzz::runOne(*entry, data, size);
  return 0;
}
