#include "relief/oblique_pass.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/platform.h"
#include "core/progress.h"
#include "filters/filter_common.h"
#include "fix/progress.h"
#include "registers/target_matrix.h"
#include "relief/shade_kernel.h"

namespace qlb {

namespace {

constexpr int kHalf = 2;  // the kernel reaches two pixels to every side
constexpr float kFactor = 0.25f;

// Columns handled at once, so that the sums and the five source rows under them stay in the
// first cache levels while the weights pass over them.
constexpr size_t kChunk = 2048;

struct Weight {
  int v;    // kernel row - 1: source row y - 2 + v
  int u;    // kernel column - 1: source column x - 2 + u
  float k;
};

// One output row of n sums; rows[v] points at column x - 2 of source row y - 2 + v for the
// first output column x. Every sum adds the weights in the order given, as the FIR filter
// adds all 25 (a skipped weight would have added (0 x z) x 0.25 = 0, which changes no sum).
[[gnu::target_clones("avx2", "default")]] void shadeRow(float* out, const float* const* rows,
                                                         const Weight* w, size_t nw, size_t n) {
  for (size_t i0 = 0; i0 < n; i0 += kChunk) {
    const size_t m = std::min(kChunk, n - i0);
    float* acc = out + i0;
    std::fill(acc, acc + m, 0.0f);
    for (size_t k = 0; k < nw; ++k) addWeighted(acc, rows[w[k].v] + i0 + w[k].u, m, w[k].k, kFactor);
  }
}

std::vector<Weight> rotatedWeights(double e) {
  QLBShadeKernelRotate(e);
  std::vector<Weight> weights;
  for (int v = 0; v < 5; ++v)
    for (int u = 0; u < 5; ++u)
      if (FIRShadeKernelRotated[v + 1][u + 1] != 0) weights.push_back({v, u, FIRShadeKernelRotated[v + 1][u + 1]});
  return weights;
}

// The columns of a row that the pass computes, all but the two outermost at each side.
size_t innerWidth(const FIXMatrix& S) {
  const int64_t width = int64_t{S.ubound(1)} - S.lbound(1) + 1 - 2 * kHalf;
  return width > 0 ? static_cast<size_t>(width) : 0;
}

// The n sums of row y of band b of S into t (the row's column lbound + 2 on).
void passRow(const FIXMatrix& S, int32_t y, int32_t b, float* t, const std::vector<Weight>& weights, size_t n) {
  const float* rows[5];
  for (int v = 0; v < 5; ++v) rows[v] = S.row(y - kHalf + v, b);
  shadeRow(t, rows, weights.data(), weights.size(), n);
}

// The pass's rows of bands 1 .. B of S into bands band0 .. band0 + B - 1 of out, with its
// polls and texts; false when the user aborted.
bool passRows(const FIXMatrix& S, FIXMatrix& out, int32_t B, int32_t band0, const std::vector<Weight>& weights) {
  const int32_t LR = S.lbound(2), UR = S.ubound(2);
  const size_t n = innerWidth(S);
  for (int32_t b = 1; b <= B; ++b) {
    const std::string text = "FIR filter, band " + FIXRomanNumber(b);
    for (int32_t y = LR + kHalf; y <= UR - kHalf; ++y) {
      if (n > 0) {
        float* t = out.row(y, band0 + b - 1) + kHalf;
        passRow(S, y, b, t, weights, n);
        checkFiniteRow(t, n);
      }
      if (DIPProgress(y, text) != 0) return false;
    }
  }
  platform().setStatusText("FIR filter: Finished.");
  return true;
}

}  // namespace

bool obliqueFilterPass(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e) {
  const std::vector<Weight> weights = rotatedWeights(e);
  TargetMatrix target(S, T);
  FIXMatrix& out = target.get();
  const int32_t B = prepareFilterTarget(S, sn, out, tn);
  return passRows(S, out, B, 1, weights);
}

bool obliqueFilterPassIntoBand(const FIXMatrix& S, int32_t sn, FIXMatrix& P, int32_t band, int32_t tn, double e) {
  if (S.lbound(3) != 1 || S.ubound(3) != 1 || P.lbound(1) != S.lbound(1) || P.ubound(1) != S.ubound(1) ||
      P.lbound(2) != S.lbound(2) || P.ubound(2) != S.ubound(2) || band < P.lbound(3) || band > P.ubound(3))
    raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  const std::vector<Weight> weights = rotatedWeights(e);
  const int32_t B = prepareFilterHeader(S, sn, tn);
  return passRows(S, P, B, band, weights);
}

void obliqueFilterRows(const FIXMatrix& S, FIXMatrix& T, double e, int32_t yFrom, int32_t yTo) {
  const std::vector<Weight> weights = rotatedWeights(e);
  const int32_t LR = S.lbound(2), UR = S.ubound(2);
  const size_t n = innerWidth(S);
  for (int32_t y = std::max(yFrom, T.lbound(2)); y <= std::min(yTo, T.ubound(2)); ++y) {
    float* t = T.row(y, 1);
    std::fill_n(t, T.rowStride(), 0.0f);
    if (n > 0 && y >= LR + kHalf && y <= UR - kHalf) passRow(S, y, 1, t + kHalf, weights, n);
  }
}

}  // namespace qlb
