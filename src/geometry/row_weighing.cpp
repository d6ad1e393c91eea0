#include "geometry/row_weighing.h"

#include "core/globals.h"
#include "fix/constants.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// The rows' sums of the target columns, weighed along the column by the row sample a, as
// SUBGeoWeigh forms it.
[[gnu::target_clones("avx2", "default")]] void weighColumns(float* out, const double* g0, const double* g1,
                                                             const double* g2, const double* g3,
                                                             const GEOAxisSample& a, size_t n) {
  const double q = a.q, r = a.r, s = a.s, t = a.t;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(q * g0[i] + r * g1[i] + s * g2[i] + t * g3[i]);
}

// A source row weighed along the row for every target column (src indexed by column): the
// sum of the four samples from column first[i] on, as SUBGeoWeigh forms it, and 1 in voids
// where one of them is void; 0 and 0 where the column is not inside. True when a void was
// found.
[[gnu::target_clones("avx2", "default")]] bool weighRow(const float* src, const int32_t* first, const double* q,
                                                         const double* r, const double* s, const double* t,
                                                         const uint8_t* inside, double* sums, uint8_t* voids,
                                                         size_t n) {
  uint8_t any = 0;
  for (size_t i = 0; i < n; ++i) {
    const float* p = src + first[i];
    const float p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
    const uint8_t v = static_cast<uint8_t>(((p0 == kEmptyPixel) | (p1 == kEmptyPixel) | (p2 == kEmptyPixel) |
                                            (p3 == kEmptyPixel)) & inside[i]);
    const double sum = q[i] * p0 + r[i] * p1 + s[i] * p2 + t[i] * p3;
    sums[i] = inside[i] ? sum : 0.0;
    voids[i] = v;
    any |= v;
  }
  return any != 0;
}

}  // namespace

void GeoRowWeighing::prepare(const FIXMatrix& S, const std::vector<double>& xs, double sx0, double sx1,
                             int32_t& mode) {
  ready_ = true;
  const size_t n = xs.size();
  inside_.assign(n, 0);
  nearest_.assign(n, 0);
  // A column outside reads the first four of the row (the matrix has them wherever a
  // column is inside) and weighs them by 0.
  first_.assign(n, S.lbound(1));
  for (std::vector<double>* w : {&q_, &r_, &s_, &t_}) w->assign(n, 0.0);
  for (size_t i = 0; i < n; ++i)
    if (xs[i] > sx0 + 3 && xs[i] < sx1 - 3) {
      inside_[i] = 1;
      anyInside_ = true;
      const GEOAxisSample c = SUBGeoColumnSample(S, xs[i], mode);
      nearest_[i] = static_cast<size_t>(c.first + c.nearest);
      first_[i] = c.first;
      q_[i] = c.q;
      r_[i] = c.r;
      s_[i] = c.s;
      t_[i] = c.t;
    } else {
      allInside_ = false;
    }
}

void GeoRowWeighing::row(const FIXMatrix& S, int32_t sn, const GEOAxisSample& ry, const std::vector<double>& xs,
                         double ys, std::vector<float*>& rows, int32_t& mode) {
  const Weighed* w[kMaxBands][4];
  const uint8_t* voidsAt[kMaxBands][4];
  bool anyVoids = false;
  for (int32_t b = 0; b < B_; ++b)
    for (int k = 0; k < 4; ++k) {
      w[b][k] = &weighed(S, b, ry.first + k);
      voidsAt[b][k] = w[b][k]->voids.data();
      anyVoids |= w[b][k]->anyVoids;
    }
  const size_t n = xs.size();
  // Every column weighed first, in vector lanes; the columns outside, next to an empty
  // pixel or with a void among their samples then get their own values instead.
  for (int32_t b = 0; b < B_; ++b)
    weighColumns(rows[b], w[b][0]->sums.data(), w[b][1]->sums.data(), w[b][2]->sums.data(), w[b][3]->sums.data(),
                 ry, n);
  if (!anyVoids) {
    // The nearest pixel is one of the samples, so it is not empty either.
    for (size_t i = 0; i < n; ++i)
      if (!inside_[i])
        for (int32_t b = 0; b < B_; ++b) rows[b][i] = kEmptyPixel;
    return;
  }
  const size_t bandStride = S.bandStride();
  const float* nearestRow = S.row(ry.first + ry.nearest, 1) - S.lbound(1);  // indexed by column
  const float* values = GEOBandValues.first();
  for (size_t i = 0; i < n; ++i) {
    if (!inside_[i]) {
      for (int32_t b = 0; b < B_; ++b) rows[b][i] = kEmptyPixel;
      continue;
    }
    bool emptyPixel = false, voids = false;
    for (int32_t b = 0; b < B_; ++b) {
      emptyPixel |= nearestRow[static_cast<size_t>(b) * bandStride + nearest_[i]] == kEmptyPixel;
      for (int k = 0; k < 4; ++k) voids |= voidsAt[b][k][i] != 0;
    }
    if (emptyPixel) {
      for (int32_t b = 0; b < B_; ++b) rows[b][i] = kEmptyPixel;
    } else if (voids) {
      SUBGeoLagrangePixel(S, sn, GEOBandValues, 0, xs[i], ys, mode);
      for (int32_t b = 0; b < B_; ++b) rows[b][i] = values[b];
    }
  }
}

const GeoRowWeighing::Weighed& GeoRowWeighing::weighed(const FIXMatrix& S, int32_t b, int32_t r) {
  Weighed& w = cache_[static_cast<size_t>(b) * kSlots + static_cast<size_t>(((r % 4) + 4) % 4)];
  if (w.valid && w.sourceRow == r) return w;
  w.valid = true;
  w.sourceRow = r;
  const size_t n = inside_.size();
  w.sums.resize(n);
  w.voids.resize(n);
  const float* src = S.row(r, b + 1) - S.lbound(1);  // indexed by column
  w.anyVoids = weighRow(src, first_.data(), q_.data(), r_.data(), s_.data(), t_.data(), inside_.data(),
                        w.sums.data(), w.voids.data(), n);
  return w;
}

}  // namespace qlb
