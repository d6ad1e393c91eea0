#include "radiometry/arithmetic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "filters/filter_common.h"
#include "fix/coords.h"
#include "fix/progress.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr float kTinyDivisor = 1e-7f;
const char* const kChromaText = "Source images with different chroma. Monochromatic execution.";

[[noreturn]] void overflow() { raiseFailure(rt::Overflow, "Overflow"); }
[[noreturn]] void outOfRange() { raiseSubscriptOutOfRange(); }

// The rounded 32-bit integer of v (halves to even); beyond its range (or NaN) the
// conversion fails.
inline int32_t toLong(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) overflow();
  return static_cast<int32_t>(r);
}

void checkRegisters(std::initializer_list<int32_t> numbers) {
  for (int32_t n : numbers)
    if (n < 0 || n >= kRegisterCount) outOfRange();
}

bool sameGeometry(const FIXHeader& a, const FIXHeader& b) {
  return a.ImgXXXX == b.ImgXXXX && a.ImgYYYY == b.ImgYYYY && a.GeoSWPX == b.GeoSWPX && a.GeoSWPY == b.GeoSWPY &&
         a.GeoNEPX == b.GeoNEPX && a.GeoNEPY == b.GeoNEPY;
}

// The failure of the legacy single-precision store for the first of the n results f(i) that
// is finite but beyond the float range, if any.
template <class F>
void raiseBeyondFloat(size_t n, F f) {
  for (size_t i = 0; i < n; ++i) {
    const double d = f(i);
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) overflow();
  }
}

// Stores the n results f(i) as 32-bit floats. A finite result beyond the float range is a
// failure, as the legacy single-precision store raised one; the second pass runs only on
// rows that hold an infinite or NaN value (all exponent bits set), which the store notes.
template <class F>
void storeChecked(float* r, size_t n, F f) {
  constexpr uint32_t kExponent = 0x7f800000u;
  uint32_t nonFinite = 0;
  for (size_t i = 0; i < n; ++i) {
    const float v = static_cast<float>(f(i));
    r[i] = v;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    nonFinite |= static_cast<uint32_t>((bits & kExponent) == kExponent);
  }
  if (nonFinite) raiseBeyondFloat(n, f);
}

// Steps every blend shares: R gets A's header and the in-use flag; when the colour models
// differ the box is shown and the result has band 1 only. Returns the band count, or 0
// when the user cancelled the box (code 91 set).
int32_t prepareResult(const FIXMatrix& A, const FIXHeader& ha, const FIXHeader& hb, int32_t rn, const char* title,
                      bool cancellable) {
  RMHdr[rn] = ha;
  RMUsed[rn] = -1;
  int32_t n = A.ubound(3);
  if (!(ha.RadMode == hb.RadMode)) {
    const MsgAnswer answer =
        platform().showMessage(kChromaText, title, cancellable ? MsgButtons::OkCancel : MsgButtons::Ok);
    if (cancellable && answer == MsgAnswer::Cancel) {
      FIXErrCode = err::Cancelled;
      return 0;
    }
    n = 1;
    RMHdr[rn].RadMode = "MONO";
    RMHdr[rn].ImgNofB = 1;
  }
  return n;
}

void createResult(FIXMatrix& out, const FIXMatrix& A, int32_t n) {
  out.redim(A.lbound(1), A.ubound(1), A.lbound(2), A.ubound(2), 1, n);
}

void setProgressMaximum(double rows) {
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(rows / 20.0));
}

// A second (or third) operand as A's pixels see it, row by row. In image coordinates its
// rows are read where they lie; in geo coordinates each A column and each A row is carried
// once into the operand's image coordinates (the column position depends on the column
// alone, the row position on the row alone), and the nearest pixel is gathered into a
// scratch row. Positions outside 1 .. ImgXXXX and 1 .. ImgYYYY of the operand, tested
// before rounding, take the caller's outside value.
class Operand {
 public:
  Operand(const FIXMatrix& A, const FIXHeader& ha, const FIXMatrix& X, const FIXHeader& hx, bool geo)
      : X_(X), geo_(geo), x0_(A.lbound(1)), y0_(A.lbound(2)), n_(A.rowStride()) {
    if (!geo) {
      if (A.lbound(1) < X.lbound(1) || A.ubound(1) > X.ubound(1) || A.lbound(2) < X.lbound(2) ||
          A.ubound(2) > X.ubound(2))
        outOfRange();
      return;
    }
    scratch_.resize(n_);
    double gx, gy, u, w;
    col_.reserve(n_);
    for (int32_t x = A.lbound(1); x <= A.ubound(1); ++x) {
      FIXCoordImgToGeo(ha, x, 1, gx, gy);
      FIXCoordGeoToImg(hx, gx, gy, u, w);
      col_.push_back(nearest(u, hx.ImgXXXX, X.lbound(1), X.ubound(1)));
    }
    for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
      FIXCoordImgToGeo(ha, 1, y, gx, gy);
      FIXCoordGeoToImg(hx, gx, gy, u, w);
      const int32_t r = nearest(w, hx.ImgYYYY, X.lbound(2), X.ubound(2));
      row_.push_back(r < 0 ? r : r + X.lbound(2));
    }
  }

  bool geo() const { return geo_; }

  // The operand's values for A's row y in band b. A band the operand lacks is a failure.
  const float* row(int32_t y, int32_t b, float outside) {
    if (b < X_.lbound(3) || b > X_.ubound(3)) outOfRange();
    if (!geo_) return X_.ptr(x0_, y, b);
    const int32_t w = row_[static_cast<size_t>(y - y0_)];
    float* out = scratch_.data();
    if (w < 0) {
      for (size_t i = 0; i < n_; ++i) out[i] = outside;
      return out;
    }
    const float* src = X_.row(w, b);
    for (size_t i = 0; i < n_; ++i) {
      const int32_t c = col_[i];
      out[i] = c < 0 ? outside : src[c];
    }
    return out;
  }

 private:
  // The offset from the operand's lower bound of the nearest index to position p, or -1
  // outside 1 .. size. An index the operand's matrix does not hold is a failure, never a
  // read beyond it.
  static int32_t nearest(double p, int32_t size, int32_t lo, int32_t hi) {
    if (!(p >= 1 && p <= size)) return -1;
    const int32_t i = static_cast<int32_t>(std::nearbyint(p));
    if (i < lo || i > hi) outOfRange();
    return i - lo;
  }

  const FIXMatrix& X_;
  bool geo_;
  int32_t x0_, y0_;
  size_t n_;
  std::vector<int32_t> col_, row_;
  std::vector<float> scratch_;
};

enum class Op { None, Add, MAdd, Sub, Mul, Div, IntDiv, Mod, GeoAdd, Arctan, And, Or, Min, Max };

Op lookupOperation(const std::string& upper) {
  static const std::pair<const char*, Op> kTable[] = {
      {"ADD", Op::Add},       {"MADD", Op::MAdd},     {"SUB", Op::Sub},       {"MUL", Op::Mul},
      {"DIV", Op::Div},       {"INTDIV", Op::IntDiv}, {"MOD", Op::Mod},       {"GEOADD", Op::GeoAdd},
      {"ARCTAN", Op::Arctan}, {"AND", Op::And},       {"OR", Op::Or},         {"MIN", Op::Min},
      {"MAX", Op::Max}};
  for (const auto& [name, op] : kTable)
    if (upper == name) return op;
  return Op::None;
}

// The value a position outside the second operand contributes.
float outsideValue(Op op) {
  switch (op) {
    case Op::MAdd: return kEmptyPixel;
    case Op::Min: return 1e36f;
    case Op::Max: return -1e36f;
    default: return 0.0f;
  }
}

// The integer divisor of INTDIV and MOD: a v of 0 becomes 1; a v that rounds to 0 is a
// division by zero.
inline int32_t integerDivisor(float v) {
  const int32_t d = toLong(v == 0 ? 1.0 : static_cast<double>(v));
  if (d == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  return d;
}

void operateRow(Op op, const float* a, const float* v, float* r, size_t n) {
  auto floats = [&](auto f) { storeChecked(r, n, [&](size_t i) { return f(double(a[i]), v[i]); }); };
  auto guarded = [](float x) { return static_cast<double>(x == 0 ? kTinyDivisor : x); };
  switch (op) {
    case Op::None:
      return;
    case Op::Add:
      return floats([](double x, float y) { return x + y; });
    case Op::Sub:
      return floats([](double x, float y) { return x - y; });
    case Op::Mul:
      return floats([](double x, float y) { return x * y; });
    case Op::Div:
      return floats([&](double x, float y) { return x / guarded(y); });
    case Op::GeoAdd:
      return floats([](double x, float y) { return std::sqrt(x * x + double(y) * y); });
    case Op::Arctan:
      return floats([&](double x, float y) { return std::atan(x / guarded(y)); });
    case Op::MAdd:
      for (size_t i = 0; i < n; ++i) {
        const bool ea = a[i] == kEmptyPixel, ev = v[i] == kEmptyPixel;
        r[i] = ea ? v[i] : (ev ? a[i] : static_cast<float>((double(a[i]) + v[i]) / 2));
      }
      return;
    case Op::Min:
      for (size_t i = 0; i < n; ++i) r[i] = v[i] < a[i] ? v[i] : a[i];
      return;
    case Op::Max:
      for (size_t i = 0; i < n; ++i) r[i] = v[i] > a[i] ? v[i] : a[i];
      return;
    case Op::IntDiv:
      for (size_t i = 0; i < n; ++i) {
        const int64_t q = int64_t{toLong(a[i])} / integerDivisor(v[i]);
        if (q > INT32_MAX) overflow();  // -2147483648 divided by -1
        r[i] = static_cast<float>(q);
      }
      return;
    case Op::Mod:
      for (size_t i = 0; i < n; ++i) r[i] = static_cast<float>(int64_t{toLong(a[i])} % integerDivisor(v[i]));
      return;
    case Op::And:
      for (size_t i = 0; i < n; ++i) r[i] = static_cast<float>(toLong(a[i]) & toLong(v[i]));
      return;
    case Op::Or:
      for (size_t i = 0; i < n; ++i) r[i] = static_cast<float>(toLong(a[i]) | toLong(v[i]));
      return;
  }
}

}  // namespace

void SUBAriOperate(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& R, int32_t rn,
                   const std::string& operation) {
  // The last progress text names a band and a row: without a text of its own at the end the
  // status line would not tell that the operation is over.
  bool finished = false;
  std::string finalText;
  qlbTrap([&] {
    checkRegisters({an, bn, rn});
    const FIXHeader ha = RMHdr[an], hb = RMHdr[bn];
    const int32_t n = prepareResult(A, ha, hb, rn, "Arithmetic operations", true);
    if (n == 0) return;
    TargetMatrix result(R, &R == &A || &R == &B);
    FIXMatrix& out = result.get();
    createResult(out, A, n);
    setProgressMaximum(A.ubound(2));
    Operand operand(A, ha, B, hb, !sameGeometry(ha, hb));
    const std::string text = "Arithmetic image operation (" + operation + "), " +
                             (operand.geo() ? "geo" : "image") + " coordinates";
    for (int32_t b = 1; b <= n; ++b) {
      const std::string progress = text + ", band " + FIXRomanNumber(b);
      for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
        const Op op = lookupOperation(toUpperText(operation));
        operateRow(op, std::as_const(A).row(y, b), operand.row(y, b, outsideValue(op)), out.row(y, b), A.rowStride());
        if (DIPProgress(y, progress) != 0) return;
      }
    }
    finalText = text + ": Finished.";
    finished = true;
  });
  if (finished) platform().setStatusText(finalText);
}

namespace {

// One row of the blend: t from the control row c between the levels l and l + d, clamped
// into 0 .. 1, then (1 - t) v + t a stored as 32-bit floats into r, which may be c itself
// (every t is taken first); true when a stored value is not finite. In the machine's widest
// vectors where it has them: the same operations in the same order.
[[gnu::target_clones("avx2", "default")]] bool agadRow(const float* c, const float* a, const float* v, float* r,
                                                        double* t, size_t w, float l, float d) {
  for (size_t i = 0; i < w; ++i) {
    double k = (double(c[i]) - l) / d;
    if (!(k >= 0)) k = 0;  // NaN included
    if (k > 1) k = 1;
    t[i] = k;
  }
  constexpr uint32_t kExponent = 0x7f800000u;
  uint32_t nonFinite = 0;
  for (size_t i = 0; i < w; ++i) {
    const float x = static_cast<float>((1 - t[i]) * v[i] + t[i] * a[i]);
    r[i] = x;
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    nonFinite |= static_cast<uint32_t>((bits & kExponent) == kExponent);
  }
  return nonFinite != 0;
}

// The blend of SUBAriAgad. A's matrix is `shape` (bounds and bands) with its pixels from
// aRow(y, b); `aliased` tells whether R is one of the operands.
template <class ARow>
void agad(const FIXMatrix& shape, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& C, int32_t cn, FIXMatrix& R,
          int32_t rn, bool aliased, ARow aRow) {
  bool finished = false;
  std::string finalText;
  qlbTrap([&] {
    checkRegisters({an, bn, cn, rn});
    const FIXHeader ha = RMHdr[an], hb = RMHdr[bn], hc = RMHdr[cn];
    const int32_t n = prepareResult(shape, ha, hb, rn, "AGAD operator", false);
    const bool geo = !(sameGeometry(ha, hb) && sameGeometry(ha, hc));
    // A result over a one-band control image of the result's own bounds is written in
    // place: each row's control is read before the row is written. That spares an image
    // of fresh memory, which the system hands out one page fault at a time.
    const bool overControl = &R == &C && &R != &shape && &R != &B && !geo && n == 1 && C.lbound(3) == 1 &&
                             C.ubound(3) == 1 && C.lbound(1) == shape.lbound(1) && C.ubound(1) == shape.ubound(1) &&
                             C.lbound(2) == shape.lbound(2) && C.ubound(2) == shape.ubound(2);
    TargetMatrix result(R, aliased && !overControl);
    FIXMatrix& out = result.get();
    // Where the blend stops on the way, the rows not yet written are 0, as in a target
    // made aside.
    int32_t written = shape.lbound(2) - 1;
    struct ClearRest {
      FIXMatrix* m;
      const int32_t& written;
      bool done = false;
      ~ClearRest() {
        if (!m || done) return;
        for (int32_t y = written + 1; y <= m->ubound(2); ++y) std::fill_n(m->row(y, 1), m->rowStride(), 0.0f);
      }
    } clearRest{overControl ? &out : nullptr, written};
    if (!overControl) createResult(out, shape, n);
    const float l = static_cast<float>(hc.RadBLev.toDouble());
    float d = static_cast<float>(hc.RadWLev.toDouble()) - l;
    if (d == 0) d = kTinyDivisor;
    Operand second(shape, ha, B, hb, geo), control(shape, ha, C, hc, geo);
    setProgressMaximum(shape.ubound(2));
    const std::string text = std::string("AGAD operator in ") + (geo ? "geo" : "image") + " coordinates";
    const size_t w = shape.rowStride();
    std::vector<double> t(w);
    for (int32_t b = 1; b <= n; ++b) {
      const std::string progress = text + ", band " + FIXRomanNumber(b);
      for (int32_t y = shape.lbound(2); y <= shape.ubound(2); ++y) {
        const float* c = control.row(y, 1, 0.0f);
        const float* a = aRow(y, b);
        const float* v = second.row(y, b, 0.0f);
        written = y;  // an overflow is raised with the row stored
        if (agadRow(c, a, v, out.row(y, b), t.data(), w, l, d))
          raiseBeyondFloat(w, [&](size_t i) { return (1 - t[i]) * v[i] + t[i] * a[i]; });
        if (DIPProgress(y, progress) != 0) return;
      }
    }
    clearRest.done = true;
    finalText = text + ": Finished.";
    finished = true;
  });
  if (finished) platform().setStatusText(finalText);
}

}  // namespace

void SUBAriAgad(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& C, int32_t cn, FIXMatrix& R,
                int32_t rn) {
  agad(A, an, B, bn, C, cn, R, rn, &R == &A || &R == &B || &R == &C,
       [&](int32_t y, int32_t b) { return std::as_const(A).row(y, b); });
}

void SUBAriAgadScaled(int32_t an, FIXMatrix& B, int32_t bn, double factor, FIXMatrix& C, int32_t cn, FIXMatrix& R,
                      int32_t rn) {
  std::vector<float> scaled(B.rowStride());
  agad(B, an, B, bn, C, cn, R, rn, &R == &B || &R == &C, [&](int32_t y, int32_t b) {
    const float* v = std::as_const(B).row(y, b);
    for (size_t i = 0; i < scaled.size(); ++i) scaled[i] = static_cast<float>(static_cast<double>(v[i]) * factor);
    return static_cast<const float*>(scaled.data());
  });
}

void SUBAriWeightedAdd(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& R, int32_t rn, double& w1,
                       double& w2) {
  bool finished = false;
  qlbTrap([&] {
    checkRegisters({an, bn, rn});
    const FIXHeader ha = RMHdr[an], hb = RMHdr[bn];
    const int32_t n = prepareResult(A, ha, hb, rn, "Weighted addition", false);
    TargetMatrix result(R, &R == &A || &R == &B);
    FIXMatrix& out = result.get();
    createResult(out, A, n);
    setProgressMaximum(A.ubound(2));
    Operand second(A, ha, B, hb, true);
    const double k1 = w1, k2 = w2;
    for (int32_t b = 1; b <= n; ++b) {
      const std::string progress = "Weighted addition, band " + FIXRomanNumber(b);
      for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
        const float* a = A.row(y, b);
        const float* v = second.row(y, b, 0.0f);
        storeChecked(out.row(y, b), A.rowStride(), [&](size_t i) { return a[i] * k1 + v[i] * k2; });
        if (DIPProgress(y, progress) != 0) return;
      }
    }
    finished = true;
  });
  if (finished) platform().setStatusText("Weighted addition: Finished.");
}

void SUBAriAverage(FIXMatrix& A, int32_t an, FIXMatrix& T, int32_t tn, float e) {
  const std::string text = "Image average (with -9999 consideration)";
  qlbTrap([&] {
    checkRegisters({an, tn});
    const FIXHeader& ha = RMHdr[an];
    const FIXHeader& ht = RMHdr[tn];
    double x0, y0, x1, y1;
    FIXCoordGeoToImg(ht, ha.GeoSWPX.toDouble(), ha.GeoSWPY.toDouble(), x0, y0);
    FIXCoordGeoToImg(ht, ha.GeoNEPX.toDouble(), ha.GeoNEPY.toDouble(), x1, y1);
    // Three decimals, so that corners that miss the grid by rounding noise still fit it.
    for (double* p : {&x0, &y0, &x1, &y1}) *p = toLong(*p * 1000) / 1000.0;
    const bool identity = x1 - x0 + 1 == ha.ImgXXXX && y1 - y0 + 1 == ha.ImgYYYY && x0 == std::floor(x0) &&
                          x1 == std::floor(x1) && y1 == std::floor(y1);
    if (!identity) {
      platform().setStatusText(text + ": Rejected by reason of different geometry (no pixel identity).");
      FIXErrCode = err::OtherGeo;
      return;
    }
    const int32_t bands = A.ubound(3);
    if (bands != T.ubound(3)) {
      platform().setStatusText(text + ": Rejected by reason of different number of bands.");
      FIXErrCode = err::BandAboveCount;
      return;
    }
    setProgressMaximum(ha.ImgYYYY);
    if (ha.ImgXXXX >= 1 && ha.ImgYYYY >= 1 && !(A.inBounds(1, 1, 1) && A.inBounds(ha.ImgXXXX, ha.ImgYYYY, bands)))
      outOfRange();
    // The offsets from A's pixel to T's; the corner test keeps them within T's grid
    // positions, the bounds test below within T's matrix.
    const int64_t dx = static_cast<int64_t>(x0) - 1, dy = static_cast<int64_t>(y0) - 1;
    const int64_t c0 = std::max<int64_t>(1, T.lbound(1) - dx), c1 = std::min<int64_t>(ha.ImgXXXX, T.ubound(1) - dx);
    auto empty = [e](float v) { return v == kEmptyPixel || v == e; };
    for (int32_t k = 1; k <= bands; ++k) {
      const std::string progress = text + ", band " + FIXRomanNumber(k);
      for (int32_t r = 1; r <= ha.ImgYYYY; ++r) {
        const int64_t ty = r + dy;
        if (ty >= T.lbound(2) && ty <= T.ubound(2)) {
          for (int64_t c = c0; c <= c1; ++c) {
            const float a = A(static_cast<int32_t>(c), r, k);
            float& t = T(static_cast<int32_t>(c + dx), static_cast<int32_t>(ty), k);
            if (empty(t))
              t = a;
            else if (!empty(a))
              t = static_cast<float>((double(a) + t) / 2);
          }
        }
        if (DIPProgress(r, progress) != 0) return;
      }
    }
  });
}

}  // namespace qlb
