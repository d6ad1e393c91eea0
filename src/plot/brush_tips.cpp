#include "plot/brush_tips.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/brush.h"
#include "plot/busy_flags.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "registers/registers.h"

namespace qlb {

namespace {

void regenerateIfAsked() {
  // A generation refused because another one is running leaves the flag raised.
  if (PLTBrushRegen == -1 && PLTBrushGen()) PLTBrushRegen = 0;
}

int32_t bandsOf(const FIXMatrix& m) { return m.hasDims() ? m.ubound(3) : 0; }

// The pixel range of a matrix that a tip may write or read, narrowed by a margin that a
// neighbourhood needs: columns max(-15, LC) + margin .. C - 1 - margin, rows likewise.
struct Reach {
  int64_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
  Reach(const FIXMatrix& m, int32_t margin) {
    if (!m.hasDims()) return;
    c0 = std::max(-15, m.lbound(1)) + margin;
    r0 = std::max(-15, m.lbound(2)) + margin;
    c1 = int64_t{m.ubound(1)} - 1 - margin;
    r1 = int64_t{m.ubound(2)} - 1 - margin;
  }
  bool holds(double c, double r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
};

// The weights of one table entry: c = w / 10000 and c' = 1 - c, each a 32-bit float.
struct Weights {
  float c, rest;
  explicit Weights(int16_t w) : c(static_cast<float>(w / 10000.0)), rest(1.0f - c) {}
  // c x v + c' x old in double precision, rounded once.
  float blend(float v, float old) const {
    return static_cast<float>(static_cast<double>(c) * v + static_cast<double>(rest) * old);
  }
};

// Recording and writing the pixels of one dab into a target matrix: the journal entry of a
// pixel is opened before its first band is written, and every band the journal keeps is
// recorded just before it would be written.
class BlendDab {
 public:
  BlendDab(FIXMatrix& m, int32_t writeBands) : m_(m), writeBands_(writeBands) {
    const int32_t bands = bandsOf(m);
    recordBands_ = std::min(bands, PLTJournal.fields() - 2);
    lastBand_ = std::max(std::min(writeBands_, bands), recordBands_);
    room_ = PLTJournalRoom(m);
  }
  ~BlendDab() {
    // A direct write into the accumulator: no edit may be lost without a save question.
    if (touched_ && &m_ == &RM00) RMAccChanged = -1;
  }
  BlendDab(const BlendDab&) = delete;
  BlendDab& operator=(const BlendDab&) = delete;

  int32_t lastBand() const { return lastBand_; }

  // Blends value(b) into every band of pixel (u, v) with the weights of the entry.
  template <class Value>
  void put(int32_t u, int32_t v, const Weights& k, Value&& value) {
    float* entry = nullptr;
    if (used_ < room_) {
      ++used_;
      entry = PLTJournal.entry(++PLTJournalPos);
      entry[0] = static_cast<float>(u);
      entry[1] = static_cast<float>(v);
    }
    for (int32_t b = 1; b <= lastBand_; ++b) {
      float& px = m_(u, v, b);
      if (entry != nullptr && b <= recordBands_) entry[1 + b] = px;
      if (b <= writeBands_) px = value(b, px, k);
    }
    touched_ = true;
  }

 private:
  FIXMatrix& m_;
  int32_t writeBands_;
  int32_t recordBands_ = 0, lastBand_ = 0;
  int64_t room_ = 0, used_ = 0;
  bool touched_ = false;
};

// The pixel of an entry, still a real: a position far outside (or not a number) is tested
// before it is turned into an index.
double pixelOf(double p, int16_t d) { return std::nearbyint(p + d); }
int32_t index(double p) { return static_cast<int32_t>(p); }

// The 5 x 5 binomial kernel, K(i, j) at [i + 2][j + 2].
struct FilterKernel5 {
  float k[5][5];
  FilterKernel5() {
    const int taps[5] = {1, 4, 6, 4, 1};
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) k[i][j] = static_cast<float>(taps[i] * taps[j]) / 256.0f;
  }
};
constexpr int32_t kFilterHalf = 2;

}  // namespace

void PLTTipBrush(FIXMatrix& M, double x, double y, std::span<const float> Z) {
  const PLTBusyScope busy(PLTBrushDabBusy);
  if (!busy.held()) return;
  regenerateIfAsked();
  const int32_t bands = std::min<int64_t>(bandsOf(M), static_cast<int64_t>(Z.size()));
  BlendDab dab(M, bands);
  const Reach reach(M, 0);
  for (const PLTBrushPoint& e : PLTBrushTable) {
    const double u = pixelOf(x, e.dx), v = pixelOf(y, e.dy);
    if (!reach.holds(u, v)) continue;
    dab.put(index(u), index(v), Weights(e.w), [&](int32_t b, float old, const Weights& k) { return k.blend(Z[b - 1], old); });
  }
}

void PLTTipCopyBrush(FIXMatrix& M, double x1, double y1, double x0, double y0) {
  regenerateIfAsked();
  BlendDab dab(M, bandsOf(M));
  const Reach reach(M, 0);
  for (const PLTBrushPoint& e : PLTBrushTable) {
    const double u = pixelOf(x1, e.dx), v = pixelOf(y1, e.dy);
    const double su = pixelOf(x0, e.dx), sv = pixelOf(y0, e.dy);
    if (!reach.holds(u, v) || !reach.holds(su, sv)) continue;
    dab.put(index(u), index(v), Weights(e.w), [&](int32_t b, float old, const Weights& k) { return k.blend(M(index(su), index(sv), b), old); });
  }
}

void PLTTipCloneBrush(FIXMatrix& Ms, FIXMatrix& Mt, double xs, double ys, double xt, double yt) {
  regenerateIfAsked();
  BlendDab dab(Mt, std::min(bandsOf(Ms), bandsOf(Mt)));
  const Reach target(Mt, 0), source(Ms, 0);
  for (const PLTBrushPoint& e : PLTBrushTable) {
    const double u = pixelOf(xt, e.dx), v = pixelOf(yt, e.dy);
    const double su = pixelOf(xs, e.dx), sv = pixelOf(ys, e.dy);
    if (!target.holds(u, v) || !source.holds(su, sv)) continue;
    dab.put(index(u), index(v), Weights(e.w), [&](int32_t b, float old, const Weights& k) { return k.blend(Ms(index(su), index(sv), b), old); });
  }
}

void PLTTipFilterBrush(FIXMatrix& M, double x, double y) {
  const PLTBusyScope busy(PLTFilterBrushBusy);
  if (!busy.held()) return;
  regenerateIfAsked();
  static const FilterKernel5 K;
  const int32_t bands = bandsOf(M);
  BlendDab dab(M, bands);
  const Reach reach(M, kFilterHalf);
  std::vector<float> mean(static_cast<size_t>(std::max(bands, 0)) + 1);
  for (const PLTBrushPoint& e : PLTBrushTable) {
    const double u = pixelOf(x, e.dx), v = pixelOf(y, e.dy);
    if (!reach.holds(u, v)) continue;
    // Every band's mean before the pixel is written, each step rounded to a 32-bit float.
    for (int32_t b = 1; b <= bands; ++b) {
      float s = 0;
      for (int32_t i = -kFilterHalf; i <= kFilterHalf; ++i)
        for (int32_t j = -kFilterHalf; j <= kFilterHalf; ++j) {
          const float p = K.k[i + kFilterHalf][j + kFilterHalf] * M(index(u) + i, index(v) + j, b);
          s = s + p;
        }
      mean[static_cast<size_t>(b)] = s;
    }
    dab.put(index(u), index(v), Weights(e.w), [&](int32_t b, float old, const Weights& k) {
      const float a = k.c * mean[static_cast<size_t>(b)];
      const float o = k.rest * old;
      return a + o;
    });
  }
}

}  // namespace qlb
