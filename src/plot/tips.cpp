#include "plot/tips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/numhelp.h"
#include "core/parsers.h"
#include "core/text.h"
#include "plot/globals.h"
#include "plot/glyphs.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "plot/pen.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// One dab into a matrix: which bands are written (those Z has a value for) and which are
// recorded (those the journal has a field for), and the recording itself.
class Dab {
 public:
  Dab(FIXMatrix& m, std::span<const float> z) : m_(m), z_(z) {
    firstBand_ = m.lbound(3) > 1 ? m.lbound(3) : 1;
    const int64_t bands = m.hasDims() ? m.ubound(3) : 0;
    writeBands_ = static_cast<int32_t>(bands < static_cast<int64_t>(z.size()) ? bands : z.size());
    recordBands_ = static_cast<int32_t>(bands < PLTJournal.fields() - 2 ? bands : PLTJournal.fields() - 2);
    lastBand_ = writeBands_ > recordBands_ ? writeBands_ : recordBands_;
    room_ = PLTJournalRoom(m);
  }

  int32_t C() const { return m_.ubound(1); }
  int32_t R() const { return m_.ubound(2); }
  bool inside(int64_t u, int64_t v) const {
    return m_.hasDims() && u >= m_.lbound(1) && u <= m_.ubound(1) && v >= m_.lbound(2) &&
           v <= m_.ubound(2);
  }
  // Room for n more journal entries of this dab.
  bool room(int64_t n) const { return room_ - used_ >= n; }

  // A new journal entry for the pixel (u, v); its band fields are filled by write().
  float* record(int32_t u, int32_t v) {
    ++used_;
    float* e = PLTJournal.entry(++PLTJournalPos);
    e[0] = static_cast<float>(u);
    e[1] = static_cast<float>(v);
    return e;
  }

  // Band b of pixel (u, v): the old value into the entry (when given and the band has a
  // field), then Z's value (when Z has one).
  void writeBand(int32_t u, int32_t v, int32_t b, float* entry) {
    float& px = m_(u, v, b);
    if (entry != nullptr && b <= recordBands_) entry[1 + b] = px;
    if (b <= writeBands_) px = z_[b - 1];
  }
  void write(int32_t u, int32_t v, float* entry) {
    for (int32_t b = firstBand_; b <= lastBand_; ++b) writeBand(u, v, b, entry);
    touched_ = true;
  }
  void touch() { touched_ = true; }
  // The common rule of one pixel: recorded while there is room, written in any case.
  void put(int32_t u, int32_t v) { write(u, v, room(1) ? record(u, v) : nullptr); }

  int32_t firstBand() const { return firstBand_; }
  int32_t lastBand() const { return lastBand_; }

  ~Dab() {
    // A direct write into the accumulator: no edit may be lost without a save question.
    if (touched_ && &m_ == &RM00) RMAccChanged = -1;
  }

 private:
  FIXMatrix& m_;
  std::span<const float> z_;
  int32_t firstBand_ = 1, writeBands_ = 0, recordBands_ = 0, lastBand_ = 0;
  int64_t room_ = 0, used_ = 0;
  bool touched_ = false;
};

}  // namespace

namespace {

void putPixel(Dab& dab, double x, double y) {
  if (!(x > -15.5 && x < dab.C() && y > -15.5 && y < dab.R())) return;
  const double u = std::nearbyint(x), v = std::nearbyint(y);
  if (!dab.inside(static_cast<int64_t>(u), static_cast<int64_t>(v))) return;
  // The journal keeps the pixel written: a float of the unrounded position could round
  // to the neighbour (1000.50001 is 1000.5 as a float, drawn in 1001, undone in 1000).
  dab.put(static_cast<int32_t>(u), static_cast<int32_t>(v));
}

}  // namespace

void PLTTipPixel(FIXMatrix& M, double x, double y, std::span<const float> Z) {
  Dab dab(M, Z);
  putPixel(dab, x, y);
}

struct PLTPixelWriter::Impl {
  Dab dab;
  Impl(FIXMatrix& M, std::span<const float> Z) : dab(M, Z) {}
};

PLTPixelWriter::PLTPixelWriter(FIXMatrix& M, std::span<const float> Z)
    : d_(std::make_unique<Impl>(M, Z)) {}
PLTPixelWriter::~PLTPixelWriter() = default;
void PLTPixelWriter::put(double x, double y) { putPixel(d_->dab, x, y); }
void PLTPixelWriter::fillRun(int32_t x1, int32_t x2, int32_t y) {
  Dab& dab = d_->dab;
  if (x1 > x2) return;
  if (!dab.inside(x1, y) || !dab.inside(x2, y)) raiseSubscriptOutOfRange();
  for (int32_t x = x1; x <= x2; ++x) dab.put(x, y);
}

void PLTTipFillPixel(FIXMatrix& M, int16_t x, int16_t y, std::span<const float> Z) {
  Dab dab(M, Z);
  if (!dab.inside(x, y)) raiseSubscriptOutOfRange();
  dab.put(x, y);
}

void PLTTipFatPixel(FIXMatrix& M, double x, double y, std::span<const float> Z) {
  Dab dab(M, Z);
  if (!(x > -14.5 && x < dab.C() - 1 && y > -14.5 && y < dab.R() - 1)) return;
  int32_t cols[3], rows[3];
  for (int i = 0; i < 3; ++i) {
    cols[i] = static_cast<int32_t>(std::nearbyint(x + (i - 1)));
    rows[i] = static_cast<int32_t>(std::nearbyint(y + (i - 1)));
  }
  if (!dab.inside(cols[0], rows[0]) || !dab.inside(cols[2], rows[2])) return;
  // Nine entries or none, in the order of the square column by column; each keeps the
  // pixel written (see the pixel tip).
  float* entries[9] = {};
  if (dab.room(9))
    for (int k = 0; k < 9; ++k) entries[k] = dab.record(cols[k / 3], rows[k % 3]);
  for (int32_t b = dab.firstBand(); b <= dab.lastBand(); ++b)
    for (int k = 0; k < 9; ++k) dab.writeBand(cols[k / 3], rows[k % 3], b, entries[k]);
  dab.touch();
}

void PLTTipPen(FIXMatrix& M, double x, double y, std::span<const float> Z, bool continueLine) {
  // A generation refused because another one is running leaves the flag raised.
  if (PLTPenRegen == -1 && PLTPenGen()) PLTPenRegen = 0;
  const std::vector<PLTPenOffset>& table = continueLine ? PLTPenRim : PLTPenDisc;
  Dab dab(M, Z);
  const double lastColumn = dab.C() - 1, lastRow = dab.R() - 1;
  for (const PLTPenOffset& o : table) {
    const double u = std::nearbyint(x + o.dx), v = std::nearbyint(y + o.dy);
    if (!(u >= -15 && u <= lastColumn && v >= -15 && v <= lastRow)) continue;
    if (!dab.inside(static_cast<int64_t>(u), static_cast<int64_t>(v))) continue;
    dab.put(static_cast<int32_t>(u), static_cast<int32_t>(v));
  }
}

void PLTTipThinLine(FIXMatrix& M, double px, double py, double qx, double qy,
                    std::span<const float> Z) {
  if (PLTInitDone == 0) PLTInit();
  float grey[kPlotBands] = {};
  QLBArrayCopyOverlap(Z, 1, std::span<float>(grey), 1);
  const double p[2] = {px, py}, q[2] = {qx, qy};
  double n = 5 * QLBDist(p, q);
  if (n == 0) n = 1;
  const double sx = (qx - px) / n, sy = (qy - py) / n;
  const int32_t dabs = vbCLng(n);
  const double C = M.ubound(1), R = M.ubound(2);
  // Only the dabs that can reach the matrix are walked: the others are stepped over, by
  // adding the steps as the walk would where they are few, else by multiplication.
  double from = 0, to = dabs;
  for (const auto& [a, d, hi] : {std::array<double, 3>{px, sx, C}, std::array<double, 3>{py, sy, R}}) {
    if (d == 0) {
      if (!(a > -18 && a < hi + 2)) return;
      continue;
    }
    double t1 = (-18 - a) / d, t2 = (hi + 2 - a) / d;
    if (t1 > t2) std::swap(t1, t2);
    from = std::max(from, std::floor(t1) - 1);
    to = std::min(to, std::ceil(t2) + 1);
  }
  if (!(from <= to)) return;
  constexpr double kExactLead = 1 << 20;
  double x = px, y = py;
  int32_t k = 0;
  if (from <= kExactLead) {
    for (; k < from; ++k) {
      x += sx;
      y += sy;
    }
  } else {
    k = static_cast<int32_t>(from);
    x = px + from * sx;
    y = py + from * sy;
  }
  for (; k <= to; ++k) {
    const double u = std::nearbyint(x), v = std::nearbyint(y);
    if (u > -15 && u < C && v > -15 && v < R) PLTTipPixel(M, u, v, grey);
    x += sx;
    y += sy;
  }
}

void PLTTipLabel(FIXMatrix& M, double x, double y, std::string_view text,
                 std::span<const float> Z) {
  if (PLTInitDone == 0) PLTInit();
  if (text.empty()) return;
  const std::string plain = QLBTextUnescape(text);
  if (TEXTSIZE == 0) TEXTSIZE = 1;
  const int64_t x0 = vbCLng(x);
  int64_t penX = x0;
  int64_t penY = vbCLng(y);
  const int64_t C = M.ubound(1), R = M.ubound(2);
  for (char32_t ch : toCodePoints(plain)) {
    const int code = ch == 0 ? -1 : codePointToCp1252(ch);
    switch (code) {
      case 32:
        penX += 10;
        continue;
      case 13:
        penX = x0;
        penY -= 10;
        continue;
      case 10:
        continue;
      case 9: {
        const int64_t cell = static_cast<int64_t>(std::nearbyint((penX - x0) / 10.0));
        penX = x0 + 80 * ((cell + 8) / 8);
        continue;
      }
      default:
        break;
    }
    // A character without a code of its own (NUL, or one outside the code page) takes a
    // blank cell.
    if (code > 0) {
      const PLTGlyph& glyph = PLTPixelGlyphs[code];
      for (int r = -5; r <= 5; ++r) {
        const std::string& row = glyph[5 - r];
        for (int k = -5; k <= 5; ++k) {
          const size_t at = static_cast<size_t>(k + 5);
          if (at >= row.size() || row[at] != '#') continue;
          const int64_t u = penX + k, v = penY + r;
          if (u >= -15 && u < C && v >= -15 && v < R)
            PLTTipPixel(M, static_cast<double>(u), static_cast<double>(v), Z);
        }
      }
    }
    penX += 10;
  }
}

}  // namespace qlb
