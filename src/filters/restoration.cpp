#include "filters/restoration.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/cpu_level.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "registers/margin_pixel.h"
#include "fix/progress.h"
#include "registers/margin.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

// ---- inner margin completion ------------------------------------------------------------

int32_t halfToEven(int32_t n) { return static_cast<int32_t>(std::nearbyint(n / 2.0)); }

// A mirrored position from 64-bit arithmetic; one beyond the 32-bit range lies outside
// every matrix, so the nearest 32-bit value does as well.
int32_t index32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The four searches of one band. Reads go through the checked accessor: a header larger
// than the matrix raises "Subscript out of range" at the first read beyond it.
class MarginBand {
 public:
  MarginBand(FIXMatrix& m, int32_t w, int32_t h, int32_t b, int32_t mode) : M(m), W(w), H(h), b(b), mode(mode) {}

  // Column x, rows 1 .. top upward; fills below the first row with data.
  void south(int32_t x, int64_t top) {
    for (int64_t y = 1; y <= top; ++y)
      if (has(x, y)) {
        for (int64_t e = y - 1; e >= 1; --e) pixel(x, y, x, 2 * y - e, x, e);
        return;
      }
  }
  // Column x, rows H .. bottom downward; fills above the last row with data.
  void north(int32_t x, int64_t bottom) {
    for (int64_t y = H; y >= bottom; --y)
      if (has(x, y)) {
        for (int64_t e = y + 1; e <= H; ++e) pixel(x, y, x, 2 * y - e, x, e);
        return;
      }
  }
  // Row y, columns 1 .. right; fills west of the first column with data.
  void west(int32_t y, int64_t right) {
    for (int64_t x = 1; x <= right; ++x)
      if (has(x, y)) {
        for (int64_t e = x - 1; e >= 1; --e) pixel(x, y, 2 * x - e, y, e, y);
        return;
      }
  }
  // Row y, columns W .. left; fills east of the last column with data.
  void east(int32_t y, int64_t left) {
    for (int64_t x = W; x >= left; --x)
      if (has(x, y)) {
        for (int64_t e = x + 1; e <= W; ++e) pixel(x, y, 2 * x - e, y, e, y);
        return;
      }
  }

 private:
  bool has(int64_t x, int64_t y) { return M.at(index32(x), index32(y), b) != kEmptyPixel; }
  void pixel(int64_t hx, int64_t hy, int64_t cx, int64_t cy, int64_t tx, int64_t ty) {
    SUBResMarginPixel(M, index32(hx), index32(hy), index32(cx), index32(cy), index32(tx), index32(ty), b, mode,
                      0.0);
  }

  FIXMatrix& M;
  const int64_t W, H;
  const int32_t b, mode;
};

// ---- the source's frame during a gap run -------------------------------------------------

bool sameShape(const FIXMatrix& a, const FIXMatrix& b) {
  for (int d = 1; d <= 3; ++d)
    if (a.lbound(d) != b.lbound(d) || a.ubound(d) != b.ubound(d)) return false;
  return a.hasDims() && b.hasDims();
}

// Keeps the source's copy in RM31 while its frame counts as empty, and puts the source and
// the undo flag back as they were when the run ends, whether it finishes, is aborted or
// fails: the source is the user's undo copy when the engine calls.
class EmptiedFrame {
 public:
  EmptiedFrame(FIXMatrix& S, int32_t sn) : S_(S), sn_(sn), undo_(RMUndoValid) {}
  ~EmptiedFrame() {
    if (saved_ && &S_ != &RM31 && sameShape(S_, RM31)) {
      std::memcpy(S_.data(), RM31.data(), S_.count() * sizeof(float));
      RMHdr[sn_] = RMHdr[31];
    }
    RMUndoValid = undo_;
  }
  EmptiedFrame(const EmptiedFrame&) = delete;
  EmptiedFrame& operator=(const EmptiedFrame&) = delete;

  // Copies the source into RM31, then fills the source's frame with -9999. False when the
  // copy failed (its error code is set); the source is then left as it is.
  bool empty() {
    DIPRegCopy(S_, sn_, RM31, 31);
    if (FIXErrCode != 0 || (&S_ != &RM31 && !sameShape(S_, RM31))) return false;
    saved_ = true;
    int32_t mode = 1;
    double value = kEmptyPixel;
    SUBResOuterMargin(S_, sn_, mode, value);
    return true;
  }

 private:
  FIXMatrix& S_;
  const int32_t sn_;
  const int16_t undo_;
  bool saved_ = false;
};

void checkRegister(int32_t n) {
  if (n < 0 || n >= kRegisterCount) raiseSubscriptOutOfRange();
}

// Sets the progress bar's maximum to the upper row bound / 20; the row loops read bands
// 1 .. B of the source, which a matrix whose bands start above 1 does not have.
void setRowProgressMaximum(const FIXMatrix& S) {
  if (S.ubound(3) >= 1 && S.lbound(3) > 1) raiseSubscriptOutOfRange();
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
}

// ---- gap restoration ----------------------------------------------------------------------

constexpr int32_t kBinomial[5] = {1, 4, 6, 4, 1};

// The mean of the filled neighbours of the empty pixel s[0] (weights kBinomial x kBinomial,
// centre left out, summed column by column of the window), or -9999 when they weigh less
// than strength; false (out untouched) when the mean is not a finite number.
bool restoredPixel(const float* s, ptrdiff_t stride, int32_t strength, float& out) {
  int32_t G = 0;
  float sum = 0.0f;
  for (int32_t dx = -2; dx <= 2; ++dx)
    for (int32_t dy = -2; dy <= 2; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const float v = s[dx + dy * stride];
      if (v == kEmptyPixel) continue;
      const int32_t w = kBinomial[dx + 2] * kBinomial[dy + 2];
      G += w;
      sum = sum + static_cast<float>(w) * v;
    }
  if (G < strength) {
    out = kEmptyPixel;
    return true;
  }
  const float r = sum / static_cast<float>(G);
  if (!std::isfinite(r)) return false;
  out = r;
  return true;
}

// One row of the restoration, n pixels from s into t; returns the index of the first pixel
// whose mean is not a finite number (the pixels before it written), or n. Eight pixels at a
// time in vector lanes: each lane adds its neighbours in the order restoredPixel does, an
// empty one as +0, which leaves the sum as it is (the sum starts at +0 and so is never -0),
// so every lane gives restoredPixel's bits.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] size_t restoreRow(const float* s, float* t, size_t n,
                                                                              ptrdiff_t stride, int32_t strength) {
  using V8 = float __attribute__((vector_size(32)));
  using I8 = int32_t __attribute__((vector_size(32)));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    V8 c;
    std::memcpy(&c, s + i, sizeof c);
    const I8 emptyHere = c == kEmptyPixel;
    bool any = false;
    for (int k = 0; k < 8; ++k) any = any || emptyHere[k] != 0;
    if (!any) {
      std::memcpy(t + i, &c, sizeof c);
      continue;
    }
    V8 sum = {};
    I8 G = {};
    const V8 zero = {};
    for (int32_t dx = -2; dx <= 2; ++dx)
      for (int32_t dy = -2; dy <= 2; ++dy) {
        if (dx == 0 && dy == 0) continue;
        V8 v;
        std::memcpy(&v, s + i + dx + dy * stride, sizeof v);
        const I8 filled = v != kEmptyPixel;
        const int32_t w = kBinomial[dx + 2] * kBinomial[dy + 2];
        G += filled & w;
        const V8 p = static_cast<float>(w) * v;
        sum = sum + (filled ? p : zero);
      }
    for (int k = 0; k < 8; ++k) {
      if (emptyHere[k] == 0) {
        t[i + k] = c[k];
      } else if (G[k] < strength) {
        t[i + k] = kEmptyPixel;
      } else {
        const float r = sum[k] / static_cast<float>(G[k]);
        if (!std::isfinite(r)) return i + k;
        t[i + k] = r;
      }
    }
  }
  for (; i < n; ++i) {
    if (s[i] != kEmptyPixel) {
      t[i] = s[i];
      continue;
    }
    if (!restoredPixel(s + i, stride, strength, t[i])) return i;
  }
  return n;
}

// Rows LR + 8 .. UR - 8 and columns LC + 8 .. UC - 8 of every band; false after an abort.
bool restoreRows(const FIXMatrix& S, FIXMatrix& T, int32_t B, int32_t strength) {
  const int32_t x0 = S.lbound(1) + 8, x1 = S.ubound(1) - 8;
  const ptrdiff_t stride = static_cast<ptrdiff_t>(S.rowStride());
  for (int32_t b = 1; b <= B; ++b) {
    const std::string text = "Gap (-9999) restauration, band " + FIXRomanNumber(b);
    for (int32_t y = S.lbound(2) + 8; y <= S.ubound(2) - 8; ++y) {
      if (x0 <= x1) {
        const size_t n = static_cast<size_t>(x1 - x0 + 1);
        if (restoreRow(S.ptr(x0, y, b), T.ptr(x0, y, b), n, stride, strength) != n)
          raiseFailure(rt::Overflow, "Overflow");
      }
      if (DIPProgress(y, text) != 0) return false;
    }
  }
  return true;
}

// ---- gap interpolation -----------------------------------------------------------------------

// One position of the ring scan: its offset from the empty pixel in the matrix, its weight
// 1 / d^2 and its sector 0 .. 7.
struct RingVisit {
  ptrdiff_t offset;
  float weight;
  uint8_t sector;
};

// The positions of rings 1 .. R in scan order (ring 0 is the empty pixel itself, eight times).
std::vector<RingVisit> ringVisits(int32_t R, ptrdiff_t stride) {
  std::vector<RingVisit> visits;
  for (int32_t i = 1; i <= R; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      const int32_t d[8][2] = {{j, i}, {i, j}, {j, -i}, {i, -j}, {-j, i}, {-i, j}, {-j, -i}, {-i, -j}};
      for (uint8_t s = 0; s < 8; ++s) {
        const int32_t dx = d[s][0], dy = d[s][1];
        const auto dist = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        const auto w = static_cast<float>(1.0 / (static_cast<double>(dist) * static_cast<double>(dist)));
        visits.push_back({dx + dy * stride, w, s});
      }
    }
  return visits;
}

struct FoundPoint {
  float weight, value;
};

// True when the sector bits (bit s for sector s + 1) hold one of the opposite pairs 1-7,
// 2-8, 3-5 or 4-6.
inline bool hasOppositePair(uint32_t s) {
  return ((s & 0x41u) == 0x41u) || ((s & 0x82u) == 0x82u) || ((s & 0x14u) == 0x14u) || ((s & 0x28u) == 0x28u);
}

// The weights are divided by their sum G as w x (1 / G), which lies within a few units of
// the last place of w / G and so rounds to the same float unless it lies that close to a
// midpoint between two floats (the lower 29 of its 52 fraction bits near 2^28); there the
// division itself decides.
inline bool nearFloatMidpoint(double q) {
  uint64_t bits;
  std::memcpy(&bits, &q, sizeof bits);
  return static_cast<uint32_t>((bits & 0x1FFFFFFFu) - 0x0FFFFFF0u) <= 0x20u;
}

// The interpolated value of the empty pixel at p, or -9999 when no two opposite sectors
// hold data. The weights are floats of at least 2^-10 and at most 1224 of them are summed,
// so their double sum is exact in any order; the weighted sum keeps the scan order.
float interpolate(const float* p, const std::vector<RingVisit>& visits, std::vector<FoundPoint>& found) {
  double G = 0;
  uint32_t sectors = 0;
  size_t n = 0;
  // Without branches: whether a position holds data changes too irregularly near holes
  // for a guess to pay.
  for (const RingVisit& v : visits) {
    const float value = p[v.offset];
    const bool data = value != kEmptyPixel;
    G += data ? static_cast<double>(v.weight) : 0.0;
    sectors |= static_cast<uint32_t>(data) << v.sector;
    found[n] = {v.weight, value};
    n += data;
  }
  if (!hasOppositePair(sectors)) return kEmptyPixel;
  double sum = 0;
  const double inverse = 1.0 / G;
  for (size_t k = 0; k < n; ++k) {
    double q = static_cast<double>(found[k].weight) * inverse;
    if (nearFloatMidpoint(q)) q = static_cast<double>(found[k].weight) / G;
    const auto w = static_cast<float>(q);
    sum += static_cast<double>(w) * static_cast<double>(found[k].value);
  }
  return vbCSng(sum);
}

using V4f = float __attribute__((vector_size(16)));
using V4i = int32_t __attribute__((vector_size(16)));
using V4d = double __attribute__((vector_size(32)));
using V8f = float __attribute__((vector_size(32)));
using V8i = int32_t __attribute__((vector_size(32)));
using V8d = double __attribute__((vector_size(64)));

// The vector types of four and of eight lanes; eight lanes are one register with AVX-512.
struct FourLanes {
  using F = V4f;
  using I = V4i;
  using D = V4d;
  static constexpr int kWidth = 4;
};
struct EightLanes {
  using F = V8f;
  using I = V8i;
  using D = V8d;
  static constexpr int kWidth = 8;
};

// The pixels p[0 .. Lanes - 1] at once, each lane the same computation as interpolate():
// the ring positions come in groups of eight, one per sector in sector order, all at one
// distance, so a lane's weight sum adds each group's weight times the number of its
// positions with data (exact, as every partial sum of these weights is), and each group's
// weight is divided by the lane's sum once, as the rule says (interpolate() takes the
// reciprocal where that gives the same float). The weighted sum runs in list order; a lane
// whose position is empty adds +0.0 to it, which leaves it as it is (a sum that starts at
// +0 never becomes -0). out[l] receives pixel l's value: the interpolation where it is
// empty, else its own value.
//   The weighted sum reads the window's values from q, a copy of the rows as doubles with the
// empty positions +0.0 (see RowWindow), at the offsets `at` in the copy's rows: the product
// of two floats is exact in double, so that adding rounded x value, or +0.0 for an empty
// position, gives what the masked product of the source would, one conversion per pixel in
// place of one per position and pixel.
template <class V, int Lanes>
[[gnu::always_inline]] inline void interpolateLanes(const float* p, const double* q, const ptrdiff_t* at,
                                                    const std::vector<RingVisit>& ring, float* out) {
  using F = typename V::F;
  using I = typename V::I;
  using D = typename V::D;
  constexpr int kWidth = V::kWidth, kVectors = Lanes / kWidth;
  const RingVisit* visits = ring.data();
  const size_t groups = ring.size() / 8;
  const F empty = F{} + kEmptyPixel;
  D G[kVectors] = {};
  I sectors[kVectors] = {};
  for (size_t g = 0; g < groups; ++g) {
    const RingVisit* v = visits + 8 * g;
    I count[kVectors] = {};
    for (int s = 0; s < 8; ++s)
      for (int q = 0; q < kVectors; ++q) {
        F value;
        std::memcpy(&value, p + v[s].offset + kWidth * q, sizeof value);
        const I data = value != empty;  // -1 where there are data
        count[q] -= data;
        sectors[q] |= data & (1 << s);
      }
    const D w = D{} + static_cast<double>(v[0].weight);
    for (int q = 0; q < kVectors; ++q) G[q] += w * __builtin_convertvector(count[q], D);
  }
  D sum[kVectors] = {};
  for (size_t g = 0; g < groups; ++g) {
    const RingVisit* v = visits + 8 * g;
    const D w = D{} + static_cast<double>(v[0].weight);
    D rounded[kVectors];
    for (int k = 0; k < kVectors; ++k) rounded[k] = __builtin_convertvector(__builtin_convertvector(w / G[k], F), D);
    const ptrdiff_t* a = at + 8 * g;
    for (int s = 0; s < 8; ++s)
      for (int k = 0; k < kVectors; ++k) {
        D value;
        std::memcpy(&value, q + a[s] + kWidth * k, sizeof value);
        sum[k] += rounded[k] * value;
      }
  }
  for (int l = 0; l < Lanes; ++l) {
    const int q = l / kWidth, m = l % kWidth;
    if (p[l] != kEmptyPixel)
      out[l] = p[l];
    else
      out[l] = hasOppositePair(static_cast<uint32_t>(sectors[q][m])) ? vbCSng(sum[q][m]) : kEmptyPixel;
  }
}

#if defined(__x86_64__)
// interpolateLanes for 8 x V lanes in the machine's 8-lane vectors, in the same steps: the
// compiler's own vectors wider than a register spill to memory. Two vectors (sixteen lanes)
// keep four sums of four doubles going at once: a sum's additions wait on one another.
template <int V>
[[gnu::target("avx2")]] void interpolateAvx2(const float* p, const double* q, const ptrdiff_t* at,
                                            const std::vector<RingVisit>& ring, float* out) {
  const RingVisit* visits = ring.data();
  const size_t groups = ring.size() / 8;
  const __m256 empty = _mm256_set1_ps(kEmptyPixel);
  __m256d G[2 * V];
  __m256i sectors[V];
  for (int k = 0; k < V; ++k) sectors[k] = _mm256_setzero_si256();
  for (int j = 0; j < 2 * V; ++j) G[j] = _mm256_setzero_pd();
  for (size_t g = 0; g < groups; ++g) {
    const RingVisit* v = visits + 8 * g;
    __m256i count[V];
    for (int k = 0; k < V; ++k) count[k] = _mm256_setzero_si256();
    for (int s = 0; s < 8; ++s) {
      const __m256i bit = _mm256_set1_epi32(1 << s);
      for (int k = 0; k < V; ++k) {
        const __m256i data =
            _mm256_castps_si256(_mm256_cmp_ps(_mm256_loadu_ps(p + v[s].offset + 8 * k), empty, _CMP_NEQ_UQ));
        count[k] = _mm256_sub_epi32(count[k], data);
        sectors[k] = _mm256_or_si256(sectors[k], _mm256_and_si256(data, bit));
      }
    }
    const __m256d w = _mm256_set1_pd(static_cast<double>(v[0].weight));
    for (int k = 0; k < V; ++k) {
      G[2 * k] = _mm256_add_pd(G[2 * k], _mm256_mul_pd(w, _mm256_cvtepi32_pd(_mm256_castsi256_si128(count[k]))));
      G[2 * k + 1] =
          _mm256_add_pd(G[2 * k + 1], _mm256_mul_pd(w, _mm256_cvtepi32_pd(_mm256_extracti128_si256(count[k], 1))));
    }
  }
  __m256d sum[2 * V];
  for (int j = 0; j < 2 * V; ++j) sum[j] = _mm256_setzero_pd();
  for (size_t g = 0; g < groups; ++g) {
    const __m256d w = _mm256_set1_pd(static_cast<double>(visits[8 * g].weight));
    __m256d rounded[2 * V];
    for (int j = 0; j < 2 * V; ++j) rounded[j] = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(w, G[j])));
    const ptrdiff_t* a = at + 8 * g;
    for (int s = 0; s < 8; ++s)
      for (int j = 0; j < 2 * V; ++j)
        sum[j] = _mm256_add_pd(sum[j], _mm256_mul_pd(rounded[j], _mm256_loadu_pd(q + a[s] + 4 * j)));
  }
  alignas(32) int32_t sec[8 * V];
  alignas(32) double total[8 * V];
  for (int k = 0; k < V; ++k) _mm256_store_si256(reinterpret_cast<__m256i*>(sec + 8 * k), sectors[k]);
  for (int j = 0; j < 2 * V; ++j) _mm256_store_pd(total + 4 * j, sum[j]);
  for (int l = 0; l < 8 * V; ++l) {
    if (p[l] != kEmptyPixel)
      out[l] = p[l];
    else
      out[l] = hasOppositePair(static_cast<uint32_t>(sec[l])) ? vbCSng(total[l]) : kEmptyPixel;
  }
}
#endif

// Machines without those vectors.
void interpolate8Generic(const float* p, const double* q, const ptrdiff_t* at, const std::vector<RingVisit>& ring,
                         float* out) {
  interpolateLanes<EightLanes, 8>(p, q, at, ring, out);
}

// 8 x V lanes.
template <int V>
void interpolateWide(const float* p, const double* q, const ptrdiff_t* at, const std::vector<RingVisit>& ring,
                     float* out) {
#if defined(__x86_64__)
  if (cpuHasAvx2()) return interpolateAvx2<V>(p, q, at, ring, out);
#endif
  for (int k = 0; k < V; ++k) interpolate8Generic(p + 8 * k, q + 8 * k, at, ring, out + 8 * k);
}
[[gnu::target_clones("avx2", "default")]] void interpolate4(const float* p, const double* q, const ptrdiff_t* at,
                                                          const std::vector<RingVisit>& ring, float* out) {
  interpolateLanes<FourLanes, 4>(p, q, at, ring, out);
}

// The rows y - R .. y + R of one band around the row y being interpolated, columns x0 - R ..
// x1 + R, as doubles with +0.0 at the empty pixels. Each row is held twice, in slots k and
// k + 2R + 1 (k its row number modulo 2R + 1), so that the rows of every window lie one
// after another. Rows are converted once, as the windows reach them.
class RowWindow {
 public:
  RowWindow(const FIXMatrix& S, int32_t b, int32_t x0, int32_t x1, int32_t R)
      : S_(S), b_(b), xa_(x0 - R), R_(R), rows_(2 * R + 1),
        stride_(static_cast<ptrdiff_t>(x1 - x0 + 1 + 2 * R + 8)),
        data_(static_cast<size_t>(2 * rows_) * static_cast<size_t>(stride_), 0.0) {}

  ptrdiff_t stride() const { return stride_; }
  // Column x of row y, whose window rows are then all converted.
  const double* at(int32_t x, int32_t y) {
    for (int32_t r = std::max(y - R_, loaded_ + 1); r <= y + R_; ++r) convert(r);
    loaded_ = std::max(loaded_, y + R_);
    return data_.data() + (slot(y - R_) + R_) * stride_ + (x - xa_);
  }

 private:
  ptrdiff_t slot(int32_t y) const { return ((y % rows_) + rows_) % rows_; }
  void convert(int32_t y) {
    const float* s = S_.ptr(xa_, y, b_);
    const size_t n = static_cast<size_t>(stride_ - 8);
    double* d0 = data_.data() + slot(y) * stride_;
    double* d1 = d0 + rows_ * stride_;
    for (size_t i = 0; i < n; ++i) {
      const double v = s[i] != kEmptyPixel ? static_cast<double>(s[i]) : 0.0;
      d0[i] = v;
      d1[i] = v;
    }
  }
  const FIXMatrix& S_;
  int32_t b_, xa_, R_;
  ptrdiff_t rows_, stride_;
  std::vector<double> data_;
  int32_t loaded_ = std::numeric_limits<int32_t>::min() / 2;
};

// Rows and columns of the image proper (16 in from the matrix bounds); false after an abort.
bool interpolateRows(const FIXMatrix& S, FIXMatrix& T, int32_t B, int32_t R) {
  const int32_t x0 = S.lbound(1) + kFrame, x1 = S.ubound(1) - kFrame;
  const std::vector<RingVisit> visits = ringVisits(R, static_cast<ptrdiff_t>(S.rowStride()));
  std::vector<ptrdiff_t> at;
  std::vector<FoundPoint> found(visits.size() + 1);  // one spare for the last write
  const std::string size = std::to_string(2 * R + 1);
  const std::string pollText = "Gap (-9999) interpoilation " + size;
  Platform& p = platform();
  for (int32_t b = 1; b <= B; ++b) {
    const std::string rowText = "Gap (-9999) interpolation " + size + ": band " + FIXRomanNumber(b) + ", line ";
    std::optional<RowWindow> window;
    if (x0 <= x1) {
      window.emplace(S, b, x0, x1, R);
      at.clear();
      for (const RingVisit& v : ringVisits(R, window->stride())) at.push_back(v.offset);
    }
    for (int32_t y = S.lbound(2) + kFrame; y <= S.ubound(2) - kFrame; ++y) {
      if (x0 <= x1) {
        const float* s = S.ptr(x0, y, b);
        float* t = T.ptr(x0, y, b);
        const int32_t n = x1 - x0 + 1;
        const double* q = nullptr;  // column x0 of row y in the window, once a pixel needs it
        for (int32_t i = 0; i < n;) {
          if (s[i] != kEmptyPixel) {
            t[i] = s[i];
            ++i;
            continue;
          }
          // Sixteen, eight or four at once while they lie in the image proper, whose windows
          // stay within the matrix; fewer when the run of empty pixels is short.
          int32_t run = 1;
          while (run < 16 && i + run < n && s[i + run] == kEmptyPixel) ++run;
          if (q == nullptr) q = window->at(x0, y);
          float lane[16];
          if (run > 8 && i + 16 <= n) {
            interpolateWide<2>(s + i, q + i, at.data(), visits, lane);
            std::memcpy(t + i, lane, sizeof lane);
            i += 16;
          } else if (run > 4 && i + 8 <= n) {
            interpolateWide<1>(s + i, q + i, at.data(), visits, lane);
            std::memcpy(t + i, lane, 8 * sizeof(float));
            i += 8;
          } else if (i + 4 <= n) {
            interpolate4(s + i, q + i, at.data(), visits, lane);
            std::memcpy(t + i, lane, 4 * sizeof(float));
            i += 4;
          } else {
            t[i] = interpolate(s + i, visits, found);
            ++i;
          }
        }
      }
      p.setStatusText(rowText + std::to_string(y));
      if (DIPProgress(y, pollText) != 0) return false;
    }
  }
  return true;
}

}  // namespace

void SUBResInnerMargin(FIXMatrix& M, int32_t n, int32_t mode) {
  Platform& p = platform();
  const std::string text = "Inside margin completition: ";
  const bool done = !qlbTrap([&] {
    checkRegister(n);
    const FIXHeader& h = RMHdr[n];
    const int32_t W = h.ImgXXXX, H = h.ImgYYYY, B = h.ImgNofB;
    const int32_t hw = halfToEven(W), hh = halfToEven(H);
    p.setStatusText(text + "South margin ... ");
    for (int32_t b = 1; b <= B; ++b) {
      MarginBand band(M, W, H, b, mode);
      for (int32_t x = hw; x >= 1; --x) band.south(x, std::min<int64_t>(hh, x));
      for (int32_t x = hw; x <= W; ++x) band.south(x, std::min<int64_t>(hh, int64_t{W} - x + 1));
      p.setStatusText(text + "North margin ... ");
      for (int32_t x = hw; x >= 1; --x) band.north(x, std::max<int64_t>(hh, int64_t{H} - x + 1));
      for (int32_t x = hw; x <= W; ++x) band.north(x, std::max<int64_t>(hh, int64_t{H} - W + x));
      p.setStatusText(text + "West margin ... ");
      for (int32_t y = hh; y >= 1; --y) band.west(y, std::min<int64_t>(hw, y));
      for (int32_t y = hh; y <= H; ++y) band.west(y, std::min<int64_t>(hw, int64_t{H} - y + 1));
      p.setStatusText(text + "East margin ... ");
      for (int32_t y = hh; y >= 1; --y) band.east(y, std::max<int64_t>(hw, int64_t{W} - y + 1));
      for (int32_t y = hh; y <= H; ++y) band.east(y, std::max<int64_t>(hw, int64_t{W} + y - H));
    }
  });
  if (done) p.setStatusText(text + "Finished.");
}

void SUBResGapRestore(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& strength) {
  bool finished = false;
  qlbTrap([&] {
    checkRegister(sn);
    checkRegister(tn);
    RMHdr[tn] = RMHdr[sn];
    RMUsed[tn] = -1;
    strength = std::clamp(strength, 8, 220);
    TargetMatrix target(S, T);
    EmptiedFrame frame(S, sn);
    if (!frame.empty()) return;
    FIXMatrix& out = target.get();
    out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, S.ubound(3));
    setRowProgressMaximum(S);
    finished = restoreRows(S, out, S.ubound(3), strength);
  });
  if (finished) platform().setStatusText("Gap (-9999) restauration: Finished.");
}

void SUBResGapInterpolate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& radius) {
  bool finished = false;
  qlbTrap([&] {
    radius = std::clamp(radius, 1, 16);
    checkRegister(sn);
    checkRegister(tn);
    RMHdr[tn] = RMHdr[sn];
    RMUsed[tn] = -1;
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, S.ubound(3));
    setRowProgressMaximum(S);
    EmptiedFrame frame(S, sn);
    if (!frame.empty()) return;
    finished = interpolateRows(S, out, S.ubound(3), radius);
  });
  if (finished) platform().setStatusText("Gap (-9999) interpolation: Finished.");
}

}  // namespace qlb
