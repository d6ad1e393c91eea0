#include "plot/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/constants.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/tips.h"

namespace qlb {

namespace {
constexpr double kTwoPi = 6.28318530717958;
// Loops of more steps than this are cut to the steps that can reach the frame.
constexpr double kLongLoop = 100000;

bool given(std::span<const float> z) { return !z.empty() && z[0] != kPLTNoGrey; }

void status(const std::string& text) { platform().setStatusText(text); }

struct RoundTexts {
  const char* start;
  const char* ring;
  const char* aborted;
  const char* filled;
  const char* plotted;
};
constexpr RoundTexts kCircleTexts{"Vector plot: Circle ...", "Vector plot: Circle ... radius = ",
                                  "Vector plot: Circle filling aborted.", "Vector plot: Circle filled.",
                                  "Vector plot: Circle plotted."};
constexpr RoundTexts kEllipseTexts{"Vector plot: Ellipse ...", "Vector plot: Ellipse ... radius = ",
                                   "Vector plot: Ellipse filling aborted.", "Vector plot: Ellipsen filled.",
                                   "Vector plot: Ellipse plotted."};

// Where the rings of a round figure lie in pixels: centre c, and per unit of radius the
// half axes sx (columns) and sy (rows); and the frame grown by a margin for rounding.
struct RoundGeometry {
  PLTPt c{};
  double sx = 1, sy = 1;
  double lo[2] = {-18, -18}, hi[2] = {0, 0};
  double dmin = 0, dmax = 0;  // nearest and farthest distance from c to the grown frame

  RoundGeometry(int32_t reg, const PLTPt& m, double k, const PLTFrame& frame) {
    c = PLTConvertFigure(reg, m, false);
    // The conversion is affine on each axis: its scale from two points apart by one unit.
    const PLTPt o = PLTConvertFigure(reg, {0, 0}, false), one = PLTConvertFigure(reg, {1, 1}, false);
    sx = one[0] - o[0];
    sy = (one[1] - o[1]) * k;
    hi[0] = frame.C + 2;
    hi[1] = frame.R + 2;
    const double nx = std::clamp(c[0], lo[0], hi[0]) - c[0], ny = std::clamp(c[1], lo[1], hi[1]) - c[1];
    dmin = std::hypot(nx, ny);
    dmax = std::hypot(std::max(c[0] - lo[0], hi[0] - c[0]), std::max(c[1] - lo[1], hi[1] - c[1]));
  }
  double smallAxis() const { return std::min(std::fabs(sx), std::fabs(sy)); }
  double largeAxis() const { return std::max(std::fabs(sx), std::fabs(sy)); }
};

// The angles t = j dt, j = 0, 1, ... while t <= 6.28318530717958, of a loop too long to walk
// angle by angle. An angle is named by its value. Where the angles lie closer than doubles
// can tell apart, every double is taken as one of them.
struct AngleGrid {
  double dt = 0;
  bool dense = false;
  double lastT = 0;  // the last angle of the loop

  explicit AngleGrid(double step) : dt(step) {
    const double count = std::floor(kTwoPi / dt);
    // Beyond 2^50 steps an index would no longer name its angle exactly.
    dense = !(count < 0x1p50);
    lastT = dense ? kTwoPi : count * dt;
  }
  double index(double t) const { return std::nearbyint(t / dt); }
  double at(double j) const { return j * dt; }
  // The first angle at or after a.
  double ceil(double a) const {
    if (a <= 0) return 0;
    if (dense) return a;
    double j = std::ceil(a / dt);
    while (at(j) < a) ++j;
    while (j > 0 && at(j - 1) >= a) --j;
    return at(j);
  }
  // The last angle before b.
  double before(double b) const {
    if (dense) return std::nextafter(b, 0.0);
    double j = std::ceil(b / dt) - 1;
    while (j >= 0 && at(j) >= b) --j;
    while (at(j + 1) < b) ++j;
    return at(j);
  }
  double next(double t) const { return dense ? std::nextafter(t, 7.0) : at(index(t) + 1); }
  double prev(double t) const { return dense ? std::nextafter(t, 0.0) : at(index(t) - 1); }
  // The angle n steps after t.
  double ahead(double t, double n) const {
    if (!dense) return at(index(t) + n);
    return t + n * (std::nextafter(t, 7.0) - t);
  }
  // An angle strictly between lo and hi, or lo when there is none.
  double between(double lo, double hi) const {
    if (dense) {
      const double m = lo + (hi - lo) / 2;
      return m > lo && m < hi ? m : lo;
    }
    const double a = index(lo), b = index(hi);
    if (b - a < 2) return lo;
    return at(std::floor(a + (b - a) / 2));
  }
};

// Where a position falls for every test a tip makes: the half-way values between whole
// numbers and the open spans between them each form a class, numbered in order, and the
// edges of the frame test part the classes they cut.
struct PixelClass {
  double x = 0, y = 0;
  bool inX = false, inY = false;
  friend bool operator==(const PixelClass&, const PixelClass&) = default;
};
double halfClass(double v) {
  const double h = 2 * v;
  return h == std::floor(h) ? 2 * h : 2 * std::floor(h) + 1;
}

// A position held to the grown frame: every position beyond one of its edges counts as on it.
PLTPt clampToGrown(const RoundGeometry& g, const PLTPt& P) {
  return {std::clamp(P[0], g.lo[0], g.hi[0]), std::clamp(P[1], g.lo[1], g.hi[1])};
}

// The angles of one ring that can reach the frame, each handed to `visit`. Consecutive angles
// whose positions fall into one class draw the same pixels, so only the first of each run is
// visited: within a quarter turn both coordinates move one way, so a run ends where its class
// changes for good, found from the crossing of the next half-way value and checked exactly.
// With `wholeTurn` every angle of the ring is walked, positions beyond the grown frame taken
// as on its edge (clampToGrown): the runs then cover the whole turn.
template <class Raw, class Visit>
void denseRingWalk(const RoundGeometry& g, const PLTFrame& frame, double rho, double dt, Raw&& raw,
                   Visit&& visit, bool wholeTurn = false) {
  const AngleGrid grid(dt);
  const double ax = g.sx * rho, ay = g.sy * rho;
  constexpr double kHalfTurn = 3.141592653589793, kQuarter = kHalfTurn / 2, kFullTurn = 2 * kHalfTurn;
  auto classOf = [&](double t) {
    const PLTPt P = wholeTurn ? clampToGrown(g, raw(t)) : raw(t);
    return PixelClass{halfClass(P[0]), halfClass(P[1]), P[0] > -15 && P[0] < frame.C, P[1] > -15 && P[1] < frame.R};
  };
  // The next angle after t where one of the coordinates reaches its next half-way value.
  auto estimate = [&](double t, int quarter) {
    const PLTPt P = raw(t);
    // On a half-way value itself the class ends as soon as the position moves on.
    if (2 * P[0] == std::floor(2 * P[0]) || 2 * P[1] == std::floor(2 * P[1])) return t;
    double best = kFullTurn;
    const double sinT = std::sin(t), cosT = std::cos(t);
    if (ax != 0) {
      const bool up = ax * cosT > 0;
      const double b = up ? (std::floor(2 * P[0]) + 1) / 2 : (std::ceil(2 * P[0]) - 1) / 2;
      const double v = (b - g.c[0]) / ax;
      if (v >= -1 && v <= 1) {
        const double a = std::asin(v);
        const double u = quarter == 0 ? a : quarter == 3 ? kFullTurn + a : kHalfTurn - a;
        if (u > t) best = std::min(best, u);
      }
    }
    if (ay != 0) {
      const bool up = -ay * sinT > 0;
      const double b = up ? (std::floor(2 * P[1]) + 1) / 2 : (std::ceil(2 * P[1]) - 1) / 2;
      const double w = (b - g.c[1]) / ay;
      if (w >= -1 && w <= 1) {
        const double a = std::acos(w);
        const double u = quarter < 2 ? a : kFullTurn - a;
        if (u > t) best = std::min(best, u);
      }
    }
    return best;
  };
  // The first angle in (t, last] whose class differs from K, or -1 when there is none.
  auto nextChange = [&](double t, const PixelClass& K, double last, int quarter) {
    auto bisect = [&](double a, double b) {
      for (;;) {
        const double m = grid.between(a, b);
        if (m == a) return b;
        (classOf(m) == K ? a : b) = m;
      }
    };
    // Bracket the change round the estimate, with steps doubling away from it, then halve.
    const double guess = estimate(t, quarter);
    double probe = guess < last ? std::max(grid.next(t), grid.before(guess)) : last;
    if (probe > last) return -1.0;
    if (classOf(probe) == K) {
      if (probe == last) return -1.0;
      for (double n = 1;; n *= 2) {
        const double b = std::min(last, grid.ahead(probe, n));
        if (!(classOf(b) == K)) return bisect(probe, b);
        if (b == last) return -1.0;
        probe = b;
      }
    }
    for (double n = 1;; n *= 2) {
      const double a = grid.ahead(probe, -n);
      if (a <= t) return bisect(t, probe);
      if (classOf(a) == K) return bisect(a, probe);
      probe = a;
    }
  };
  // The first angle in [a, b] where `holds` turns true (it holds at b, not at a).
  auto firstTrue = [&](double a, double b, auto&& holds) {
    for (;;) {
      const double m = grid.between(a, b);
      if (m == a) return b;
      (holds(m) ? b : a) = m;
    }
  };
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double first = grid.ceil(quarter * kQuarter);
    double last = quarter == 3 ? grid.lastT : grid.before((quarter + 1) * kQuarter);
    if (last > grid.lastT) last = grid.lastT;
    if (!(first <= last)) continue;
    // Within a quarter turn each coordinate moves one way: the angles whose positions lie in
    // the grown frame form one run, found by halving.
    double from = first, to = last;
    bool empty = false;
    for (int axis = 0; axis < 2 && !empty && !wholeTurn; ++axis) {
      for (int side = 0; side < 2 && !empty; ++side) {
        auto holds = [&](double t) {
          const double v = raw(t)[axis];
          return side == 0 ? v >= g.lo[axis] : v <= g.hi[axis];
        };
        const bool atFirst = holds(first), atLast = holds(last);
        if (atFirst && atLast) continue;
        if (!atFirst && !atLast) {
          empty = true;
        } else if (atLast) {
          from = std::max(from, firstTrue(first, last, holds));
        } else {
          auto fails = [&](double t) { return !holds(t); };
          to = std::min(to, grid.prev(firstTrue(first, last, fails)));
        }
      }
    }
    if (empty || !(from <= to)) continue;
    double t = from;
    PixelClass K = classOf(t);
    visit(t);
    for (;;) {
      const double s = nextChange(t, K, to, quarter);
      if (s < 0) break;
      t = s;
      K = classOf(t);
      visit(t);
    }
  }
}

// The angles of the ring rho of a round figure, each given to `body`; false from body ends
// the walk.
template <class Raw, class F>
bool angleWalk(const RoundGeometry& g, const PLTFrame& frame, double rho, double dt, Raw&& raw, F&& body) {
  if (!(kTwoPi / dt > kLongLoop)) {
    bool go = true;
    PLTForReal(0, kTwoPi, dt, [&](double t) { return go = body(t); });
    return go;
  }
  if (!(dt > 0)) return true;
  // A ring that passes wholly outside or wholly round the frame draws nothing there.
  if (rho * g.smallAxis() > g.dmax || rho * g.largeAxis() < g.dmin) return true;
  bool go = true;
  denseRingWalk(g, frame, rho, dt, raw, [&](double t) {
    if (go) go = body(t);
  });
  return go;
}

// A radius as the status shows it, rounded to a whole number.
std::string wholeText(double v) {
  const double w = std::nearbyint(v);
  if (std::fabs(w) < 9e18) return std::to_string(static_cast<int64_t>(w));
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", w);
  return buffer;
}

// The rings rho = r, r - h, ... down to 0 that can reach the frame, outermost first: ring i
// has the radius rho(i), which falls as i grows (for every double, as the walk computes it).
class RingList {
 public:
  RingList(const RoundGeometry& g, double r, double h) : r_(r), h_(h) {
    if (!(r / h > kLongLoop)) {
      PLTForReal(r, 0, -h, [&](double rho) {
        plain_.push_back(rho);
        return true;
      });
      kind_ = Kind::Plain;
      count_ = static_cast<double>(plain_.size());
      return;
    }
    if (!(h > 0)) return;
    const double large = g.largeAxis(), small = g.smallAxis();
    const double reachLo = g.dmin == 0 ? 0 : g.dmin / large;
    const double reachHi = small == 0 ? r : std::min(r, g.dmax / small);
    if (!(reachLo <= reachHi)) return;
    if (r / h < 0x1p52) {
      const double last = std::floor(r / h);
      const double from = std::max(0.0, std::floor((r - reachHi) / h) - 1);
      const double to = std::min(last, std::ceil((r - reachLo) / h) + 1);
      kind_ = Kind::Down;
      base_ = from;
      count_ = std::max(0.0, to - from + 1);
      return;
    }
    // Rings far inside a huge radius: they keep its remainder by h, as the whole walk would.
    phase_ = std::fmod(r, h);
    double top = std::floor((reachHi - phase_) / h) + 1;
    const double bottom = std::max(0.0, std::ceil((reachLo - phase_) / h) - 1);
    if (top - 1 == top) return;  // beyond what doubles count
    // The radius grows with k: only the first few below top can lie beyond r.
    while (top >= bottom && phase_ + top * h > r) --top;
    kind_ = Kind::Phase;
    base_ = top;
    count_ = std::max(0.0, top - bottom + 1);
  }
  double count() const { return count_; }
  double rho(double i) const {
    switch (kind_) {
      case Kind::Plain:
        return plain_[static_cast<size_t>(i)];
      case Kind::Down:
        return r_ - (base_ + i) * h_;
      case Kind::Phase:
        return phase_ + (base_ - i) * h_;
    }
    return 0;
  }

 private:
  enum class Kind { Plain, Down, Phase };
  Kind kind_ = Kind::Plain;
  std::vector<double> plain_;  // the radii of a short walk, as it adds them up
  double r_ = 0, h_ = 0, base_ = 0, phase_ = 0, count_ = 0;
};

// The pixels a fill has drawn, a bit each, in tiles of 64 x 64 made at the first pixel drawn
// into them: a thin figure across a large image keeps few.
class DrawnPixels {
 public:
  void insert(int64_t c, int64_t r) {
    const int64_t k = key(c, r);
    if (k != lastKey_ || last_ == nullptr) {
      last_ = &tiles_[k];
      lastKey_ = k;
    }
    (*last_)[r & 63] |= uint64_t{1} << (c & 63);
  }
  bool contains(int64_t c, int64_t r) {
    const int64_t k = key(c, r);
    if (k != lastKey_ || last_ == nullptr) {
      const auto it = tiles_.find(k);
      if (it == tiles_.end()) return false;
      last_ = &it->second;
      lastKey_ = k;
    }
    return ((*last_)[r & 63] >> (c & 63) & 1) != 0;
  }

 private:
  using Tile = std::array<uint64_t, 64>;
  static int64_t key(int64_t c, int64_t r) { return (r >> 6) * (int64_t{1} << 32) + (c >> 6); }
  std::unordered_map<int64_t, Tile> tiles_;  // a tile keeps its place while others are added
  // Pixels come along a ring: most fall into the tile of the one before.
  Tile* last_ = nullptr;
  int64_t lastKey_ = 0;
};

// The pixels of one axis that a position between v1 and v2 (both held to the grown frame)
// draws inside the frame: lo .. hi, none when lo > hi. In image coordinates the frame test
// sees the rounded position, otherwise the position itself.
struct AxisSpan {
  double lo = 1, hi = 0;
};
AxisSpan axisSpan(double v1, double v2, double limit, bool image) {
  const double a = std::min(v1, v2), b = std::max(v1, v2);
  if (image) return {std::max(std::nearbyint(a), -14.0), std::min(std::nearbyint(b), limit - 1)};
  if (!(b > -15 && a < limit)) return {};
  return {a > -15 ? std::nearbyint(a) : -15, b < limit ? std::nearbyint(b) : std::nearbyint(std::nextafter(limit, 0.0))};
}

// The fill of a round figure, ring by ring from the outermost in. A long walk of rings skips
// those that cannot draw a pixel the others leave out:
//
// For one angle, each coordinate of a ring's position moves one way as the radius falls (the
// sine and cosine stay, and a product, a sum, the conversion to pixels and the rounding keep
// the order of their argument). So between two rings a and b, every ring draws at that
// angle a pixel of the box spanned by the pixels of a and b. Where, for every angle, that box
// holds only pixels already drawn (or none of the frame), the rings between a and b add
// nothing and are not walked. Else the ring half-way is walked and both halves are looked at
// in turn. The angles fall into runs whose positions stay in one class (the same pixel and
// frame test), positions beyond the grown frame held to its edge; the box of a run pair is
// the same for each of its angles, so a ring is known by its runs.
class RoundFill {
 public:
  RoundFill(FIXMatrix& M, int32_t reg, const PLTPt& m, double k, double dt, const RoundGeometry& g,
            const PLTFrame& frame, std::span<const float> zf, const RoundTexts& texts)
      : M_(M), reg_(reg), m_(m), k_(k), dt_(dt), g_(g), frame_(frame), zf_(zf), texts_(texts),
        image_(COORDMODE == 0) {
    // Every ring walks the same angles: their sines and cosines are taken once.
    if (!(kTwoPi / dt > kLongLoop)) {
      PLTForReal(0, kTwoPi, dt, [&](double t) {
        sines_.push_back(std::sin(t));
        cosines_.push_back(std::cos(t));
        return true;
      });
    }
  }

  // False when the user aborted.
  bool run(double r, double h) {
    const RingList rings(g_, r, h);
    const double n = rings.count();
    if (n <= kFewRings) {
      for (double i = 0; i < n; ++i)
        if (!plainRing(rings.rho(i))) return false;
      return true;
    }
    Runs first, last;
    return tracedRing(rings.rho(0), first) && tracedRing(rings.rho(n - 1), last) &&
           between(rings, 0, first, n - 1, last);
  }

 private:
  // Up to this many rings, every ring is walked.
  static constexpr double kFewRings = 64;
  // A box of more pixels is not looked into: the ring half-way is walked instead.
  static constexpr double kLargestBox = 64;
  // Between two rings this close that leave pixels out, every ring is walked.
  static constexpr double kFewBetween = 16;

  struct Run {
    double key;  // the first angle of the run (its index in the table of sines)
    PLTPt at;    // its position, held to the grown frame
  };
  using Runs = std::vector<Run>;

  PLTPt plotPoint(double rho, double t) const { return {std::sin(t) * rho + m_[0], k_ * rho * std::cos(t) + m_[1]}; }
  PLTPt tablePoint(double rho, size_t j) const {
    const double x = sines_[j] * rho + m_[0], y = k_ * rho * cosines_[j] + m_[1];
    return image_ ? PLTPt{std::nearbyint(x), std::nearbyint(y)} : PLTConvertFigure(reg_, {x, y}, true);
  }

  // Every angle of the ring, as the short walk draws it.
  bool plainRing(double rho) {
    {
      PLTPixelWriter fill(M_, zf_);
      auto put = [&](const PLTPt& P) {
        if (frame_.strict(P)) fill.put(P[0], P[1]);
      };
      if (sines_.empty()) {
        auto raw = [&](double t) { return PLTConvertFigure(reg_, plotPoint(rho, t), false); };
        angleWalk(g_, frame_, rho, dt_, raw, [&](double t) {
          put(PLTConvertFigure(reg_, plotPoint(rho, t), true));
          return true;
        });
      } else {
        for (size_t j = 0; j < sines_.size(); ++j) put(tablePoint(rho, j));
      }
    }
    return ringDone(rho);
  }

  // The ring drawn once per run, its runs kept.
  bool tracedRing(double rho, Runs& runs) {
    {
      PLTPixelWriter fill(M_, zf_);
      auto start = [&](double key, const PLTPt& raw, const PLTPt& P) {
        runs.push_back({key, clampToGrown(g_, raw)});
        if (!frame_.strict(P)) return;
        fill.put(P[0], P[1]);
        drawn_.insert(static_cast<int64_t>(std::nearbyint(P[0])), static_cast<int64_t>(std::nearbyint(P[1])));
      };
      if (sines_.empty()) {
        auto raw = [&](double t) { return PLTConvertFigure(reg_, plotPoint(rho, t), false); };
        denseRingWalk(
            g_, frame_, rho, dt_, raw,
            [&](double t) { start(t, raw(t), PLTConvertFigure(reg_, plotPoint(rho, t), true)); }, true);
      } else {
        PLTPt K{};
        for (size_t j = 0; j < sines_.size(); ++j) {
          const PLTPt P = tablePoint(rho, j), C = clampToGrown(g_, P);
          if (j > 0 && halfClass(C[0]) == halfClass(K[0]) && halfClass(C[1]) == halfClass(K[1])) continue;
          K = C;
          start(static_cast<double>(j), P, P);
        }
      }
    }
    return ringDone(rho);
  }

  bool ringDone(double rho) {
    status(texts_.ring + wholeText(rho));
    platform().processEvents();
    return FIXAbortFlag != -1;
  }

  // The rings strictly between ring a and ring b, both drawn already.
  bool between(const RingList& rings, double a, const Runs& A, double b, const Runs& B) {
    if (b - a < 2 || covered(A, B)) return true;
    // Few rings that add pixels are walked as they are: a ring followed over the whole turn
    // costs more than one followed within the frame.
    if (b - a <= kFewBetween) {
      for (double i = a + 1; i < b; ++i)
        if (!plainRing(rings.rho(i))) return false;
      return true;
    }
    const double mid = std::floor(a + (b - a) / 2);
    Runs M;
    return tracedRing(rings.rho(mid), M) && between(rings, a, A, mid, M) && between(rings, mid, M, b, B);
  }

  // Every box of two rings' runs holds only pixels drawn or none of the frame. The runs of
  // both start at the first angle and end at the last.
  bool covered(const Runs& A, const Runs& B) {
    size_t i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
      if (!boxDrawn(A[i].at, B[j].at)) return false;
      const double nextA = i + 1 < A.size() ? A[i + 1].key : kTwoPi * 1e9;
      const double nextB = j + 1 < B.size() ? B[j + 1].key : kTwoPi * 1e9;
      if (nextA <= nextB) ++i;
      if (nextB <= nextA) ++j;
    }
    return true;
  }

  bool boxDrawn(const PLTPt& p, const PLTPt& q) {
    const AxisSpan x = axisSpan(p[0], q[0], frame_.C, image_), y = axisSpan(p[1], q[1], frame_.R, image_);
    if (x.lo > x.hi || y.lo > y.hi) return true;
    if ((x.hi - x.lo + 1) * (y.hi - y.lo + 1) > kLargestBox) return false;
    for (double r = y.lo; r <= y.hi; ++r)
      for (double c = x.lo; c <= x.hi; ++c)
        if (!drawn_.contains(static_cast<int64_t>(c), static_cast<int64_t>(r))) return false;
    return true;
  }

  FIXMatrix& M_;
  int32_t reg_;
  PLTPt m_;
  double k_, dt_;
  const RoundGeometry& g_;
  const PLTFrame& frame_;
  std::span<const float> zf_;
  const RoundTexts& texts_;
  bool image_;
  std::vector<double> sines_, cosines_;
  DrawnPixels drawn_;
};

// Circle (k = 1) and axis-parallel ellipse of half axes rho and k rho.
void drawRound(FIXMatrix& M, int32_t reg, const PLTPt& m, double r, double k, double u,
               std::span<const float> zs, std::span<const float> zf, const RoundTexts& texts) {
  double n = r * QLBPi / u;
  if (!given(zf)) n = 5 * n;
  if (n == 0) n = 1e-6;
  const double dt = QLBPi / n;
  const PLTFrame frame(reg);
  const RoundGeometry g(reg, m, k, frame);
  auto plotPoint = [&](double rho, double t) -> PLTPt { return {std::sin(t) * rho + m[0], k * rho * std::cos(t) + m[1]}; };
  auto pointAt = [&](double rho, double t) { return PLTConvertFigure(reg, plotPoint(rho, t), true); };

  if (given(zf) && PLTSkeletonMode == 0) {
    RoundFill fill(M, reg, m, k, dt, g, frame, zf, texts);
    if (!fill.run(r, u / 2)) {
      status(texts.aborted);
      FIXErrCode = err::Abort;
      FIXAbortFlag = 0;
      return;
    }
  }
  status(texts.filled);

  if (given(zs)) {
    auto raw = [&](double t) { return PLTConvertFigure(reg, plotPoint(r, t), false); };
    angleWalk(g, frame, r, dt, raw, [&](double t) {
      const PLTPt P = pointAt(r, t);
      if (!frame.strict(P)) return true;
      if (PLTSkeletonMode != 0)
        PLTTipPixel(M, P[0], P[1], PLTSkeletonGreySpan());
      else
        PLTTipPen(M, P[0], P[1], zs, true);
      return true;
    });
  }
  status(texts.plotted);
  if (PLTSkeletonMode == -1) PLTSkeletonSign(M, PLTConvertFigure(reg, m, true), kSignCentre);
}

// A line between two pixel positions, drawn in image coordinates.
void pixelLine(FIXMatrix& M, int32_t reg, const PLTPt& a, const PLTPt& b, std::span<const float> z) {
  const int32_t mode = COORDMODE;
  COORDMODE = 0;
  PLTLine(M, reg, a, b, z, false);
  COORDMODE = mode;
}

// The first value of a fill walk from a in whole steps that can lie in the frame lo .. hi:
// a walk that starts far outside skips the values the frame test would refuse.
double walkStart(double a, double step, double lo, double hi) {
  const double edge = step > 0 ? lo - 1 : hi + 1;
  if (step * (edge - a) <= 0) return a;
  return a + step * std::floor(std::fabs(edge - a));
}
// The walk has left the frame and cannot come back.
bool walkedOut(double v, double step, double lo, double hi) { return step > 0 ? v >= hi : v <= lo; }

void polyFigure(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z,
                bool closed) {
  if (PLTInitDone == 0) PLTInit();
  if (PENSIZE == 0) return;
  status(closed ? "Vector plot: Polygon ..." : "Vector plot: Polyline ...");
  const PLTGrey32 grey(z);
  const size_t count = points.size() / 2;
  PLTPt first{}, prev{};
  for (size_t i = 0; i < count; ++i) {
    const PLTPt P = PLTConvertFigure(reg, {points[2 * i], points[2 * i + 1]}, false);
    if (i == 0)
      first = P;
    else
      pixelLine(M, reg, prev, P, grey.span());
    prev = P;
  }
  if (closed && count > 0) pixelLine(M, reg, prev, first, grey.span());
  status(closed ? "Vector plot: Polygon complete." : "Vector plot: Poly line complete.");
}

}  // namespace

void PLTCircle(FIXMatrix& M, int32_t reg, const PLTPt& m, double r, std::span<const float> zs,
               std::span<const float> zf) {
  if (PLTInitDone == 0) PLTInit();
  PLTRequireFinite({m[0], m[1], r});
  FIXAbortFlag = 0;
  const double u = PLTUnitStep(reg);
  status(kCircleTexts.start);
  drawRound(M, reg, m, r, 1, u, zs, zf, kCircleTexts);
}

void PLTEllipse(FIXMatrix& M, int32_t reg, const PLTPt& m, double h1, double h2,
                std::span<const float> zs, std::span<const float> zf) {
  if (PLTInitDone == 0) PLTInit();
  PLTRequireFinite({m[0], m[1], h1, h2});
  FIXAbortFlag = 0;
  const double k = h2 / (h1 == 0 ? 1e-6 : h1);
  double u = PLTUnitStep(reg);
  if (k > 1) u = u / k;
  status(kEllipseTexts.start);
  drawRound(M, reg, m, h1, k, u, zs, zf, kEllipseTexts);
}

void PLTRect(FIXMatrix& M, int32_t reg, const PLTPt& p0, const PLTPt& q0, std::span<const float> zs,
             std::span<const float> zf) {
  if (PLTInitDone == 0) PLTInit();
  const PLTPt p = PLTConvertFigure(reg, p0, false), q = PLTConvertFigure(reg, q0, false);
  const PLTFrame frame(reg);
  if (given(zf)) {
    const double sx = q[0] >= p[0] ? 1 : -1, sy = q[1] >= p[1] ? 1 : -1;
    auto halfway = [](double v) { return std::fabs(v - std::nearbyint(v)) == 0.5; };
    for (double x = walkStart(p[0], sx, -15, frame.C); sx > 0 ? x <= q[0] : x >= q[0]; x += sx) {
      if (walkedOut(x, sx, -15, frame.C)) break;
      for (double y = walkStart(p[1], sy, -15, frame.R); sy > 0 ? y <= q[1] : y >= q[1]; y += sy) {
        if (walkedOut(y, sy, -15, frame.R)) break;
        if (!frame.strict({x, y})) continue;
        // A pixel centre half-way between two pixels goes to the upper one, and the walk
        // goes on from there.
        if (halfway(x)) x += 0.001;
        if (halfway(y)) y += 0.001;
        PLTTipPixel(M, x, y, zf);
      }
    }
  }
  if (given(zs)) {
    const PLTPt a{p[0], q[1]}, b{q[0], p[1]};
    pixelLine(M, reg, p, a, zs);
    pixelLine(M, reg, a, q, zs);
    pixelLine(M, reg, q, b, zs);
    pixelLine(M, reg, b, p, zs);
  }
  status("Vector plot: Rectangle plotted.");
}

void PLTPolyline(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z) {
  polyFigure(M, reg, points, z, false);
}

void PLTPolygon(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z) {
  polyFigure(M, reg, points, z, true);
}

}  // namespace qlb
