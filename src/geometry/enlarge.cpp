#include "geometry/enlarge.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/constants.h"
#include "fix/coords.h"
#include "fix/image_io.h"
#include "geometry/kernels.h"
#include "registers/margin.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr uint8_t kTargetTooBig = 74;
constexpr int32_t kInvalidCall = 5;  // "Invalid procedure call or argument"

// The source position of target index i on an axis scaled by f.
double sourcePosition(int32_t i, double f) { return (i - 1) / f + 1.000001; }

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

// The interpolating modes one target row at a time. The kernel weighs each of the four
// source rows of a position along the row first; those sums depend only on the source row
// and the target column, so each source row is weighed once per target column and kept
// while the target rows use it. A position whose neighbourhood holds a void pixel goes
// through the kernel, which replaces voids by the nearest pixel; a void nearest pixel in
// any band voids every band, as in the kernel.
class RowWeighing {
 public:
  explicit RowWeighing(int32_t bands) : B_(bands), cache_(static_cast<size_t>(bands) * kSlots) {}
  bool ready() const { return ready_; }
  bool anyInside() const { return anyInside_; }

  // The column samples of the target columns whose neighbourhood lies inside the source.
  void prepare(const FIXMatrix& S, const std::vector<double>& xs, double sx0, double sx1, int32_t& mode) {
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
      }
  }

  void row(const FIXMatrix& S, int32_t sn, const GEOAxisSample& ry, const std::vector<double>& xs, double ys,
           std::vector<float*>& rows, int32_t& mode) {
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

 private:
  static constexpr size_t kSlots = 4;  // four consecutive source rows never share a slot
  struct Weighed {
    int32_t sourceRow = 0;
    bool valid = false;
    std::vector<double> sums;    // by target column
    std::vector<uint8_t> voids;  // 1 where the four samples hold a void pixel
    bool anyVoids = false;       // a 1 among them
  };

  // Source row r of band b (from 0) weighed along the row for every target column.
  const Weighed& weighed(const FIXMatrix& S, int32_t b, int32_t r) {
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

  const int32_t B_;
  bool ready_ = false, anyInside_ = false;
  std::vector<uint8_t> inside_;
  // The column samples of the target columns (0 where outside), one array per member.
  std::vector<int32_t> first_;
  std::vector<double> q_, r_, s_, t_;
  std::vector<size_t> nearest_;  // the column of the nearest pixel, where inside
  std::vector<Weighed> cache_;
};

void run(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double fx, double fy, int32_t& mode) {
  Platform& p = platform();
  if (!(fx > 0) || !(fy > 0)) raiseFailure(kInvalidCall, "Invalid procedure call or argument");
  const FIXHeader& sh = RMHdr[sn];
  const double nx = SUBGeoEnlargedCount(sh.ImgXXXX, fx), ny = SUBGeoEnlargedCount(sh.ImgYYYY, fy);
  // Refused before the target changes: the clearing could not hold such a side.
  if (!(nx <= FIXMAXCOREX) || !(ny <= FIXMAXCOREY)) {
    FIXErrCode = kTargetTooBig;
    return;
  }
  const int32_t X1 = static_cast<int32_t>(nx), Y1 = static_cast<int32_t>(ny);

  // The source's frame continues its image linearly; done while its header still describes
  // it, also when source and target are one register.
  int32_t marginMode = 4;
  double marginValue = 0;
  SUBResOuterMargin(S, sn, marginMode, marginValue);

  RMUsed[tn] = -1;
  const FIXHeader source = sh;
  RMHdr[tn] = source;
  FIXHeader& th = RMHdr[tn];
  const int32_t B = S.ubound(3);
  GEOBandValues.redim(B);
  th.ImgXXXX = X1;
  th.ImgYYYY = Y1;
  double px = 1, py = 1;
  FIXCoordPixelSize(source, px, py);
  px /= fx;
  py /= fy;
  th.GeoNEPX = Fixed4::fromDouble(th.GeoSWPX.toDouble() + (X1 - 1) * px);
  th.GeoNEPY = Fixed4::fromDouble(th.GeoSWPY.toDouble() + (Y1 - 1) * py);

  TargetMatrix aside(S, T);
  FIXMatrix& out = aside.get();
  FIXMatClear(th, out, std::span<const float>(BandEmpty + 1, kMaxBands), FixUi::StatusAndProgress);
  if (FIXErrCode != 0) return;

  const int32_t x0 = out.lbound(1), x1 = out.ubound(1), y0 = out.lbound(2), y1 = out.ubound(2);
  const double sx0 = S.lbound(1), sx1 = S.ubound(1), sy0 = S.lbound(2), sy1 = S.ubound(2);
  const size_t bs = S.bandStride();
  const bool nearest = mode == 1;
  const std::string text = nearest ? "Enlargement" : "Enlargment";
  std::vector<double> xs(static_cast<size_t>(x1 - x0 + 1));
  for (int32_t i = x0; i <= x1; ++i) xs[i - x0] = sourcePosition(i, fx);
  std::vector<float*> rows(static_cast<size_t>(B));

  RowWeighing weighed(B);
  p.setProgressRange(0, static_cast<float>(y1 / 20));
  for (int32_t j = y0; j <= y1; ++j) {
    const double ys = sourcePosition(j, fy);
    for (int32_t b = 0; b < B; ++b) rows[b] = out.row(j, b + 1);
    if (nearest) {
      if (ys > sy0 && ys < sy1) {
        const int32_t sj = static_cast<int32_t>(std::nearbyint(ys));
        for (int32_t i = 0; i <= x1 - x0; ++i) {
          const double s = xs[i];
          if (!(s > sx0 && s < sx1)) continue;
          const float* src = S.ptr(static_cast<int32_t>(std::nearbyint(s)), sj, 1);
          for (int32_t b = 0; b < B; ++b) rows[b][i] = src[b * bs];
        }
      }
    } else {
      const bool rowInside = ys > sy0 + 3 && ys < sy1 - 3;
      if (rowInside) {
        // Built at the first row that needs them, where the kernel was first called.
        if (!weighed.ready()) weighed.prepare(S, xs, sx0, sx1, mode);
      }
      if (rowInside && weighed.anyInside()) {
        weighed.row(S, sn, SUBGeoRowSample(S, ys, mode), xs, ys, rows, mode);
      } else {
        for (int32_t b = 0; b < B; ++b) std::fill(rows[b], rows[b] + (x1 - x0 + 1), kEmptyPixel);
      }
    }
    if (DIPProgress(j, text) != 0) return;
  }
  GEOBandValues.redim(1);
  p.setStatusText("Enlargement: Finished.");
}

}  // namespace

double SUBGeoEnlargedCount(int32_t n, double f) { return std::nearbyint((n - 1.0) * f + 1.000001); }

void SUBGeoEnlarge(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& fx, double& fy, int32_t& mode) {
  // Armed whatever TestFlag says; a failure is reported, not passed over as success.
  PendingError e;
  try {
    run(S, sn, T, tn, fx, fy, mode);
    return;
  } catch (...) {
    e = describeCurrentException();
  }
  storeTrappedFailure(e, e.number == rt::OutOfMemory ? err::OutOfMemory : err::Trapped);
}

}  // namespace qlb
