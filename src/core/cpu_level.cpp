#include "core/cpu_level.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qlb {

namespace {

CpuLevel detect() {
#if defined(__x86_64__)
  // The level is taken by a static initialiser, which may run before the runtime's own.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return CpuLevel::Avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return CpuLevel::Avx2;
#endif
  return CpuLevel::Scalar;
}

CpuLevel fromEnvironment(CpuLevel machine) {
  const char* v = std::getenv("QUELBA_CPU_LEVEL");
  if (!v) return machine;
  for (CpuLevel l : {CpuLevel::Scalar, CpuLevel::Avx2, CpuLevel::Avx512})
    if (std::strcmp(v, cpuLevelName(l)) == 0) return std::min(l, machine);
  return machine;
}

}  // namespace

// Taken before main runs; a vector path asked for before that runs its scalar form.
CpuLevel detail::cpuLevelInUse = fromEnvironment(machineCpuLevel());

CpuLevel machineCpuLevel() {
  static const CpuLevel machine = detect();
  return machine;
}

CpuLevel setCpuLevel(CpuLevel level) { return detail::cpuLevelInUse = std::min(level, machineCpuLevel()); }

const char* cpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::Avx512: return "avx512";
    case CpuLevel::Avx2: return "avx2";
    case CpuLevel::Scalar: break;
  }
  return "scalar";
}

}  // namespace qlb
