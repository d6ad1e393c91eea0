#include "rta/random.h"

#include <cstdint>

namespace qlb {

namespace {

constexpr uint64_t kFixedSeed = 19570401;

uint64_t& state() {
  static uint64_t s = kFixedSeed;
  return s;
}

// splitmix64: a Weyl sequence scrambled by two multiply-xorshift rounds.
uint64_t next64() {
  uint64_t z = (state() += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

}  // namespace

void RTARandomRestart() { state() = kFixedSeed; }

float RTARandomNext() {
  // The top 24 bits: every float of [0, 1) on the grid 2^-24, exactly.
  return static_cast<float>(next64() >> 40) * 0x1.0p-24f;
}

}  // namespace qlb
