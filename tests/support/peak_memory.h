#pragma once
// How much resident memory a piece of work needed at its peak, on Linux: the high-water mark
// of the process is reset before the work and read after it. Under the address sanitizer freed
// blocks stay in its quarantine, so the figure means nothing there.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace qlb::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeakMemoryMeasurable = false;
#else
inline constexpr bool kPeakMemoryMeasurable = true;
#endif

// A field of /proc/self/status in kB, -1 when it is not there.
inline int64_t statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key)));
  return -1;
}

// Bytes above the resident memory at the start that the work held at its peak; -1 where the
// system cannot tell.
template <class Work>
int64_t peakGrowth(Work&& work) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = statusKb("VmRSS:");
  work();
  const int64_t peak = statusKb("VmHWM:");
  if (before < 0 || peak < 0) return -1;
  return (peak - before) * 1024;
}

}  // namespace qlb::test
