#include "relief/oblique_pass.h"

#include <algorithm>
#include <cstring>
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

using Weight = ObliqueWeight;

using V8 = float __attribute__((vector_size(32)));

// One output row of n sums; rows[v] points at column x - 2 of source row y - 2 + v for the
// first output column x. Every sum starts at 0 and adds the weights in the order given, each
// product, factor and partial sum rounded to a float, as the FIR filter adds all 25 (a
// skipped weight would have added (0 x z) x 0.25 = 0, which changes no sum). Thirty-two sums
// are held in registers while every weight passes over them, so that the sums are neither
// cleared nor stored and loaded again per weight, and four independent chains of additions
// keep the processor busy.
[[gnu::target_clones("avx2", "default")]] void shadeRow(float* out, const float* const* rows,
                                                         const Weight* w, size_t nw, size_t n) {
  const float* src[25];
  float wk[25];
  for (size_t k = 0; k < nw; ++k) {
    src[k] = rows[w[k].v] + w[k].u;
    wk[k] = w[k].k;
  }
  const V8 f = V8{} + kFactor;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    V8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
    for (size_t k = 0; k < nw; ++k) {
      V8 x0, x1, x2, x3;
      std::memcpy(&x0, src[k] + i, sizeof x0);
      std::memcpy(&x1, src[k] + i + 8, sizeof x1);
      std::memcpy(&x2, src[k] + i + 16, sizeof x2);
      std::memcpy(&x3, src[k] + i + 24, sizeof x3);
      const V8 kv = V8{} + wk[k];
      a0 = a0 + (kv * x0) * f;
      a1 = a1 + (kv * x1) * f;
      a2 = a2 + (kv * x2) * f;
      a3 = a3 + (kv * x3) * f;
    }
    std::memcpy(out + i, &a0, sizeof a0);
    std::memcpy(out + i + 8, &a1, sizeof a1);
    std::memcpy(out + i + 16, &a2, sizeof a2);
    std::memcpy(out + i + 24, &a3, sizeof a3);
  }
  for (; i + 8 <= n; i += 8) {
    V8 a = {};
    for (size_t k = 0; k < nw; ++k) {
      V8 x;
      std::memcpy(&x, src[k] + i, sizeof x);
      a = a + ((V8{} + wk[k]) * x) * f;
    }
    std::memcpy(out + i, &a, sizeof a);
  }
  for (; i < n; ++i) {
    float a = 0.0f;
    for (size_t k = 0; k < nw; ++k) {
      float p = wk[k] * src[k][i];
      p = p * kFactor;
      a = a + p;
    }
    out[i] = a;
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

// The pass's rows of bands 1 .. B of S into bands band0 .. band0 + B - 1 of out, with its
// polls and texts; false when the user aborted.
bool passRows(const ObliqueRows& pass, FIXMatrix& out, int32_t B, int32_t band0) {
  for (int32_t b = 1; b <= B; ++b) {
    const std::string text = "FIR filter, band " + FIXRomanNumber(b);
    for (int32_t y = pass.first(); y <= pass.last(); ++y) {
      if (!pass.row(y, b, out.row(y, band0 + b - 1))) raiseFailure(rt::Overflow, "Overflow");
      if (DIPProgress(y, text) != 0) return false;
    }
  }
  platform().setStatusText("FIR filter: Finished.");
  return true;
}

}  // namespace

ObliqueRows::ObliqueRows(const FIXMatrix& S, double e) : S_(S), weights_(rotatedWeights(e)) {
  const int64_t width = int64_t{S.ubound(1)} - S.lbound(1) + 1 - 2 * kHalf;
  n_ = width > 0 ? static_cast<size_t>(width) : 0;
}

int32_t ObliqueRows::first() const { return S_.lbound(2) + kHalf; }
int32_t ObliqueRows::last() const { return S_.ubound(2) - kHalf; }

bool ObliqueRows::row(int32_t y, int32_t b, float* t) const {
  if (n_ == 0) return true;
  const float* rows[5];
  for (int v = 0; v < 5; ++v) rows[v] = S_.row(y - kHalf + v, b);
  shadeRow(t + kHalf, rows, weights_.data(), weights_.size(), n_);
  return !anyNonFinite(t + kHalf, n_);
}

bool obliqueFilterPass(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e) {
  const ObliqueRows pass(S, e);
  TargetMatrix target(S, T);
  FIXMatrix& out = target.get();
  const int32_t B = prepareTargetRegister(S, sn, out, tn);
  return passRows(pass, out, B, 1);
}

bool obliqueFilterPassIntoBand(const FIXMatrix& S, int32_t sn, FIXMatrix& P, int32_t band, int32_t tn, double e) {
  if (S.lbound(3) != 1 || S.ubound(3) != 1 || P.lbound(1) != S.lbound(1) || P.ubound(1) != S.ubound(1) ||
      P.lbound(2) != S.lbound(2) || P.ubound(2) != S.ubound(2) || band < P.lbound(3) || band > P.ubound(3))
    raiseSubscriptOutOfRange();
  const ObliqueRows pass(S, e);
  const int32_t B = prepareTargetHeader(S, sn, tn);
  return passRows(pass, P, B, band);
}

void ObliqueRows::rowsAgain(FIXMatrix& T, int32_t yFrom, int32_t yTo) const {
  for (int32_t y = std::max(yFrom, T.lbound(2)); y <= std::min(yTo, T.ubound(2)); ++y) {
    float* t = T.row(y, 1);
    std::fill_n(t, T.rowStride(), 0.0f);
    if (y >= first() && y <= last()) row(y, 1, t);
  }
}

void obliqueFilterRows(const FIXMatrix& S, FIXMatrix& T, double e, int32_t yFrom, int32_t yTo) {
  ObliqueRows(S, e).rowsAgain(T, yFrom, yTo);
}

}  // namespace qlb
