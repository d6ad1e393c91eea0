#include "rta/random.h"

#include <cstdint>
#include <random>

namespace qlb {

namespace {

constexpr uint64_t kFixedSeed = 19570401;

std::mt19937_64& generator() {
  static std::mt19937_64 g(kFixedSeed);
  return g;
}

}  // namespace

void RTARandomRestart() { generator().seed(kFixedSeed); }

double RTARandomNext() {
  // 53 random bits give every double of [0, 1) on the grid 2^-53, independent of how the
  // standard library builds its distributions.
  return static_cast<double>(generator()() >> 11) * 0x1.0p-53;
}

}  // namespace qlb
