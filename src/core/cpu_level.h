#pragma once
// The instruction set the hand-written vector paths use: chosen once from what the processor
// supports, and lowered on request so that tests and benchmarks can run the narrower paths on
// a machine that has the wider ones (every path gives the same bits; the tests check that).
//
// QUELBA_CPU_LEVEL=scalar|avx2|avx512 in the environment sets the level at start; setCpuLevel
// sets it later. Neither goes above what the processor supports.

namespace qlb {

enum class CpuLevel { Scalar = 0, Avx2 = 1, Avx512 = 2 };

namespace detail {
extern CpuLevel cpuLevelInUse;
}  // namespace detail

// The widest level this processor supports (AVX2 counts with POPCNT, AVX-512 as AVX-512F).
CpuLevel machineCpuLevel();
// The level in use: one load, cheap enough for a choice per row or block.
inline CpuLevel cpuLevel() { return detail::cpuLevelInUse; }
// Sets the level in use, at most machineCpuLevel(); returns the level now in use.
CpuLevel setCpuLevel(CpuLevel level);
// "scalar", "avx2", "avx512".
const char* cpuLevelName(CpuLevel level);

inline bool cpuHasAvx2() { return cpuLevel() >= CpuLevel::Avx2; }
inline bool cpuHasAvx512() { return cpuLevel() >= CpuLevel::Avx512; }

}  // namespace qlb
