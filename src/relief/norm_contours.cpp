#include "relief/norm_contours.h"

#include <array>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/clones.h"
#include "core/constants.h"
#include "core/cpu_level.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/textwindow.h"
#include "filters/fir_filter.h"
#include "filters/kernel.h"
#include "filters/restoration.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "numerics/cct.h"
#include "numerics/matinvert.h"
#include "registers/operation.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr float kEmpty = -9999.0f;
constexpr int32_t kProtocol = 18;
constexpr int32_t kWork = 28;
constexpr int32_t kRestoreStrength = 16;
constexpr double kStep = 0.75;
constexpr int32_t kLanes = 64;  // pixels of a row searched together, one bit of a word each
static_assert(kLanes == 64);
// A ray's hits in a block: at most one entry per lane, and a spare one that the search
// writes without counting it.
constexpr size_t kHitsPerRay = kLanes + 1;
constexpr size_t kBandRows = 64;  // rows searched together, block by block
// The samples close to a first hit (rounded city-block distance of the positions up to 3)
// lie on pixels at most 4 rows and columns from its pixel: 3.5 along an axis and a half of
// rounding at each end. They lie ahead of it, too: the positions of a ray move one way along
// each axis, and rounding keeps their order, so that the pixels never go back along either.
constexpr int32_t kMixedReach = 4;

enum class Kind { Constant, Linear, Cubic };

// The sample offsets of one direction, worked out once per run.
struct Ray {
  std::vector<double> dx, dy;
};
Ray makeRay(double radians, int32_t maxRadius) {
  Ray ray;
  const double sx = std::sin(radians), sy = std::cos(radians);
  for (double s = kStep; s <= maxRadius; s += kStep) {
    ray.dx.push_back(s * sx);
    ray.dy.push_back(s * sy);
  }
  return ray;
}

// An offset within a rounding error of a half: the rounding of a position plus it depends
// on the position's parity and size. Elsewhere the error of the sum (below 1e-7 for positions
// under 2^29) cannot reach a half, and the pixel is the position plus the rounded offset.
bool nearHalf(double v) { return std::fabs(v - std::floor(v) - 0.5) < 1e-6; }

int32_t roundedOffset(int32_t p, double d) { return static_cast<int32_t>(std::nearbyint(p + d)) - p; }

// The first sample index at which p + d[j] leaves the open interval (lo, hi). The positions
// of a ray grow (or shrink) with the sample index and start inside, so the samples within
// form a prefix.
int32_t firstOutside(const std::vector<double>& d, int32_t p, int32_t lo, int32_t hi) {
  const double base = p;
  size_t a = 0, b = d.size();
  while (a < b) {
    const size_t m = (a + b) / 2;
    const double v = base + d[m];
    if (lo < v && v < hi)
      a = m + 1;
    else
      b = m;
  }
  return static_cast<int32_t>(a);
}

float weightOf(int32_t W, float d) {
  // 1 / d in double rounded to float is 1 / d rounded to float at once: a double holds
  // twice a float's digits and two more, so that rounding a quotient twice changes nothing.
  // In float the lanes divide twice as many at a time.
  if (W == 3) return 1.0f / d;
  const double x = d;
  switch (W) {
    case 1: return 1.0f;
    case 2: return static_cast<float>(1 / std::sqrt(x));
    case 4: return static_cast<float>(1 / (x * x));
    default: return static_cast<float>(1 / (x * x * x));
  }
}

// Where the samples of every ray fall in one matrix, as pointer offsets from the pixel, so
// that a search reads pixels without rounding or bounds checks. Each sample keeps the pixel
// of its own position rounded half to even: the offsets near a half (see nearHalf) are
// rounded on every column once per run (columns that give the same offsets share a table)
// and on every row once per row. A ray ends at its first sample outside the matrix: the
// shorter of its column's and its row's reach.
//   A search for the first filled pixel may skip a sample that falls on the same pixel as
// the one before it (empty, or the search had stopped): the short tables leave out the
// samples that do so on every column of the row. The far search of the cubic judges a
// filled pixel by its sample's position and reads every sample.
//   The first search runs for 64 neighbouring pixels of a row at once on a copy of the
// source with one bit per pixel (filled or not): one read of 64 bits at a sample's offset
// answers it for all 64, and the whole window of rows a ray reaches stays in the core's
// cache. Lanes whose columns round a half the other way form their own group.
// Lanes of a block whose first hits on a ray are one sample of one table: the sample's place
// in the tables and the lanes (bit l: lane l).
struct LaneHits {
  uint32_t place;
  uint64_t lanes;
};

// The first entry from `from` on whose pixel is not empty, or -1.
inline int32_t firstFilled(const float* p, const std::ptrdiff_t* offset, int32_t from, int32_t n) {
  for (int32_t i = from; i < n; ++i)
    if (p[offset[i]] != kEmpty) return i;
  return -1;
}


// Sets bit x of the words w (bit x % 64 of word x / 64) where a[x] < b[x], for from <= x < n.
void markLessOneByOne(const float* a, const float* b, size_t from, size_t n, uint64_t* w) {
  for (size_t x = from; x < n; ++x) w[x / 64] |= static_cast<uint64_t>(a[x] < b[x]) << (x % 64);
}

#if defined(__x86_64__)
// The same 16 at a time.
[[gnu::target("avx512f")]] void markLess16(const float* a, const float* b, size_t n, uint64_t* w) {
  size_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __mmask16 m = _mm512_cmp_ps_mask(_mm512_loadu_ps(a + x), _mm512_loadu_ps(b + x), _CMP_LT_OQ);
    w[x / 64] |= static_cast<uint64_t>(m) << (x % 64);
  }
  markLessOneByOne(a, b, x, n, w);
}
#endif

#if defined(__x86_64__)
// The same 8 at a time, without mask registers: 8 never straddle two words.
[[gnu::target("avx2")]] void markLess8(const float* a, const float* b, size_t n, uint64_t* w) {
  size_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256 lt = _mm256_cmp_ps(_mm256_loadu_ps(a + x), _mm256_loadu_ps(b + x), _CMP_LT_OQ);
    w[x / 64] |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_ps(lt))) << (x % 64);
  }
  markLessOneByOne(a, b, x, n, w);
}
#endif

void markLess(const float* a, const float* b, size_t n, uint64_t* w) {
#if defined(__x86_64__)
  if (cpuHasAvx512()) return markLess16(a, b, n, w);
  if (cpuHasAvx2()) return markLess8(a, b, n, w);
#endif
  markLessOneByOne(a, b, 0, n, w);
}

// Sets bit x of the words w (as markLess) where a[x] is not empty, NaN included.
void markFilledOneByOne(const float* a, size_t from, size_t n, uint64_t* w) {
  for (size_t x = from; x < n; ++x) w[x / 64] |= static_cast<uint64_t>(a[x] != kEmpty) << (x % 64);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void markFilled8(const float* a, size_t n, uint64_t* w) {
  const __m256 empty = _mm256_set1_ps(kEmpty);
  size_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256 filled = _mm256_cmp_ps(_mm256_loadu_ps(a + x), empty, _CMP_NEQ_UQ);
    w[x / 64] |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_ps(filled))) << (x % 64);
  }
  markFilledOneByOne(a, x, n, w);
}
#endif

void markFilledRow(const float* a, size_t n, uint64_t* w) {
#if defined(__x86_64__)
  if (cpuHasAvx2()) return markFilled8(a, n, w);
#endif
  markFilledOneByOne(a, 0, n, w);
}

// Bit l set where the l-th of `lanes` (at most 64) pixels from p is empty.
uint64_t emptyLanes(const float* p, int32_t lanes) {
  uint64_t filled = 0;
  markFilledRow(p, static_cast<size_t>(lanes), &filled);
  const uint64_t all = lanes == 64 ? ~uint64_t{0} : (uint64_t{1} << lanes) - 1;
  return ~filled & all;
}

class RayTables {
 public:
  // Where a sample's bit lies from bit 0 of a block's first word in bits_.
  struct BitEntry {
    int32_t word = 0;
    uint32_t shift = 0;
  };
  // The 64 bits of a block's lanes at entry e of a bit image (bits_ or one of mixed_) whose
  // block starts at `row`; the second word's part is shifted in two steps, so that a shift by
  // 64 never happens.
  static uint64_t lanesAt(const uint64_t* row, const BitEntry& e) {
    const uint64_t* w = row + e.word;
    return (w[0] >> e.shift) | ((w[1] << 1) << (63 - e.shift));
  }
  // Lane l's bit of the same.
  static bool laneAt(const uint64_t* row, const BitEntry& e, int l) {
    const std::ptrdiff_t b = std::ptrdiff_t{e.word} * 64 + e.shift + l;
    return row[b >> 6] >> (b & 63) & 1;
  }
  // What the tables hold for one row, laid out as ox_ where not said otherwise.
  struct RowTables {
    std::vector<int32_t> oy;              // per ray: the row offsets
    std::vector<int32_t> reachY;          // per ray: samples before it leaves the matrix up or down
    std::vector<std::ptrdiff_t> full;     // pointer offsets
    std::vector<std::ptrdiff_t> skim;     // the same without the repeated pixels
    std::vector<float> dist, weight;      // distances and their weights
    std::vector<int32_t> skimIndex;       // per ray: the sample indices of the short tables
    std::vector<int32_t> skimCount;       // per ray: entries of the short table before each sample
    std::vector<BitEntry> bitSkim;        // the short tables as places in bits_
    // Per ray, per entry of the short table: the cubic's far limit of the entry's sample (see
    // prepareFarLimits) and the entry at which a far search from it starts (n_ where none).
    std::vector<int32_t> farLimit, farStart;
  };

  // W: the weight whose values the hits carry (0: none).
  void prepare(const std::vector<Ray>& rays, int32_t c0, int32_t c1, int32_t r0, int32_t r1, size_t stride,
               int32_t W) {
    rays_ = &rays;
    c0_ = c0;
    r0_ = r0;
    r1_ = r1;
    W_ = W;
    stride_ = static_cast<std::ptrdiff_t>(stride);
    const size_t nr = rays.size();
    n_ = rays.empty() ? 0 : rays[0].dx.size();
    cols_ = static_cast<size_t>(c1 - c0 + 1);
    columns_.assign(cols_ * nr, Column{});
    xBase_.assign(nr + 1, 0);
    ox_.clear();
    gx_.assign(nr * n_, 0);
    gy_.assign(nr * n_, 0);
    halfX_.assign(nr * n_, 0);
    halfY_.assign(nr, {});
    for (size_t k = 0; k < nr; ++k) {
      const Ray& ray = rays[k];
      int32_t* generic = gx_.data() + k * n_;
      std::vector<size_t> halfX;
      for (size_t j = 0; j < n_; ++j) {
        generic[j] = static_cast<int32_t>(std::nearbyint(ray.dx[j]));
        if (nearHalf(ray.dx[j])) {
          halfX.push_back(j);
          halfX_[k * n_ + j] = 1;
        }
        gy_[k * n_ + j] = static_cast<int32_t>(std::nearbyint(ray.dy[j]));
        if (nearHalf(ray.dy[j])) halfY_[k].push_back(j);
      }
      xBase_[k] = ox_.size();
      std::map<std::vector<int32_t>, uint32_t> classes;
      std::vector<int32_t> signature(halfX.size());
      for (int32_t c = c0 + 1; c <= c1 - 1; ++c) {
        for (size_t i = 0; i < halfX.size(); ++i) signature[i] = roundedOffset(c, ray.dx[halfX[i]]);
        auto [it, added] = classes.try_emplace(signature, static_cast<uint32_t>(classes.size()));
        if (added) {
          ox_.insert(ox_.end(), generic, generic + n_);
          int32_t* table = ox_.data() + ox_.size() - n_;
          for (size_t i = 0; i < halfX.size(); ++i) table[halfX[i]] = signature[i];
        }
        Column& col = columns_[k * cols_ + static_cast<size_t>(c - c0)];
        col.table = static_cast<uint32_t>(xBase_[k] + it->second * n_);
        col.reach = firstOutside(ray.dx, c, c0, c1);
      }
    }
    xBase_[nr] = ox_.size();
    quadrantOf_.assign(nr, 0);
    for (size_t k = 0; k < nr; ++k)
      if (n_ > 0) quadrantOf_[k] = static_cast<size_t>(quadrant(rays[k].dx.back() > 0, rays[k].dy.back() > 0));
    prepareFarLimits();
    prepareBlocks(c0, c1);
    kept_.clear();
    row_ = &scratch_;
  }

  // The filled pixels of the matrix whose first element is `first` (rows of `stride`
  // elements), one bit each; every row ends in a spare word, so that 64 bits read from any
  // column of the row stay within the rows.
  void markFilled(const float* first) {
    const size_t cols = cols_, rows = static_cast<size_t>(r1_ - r0_ + 1);
    words_ = (cols + 63) / 64 + 1;
    rowBits_ = static_cast<std::ptrdiff_t>(words_ * 64);
    bits_.assign(rows * words_, 0);
    for (size_t y = 0; y < rows; ++y) {
      const float* row = first + y * static_cast<size_t>(stride_);
      markFilledRow(row, cols, bits_.data() + y * words_);
    }
  }

  // For the cubic's far search, after markFilled: per quadrant (see quadrant) one bit per
  // pixel, laid out as bits_, set where the filled pixels up to kMixedReach columns and rows
  // away into that quadrant (the pixel's own row and column included) have more than one
  // height. Where a ray's quadrant bit is clear, every filled pixel close to a first hit has
  // the first hit's height. A NaN equals no height: then every bit is set.
  void markMixed(const float* first) {
    constexpr size_t K = kMixedReach, S = 2 * K + 1;
    const size_t cols = cols_, rows = static_cast<size_t>(r1_ - r0_ + 1);
    const float inf = std::numeric_limits<float>::infinity();
    for (auto& m : mixed_) m.assign(rows * words_, 0);
    // A row's heights with the empty pixels as +inf (lo) and -inf (hi), padded on both sides;
    // the least and greatest within reach along the row, towards higher columns (ahead) and
    // lower ones (back), for the last S rows; then across the rows, up and down.
    std::vector<float> lo(cols + 2 * K, inf), hi(cols + 2 * K, -inf);
    std::vector<float> aheadLo(S * cols), aheadHi(S * cols), backLo(S * cols), backHi(S * cols);
    std::vector<float> vLo(cols), vHi(cols);
    bool nan = false;
    // The least and greatest over rows ya .. yb of one pair of row figures into vLo, vHi.
    auto across = [&](const std::vector<float>& rl, const std::vector<float>& rh, size_t ya, size_t yb) {
      std::copy_n(rl.data() + (ya % S) * cols, cols, vLo.data());
      std::copy_n(rh.data() + (ya % S) * cols, cols, vHi.data());
      for (size_t yy = ya + 1; yy <= yb; ++yy) {
        const float* hl = rl.data() + (yy % S) * cols;
        const float* hh = rh.data() + (yy % S) * cols;
        for (size_t x = 0; x < cols; ++x) {
          vLo[x] = std::min(vLo[x], hl[x]);
          vHi[x] = std::max(vHi[x], hh[x]);
        }
      }
    };
    auto mark = [&](int quadrant, size_t yc) {
      uint64_t* w = mixed_[static_cast<size_t>(quadrant)].data() + yc * words_;
      markLess(vLo.data(), vHi.data(), cols, w);
    };
    for (size_t y = 0; y < rows + K; ++y) {
      if (y < rows) {
        const float* row = first + y * static_cast<size_t>(stride_);
        for (size_t x = 0; x < cols; ++x) {
          const float v = row[x];
          const bool filled = v != kEmpty;
          nan |= v != v;
          lo[x + K] = filled ? v : inf;
          hi[x + K] = filled ? v : -inf;
        }
        float* al = aheadLo.data() + (y % S) * cols;
        float* ah = aheadHi.data() + (y % S) * cols;
        float* bl = backLo.data() + (y % S) * cols;
        float* bh = backHi.data() + (y % S) * cols;
        for (size_t x = 0; x < cols; ++x) {
          float a = lo[x + K], b = hi[x + K], c = a, d = b;
          for (size_t e = 1; e <= K; ++e) {
            a = std::min(a, lo[x + K + e]);
            b = std::max(b, hi[x + K + e]);
            c = std::min(c, lo[x + K - e]);
            d = std::max(d, hi[x + K - e]);
          }
          al[x] = a;
          ah[x] = b;
          bl[x] = c;
          bh[x] = d;
        }
      }
      if (y < K) continue;
      const size_t yc = y - K, up = yc >= K ? yc - K : 0, down = std::min(rows - 1, yc + K);
      across(aheadLo, aheadHi, yc, down);
      mark(quadrant(true, true), yc);
      across(backLo, backHi, yc, down);
      mark(quadrant(false, true), yc);
      across(aheadLo, aheadHi, up, yc);
      mark(quadrant(true, false), yc);
      across(backLo, backHi, up, yc);
      mark(quadrant(false, false), yc);
    }
    nan_ = nan;
    if (nan)
      for (auto& m : mixed_) std::fill(m.begin(), m.end(), ~uint64_t{0});
  }

  // The tables of row r, to be used from now on. The tables of a row far enough from the top
  // and bottom for every ray depend only on how its offsets near a half round (on most rows
  // its parity): those are worked out once and kept; the others until the next call.
  const RowTables* setRow(int32_t r) {
    const std::vector<Ray>& rays = *rays_;
    key_.clear();
    for (size_t k = 0; k < rays.size(); ++k)
      for (size_t j : halfY_[k]) key_.push_back(roundedOffset(r, rays[k].dy[j]));
    RowTables* t = &scratch_;
    if (interior(r)) {
      auto [it, added] = kept_.try_emplace(key_);
      t = &it->second;
      if (!added) return row_ = t;
    }
    fill(*t, r);
    return row_ = t;
  }
  // Whether every ray from row r stays within the rows up to its last sample.
  bool interior(int32_t r) const {
    for (const Ray& ray : *rays_)
      if (static_cast<size_t>(firstOutside(ray.dy, r, r0_, r1_)) != n_) return false;
    return true;
  }
  // Whether the tables stay while other rows are set.
  bool kept(const RowTables* t) const { return t != &scratch_; }
  void use(const RowTables* t) { row_ = t; }

  // The first hits of ray k from the pixels of block `block` of row r (lane l: the pixel
  // p + l in column c + l, c the block's first column, wanted where bit l of `need` is set):
  // the lanes with a hit; `hits` gets them (`nHits` entries) by the sample each found.
  uint64_t firstHits(size_t k, size_t block, int32_t c, int32_t r, const float* p, uint64_t need,
                     LaneHits* hits, int32_t& nHits) const {
    // Counted in a local: `hits` might alias the caller's counter, which would then go
    // through memory on every step.
    int32_t n = 0;
    const Column* col = columns_.data() + k * cols_ + static_cast<size_t>(c - c0_);
    const int32_t* count = row_->skimCount.data() + k * (n_ + 1);
    const int32_t* index = row_->skimIndex.data() + k * n_;
    const int32_t reachY = row_->reachY[k];
    const uint64_t* bits = bits_.data() + static_cast<size_t>(r - r0_) * words_ + block;
    uint64_t missed = 0;  // lanes without a hit
    const BlockGroup* g = groups_.data() + groupStart_[k * blocks_ + block];
    const BlockGroup* gEnd = groups_.data() + groupStart_[k * blocks_ + block + 1];
    for (; g != gEnd; ++g) {
      uint64_t open = need & g->lanes;
      if (open == 0) continue;
      const int32_t end = count[std::min(g->reach, reachY)];
      const BitEntry* a = row_->bitSkim.data() + g->table;
      int32_t i = 0;
      // The lanes of a group share the table: one place for all lanes found at a sample.
      // Every other sample finds some, at random: written every time and counted only when
      // it found any, the entry costs no mispredicted branch. Two samples a turn: a step past
      // the last lane's hit finds none and writes the spare entry.
      for (; i + 1 < end && open != 0; i += 2) {
        const uint64_t found = lanesAt(bits, a[i]) & open;
        const uint64_t next = lanesAt(bits, a[i + 1]) & open & ~found;
        open &= ~(found | next);
        hits[n] = {g->table + static_cast<uint32_t>(index[i]), found};
        n += found != 0;
        hits[n] = {g->table + static_cast<uint32_t>(index[i + 1]), next};
        n += next != 0;
      }
      if (i < end && open != 0) {
        const uint64_t found = lanesAt(bits, a[i]) & open;
        open &= ~found;
        hits[n] = {g->table + static_cast<uint32_t>(index[i]), found};
        n += found != 0;
        ++i;
      }
      // Lanes whose rays reach further than the group's shortest go on alone.
      for (; open != 0; open &= open - 1) {
        const int l = std::countr_zero(open);
        const int32_t f = firstFilled(p + l, row_->skim.data() + col[l].table, i, count[std::min(col[l].reach, reachY)]);
        if (f < 0) {
          missed |= uint64_t{1} << l;
          continue;
        }
        hits[n++] = {col[l].table + static_cast<uint32_t>(index[f]), uint64_t{1} << l};
      }
    }
    nHits = n;
    return need & ~missed;
  }

  // The cubic's first and far hits of ray k from the lanes of block `block` of row r marked
  // in `need` (as firstHits): `near` gets the first hits (nNear entries, by the sample each
  // found, as firstHits gives them), `far` the far hits (nFar entries): beyond the first hit,
  // the first filled pixel of another height, or of any height from the sample on whose
  // position lies far enough from the first hit's (see prepareFarLimits). Returns the lanes
  // with a first hit; `farFound` gets those with both. Each list takes at most one entry
  // per lane and a spare one.
  //   One pass over a group's short table looks for both: the lanes that find their first
  // hit at one sample share its limit, so their far searches start together, and the 64
  // lanes read each sample's bits once for both searches. Only the lanes with another height
  // close to their first hits in the quadrant the ray points into (see markMixed) look at the
  // close samples, together where no pixel is NaN; a lane whose limit depends on its own
  // position or lies beyond its group's reach searches on its own.
  uint64_t cubicHits(size_t k, size_t block, int32_t c, int32_t r, const float* p, uint64_t need, LaneHits* near,
                     int32_t& nNear, LaneHits* far, int32_t& nFar, uint64_t& farFound) {
    const Column* col = columns_.data() + k * cols_ + static_cast<size_t>(c - c0_);
    const int32_t* count = row_->skimCount.data() + k * (n_ + 1);
    const int32_t* index = row_->skimIndex.data() + k * n_;
    const int32_t reachY = row_->reachY[k];
    const std::ptrdiff_t* skim = row_->skim.data();
    const uint64_t* bits = bits_.data() + static_cast<size_t>(r - r0_) * words_ + block;
    const uint64_t* mixed = mixed_[quadrantOf_[k]].data() + static_cast<size_t>(r - r0_) * words_ + block;
    const int32_t* entryLimit = row_->farLimit.data() + k * n_;
    const int32_t* entryStart = row_->farStart.data() + k * n_;
    const std::ptrdiff_t* full = row_->full.data();
    uint64_t found = 0, farHit = 0;
    int32_t nn = 0, nf = 0;
    auto farOne = [&](uint32_t place, int l) {
      far[nf++] = {place, uint64_t{1} << l};
      farHit |= uint64_t{1} << l;
    };
    // Lane l's far hit among the close samples after its first hit at entry e of group g's
    // short table, before sample `stop` (n: the lane's samples within the matrix): the first
    // filled pixel of another height. True when its search is over: with that hit, or after
    // a first hit that equals no height, not even its own pixel's, which the next filled
    // sample follows, also on its own pixel.
    auto closeHit = [&](const BlockGroup& g, int l, int32_t e, int32_t stop, int32_t n) {
      const BitEntry* a = row_->bitSkim.data() + g.table;
      const int32_t j0 = index[e];
      const float h0 = p[l + full[g.table + static_cast<uint32_t>(j0)]];
      if (h0 != h0) {
        const int32_t f = firstFilled(p + l, full + g.table, j0 + 1, n);
        if (f >= 0) farOne(g.table + static_cast<uint32_t>(f), l);
        return true;
      }
      // The close samples' pixels that are filled, from bits_ (a sample on the pixel of the
      // one before it is left out: that one was empty or of the same height), then the first
      // of them of another height. They are at most four: the distance grows by at least
      // 0.75 a sample.
      const int32_t eFrom = e + 1, eTo = count[stop];
      uint32_t filled = 0;
      for (int32_t x = eFrom; x < eTo; ++x) filled |= static_cast<uint32_t>(laneAt(bits, a[x], l)) << (x - eFrom);
      for (; filled != 0; filled &= filled - 1)
        if (p[l + skim[g.table + static_cast<uint32_t>(eFrom + std::countr_zero(filled))]] != h0) break;
      if (filled == 0) return false;
      farOne(g.table + static_cast<uint32_t>(index[eFrom + std::countr_zero(filled)]), l);
      return true;
    };
    // Lane l's far search from its first hit at entry e of group g's short table, alone.
    auto farAlone = [&](const BlockGroup& g, int l, int32_t e) {
      const BitEntry* a = row_->bitSkim.data() + g.table;
      const int32_t n = std::min(col[l].reach, reachY);
      const int32_t j0 = index[e];
      int32_t lim = entryLimit[e];
      if (lim < 0) lim = exactFarLimit(k, j0, c + l, r);
      if (laneAt(mixed, a[e], l) && closeHit(g, l, e, std::min(lim, n), n)) return;
      if (lim >= n) return;
      const int32_t f = firstFilled(p + l, skim + g.table, count[lim + 1] - 1, count[n]);
      if (f >= 0) farOne(g.table + static_cast<uint32_t>(index[f]), l);
    };
    const BlockGroup* g = groups_.data() + groupStart_[k * blocks_ + block];
    const BlockGroup* gEnd = groups_.data() + groupStart_[k * blocks_ + block + 1];
    for (; g != gEnd; ++g) {
      uint64_t open = need & g->lanes;  // lanes without a first hit yet
      if (open == 0) continue;
      const BitEntry* a = row_->bitSkim.data() + g->table;
      const int32_t reach = std::min(g->reach, reachY);
      const int32_t end = count[reach];
      uint64_t farOpen = 0;  // lanes whose far search has started
      int32_t last = -1;     // the last entry at which a far search starts
      int32_t i = 0;
      for (; i < end && open != 0; ++i) {
        const uint64_t filled = lanesAt(bits, a[i]);
        const uint32_t place = g->table + static_cast<uint32_t>(index[i]);
        farOpen |= startAt_[static_cast<size_t>(i)];
        startAt_[static_cast<size_t>(i)] = 0;
        uint64_t f = filled & farOpen;
        farOpen &= ~f;
        farHit |= f;
        // Written every time and counted only where it found any (see firstHits).
        far[nf] = {place, f};
        nf += f != 0;
        // The first hits without a branch on whether the step found any: the steps that
        // do come at random, and a mispredicted branch would also give up the reads the
        // processor has started for the next steps.
        f = filled & open;
        open &= ~f;
        found |= f;
        near[nn] = {place, f};
        nn += f != 0;
        const int32_t lim = entryLimit[i];
        const bool alone = lim < 0 || lim >= reach;
        if (alone) {
          for (; f != 0; f &= f - 1) farAlone(*g, std::countr_zero(f), i);
        } else {
          // Every lane's reach lies beyond the limit: the far searches start at the entry
          // whose pixel the limit's sample has, before the end.
          uint64_t close = lanesAt(mixed, a[i]) & f;
          if (close != 0) [[unlikely]] {
            if (nan_) {
              for (; close != 0; close &= close - 1) {
                const int l = std::countr_zero(close);
                if (closeHit(*g, l, i, lim, std::min(col[l].reach, reachY))) f &= ~(uint64_t{1} << l);
              }
            } else {
              // The lanes look at the close samples together, each sample's bits at once;
              // only a lane whose close pixel is filled compares heights.
              const float* h0 = p + full[place];
              const int32_t eTo = count[lim];
              for (int32_t x = i + 1; x < eTo && close != 0; ++x) {
                const std::ptrdiff_t o = skim[g->table + static_cast<uint32_t>(x)];
                for (uint64_t m = lanesAt(bits, a[x]) & close; m != 0; m &= m - 1) {
                  const int l = std::countr_zero(m);
                  if (p[l + o] == h0[l]) continue;
                  farOne(g->table + static_cast<uint32_t>(index[x]), l);
                  const uint64_t bit = uint64_t{1} << l;
                  close &= ~bit;
                  f &= ~bit;
                }
              }
            }
          }
        }
        // A step without lanes left marks the spare entry past the short table's end.
        const int32_t e = alone ? static_cast<int32_t>(n_) : entryStart[i];
        startAt_[static_cast<size_t>(e)] |= f;
        last = f != 0 ? std::max(last, e) : last;
      }
      // Once every lane has its first hit, the steps only go on with the far searches, at a
      // fraction of the work (on a model from contours, about a quarter of all steps).
      for (; i < end && (farOpen != 0 || i <= last); ++i) {
        farOpen |= startAt_[static_cast<size_t>(i)];
        startAt_[static_cast<size_t>(i)] = 0;
        const uint64_t f = lanesAt(bits, a[i]) & farOpen;
        farOpen &= ~f;
        farHit |= f;
        far[nf] = {g->table + static_cast<uint32_t>(index[i]), f};
        nf += f != 0;
      }
      // Lanes whose rays reach further than the group's shortest go on alone.
      for (; farOpen != 0; farOpen &= farOpen - 1) {
        const int l = std::countr_zero(farOpen);
        const int32_t f = firstFilled(p + l, skim + g->table, i, count[std::min(col[l].reach, reachY)]);
        if (f >= 0) farOne(g->table + static_cast<uint32_t>(index[f]), l);
      }
      for (; open != 0; open &= open - 1) {
        const int l = std::countr_zero(open);
        const int32_t f = firstFilled(p + l, skim + g->table, i, count[std::min(col[l].reach, reachY)]);
        if (f < 0) continue;
        found |= uint64_t{1} << l;
        near[nn++] = {g->table + static_cast<uint32_t>(index[f]), uint64_t{1} << l};
        farAlone(*g, l, f);
      }
    }
    nNear = nn;
    nFar = nf;
    farFound = farHit;
    return found;
  }

  // The current row's tables, by place: pointer offsets, distances and (where the tables
  // carry them) weights.
  const std::ptrdiff_t* offsets() const { return row_->full.data(); }
  const float* distances() const { return row_->dist.data(); }
  const float* weights() const { return row_->weight.data(); }

  // Ray k's every sample from the pixel in column c: offsets, and how many lie inside.
  const std::ptrdiff_t* full(size_t k, int32_t c, int32_t& n) const {
    const Column& col = columns_[k * cols_ + static_cast<size_t>(c - c0_)];
    n = std::min(col.reach, row_->reachY[k]);
    return row_->full.data() + col.table;
  }

 private:
  struct Column {
    uint32_t table = 0;  // where the ray's table for the column starts in ox_
    int32_t reach = 0;   // samples before the ray leaves the matrix sideways
  };
  // The lanes of a block whose columns share one table, and their least reach.
  struct BlockGroup {
    uint32_t table = 0;
    int32_t reach = 0;
    uint64_t lanes = 0;
  };

  // Row r's tables into t.
  void fill(RowTables& t, int32_t r) const {
    const std::vector<Ray>& rays = *rays_;
    const size_t nr = rays.size();
    t.oy.assign(nr * n_, 0);
    t.reachY.assign(nr, 0);
    t.full.assign(ox_.size(), 0);
    t.skim.assign(ox_.size(), 0);
    t.dist.assign(ox_.size(), 0);
    t.weight.assign(W_ != 0 ? ox_.size() : 0, 0);
    t.skimIndex.assign(nr * n_, 0);
    t.skimCount.assign(nr * (n_ + 1), 0);
    t.bitSkim.assign(ox_.size(), BitEntry{});
    t.farLimit.assign(farLimit_.empty() ? 0 : nr * n_, 0);
    t.farStart.assign(t.farLimit.size(), 0);
    for (size_t k = 0; k < nr; ++k) {
      int32_t* oy = t.oy.data() + k * n_;
      std::copy_n(gy_.data() + k * n_, n_, oy);
      for (size_t j : halfY_[k]) oy[j] = roundedOffset(r, rays[k].dy[j]);
      t.reachY[k] = firstOutside(rays[k].dy, r, r0_, r1_);
      // The samples on the pixel of the one before on every column: neither rounds its
      // column on the column's own position and both give the same offsets.
      const int32_t* gx = gx_.data() + k * n_;
      const char* half = halfX_.data() + k * n_;
      int32_t* index = t.skimIndex.data() + k * n_;
      int32_t* count = t.skimCount.data() + k * (n_ + 1);
      int32_t m = 0;
      for (size_t j = 0; j < n_; ++j) {
        count[j] = m;
        if (j > 0 && !half[j] && !half[j - 1] && gx[j] == gx[j - 1] && oy[j] == oy[j - 1]) continue;
        index[m++] = static_cast<int32_t>(j);
      }
      count[n_] = m;
      for (int32_t i = 0; i < m && !t.farLimit.empty(); ++i) {
        const int32_t lim = farLimit_[k * n_ + static_cast<size_t>(index[i])];
        t.farLimit[k * n_ + static_cast<size_t>(i)] = lim;
        t.farStart[k * n_ + static_cast<size_t>(i)] =
            lim >= 0 && static_cast<size_t>(lim) < n_ ? count[lim + 1] - 1 : static_cast<int32_t>(n_);
      }
      for (size_t e = xBase_[k]; e < xBase_[k + 1]; e += n_) {
        for (size_t j = 0; j < n_; ++j) {
          t.full[e + j] = oy[j] * stride_ + ox_[e + j];
          const double ex = ox_[e + j], ey = oy[j];
          t.dist[e + j] = static_cast<float>(std::sqrt(ey * ey + ex * ex));
          if (W_ != 0) t.weight[e + j] = weightOf(W_, t.dist[e + j]);
        }
        for (int32_t i = 0; i < m; ++i) {
          t.skim[e + i] = t.full[e + index[i]];
          // A block's first column c0 + 1 + 64 b is bit 1 of word b of its row: a sample's
          // bit lies the same number of words and bits from bit 0 of that word in every
          // block.
          const std::ptrdiff_t bit = oy[index[i]] * rowBits_ + ox_[e + index[i]] + 1;
          t.bitSkim[e + i] = {static_cast<int32_t>(bit >> 6), static_cast<uint32_t>(bit & 63)};
        }
      }
    }
  }

  // The far search takes a filled pixel of the first hit's height once the city-block
  // distance between the two samples' positions, rounded half to even, is above 3. The
  // positions are pixel plus offset, and the distance is that of the offsets but for a
  // rounding error below 1e-6 (see nearHalf); it grows by at least 0.75 a sample. So
  // per ray and first sample j0 one limit serves every pixel: the first sample whose
  // distance is at least 3.5, or n_ when none is. Where a distance lies within 1e-6 of 3.5,
  // the limit is -1 and worked out for each pixel on its own positions.
  void prepareFarLimits() {
    const std::vector<Ray>& rays = *rays_;
    farLimit_.assign(rays.size() * n_, static_cast<int32_t>(n_));
    startAt_.assign(n_ + 1, 0);
    for (size_t k = 0; k < rays.size(); ++k)
      for (size_t j0 = 0; j0 < n_; ++j0) {
        int32_t& lim = farLimit_[k * n_ + j0];
        for (size_t j = j0 + 1; j < n_; ++j) {
          const double v = std::fabs(rays[k].dx[j] - rays[k].dx[j0]) + std::fabs(rays[k].dy[j] - rays[k].dy[j0]);
          if (std::fabs(v - 3.5) < 1e-6) {
            lim = -1;
            break;
          }
          if (v > 3.5) {
            lim = static_cast<int32_t>(j);
            break;
          }
        }
      }
  }
  // The limit of ray k's first sample j0 from the pixel at (c, r), by the positions.
  int32_t exactFarLimit(size_t k, int32_t j0, int32_t c, int32_t r) const {
    const Ray& ray = (*rays_)[k];
    const double cx = c, cy = r;
    const double nx = cx + ray.dx[static_cast<size_t>(j0)], ny = cy + ray.dy[static_cast<size_t>(j0)];
    for (size_t j = static_cast<size_t>(j0) + 1; j < n_; ++j) {
      const double x = cx + ray.dx[j], y = cy + ray.dy[j];
      if (std::nearbyint(std::fabs(x - nx) + std::fabs(y - ny)) > 3) return static_cast<int32_t>(j);
    }
    return static_cast<int32_t>(n_);
  }

  // Per ray and block of kLanes columns (from c0 + 1 on), the groups of lanes sharing a table.
  void prepareBlocks(int32_t c0, int32_t c1) {
    const size_t nr = rays_->size();
    blocks_ = c1 - 1 >= c0 + 1 ? static_cast<size_t>(c1 - 1 - c0 - 1) / kLanes + 1 : 0;
    groups_.clear();
    groupStart_.assign(nr * blocks_ + 1, 0);
    for (size_t k = 0; k < nr; ++k)
      for (size_t blk = 0; blk < blocks_; ++blk) {
        groupStart_[k * blocks_ + blk] = static_cast<uint32_t>(groups_.size());
        const size_t first = groups_.size();
        const int32_t c = c0 + 1 + static_cast<int32_t>(blk) * kLanes;
        const int32_t lanes = std::min<int32_t>(kLanes, c1 - c);
        for (int32_t l = 0; l < lanes; ++l) {
          const Column& col = columns_[k * cols_ + static_cast<size_t>(c + l - c0)];
          size_t g = first;
          while (g < groups_.size() && groups_[g].table != col.table) ++g;
          if (g == groups_.size()) groups_.push_back({col.table, col.reach, 0});
          groups_[g].reach = std::min(groups_[g].reach, col.reach);
          groups_[g].lanes |= uint64_t{1} << l;
        }
      }
    groupStart_[nr * blocks_] = static_cast<uint32_t>(groups_.size());
  }

  const std::vector<Ray>* rays_ = nullptr;
  int32_t c0_ = 0, r0_ = 0, r1_ = 0, W_ = 0;
  std::ptrdiff_t stride_ = 0;
  size_t n_ = 0, cols_ = 0;
  std::vector<Column> columns_;          // per ray, per column
  std::vector<size_t> xBase_;            // per ray: its first column table in ox_ (and the end)
  std::vector<int32_t> ox_;              // column tables, n_ each
  std::vector<int32_t> gx_, gy_;         // per ray: the offsets rounded on their own
  std::vector<char> halfX_;              // per ray: the column offsets near a half
  std::vector<std::vector<size_t>> halfY_;
  std::map<std::vector<int32_t>, RowTables> kept_;  // the interior rows' tables, by their roundings
  RowTables scratch_;                    // the tables of a row near the top or bottom
  const RowTables* row_ = &scratch_;     // the tables in use
  std::vector<int32_t> key_;
  std::vector<uint64_t> bits_;           // the filled pixels, words_ per row
  size_t words_ = 0;
  std::ptrdiff_t rowBits_ = 0;
  size_t blocks_ = 0;                    // blocks of 64 columns per row
  std::vector<BlockGroup> groups_;
  std::vector<uint32_t> groupStart_;     // per ray and block: its first group in groups_
  // The quadrant a direction points into: towards higher columns or not, higher rows or not.
  // A ray's offsets along an axis all have the sign of its direction there (or are all 0).
  static int quadrant(bool ahead, bool down) { return (ahead ? 1 : 0) + (down ? 2 : 0); }
  std::array<std::vector<uint64_t>, 4> mixed_;  // per quadrant: see markMixed
  std::vector<size_t> quadrantOf_;       // per ray
  bool nan_ = false;                     // markMixed met a NaN
  std::vector<int32_t> farLimit_;        // per ray and first sample: see prepareFarLimits
  std::vector<uint64_t> startAt_;        // cubicHits: per entry of a short table, the lanes starting there
};

const char* weightName(int32_t W) {
  switch (W) {
    case 1: return ", Weight 1";
    case 2: return ", Weight 1/sqr(d)";
    case 3: return ", Weight 1/d";
    case 4: return ", Weight 1/d²";
    default: return ", Weight 1/d³";
  }
}

const char* restoreName(int32_t P) {
  switch (P) {
    case 1: return ", restoring";
    case 2: return ", restoring and smoothing";
    default: return "";
  }
}

// What the cubic run gathers for its protocol.
struct CubicCounters {
  int64_t pairs = 0;
  std::array<int64_t, 22> codes{};  // -19 .. 2
  int64_t trivial = 0, table = 0, algebraic = 0;
};

std::string cubicProtocol(const std::string& name, const CubicCounters& k) {
  const char* crlf = "\r\n";
  std::string t = name + crlf + std::string(name.size(), '=') + crlf + crlf;
  auto line = [&](const std::string& label, int64_t n) {
    std::string l = label;
    l.append(l.size() < 40 ? 40 - l.size() : 1, ' ');
    t += l + std::to_string(n) + crlf;
  };
  line("Complete ray pairs evaluated", k.pairs);
  t += crlf;
  t += std::string("Four-point check results") + crlf;
  // The code texts come through the shared status, which keeps what the last check left.
  const int32_t status = CCTStatus;
  const std::string text = CCTText;
  for (int32_t code = -19; code <= 2; ++code)
    if (k.codes[static_cast<size_t>(code + 19)] != 0) {
      CCTStatus = code;
      SUBCctCodeText();
      line("  " + CCTText, k.codes[static_cast<size_t>(code + 19)]);
    }
  CCTStatus = status;
  CCTText = text;
  t += crlf;
  line("Trivial solutions (equal heights)", k.trivial);
  line("Solutions from the coefficient table", k.table);
  line("Algebraic solutions", k.algebraic);
  return t;
}

// The first hits of a ray spread over the lanes of a block: the height h[l] of lane l's hit
// and the value v[l] of its sample (distance or weight) from `value`, by place. Lanes
// without a hit get the height 0 and the value 1.
void spreadHitsOneByOne(const float* p, const LaneHits* hits, int32_t n, const std::ptrdiff_t* offset,
                        const float* value, float* h, float* v) {
  std::fill_n(h, kLanes, 0.0f);
  std::fill_n(v, kLanes, 1.0f);
  for (int32_t e = 0; e < n; ++e) {
    const float* src = p + offset[hits[e].place];
    const float x = value[hits[e].place];
    for (uint64_t m = hits[e].lanes; m != 0; m &= m - 1) {
      const int l = std::countr_zero(m);
      h[l] = src[l];
      v[l] = x;
    }
  }
}

#if defined(__x86_64__)
// The same 16 lanes at a time: the lanes of one sample's hits lie side by side in the
// source, so that one masked read takes their heights, however many there are.
[[gnu::target("avx512f")]] void spreadHits16(const float* p, const LaneHits* hits, int32_t n,
                                             const std::ptrdiff_t* offset, const float* value, float* h,
                                             float* v) {
  __m512 h0 = _mm512_setzero_ps(), h1 = h0, h2 = h0, h3 = h0;
  __m512 v0 = _mm512_set1_ps(1.0f), v1 = v0, v2 = v0, v3 = v0;
  for (int32_t e = 0; e < n; ++e) {
    const float* src = p + offset[hits[e].place];
    const __m512 x = _mm512_set1_ps(value[hits[e].place]);
    const uint64_t lanes = hits[e].lanes;
    const __mmask16 m0 = static_cast<__mmask16>(lanes), m1 = static_cast<__mmask16>(lanes >> 16);
    const __mmask16 m2 = static_cast<__mmask16>(lanes >> 32), m3 = static_cast<__mmask16>(lanes >> 48);
    h0 = _mm512_mask_loadu_ps(h0, m0, src);
    h1 = _mm512_mask_loadu_ps(h1, m1, src + 16);
    h2 = _mm512_mask_loadu_ps(h2, m2, src + 32);
    h3 = _mm512_mask_loadu_ps(h3, m3, src + 48);
    v0 = _mm512_mask_mov_ps(v0, m0, x);
    v1 = _mm512_mask_mov_ps(v1, m1, x);
    v2 = _mm512_mask_mov_ps(v2, m2, x);
    v3 = _mm512_mask_mov_ps(v3, m3, x);
  }
  _mm512_storeu_ps(h, h0);
  _mm512_storeu_ps(h + 16, h1);
  _mm512_storeu_ps(h + 32, h2);
  _mm512_storeu_ps(h + 48, h3);
  _mm512_storeu_ps(v, v0);
  _mm512_storeu_ps(v + 16, v1);
  _mm512_storeu_ps(v + 32, v2);
  _mm512_storeu_ps(v + 48, v3);
}

// A blend by the sign bits of `mask`, as vblendvps does it. Written as the intrinsic, the
// compiler turns it into a select on mask < 0 and makes each mask again by a compare first.
// b comes in a register: a read folded into the instruction would escape the sanitizers.
[[gnu::target("avx2")]] inline __m256 blendBySign(__m256 a, __m256 b, __m256i mask) {
  asm("vblendvps %2, %1, %0, %0" : "+x"(a) : "x"(b), "x"(mask));
  return a;
}

// The same 8 lanes at a time without mask registers: a lane's bit shifted into the sign of
// its element selects it for the blend. Half of the lanes per pass over the hits, so that the
// sums stay in the 16 vector registers. Whole: the 64 elements from every hit's place lie
// within the source (see NormContourRun::block), and each 8 are read whole; otherwise by a
// masked read, which touches only the lanes it takes and is slower.
template <bool whole>
[[gnu::target("avx2")]] void spreadHits8(const float* p, const LaneHits* hits, int32_t n,
                                         const std::ptrdiff_t* offset, const float* value, float* h, float* v) {
  // Lane i of the last 8 to the sign by a shift of 7 - i; the 8 before it are 8 bits further.
  const __m256i shift = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  for (int half = 0; half < 2; ++half) {
    __m256 h0 = _mm256_setzero_ps(), h1 = h0, h2 = h0, h3 = h0;
    __m256 v0 = _mm256_set1_ps(1.0f), v1 = v0, v2 = v0, v3 = v0;
    const int32_t first = 32 * half;
    for (int32_t e = 0; e < n; ++e) {
      const float* src = p + offset[hits[e].place] + first;
      const __m256 x = _mm256_set1_ps(value[hits[e].place]);
      const __m256i bits = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(hits[e].lanes >> first)));
      const __m256i m3 = _mm256_sllv_epi32(bits, shift), m2 = _mm256_slli_epi32(m3, 8);
      const __m256i m1 = _mm256_slli_epi32(m3, 16), m0 = _mm256_slli_epi32(m3, 24);
      if constexpr (whole) {
        h0 = blendBySign(h0, _mm256_loadu_ps(src), m0);
        h1 = blendBySign(h1, _mm256_loadu_ps(src + 8), m1);
        h2 = blendBySign(h2, _mm256_loadu_ps(src + 16), m2);
        h3 = blendBySign(h3, _mm256_loadu_ps(src + 24), m3);
      } else {
        h0 = blendBySign(h0, _mm256_maskload_ps(src, m0), m0);
        h1 = blendBySign(h1, _mm256_maskload_ps(src + 8, m1), m1);
        h2 = blendBySign(h2, _mm256_maskload_ps(src + 16, m2), m2);
        h3 = blendBySign(h3, _mm256_maskload_ps(src + 24, m3), m3);
      }
      v0 = blendBySign(v0, x, m0);
      v1 = blendBySign(v1, x, m1);
      v2 = blendBySign(v2, x, m2);
      v3 = blendBySign(v3, x, m3);
    }
    _mm256_storeu_ps(h + first, h0);
    _mm256_storeu_ps(h + first + 8, h1);
    _mm256_storeu_ps(h + first + 16, h2);
    _mm256_storeu_ps(h + first + 24, h3);
    _mm256_storeu_ps(v + first, v0);
    _mm256_storeu_ps(v + first + 8, v1);
    _mm256_storeu_ps(v + first + 16, v2);
    _mm256_storeu_ps(v + first + 24, v3);
  }
}
#endif

void spreadHits(const float* p, const LaneHits* hits, int32_t n, const std::ptrdiff_t* offset, const float* value,
                float* h, float* v, bool whole) {
#if defined(__x86_64__)
  if (cpuHasAvx512()) return spreadHits16(p, hits, n, offset, value, h, v);
  if (cpuHasAvx2())
    return whole ? spreadHits8<true>(p, hits, n, offset, value, h, v)
                 : spreadHits8<false>(p, hits, n, offset, value, h, v);
#endif
  spreadHitsOneByOne(p, hits, n, offset, value, h, v);
}

// The lanes of a block add up their rays one after another: the number of hits, the sum S of
// their weights and H of the weighted heights. In the two functions below the lanes without
// a hit (bit l of `on` clear) take the same steps on the harmless values spreadHits gives
// them and add nothing, so that the lanes go through the machine's vectors together; each
// lane's sums take the steps of one pixel alone, in the same order, and so come out the same.

// The constant's ray: each hit adds its weight w and its height h.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void addRay(
    const float* __restrict h, const float* __restrict w, uint64_t on, int64_t lanes, int32_t* __restrict count,
    double* __restrict S, double* __restrict H) {
  for (int64_t l = 0; l < lanes; ++l) {
    const int64_t hit = (on >> l) & 1;
    count[l] += static_cast<int32_t>(hit);
    S[l] += hit ? static_cast<double>(w[l]) : 0.0;
    H[l] += hit ? static_cast<double>(w[l]) * h[l] : 0.0;
  }
}

// The linear's pair of rays (heights ha and hb at the distances da and db): each lane with
// both hits adds the height between them, weighted by the distance between the two.
template <int32_t W>
[[QLB_TEMPLATE_CLONES("arch=x86-64-v4", "avx2", "default")]] void addPair(
    const float* __restrict ha, const float* __restrict hb, const float* __restrict da,
    const float* __restrict db, uint64_t on, int64_t lanes, int32_t* __restrict count, double* __restrict S,
    double* __restrict H) {
  for (int64_t l = 0; l < lanes; ++l) {
    const int64_t pair = (on >> l) & 1;
    const float v = static_cast<float>(ha[l] + (static_cast<double>(hb[l]) - ha[l]) * da[l] / (da[l] + db[l]));
    const float w = weightOf(W, da[l] + db[l]);
    count[l] += static_cast<int32_t>(pair);
    S[l] += pair ? static_cast<double>(w) : 0.0;
    H[l] += pair ? static_cast<double>(w) * v : 0.0;
  }
}

// The cubic's pair of rays over the lanes of a block, from its four hits spread over the
// lanes: (h1, d1) the forward ray's far hit, (h2, d2) its first hit, (h3, d3) the backward
// ray's first hit and (h4, d4) its far hit. Each lane gets the positions x2 .. x4 of the
// cubic's points (x1 is +0, at the forward ray's far hit), the pair's weight and the code
// SUBCctCheckPoints gives its points; the lanes without the pair take the same steps on
// whatever values they hold, and their results are not read.
template <int32_t W>
[[QLB_TEMPLATE_CLONES("arch=x86-64-v4", "avx2", "default")]] void pairLanes(
    const float* __restrict h1, const float* __restrict h2, const float* __restrict h3, const float* __restrict h4,
    const float* __restrict d1, const float* __restrict d2, const float* __restrict d3, const float* __restrict d4,
    float* __restrict x2, float* __restrict x3, float* __restrict x4, float* __restrict weight,
    int8_t* __restrict code) {
  const float n = static_cast<float>(kCctSize);
  for (int32_t l = 0; l < kLanes; ++l) {
    const float a = d1[l] - d2[l], b = d1[l] + d3[l], c = d1[l] + d4[l];
    x2[l] = a;
    x3[l] = b;
    x4[l] = c;
    weight[l] = weightOf(W, 3 * d2[l] + d1[l] + 3 * d3[l] + d4[l]);
    const float d21 = h2[l] - h1[l], d32 = h3[l] - h2[l], d43 = h4[l] - h3[l];
    const float g1 = a - 0.0f, g2 = b - a, g3 = c - b;
    // The check's conditions from the last to the first: the first that fails stands.
    int8_t k = 1;
    k = g3 < 1 ? int8_t{-1} : k;
    k = g2 < 1 ? int8_t{-2} : k;
    k = g1 < 1 ? int8_t{-3} : k;
    k = g3 > n ? int8_t{-4} : k;
    k = g2 > n ? int8_t{-5} : k;
    k = g1 > n ? int8_t{-6} : k;
    k = g3 == 0 ? int8_t{-7} : k;
    k = g2 == 0 ? int8_t{-8} : k;
    k = g1 == 0 ? int8_t{-9} : k;
    k = d43 != d32 ? int8_t{-10} : k;
    k = d21 != d32 ? int8_t{-11} : k;
    k = h1[l] == h2[l] && h2[l] == h3[l] && h3[l] == h4[l] ? int8_t{2} : k;
    code[l] = k;
  }
}

// The algebraic pairs of a block are solved side by side, packed: the lanes of a pair that
// need a solve are taken out of its lanes (`lanes`, bit l: element l of each array) into the
// next places of the packed arrays, and the coefficients go back the same way.
//   Packed: the lanes' values of each of the seven arrays `from` (heights h1 .. h4, then the
// positions x2 .. x4) after the `count` sets in `to`; returns the new count. Up to seven
// places past it are written too.
size_t packLanesOneByOne(const float* const from[7], uint64_t lanes, float* const to[7], size_t count) {
  for (uint64_t m = lanes; m != 0; m &= m - 1, ++count)
    for (int a = 0; a < 7; ++a) to[a][count] = from[a][std::countr_zero(m)];
  return count;
}

// Unpacked: the four coefficients of the lanes from place `count` on; the other lanes of a
// group of four with one of them may be written too. Returns the place after them.
size_t unpackLanesOneByOne(const double* const from[4], size_t count, uint64_t lanes, double* const to[4]) {
  for (uint64_t m = lanes; m != 0; m &= m - 1, ++count)
    for (int a = 0; a < 4; ++a) to[a][std::countr_zero(m)] = from[a][count];
  return count;
}

#if defined(__x86_64__)
// Per 8 lanes: the elements of the lanes set, in order, for a permutation that packs them.
constexpr std::array<std::array<int32_t, 8>, 256> kPackOrder = [] {
  std::array<std::array<int32_t, 8>, 256> t{};
  for (int m = 0; m < 256; ++m) {
    int n = 0;
    for (int l = 0; l < 8; ++l)
      if (m >> l & 1) t[m][n++] = l;
  }
  return t;
}();
// Per 4 lanes of doubles, as 8 floats: for each lane set, the two halves of the packed element
// it takes (its rank among the lanes set).
constexpr std::array<std::array<int32_t, 8>, 16> kUnpackOrder = [] {
  std::array<std::array<int32_t, 8>, 16> t{};
  for (int m = 0; m < 16; ++m) {
    int n = 0;
    for (int l = 0; l < 4; ++l)
      if (m >> l & 1) {
        t[m][2 * l] = 2 * n;
        t[m][2 * l + 1] = 2 * n + 1;
        ++n;
      }
  }
  return t;
}();

// The same 8 lanes at a time by a permutation.
[[gnu::target("avx2,popcnt")]] size_t packLanes8(const float* const from[7], uint64_t lanes, float* const to[7],
                                                 size_t count) {
  for (int i = 0; i < kLanes; i += 8) {
    const unsigned m = static_cast<unsigned>(lanes >> i) & 0xff;
    if (m == 0) continue;
    const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPackOrder[m].data()));
    for (int a = 0; a < 7; ++a)
      _mm256_storeu_ps(to[a] + count, _mm256_permutevar8x32_ps(_mm256_loadu_ps(from[a] + i), order));
    count += static_cast<size_t>(_mm_popcnt_u32(m));
  }
  return count;
}

// The same 4 lanes at a time; the lanes not set get whatever the permutation brings.
[[gnu::target("avx2,popcnt")]] size_t unpackLanes4(const double* const from[4], size_t count, uint64_t lanes,
                                                   double* const to[4]) {
  for (int i = 0; i < kLanes; i += 4) {
    const unsigned m = static_cast<unsigned>(lanes >> i) & 0xf;
    if (m == 0) continue;
    const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kUnpackOrder[m].data()));
    for (int a = 0; a < 4; ++a) {
      const __m256 packed = _mm256_castpd_ps(_mm256_loadu_pd(from[a] + count));
      _mm256_storeu_pd(to[a] + i, _mm256_castps_pd(_mm256_permutevar8x32_ps(packed, order)));
    }
    count += static_cast<size_t>(_mm_popcnt_u32(m));
  }
  return count;
}
#endif

size_t packLanes(const float* const from[7], uint64_t lanes, float* const to[7], size_t count) {
#if defined(__x86_64__)
  if (cpuHasAvx2()) return packLanes8(from, lanes, to, count);
#endif
  return packLanesOneByOne(from, lanes, to, count);
}

size_t unpackLanes(const double* const from[4], size_t count, uint64_t lanes, double* const to[4]) {
#if defined(__x86_64__)
  if (cpuHasAvx2()) return unpackLanes4(from, count, lanes, to);
#endif
  return unpackLanesOneByOne(from, count, lanes, to);
}

// The lanes whose code is c.
uint64_t lanesWithCode(const int8_t* code, int8_t c) {
  uint64_t m = 0;
#if defined(__x86_64__)
  const __m128i v = _mm_set1_epi8(c);
  for (int32_t i = 0; i < kLanes / 16; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code + 16 * i));
    m |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v)))) << (16 * i);
  }
#else
  for (int32_t l = 0; l < kLanes; ++l) m |= static_cast<uint64_t>(code[l] == c) << l;
#endif
  return m;
}

// The lanes (bit l of `on`) add the value of their pair's cubic A + B x + C x^2 + D x^3 at
// x = at, weighted by `weight`, to their sums and count the pair: one step of a pixel's sums
// in the order of its pairs, the same for every lane. A trivial lane (bit l of `trivial`)
// takes the cubic h2 + 0 x + 0 x^2 + 0 x^3 in place of what A .. D hold.
void addCubicsOneByOne(const double* A, const double* B, const double* C, const double* D, const float* h2,
                       uint64_t trivial, const float* at, const float* weight, uint64_t on, int32_t* counts,
                       double* S, double* H) {
  for (uint64_t m = on; m != 0; m &= m - 1) {
    const int l = std::countr_zero(m);
    const bool t = trivial >> l & 1;
    const double a = t ? static_cast<double>(h2[l]) : A[l], b = t ? 0.0 : B[l], c = t ? 0.0 : C[l],
                 d = t ? 0.0 : D[l];
    const double xd = at[l];
    const float v = static_cast<float>(a + b * xd + c * xd * xd + d * xd * xd * xd);
    S[l] += weight[l];
    H[l] += static_cast<double>(weight[l]) * v;
    ++counts[l];
  }
}

#if defined(__x86_64__)
// The same 8 lanes at a time, in the same steps.
[[gnu::target("avx512f")]] void addCubics8(const double* A, const double* B, const double* C, const double* D,
                                           const float* h2, uint64_t trivial, const float* at, const float* weight,
                                           uint64_t on, int32_t* counts, double* S, double* H) {
  // The conversions with every lane selected (the plain ones leave the compiler warning of
  // an undefined source).
  const __mmask8 all = 0xff;
  for (int32_t i = 0; i < kLanes; i += 8) {
    const __mmask8 m = static_cast<__mmask8>(on >> i);
    if (m == 0) continue;
    const __mmask8 t = static_cast<__mmask8>(trivial >> i), n = static_cast<__mmask8>(~t);
    const __m512d h2d = _mm512_maskz_cvtps_pd(all, _mm256_loadu_ps(h2 + i));
    const __m512d a = _mm512_mask_mov_pd(_mm512_loadu_pd(A + i), t, h2d);
    const __m512d xd = _mm512_maskz_cvtps_pd(all, _mm256_loadu_ps(at + i));
    __m512d v = _mm512_add_pd(a, _mm512_mul_pd(_mm512_maskz_loadu_pd(n, B + i), xd));
    v = _mm512_add_pd(v, _mm512_mul_pd(_mm512_mul_pd(_mm512_maskz_loadu_pd(n, C + i), xd), xd));
    v = _mm512_add_pd(v, _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(_mm512_maskz_loadu_pd(n, D + i), xd), xd), xd));
    v = _mm512_maskz_cvtps_pd(all, _mm512_maskz_cvtpd_ps(all, v));
    const __m512d w = _mm512_maskz_cvtps_pd(all, _mm256_loadu_ps(weight + i));
    const __m512d s = _mm512_loadu_pd(S + i), h = _mm512_loadu_pd(H + i);
    _mm512_storeu_pd(S + i, _mm512_mask_add_pd(s, m, s, w));
    _mm512_storeu_pd(H + i, _mm512_mask_add_pd(h, m, h, _mm512_mul_pd(w, v)));
  }
  const __m512i one = _mm512_set1_epi32(1);
  for (int32_t i = 0; i < kLanes; i += 16) {
    const __m512i c = _mm512_loadu_si512(counts + i);
    _mm512_storeu_si512(counts + i, _mm512_mask_add_epi32(c, static_cast<__mmask16>(on >> i), c, one));
  }
}

// The same 4 lanes at a time, in the same steps; a lane's bit picks its mask from a table.
[[gnu::target("avx2")]] void addCubics4(const double* A, const double* B, const double* C, const double* D,
                                        const float* h2, uint64_t trivial, const float* at, const float* weight,
                                        uint64_t on, int32_t* counts, double* S, double* H) {
  alignas(32) static constexpr int64_t kMasks[16][4] = {
      {0, 0, 0, 0},    {-1, 0, 0, 0},    {0, -1, 0, 0},    {-1, -1, 0, 0},    {0, 0, -1, 0},    {-1, 0, -1, 0},
      {0, -1, -1, 0},  {-1, -1, -1, 0},  {0, 0, 0, -1},    {-1, 0, 0, -1},    {0, -1, 0, -1},   {-1, -1, 0, -1},
      {0, 0, -1, -1},  {-1, 0, -1, -1},  {0, -1, -1, -1},  {-1, -1, -1, -1}};
  for (int32_t i = 0; i < kLanes; i += 4) {
    if (((on >> i) & 15) == 0) continue;
    const __m256d m = _mm256_load_pd(reinterpret_cast<const double*>(kMasks[(on >> i) & 15]));
    const __m256d t = _mm256_load_pd(reinterpret_cast<const double*>(kMasks[(trivial >> i) & 15]));
    const __m256d h2d = _mm256_cvtps_pd(_mm_loadu_ps(h2 + i));
    const __m256d a = _mm256_blendv_pd(_mm256_loadu_pd(A + i), h2d, t);
    const __m256d xd = _mm256_cvtps_pd(_mm_loadu_ps(at + i));
    const __m256d b = _mm256_andnot_pd(t, _mm256_loadu_pd(B + i));
    const __m256d c = _mm256_andnot_pd(t, _mm256_loadu_pd(C + i));
    const __m256d d = _mm256_andnot_pd(t, _mm256_loadu_pd(D + i));
    __m256d v = _mm256_add_pd(a, _mm256_mul_pd(b, xd));
    v = _mm256_add_pd(v, _mm256_mul_pd(_mm256_mul_pd(c, xd), xd));
    v = _mm256_add_pd(v, _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(d, xd), xd), xd));
    v = _mm256_cvtps_pd(_mm256_cvtpd_ps(v));
    const __m256d w = _mm256_cvtps_pd(_mm_loadu_ps(weight + i));
    const __m256d s = _mm256_loadu_pd(S + i), h = _mm256_loadu_pd(H + i);
    _mm256_storeu_pd(S + i, _mm256_blendv_pd(s, _mm256_add_pd(s, w), m));
    _mm256_storeu_pd(H + i, _mm256_blendv_pd(h, _mm256_add_pd(h, _mm256_mul_pd(w, v)), m));
  }
  for (int32_t l = 0; l < kLanes; ++l) counts[l] += static_cast<int32_t>((on >> l) & 1);
}
#endif

void addCubics(const double* A, const double* B, const double* C, const double* D, const float* h2,
               uint64_t trivial, const float* at, const float* weight, uint64_t on, int32_t* counts, double* S,
               double* H) {
#if defined(__x86_64__)
  if (cpuHasAvx512()) return addCubics8(A, B, C, D, h2, trivial, at, weight, on, counts, S, H);
  if (cpuHasAvx2()) return addCubics4(A, B, C, D, h2, trivial, at, weight, on, counts, S, H);
#endif
  addCubicsOneByOne(A, B, C, D, h2, trivial, at, weight, on, counts, S, H);
}

// One run of any of the three procedures.
class NormContourRun {
 public:
  NormContourRun(Kind kind, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t R, int32_t N, int32_t P,
                 int32_t W)
      : kind_(kind), S_(S), sn_(sn), T_(T), tn_(tn), R_(R), N_(N), P_(P), W_(W) {}

  void run(OperationRun& op, const std::string& name) {
    name_ = name;
    prepareRays();
    TargetMatrix target(S_, T_);
    FIXMatrix& out = target.get();
    prepareRegisters(op, out);
    if (!pixelPass(out)) return;
    if (P_ >= 1) {
      // A result built aside from its own source reads the source no more, and the source
      // gives way to the result at the end: the restoring's work register takes its pixels'
      // buffer now, which spares it a fresh one.
      FIXMatrix& work = RMMatrix(kWork);
      if (&S_ == &T_ && &S_ != &work) work = std::move(S_);
      if (!restore(out)) return;
    }
    if (TestFlag != -1) DIPRegFree(RMMatrix(kWork), kWork);
    if (kind_ == Kind::Cubic) {
      TextWindowRequest w;
      w.title = name_;
      w.text = cubicProtocol(name_, counters_);
      w.monospaced = true;
      w.modal = true;
      QLBTextWindowShow(w);
    }
    platform().setStatusText(name_ + (kind_ == Kind::Constant ? " : Finished." : ": Finished."));
  }

 private:
  // The constant's N rays, or the pairs' N forward rays followed by their N backward ones.
  void prepareRays() {
    if (kind_ == Kind::Constant) {
      for (int32_t k = 1; k <= N_; ++k) rays_.push_back(makeRay(k * 360.0 / N_ * QLBPi / 180, R_));
      return;
    }
    for (int32_t k = 1; k <= N_; ++k) rays_.push_back(makeRay(k * 180.0 / N_ * QLBPi / 180, R_));
    for (int32_t k = 1; k <= N_; ++k) rays_.push_back(makeRay(k * 180.0 / N_ * QLBPi / 180 + QLBPi, R_));
  }

  // The target's header is taken before the protocol image's (so that a target or source in
  // the protocol's register ends as it always did) and its matrix after it: the protocol's
  // memory is asked for first.
  void prepareRegisters(OperationRun& op, FIXMatrix& out) {
    RMHdr[tn_] = RMHdr[sn_];
    const int32_t c0 = S_.lbound(1), c1 = S_.ubound(1), r0 = S_.lbound(2), r1 = S_.ubound(2);
    const int32_t bands = S_.ubound(3);
    if (S_.lbound(3) > 1 || bands < 1) raiseSubscriptOutOfRange();
    // The protocol image: a fresh 2-band header and a cleared matrix of the source's bounds.
    FIXHeader& ph = RMHdr[kProtocol];
    int32_t X = RMHdr[sn_].ImgXXXX, Y = RMHdr[sn_].ImgYYYY;
    uint8_t two = 2;
    FIXHdrInit(ph, X, Y, two, 0, "BYT");
    FIXMatrix& protocol = RMMatrix(kProtocol);
    protocol.redimUnwritten(c0, c1, r0, r1, 1, 2);
    if (FIXDefaultValue != 0) {
      // The frame takes the margin value; the image part stays 0.
      for (int32_t b = 1; b <= 2; ++b)
        for (int32_t y = r0; y <= r1; ++y)
          for (int32_t x = c0; x <= c1; ++x)
            if (x < 1 || y < 1 || x > X || y > Y) protocol(x, y, b) = FIXDefaultValue;
    }
    RMUsed[kProtocol] = -1;
    RMUsed[tn_] = -1;
    out.redim(c0, c1, r0, r1, 1, bands);
    op.progressRows(r1);
    c0_ = c0;
    c1_ = c1;
    r0_ = r0;
    r1_ = r1;
    tables_.prepare(rays_, c0, c1, r0, r1, S_.rowStride(), kind_ == Kind::Constant ? W_ : 0);
    tables_.markFilled(std::as_const(S_).ptr(c0, r0, 1));
    if (kind_ == Kind::Cubic) tables_.markMixed(std::as_const(S_).ptr(c0, r0, 1));
  }

  // The first hits of every ray from the pixels of block blk (p, column c, and the next
  // ones, `lanes` in all) that `need` marks, then their values (values_, counts_, sums_ per lane).
  void block(const float* p, int32_t c, int32_t r, size_t blk, int32_t lanes, uint64_t need) {
    // Whether the 64 elements from any pixel a ray reaches from a lane (at most R_ rows and
    // columns away) lie within the source; so for rows far enough from its first and last.
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(S_.rowStride());
    const std::ptrdiff_t from = p - std::as_const(S_).data(), reach = (R_ + 1) * (stride + 1);
    const bool whole = from >= reach && static_cast<std::ptrdiff_t>(S_.count()) - from >= reach + kLanes;
    if (kind_ == Kind::Cubic) {
      // A pair counts only with all four hits: the backward ray looks only from the lanes
      // whose forward ray has both of its own.
      const size_t N = static_cast<size_t>(N_);
      for (size_t k = 0; k < rays_.size(); ++k)
        found_[k] = tables_.cubicHits(k, blk, c, r, p, k < N ? need : need & farFound_[k - N],
                                      hits_.data() + k * kHitsPerRay, hitCount_[k], farHits_.data() + k * kHitsPerRay,
                                      farCount_[k], farFound_[k]);
      // The backward ray's far hits stand for all four.
      for (size_t k = 0; k < N; ++k) {
        farFound_[k] &= found_[N + k];
        farFound_[N + k] &= farFound_[k];
      }
      // The four hits of every pair, spread over the lanes: heights and distances.
      const std::ptrdiff_t* o = tables_.offsets();
      const float* d = tables_.distances();
      for (size_t k = 0; k < N; ++k) {
        if (farFound_[N + k] == 0) continue;
        for (size_t ray : {k, N + k}) {
          const size_t at = ray * kLanes;
          spreadHits(p, hits_.data() + ray * kHitsPerRay, hitCount_[ray], o, d, nearH_.data() + at, nearD_.data() + at,
                     whole);
          spreadHits(p, farHits_.data() + ray * kHitsPerRay, farCount_[ray], o, d, farH_.data() + at,
                     farD_.data() + at, whole);
        }
      }
      cubicPairs(need);
      return;
    }
    // A pair counts only with both hits: the linear's backward ray looks only from the lanes
    // whose forward ray has one.
    const size_t pairs = kind_ == Kind::Constant ? rays_.size() : static_cast<size_t>(N_);
    for (size_t k = 0; k < rays_.size(); ++k)
      found_[k] = tables_.firstHits(k, blk, c, r, p, k < pairs ? need : need & found_[k - pairs],
                                    hits_.data() + k * kHitsPerRay, hitCount_[k]);
    counts_.fill(0);
    sums_.fill(0);
    heights_.fill(0);
    const std::ptrdiff_t* o = tables_.offsets();
    float* ha = spread_[0].data();
    float* va = spread_[1].data();
    float* hb = spread_[2].data();
    float* vb = spread_[3].data();
    if (kind_ == Kind::Constant) {
      for (size_t k = 0; k < rays_.size(); ++k) {
        spreadHits(p, hits_.data() + k * kHitsPerRay, hitCount_[k], o, tables_.weights(), ha, va, whole);
        addRay(ha, va, found_[k], lanes, counts_.data(), sums_.data(), heights_.data());
      }
    } else {
      const size_t N = static_cast<size_t>(N_);
      const float* d = tables_.distances();
      for (size_t k = 0; k < N; ++k) {
        const uint64_t on = found_[k] & found_[N + k];
        if (on == 0) continue;
        spreadHits(p, hits_.data() + k * kHitsPerRay, hitCount_[k], o, d, ha, va, whole);
        spreadHits(p, hits_.data() + (N + k) * kHitsPerRay, hitCount_[N + k], o, d, hb, vb, whole);
        switch (W_) {
          case 1: addPair<1>(ha, hb, va, vb, on, lanes, counts_.data(), sums_.data(), heights_.data()); break;
          case 2: addPair<2>(ha, hb, va, vb, on, lanes, counts_.data(), sums_.data(), heights_.data()); break;
          case 3: addPair<3>(ha, hb, va, vb, on, lanes, counts_.data(), sums_.data(), heights_.data()); break;
          case 4: addPair<4>(ha, hb, va, vb, on, lanes, counts_.data(), sums_.data(), heights_.data()); break;
          default: addPair<5>(ha, hb, va, vb, on, lanes, counts_.data(), sums_.data(), heights_.data()); break;
        }
      }
    }
    for (uint64_t m = need; m != 0; m &= m - 1) {
      const int32_t l = std::countr_zero(m);
      values_[l] = sums_[l] > 0 && counts_[l] >= 3 ? static_cast<float>(heights_[l] / sums_[l]) : kEmpty;
    }
  }

  // The pairs of a block's lanes (`need`) from their hits spread over the lanes, and the
  // lanes' values, counts and sums. Each pair is checked and sorted out for all lanes at
  // once, and the cubics solved exactly are solved side by side; then each lane's sums take
  // its pairs in ray order.
  void cubicPairs(uint64_t need) {
    const size_t N = static_cast<size_t>(N_);
    const bool table = CCTReady == -1;
    uint64_t any = 0;
    size_t packed = 0;  // algebraic sets packed for their solve
    for (size_t k = 0; k < N; ++k) {
      // The backward ray's far hit stands for all four.
      const uint64_t on = farFound_[N + k];
      PairLanes& q = pairLanes_[k];
      q.trivial = q.table = q.algebraic = 0;
      if (on == 0) continue;
      any |= on;
      const float *h1 = farH_.data() + k * kLanes, *h2 = nearH_.data() + k * kLanes;
      const float *h3 = nearH_.data() + (N + k) * kLanes, *h4 = farH_.data() + (N + k) * kLanes;
      const float *d1 = farD_.data() + k * kLanes, *d2 = nearD_.data() + k * kLanes;
      const float *d3 = nearD_.data() + (N + k) * kLanes, *d4 = farD_.data() + (N + k) * kLanes;
      switch (W_) {
        case 1: pairLanes<1>(h1, h2, h3, h4, d1, d2, d3, d4, q.x2, q.x3, q.x4, q.weight, q.code); break;
        case 2: pairLanes<2>(h1, h2, h3, h4, d1, d2, d3, d4, q.x2, q.x3, q.x4, q.weight, q.code); break;
        case 3: pairLanes<3>(h1, h2, h3, h4, d1, d2, d3, d4, q.x2, q.x3, q.x4, q.weight, q.code); break;
        case 4: pairLanes<4>(h1, h2, h3, h4, d1, d2, d3, d4, q.x2, q.x3, q.x4, q.weight, q.code); break;
        default: pairLanes<5>(h1, h2, h3, h4, d1, d2, d3, d4, q.x2, q.x3, q.x4, q.weight, q.code); break;
      }
      const uint64_t trivial = on & lanesWithCode(q.code, 2), usable = on & lanesWithCode(q.code, 1);
      counters_.pairs += std::popcount(on);
      counters_.codes[2 + 19] += std::popcount(trivial);
      counters_.codes[1 + 19] += std::popcount(usable);
      // The other codes, as long as lanes are left.
      uint64_t rest = on & ~trivial & ~usable;
      for (int8_t code = -11; rest != 0 && code <= -1; ++code) {
        const uint64_t m = rest & lanesWithCode(q.code, code);
        counters_.codes[static_cast<size_t>(code + 19)] += std::popcount(m);
        rest &= ~m;
      }
      q.trivial = trivial;
      q.table = table ? usable : 0;
      q.algebraic = on & ~q.trivial & ~q.table;
      counters_.trivial += std::popcount(q.trivial);
      counters_.table += std::popcount(q.table);
      counters_.algebraic += std::popcount(q.algebraic);
      q.packedFrom = packed;
      if (q.algebraic != 0) {
        const float* from[7] = {h1, h2, h3, h4, q.x2, q.x3, q.x4};
        packed = packLanes(from, q.algebraic, packedIn_.data(), packed);
      }
    }
    // The code the last check leaves: a pixel's pairs are checked in ray order, the pixels
    // from the block's first.
    if (any != 0) {
      const int32_t l = 63 - std::countl_zero(any);
      size_t k = N;
      while (!(farFound_[N + k - 1] >> l & 1)) --k;
      CCTStatus = pairLanes_[k - 1].code[l];
    }
    for (uint64_t m = need; m != 0; m &= m - 1) {
      const int32_t l = std::countr_zero(m);
      counts_[l] = 0;
      sums_[l] = 0;
      heights_[l] = 0;
    }
    // The algebraic sets solved side by side, as a solve of them all would (the inversion's
    // settings made once, where there is any set); where one is left to its own solve, the
    // block goes the way of the takes.
    if (packed == 0 || (!MATInvert4Start() && CctSolveFromZero(packedIn_.data(), packedIn_.data() + 4, packed,
                                                                packedOut_.data(), packedSolved_.data()) == packed)) {
      // The lanes go pair by pair, the table's lanes looked up in their order.
      for (size_t k = 0; k < N; ++k) {
        const uint64_t on = farFound_[N + k];
        if (on == 0) continue;
        const PairLanes& q = pairLanes_[k];
        double* c = coefficients_.data() + 4 * k * kLanes;
        double* const to[4] = {c, c + kLanes, c + 2 * kLanes, c + 3 * kLanes};
        if (q.algebraic != 0) unpackLanes(packedOut_.data(), q.packedFrom, q.algebraic, to);
        for (uint64_t m = q.table; m != 0; m &= m - 1) {
          const int32_t l = std::countr_zero(m);
          tableCoefficients(k, l, to[0][l], to[1][l], to[2][l], to[3][l]);
        }
        addCubics(to[0], to[1], to[2], to[3], nearH_.data() + k * kLanes, q.trivial, farD_.data() + k * kLanes,
                  q.weight, on, counts_.data(), sums_.data(), heights_.data());
      }
    } else {
      takenPairs(need);
    }
    for (uint64_t m = need; m != 0; m &= m - 1) {
      const int32_t l = std::countr_zero(m);
      values_[l] = sums_[l] > 0 && counts_[l] >= 3 ? static_cast<float>(heights_[l] / sums_[l]) : kEmpty;
    }
  }

  // The sums of cubicPairs where an algebraic set is left to its own solve: every algebraic
  // set through the solve and its take, the takes in the order of the pixels and, for each,
  // of its pairs, since a take may solve its set itself and change what the next one starts
  // from.
  void takenPairs(uint64_t need) {
    const size_t N = static_cast<size_t>(N_);
    cubicSets_.clear();
    for (size_t k = 0; k < N; ++k) {
      PairLanes& q = pairLanes_[k];
      const float *h1 = farH_.data() + k * kLanes, *h2 = nearH_.data() + k * kLanes;
      const float *h3 = nearH_.data() + (N + k) * kLanes, *h4 = farH_.data() + (N + k) * kLanes;
      for (uint64_t m = q.algebraic; m != 0; m &= m - 1) {
        const int32_t l = std::countr_zero(m);
        q.set[l] = static_cast<uint32_t>(cubicSets_.add(h1[l], h2[l], h3[l], h4[l], 0.0f, q.x2[l], q.x3[l], q.x4[l]));
      }
    }
    cubicSets_.solve();
    for (uint64_t m = need; m != 0; m &= m - 1) {
      const int32_t l = std::countr_zero(m);
      for (size_t k = 0; k < N; ++k) {
        if (!(farFound_[N + k] >> l & 1)) continue;
        const PairLanes& q = pairLanes_[k];
        if (!(q.trivial >> l & 1)) coefficients(k, l, A_[l], B_[l], C_[l], D_[l]);
        addCubicsOneByOne(A_.data(), B_.data(), C_.data(), D_.data(), nearH_.data() + k * kLanes, q.trivial,
                          farD_.data() + k * kLanes, q.weight, uint64_t{1} << l, counts_.data(), sums_.data(),
                          heights_.data());
      }
    }
  }

  // The coefficients of lane l's pair k from the table.
  void tableCoefficients(size_t k, int32_t l, double& A, double& B, double& C, double& D) {
    const PairLanes& q = pairLanes_[k];
    const size_t N = static_cast<size_t>(N_), i = static_cast<size_t>(l);
    float a, b, c, d;
    SUBCctLookup(farH_[k * kLanes + i], nearH_[k * kLanes + i], nearH_[(N + k) * kLanes + i],
                 farH_[(N + k) * kLanes + i], 0.0f, q.x2[i], q.x3[i], q.x4[i], a, b, c, d);
    A = a, B = b, C = c, D = d;
  }

  // The coefficients of lane l's pair k, which is not trivial: from the table or the solve.
  void coefficients(size_t k, int32_t l, double& A, double& B, double& C, double& D) {
    if (pairLanes_[k].table >> l & 1) return tableCoefficients(k, l, A, B, C, D);
    cubicSets_.take(pairLanes_[k].set[l], A, B, C, D);
  }

  // Every pixel but the outermost ring; false when the user aborted.
  bool pixelPass(FIXMatrix& out) {
    Platform& p = platform();
    const bool protocolOn = TestFlag == -1;
    FIXMatrix& protocol = RMMatrix(kProtocol);
    std::string aux = p.auxText();
    // The position texts of the auxiliary line: the columns' once, the row's once per row.
    std::vector<std::string> columnText;
    for (int32_t x = 0; x <= c1_; x += 20) columnText.push_back(formatPattern(x, "##00000"));
    std::string text;
    hits_.assign(rays_.size() * kHitsPerRay, LaneHits{0, 0});
    hitCount_.assign(rays_.size(), 0);
    const size_t spread = kind_ == Kind::Cubic ? rays_.size() * kLanes : 0;
    farHits_.assign(kind_ == Kind::Cubic ? hits_.size() : 0, LaneHits{0, 0});
    farCount_.assign(rays_.size(), 0);
    nearH_.assign(spread, 0);
    nearD_.assign(spread, 0);
    farH_.assign(spread, 0);
    farD_.assign(spread, 0);
    farFound_.assign(rays_.size(), 0);
    pairLanes_.assign(kind_ == Kind::Cubic ? static_cast<size_t>(N_) : 0, PairLanes{});
    coefficients_.assign(4 * pairLanes_.size() * kLanes, 0.0);
    // Room for every lane of every pair, and for the places a pack or a solve writes past the
    // last set.
    const size_t room = pairLanes_.size() * kLanes + 16;
    packedValues_.assign(7 * room, 0.0f);
    packedCoefficients_.assign(4 * room, 0.0);
    packedSolved_.assign(room, 0);
    for (size_t a = 0; a < 7; ++a) packedIn_[a] = packedValues_.data() + a * room;
    for (size_t a = 0; a < 4; ++a) packedOut_[a] = packedCoefficients_.data() + a * room;
    found_.assign(rays_.size(), 0);
    std::vector<const RayTables::RowTables*> band;
    for (int32_t r = r0_ + 1; r <= r1_ - 1;) {
      // A band of rows whose tables stay goes block by block through all its rows, so that
      // the hits of the rows, which lie close together, come from the core's cache; outside
      // test mode only, where the protocol, written in place, could not be taken back.
      band.assign(1, tables_.setRow(r));
      if (!protocolOn && tables_.kept(band[0]))
        while (band.size() < kBandRows && r + static_cast<int32_t>(band.size()) <= r1_ - 1 &&
               tables_.interior(r + static_cast<int32_t>(band.size())))
          band.push_back(tables_.setRow(r + static_cast<int32_t>(band.size())));
      const int32_t end = r + static_cast<int32_t>(band.size());
      size_t blk = 0;
      for (int32_t c = c0_ + 1; c <= c1_ - 1; c += kLanes, ++blk) {
        const int32_t lanes = std::min<int32_t>(kLanes, c1_ - c);
        const size_t i0 = static_cast<size_t>(c - c0_);
        for (int32_t y = r; y < end; ++y) {
          const float* src = S_.ptr(c0_, y, 1);
          float* dst = out.ptr(c0_, y, 1);
          tables_.use(band[static_cast<size_t>(y - r)]);
          const uint64_t need = emptyLanes(src + i0, lanes);
          if (need != 0) block(src + i0, c, y, blk, lanes, need);
          // A select, not a branch: which pixels are empty comes at random.
          for (int32_t l = 0; l < lanes; ++l) {
            const size_t i = i0 + static_cast<size_t>(l);
            const float kept = P_ == 0 ? src[i] : kEmpty;
            dst[i] = (need >> l & 1u) ? values_[static_cast<size_t>(l)] : kept;
          }
          if (protocolOn)
            for (uint64_t m = need; m != 0; m &= m - 1) {
              const int32_t l = std::countr_zero(m);
              protocol(c + l, y, 1) = static_cast<float>(counts_[static_cast<size_t>(l)]);
              protocol(c + l, y, 2) = static_cast<float>(sums_[static_cast<size_t>(l)]);
            }
        }
      }
      // The auxiliary line and the progress row by row, as if each row had been done alone.
      for (int32_t y = r; y < end; ++y) {
        if (y >= 0) {
          const std::string rowText = ", " + formatPattern(y, "##00000");
          for (int32_t x = std::max(c0_ + 1, 0); x <= c1_ - 1; ++x) {
            if (x % 20 != 0) continue;
            text.assign("POS ");
            text += columnText[static_cast<size_t>(x / 20)];
            text += rowText;
            if (text != aux) {
              aux.swap(text);
              p.setAuxText(aux);
            }
          }
        }
        if (DIPProgress(y, name_) != 0) {
          // The rows after it were not done: cleared again, as they were before the pass.
          for (int32_t z = y + 1; z < end; ++z) std::fill_n(out.ptr(c0_ + 1, z, 1), c1_ - c0_ - 1, 0.0f);
          return false;
        }
      }
      r = end;
    }
    return true;
  }

  // The restoring pass (P 1) and the smoothing after it (P 2); false when stopped.
  bool restore(FIXMatrix& out) {
    int32_t strength = kRestoreStrength;
    if (P_ == 1) {
      DIPRegCopy(out, tn_, RMMatrix(kWork), kWork);
      if (FIXErrCode != 0) return false;
      SUBResGapRestore(RMMatrix(kWork), kWork, out, tn_, strength);
      return FIXErrCode == 0;
    }
    SUBResGapRestore(out, tn_, RMMatrix(kWork), kWork, strength);
    if (FIXErrCode != 0) return false;
    const float b[5] = {1, 4, 6, 4, 1};
    for (int32_t i = 1; i <= 5; ++i)
      for (int32_t j = 1; j <= 5; ++j) FIRMatrix.at(i, j) = b[i - 1] * b[j - 1];
    DIPFirFilter(RMMatrix(kWork), kWork, out, tn_, FIRMatrix, 5, 5, 0.00390625f, 0.0f);
    if (FIXErrCode != 0) return false;
    keepGapsOutOfTheLowPass(RMMatrix(kWork), out);
    return true;
  }

  // The low pass would take a pixel the restoring left empty as the height -9999: the empty
  // pixel would turn into a height far below the model and drag its neighbours down with it.
  // An empty pixel stays empty, and a pixel beside one gets the binomial mean of the heights
  // around it; everywhere else the filter's own sum stands.
  static void keepGapsOutOfTheLowPass(const FIXMatrix& restored, FIXMatrix& out) {
    const float b[5] = {1, 4, 6, 4, 1};
    const int32_t LC = restored.lbound(1), UC = restored.ubound(1), LR = restored.lbound(2), UR = restored.ubound(2);
    const size_t W = static_cast<size_t>(UC - LC + 1);
    // Which pixels of the last five rows are empty (row v at (v - LR) % 5), a byte each, and
    // whether each row holds any: one pass over the rows instead of five reads per pixel.
    std::vector<uint8_t> ring(5 * W);
    std::vector<uint8_t> columnGap(W);
    for (int32_t band = restored.lbound(3); band <= restored.ubound(3); ++band) {
      std::array<bool, 5> rowHasGap{};
      auto mark = [&](int32_t v) {
        const float* r = restored.ptr(LC, v, band);
        uint8_t* e = ring.data() + static_cast<size_t>((v - LR) % 5) * W;
        uint8_t any = 0;
        for (size_t x = 0; x < W; ++x) {
          e[x] = r[x] == kEmpty;
          any |= e[x];
        }
        rowHasGap[static_cast<size_t>((v - LR) % 5)] = any != 0;
      };
      for (int32_t v = LR; v <= std::min(UR, LR + 3); ++v) mark(v);
      for (int32_t y = LR + 2; y <= UR - 2; ++y) {
        mark(y + 2);
        if (!(rowHasGap[0] || rowHasGap[1] || rowHasGap[2] || rowHasGap[3] || rowHasGap[4])) continue;
        // Gaps per column of the five rows: a pixel without one in its five columns keeps
        // the filter's sum.
        const uint8_t* e0 = ring.data();
        for (size_t x = 0; x < W; ++x)
          columnGap[x] = e0[x] | e0[W + x] | e0[2 * W + x] | e0[3 * W + x] | e0[4 * W + x];
        const uint8_t* self = ring.data() + static_cast<size_t>((y - LR) % 5) * W;
        int32_t gapsAround = 0;  // columns with a gap among x - 2 .. x + 2
        for (int32_t x = LC; x <= LC + 3; ++x) gapsAround += columnGap[static_cast<size_t>(x - LC)];
        for (int32_t x = LC + 2; x <= UC - 2; ++x) {
          gapsAround += columnGap[static_cast<size_t>(x + 2 - LC)];
          if (x - 3 >= LC) gapsAround -= columnGap[static_cast<size_t>(x - 3 - LC)];
          if (self[x - LC]) {
            out(x, y, band) = kEmpty;
            continue;
          }
          if (gapsAround == 0) continue;
          double sum = 0, weight = 0;
          bool gap = false;
          for (int32_t v = -2; v <= 2; ++v) {
            const float* r = restored.ptr(x - 2, y + v, band);
            for (int32_t u = -2; u <= 2; ++u) {
              const float z = r[u + 2];
              if (z == kEmpty) {
                gap = true;
                continue;
              }
              sum += double(b[v + 2]) * b[u + 2] * z;
              weight += double(b[v + 2]) * b[u + 2];
            }
          }
          if (gap) out(x, y, band) = static_cast<float>(sum / weight);
        }
      }
    }
  }

  Kind kind_;
  FIXMatrix& S_;
  int32_t sn_;
  FIXMatrix& T_;
  int32_t tn_;
  int32_t R_, N_, P_, W_;
  std::string name_;
  std::vector<Ray> rays_;
  RayTables tables_;
  std::vector<LaneHits> hits_;    // per ray, up to one entry per lane of the block: the first hits
  std::vector<int32_t> hitCount_;  // per ray: its entries in hits_
  std::vector<uint64_t> found_;    // per ray: the lanes with a first hit
  std::vector<LaneHits> farHits_;  // the cubic's per ray, as hits_: the far hits
  std::vector<int32_t> farCount_;  // per ray: its entries in farHits_
  std::vector<float> nearH_, nearD_, farH_, farD_;  // the cubic's per ray, per lane: the hits' heights and distances
  std::vector<uint64_t> farFound_; // per ray: the lanes with a far hit (and, backward, all four)
  std::array<std::array<float, kLanes>, 4> spread_{};  // two rays' heights and values, spread over the lanes
  std::array<float, kLanes> values_{};
  std::array<int32_t, kLanes> counts_{};
  std::array<double, kLanes> sums_{}, heights_{};
  int32_t c0_ = 0, c1_ = 0, r0_ = 0, r1_ = 0;
  CubicCounters counters_;
  // The cubic's pair k over the lanes of a block (see pairLanes): the points' positions, the
  // weight, the check's code, the lanes whose pair is trivial or comes from the table, and
  // each algebraic one's set in cubicSets_.
  struct PairLanes {
    float x2[kLanes], x3[kLanes], x4[kLanes], weight[kLanes];
    int8_t code[kLanes];
    uint32_t set[kLanes];
    uint64_t trivial, table, algebraic;
    size_t packedFrom;  // the place of its first algebraic set among the packed ones
  };
  std::vector<PairLanes> pairLanes_;
  // The algebraic sets of a block packed for their solve (heights h1 .. h4 and positions
  // x2 .. x4, the coefficients A .. D, and whether each was solved), and per pair the
  // coefficients of its lanes, A .. D, kLanes each.
  std::vector<float> packedValues_;
  std::vector<double> packedCoefficients_;
  std::array<float*, 7> packedIn_{};
  std::array<double*, 4> packedOut_{};
  std::vector<char> packedSolved_;
  std::vector<double> coefficients_;
  std::array<double, kLanes> A_{}, B_{}, C_{}, D_{};  // one pair's coefficients, per lane
  CctCubics cubicSets_;
};

// The refusal of a parameter: box, code 97, nothing changed.
bool refused(const char* text) {
  platform().showMessage(text, "Error message");
  FIXErrCode = err::IllegalSubroutineParameter;
  return true;
}

bool parametersRefused(Kind kind, int32_t R, int32_t N) {
  if (R < 3) return refused("SUBDhmNormGen: MaxRadius < 3. Abort.");
  if (R > 500) return refused("SUBDhmNormGen: MaxRadius > 500. Abort.");
  if (kind == Kind::Constant && N < 4) return refused("SUBDhmNormGen: Number of search rays < 4. Abort.");
  if (kind != Kind::Constant && N < 2) return refused("SUBDhmNormGen: Number of search rays < 2. Abort.");
  if (N > 360) return refused("SUBDhmNormGen: Number of search rays > 360. Abort.");
  return false;
}

// A digit of the mode as the unsigned byte it is converted to; outside 0 .. 255 the
// conversion overflows.
int32_t modeByte(int32_t v) {
  if (v < 0 || v > 255) raiseFailure(rt::Overflow, "Overflow");
  return v;
}

void normGen(Kind kind, const char* baseName, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t R,
             int32_t N, int32_t mode) {
  FIXErrCode = 0;
  // The registers are checked after the parameters: a refused parameter gives its box first.
  runOperation({.title = "Norme contour interpolation"}, [&](OperationRun& op) {
    if (parametersRefused(kind, R, N)) return;
    int32_t P = modeByte(mode / 10), W = modeByte(mode % 10);
    P = P > 2 ? 2 : P;
    W = W < 1 ? 1 : (W > 5 ? 5 : W);
    if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) raiseSubscriptOutOfRange();
    std::string base = baseName;
    if (kind == Kind::Cubic) {
      SUBCctCheckTable();
      const bool table = CCTStatus >= 0;
      CCTReady = table ? -1 : 0;
      base = table ? "Norme contour interpolation, cubic (by means of CCT)"
                   : "Norme contour interpolation, cubic (algebraic)";
    }
    NormContourRun(kind, S, sn, T, tn, R, N, P, W).run(op, base + weightName(W) + restoreName(P));
  });
}

}  // namespace

void SUBDhmNormGenConst(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                        int32_t& mode) {
  normGen(Kind::Constant, "Norme contour interpolation, constant", S, sn, T, tn, maxRadius, N, mode);
}

void SUBDhmNormGenLin(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                      int32_t& mode) {
  normGen(Kind::Linear, "Norme contour interpolation, linear", S, sn, T, tn, maxRadius, N, mode);
}

void SUBDhmNormGenCub(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                      int32_t& mode) {
  normGen(Kind::Cubic, "", S, sn, T, tn, maxRadius, N, mode);
}

}  // namespace qlb
