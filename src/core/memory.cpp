#include "core/memory.h"

#include "core/fault_hook.h"

#include <unistd.h>

#include <fstream>
#include <new>
#include <sstream>
#include <string>

namespace qlb {

namespace {

uint64_t overrideBytes = 0;

// Blocks below this size are not worth the look at the system's figures.
constexpr uint64_t kCheckFrom = uint64_t{16} << 20;
constexpr uint64_t kPage = 4096;

uint64_t physicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return UINT64_MAX;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

}  // namespace

uint64_t availableMemoryBytes() {
  if (overrideBytes != 0) return overrideBytes;
  std::ifstream in("/proc/meminfo");
  uint64_t available = 0, swapFree = 0;
  bool found = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    uint64_t kb = 0;
    fields >> key >> kb;
    if (key == "MemAvailable:") {
      available = kb * 1024;
      found = true;
    } else if (key == "SwapFree:") {
      swapFree = kb * 1024;
    }
  }
  return found ? available + swapFree : physicalMemory();
}

void setAvailableMemoryOverride(uint64_t bytes) { overrideBytes = bytes; }

void requireMemory(uint64_t bytes) {
  // Blocks below a page are not offered to a test's hook: no system refuses them, and
  // matrices are released by shrinking to such a block.
  if (bytes >= kPage && injectedFault(FaultPoint::Memory, std::string())) throw std::bad_alloc();
  if (bytes >= kCheckFrom && bytes > availableMemoryBytes()) throw std::bad_alloc();
}

FreeBlocks freeBlocks(std::string_view buddyInfo, uint64_t pageBytes, uint64_t blockBytes) {
  // Each line: "Node 0, zone   Normal  n0 n1 n2 ...", n_k free blocks of 2^k pages.
  FreeBlocks free;
  std::istringstream lines{std::string(buddyInfo)};
  for (std::string line; std::getline(lines, line);) {
    const size_t zone = line.find("zone");
    if (zone == std::string::npos) continue;
    std::istringstream fields(line.substr(zone + 4));
    std::string name;
    fields >> name;
    uint64_t block = pageBytes, count = 0;
    while (fields >> count) {
      (block >= blockBytes ? free.atLeast : free.below) += count * block;
      if (block > UINT64_MAX / 2) break;
      block *= 2;
    }
  }
  return free;
}

FreeBlocks freeBlocks(uint64_t blockBytes) {
  std::ifstream in("/proc/buddyinfo");
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? freeBlocks(text.str(), static_cast<uint64_t>(page), blockBytes) : FreeBlocks{};
}

}  // namespace qlb
