/*
 * Replaces each inner pixel by the minimum, maximum or median of the source pixels under a mask.
 * One option text supplies both the mask shape and the kind of rank, and rankOffsets turns shape
 * and size into a list of neighbour offsets. For each output row SUBFilRankOrder turns the offsets
 * into source pointers, so that column i of the result depends on element i behind every pointer.
 * Minimum and maximum fold these rows one after another into the target; medians go through a
 * sorting network eight columns at a time, and the remaining columns through a selection.
 */
#include "filters/rank_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "filters/filter_common.h"
#include "fix/progress.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kMaxSize = 33;

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// m[i] := min or max of m[i] and s[i].
template <RankKind kind>
void combineRow(float* m, const float* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if constexpr (kind == RankKind::Maximum)
      m[i] = s[i] > m[i] ? s[i] : m[i];
    else
      m[i] = s[i] < m[i] ? s[i] : m[i];
  }
}

// The compare-exchange pairs of Batcher's odd-even merge sort of P = 2^k elements.
std::vector<std::pair<uint16_t, uint16_t>> sortingNetwork(size_t P) {
  // P = 4 gives (0,1) (2,3) (0,2) (1,3) (1,2): pairs are sorted, then merged. The pairs must run
  // in this order, and the comparison of the quotients by 2p keeps each one inside its own merge
  // block. P = 1 gives an empty list.
  std::vector<std::pair<uint16_t, uint16_t>> net;
  for (size_t p = 1; p < P; p <<= 1)
    for (size_t k = p; k >= 1; k >>= 1)
      for (size_t j = k % p; j + k < P; j += 2 * k)
        for (size_t i = 0; i < std::min(k, P - j - k); ++i)
          if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
            net.emplace_back(static_cast<uint16_t>(i + j), static_cast<uint16_t>(i + j + k));
  return net;
}

// Medians of eight columns at once: the N values of each column, padded with +infinity to
// P, go through the sorting network, so element mid of every lane is the one an ordinary
// sort puts there. Returns the columns done (a multiple of 8); the rest is left to the caller.
[[gnu::target_clones("avx2", "default")]] size_t medianRows(float* t, const float* const* src, size_t N, size_t cols,
                                                            const std::pair<uint16_t, uint16_t>* net, size_t nNet,
                                                            float* buf, size_t P) {
  using V8 = float __attribute__((vector_size(32)));
  // Accesses through V8 assume 32-byte alignment, which the caller must provide for buf. Source
  // and target rows have no such guarantee and go through memcpy.
  V8* v = reinterpret_cast<V8*>(buf);
  const float inf = std::numeric_limits<float>::infinity();
  const V8 pad = {inf, inf, inf, inf, inf, inf, inf, inf};
  // The padding sorts behind the real values and does not shift the median: N = 5 is padded to 8
  // and element 2 is still the third smallest. An even N takes the upper of the two middle values.
  const size_t mid = N / 2;
  size_t i = 0;
  for (; i + 8 <= cols; i += 8) {
    for (size_t k = 0; k < N; ++k) std::memcpy(&v[k], src[k] + i, sizeof(V8));
    for (size_t k = N; k < P; ++k) v[k] = pad;
    for (size_t c = 0; c < nNet; ++c) {
      const V8 a = v[net[c].first], b = v[net[c].second];
      v[net[c].first] = a < b ? a : b;
      v[net[c].second] = a < b ? b : a;
    }
    std::memcpy(t + i, &v[mid], sizeof(V8));
  }
  return i;
}

}  // namespace

RankShape rankShapeOf(const std::string& option) {
  const std::string u = toUpperText(option);
  struct Word {
    const char* text;
    RankShape shape;
  };
  // Searched in this order; every keyword found replaces the shape so far.
  static const Word words[] = {
      {"ROUNDED", RankShape::Rounded},       {"RUND", RankShape::Rounded},
      {"CIRCLE", RankShape::Rounded},        {"HORIZONTAL", RankShape::Horizontal},
      {"VERTICAL", RankShape::Vertical},     {"DIAGONAL", RankShape::Diagonal},
      {"ANTIDIAGONAL", RankShape::Antidiagonal}, {"CROSSED", RankShape::Crossed},
      {"OCTAGONIC", RankShape::Octagonic},
  };
  RankShape shape = RankShape::Quadratic;
  // ANTIDIAGONAL also contains DIAGONAL, so it must stand later in the table to win. Without any
  // keyword the mask is the full square.
  for (const Word& w : words)
    if (contains(u, w.text)) shape = w.shape;
  return shape;
}

RankKind rankKindOf(const std::string& option) {
  const std::string u = toUpperText(option);
  // MAX is tested before MEDIAN, and a text with neither means minimum.
  if (contains(u, "MAX")) return RankKind::Maximum;
  if (contains(u, "MEDIAN")) return RankKind::Median;
  return RankKind::Minimum;
}

std::vector<std::pair<int32_t, int32_t>> rankOffsets(RankShape shape, int32_t n) {
  const int32_t r = n / 2;
  // In the default rounding mode halves go to the even number: r = 1 gives h = 0, r = 3 gives 2
  // and r = 5 gives 2.
  const int32_t h = static_cast<int32_t>(std::nearbyint(r / 2.0));
  // The added 0.33 decides which pixels near the rim belong to the disc. For r = 1 the corners at
  // 1.41 exceed 1.33, leaving five pixels; for r = 2 the offset (2, 1) at 2.24 is inside 2.33.
  const float limit = static_cast<float>(r + 0.33);
  std::vector<std::pair<int32_t, int32_t>> list;
  for (int32_t dy = -r; dy <= r; ++dy)
    for (int32_t dx = -r; dx <= r; ++dx) {
      const int32_t ax = std::abs(dx), ay = std::abs(dy);
      switch (shape) {
        case RankShape::Quadratic: list.emplace_back(dx, dy); break;
        case RankShape::Rounded:
          if (static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy)) < limit) list.emplace_back(dx, dy);
          break;
        case RankShape::Horizontal:
          if (dy == 0) list.emplace_back(dx, dy);
          break;
        case RankShape::Vertical:
          if (dx == 0) list.emplace_back(dx, dy);
          break;
        case RankShape::Diagonal:
          if (dx == dy) list.emplace_back(dx, dy);
          break;
        case RankShape::Antidiagonal:
          if (dx == -dy) list.emplace_back(dx, dy);
          break;
        case RankShape::Crossed:
          if (dx == 0 || dy == 0) list.emplace_back(dx, dy);
          break;
        case RankShape::Octagonic:
          // The three tests are independent, so an offset can enter the list more than once. For n
          // = 5, r = 2 and h = 1 the offset (2, 1) passes the first and the third and counts twice
          // in N and in the median; minimum and maximum are not affected by repeats.
          if (ax == r && ay <= h) list.emplace_back(dx, dy);
          if (ay == r && ax <= h) list.emplace_back(dx, dy);
          if (ax + ay == 3 * h) list.emplace_back(dx, dy);
          break;
      }
    }
  return list;
}

void SUBFilRankOrder(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& n, const std::string& option) {
  const RankShape shape = rankShapeOf(option);
  bool finished = false;
  // A failure is not reported in a box, as the callers chain several runs; the code tells
  // them it did not run through.
  qlbTrap(
      [&] {
        // Such a size is a plain copy: n keeps its value and no finishing text is written.
        if (n < 3) {
          DIPRegCopy(S, sn, T, tn);
          return;
        }
        TargetMatrix target(S, T);
        FIXMatrix& out = target.get();
        const int32_t B = prepareTargetRegister(S, sn, out, tn);
        n = std::min(n, kMaxSize);
        // Makes the size odd so that the mask has a centre: 4 becomes 3, 5 stays. The caller's
        // variable receives the size used.
        n = (n - 1) / 2 * 2 + 1;
        const int32_t r = n / 2;
        const RankKind kind = rankKindOf(option);
        const auto offsets = rankOffsets(shape, n);
        const size_t N = offsets.size();
        const int32_t LC = S.lbound(1), UC = S.ubound(1), LR = S.lbound(2), UR = S.ubound(2);
        const int64_t width = int64_t{UC} - LC + 1 - 2 * int64_t{r};
        const size_t cols = width > 0 ? static_cast<size_t>(width) : 0;
        const std::string ns = std::to_string(n);
        std::vector<float> v(N);
        // Up to 128 values the network is faster than a selection per pixel.
        size_t P = 1;
        while (P < N) P <<= 1;
        // A full square of 11 x 11 has 121 values and P = 128, so it uses the network; 13 x 13
        // needs P = 256 and leaves net empty, which selects the per-pixel path.
        const auto net = kind == RankKind::Median && P <= 128 ? sortingNetwork(P)
                                                              : std::vector<std::pair<uint16_t, uint16_t>>{};
        // P vectors of eight floats, on a 32-byte boundary.
        std::vector<float> laneStore(8 * P + 8);
        // The eight spare floats cover the shift to the boundary, at most seven.
        float* lanes = laneStore.data();
        while (reinterpret_cast<uintptr_t>(lanes) % 32 != 0) ++lanes;
        std::vector<const float*> src(N);
        Platform& p = platform();
        for (int32_t b = 1; b <= B; ++b) {
          const std::string text = option + " filter, " + std::to_string(N) + " pixel from " + ns + "*" + ns +
                                   ", Band " + FIXRomanNumber(b);
          for (int32_t y = LR + r; y <= UR - r; ++y) {
            if (cols > 0) {
              // Offsets reach at most r in either direction and the sweep keeps r away from every
              // edge, so the pointers stay inside the matrix. With r = 1 the offset (-1, 1) starts
              // at the first column of row y + 1.
              for (size_t k = 0; k < N; ++k) src[k] = S.row(y + offsets[k].second, b) + r + offsets[k].first;
              float* t = out.row(y, b) + r;
              if (kind == RankKind::Median) {
                const size_t mid = N / 2;
                size_t i = 0;
                if (!net.empty())
                  i = medianRows(t, src.data(), N, cols, net.data(), net.size(), lanes, P);
                // Takes the up to seven columns left by the network, or all of them without one.
                // nth_element reorders v, so it is refilled for each pixel.
                for (; i < cols; ++i) {
                  for (size_t k = 0; k < N; ++k) v[k] = src[k][i];
                  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
                  t[i] = v[mid];
                }
              } else {
                // Starts at the far end of the order, so the first source row replaces it for
                // values within 1e38 of zero.
                std::fill(t, t + cols, kind == RankKind::Maximum ? -1e38f : 1e38f);
                for (size_t k = 0; k < N; ++k) {
                  if (kind == RankKind::Maximum)
                    combineRow<RankKind::Maximum>(t, src[k], cols);
                  else
                    combineRow<RankKind::Minimum>(t, src[k], cols);
                }
              }
            }
            if (kind == RankKind::Median) p.setStatusText(text + ", Adresse " + std::to_string(y));
            // Leaves the lambda with finished still false, which suppresses the closing text.
            if (DIPProgress(y, text) != 0) return;
          }
        }
        finished = true;
      },
      [] {});
  if (finished) platform().setStatusText(option + " filter " + std::to_string(n) + "*" + std::to_string(n) + ": Finished.");
}

}  // namespace qlb
