/*
 * Matrix arithmetic on row-major storage, an arc sine built from a series and a search, and the
 * progress poll for long operations. MATAdd and MATMul build their result aside and move it into
 * the caller's matrix at the end, so an operand may also be the target. Mismatched dimensions set
 * MATErrCode and are not raised as errors, whereas bad sizes and checked indices raise. While
 * MATMul runs with a Platform, MATProgress lets events run after each row and turns a set
 * MATAbortFlag into an early return. These codes and flags are plain globals shared by every
 * caller, and MATMul clears both when it starts.
 */
#include "numerics/matlib.h"

#include <cmath>
#include <new>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"

namespace qlb {

uint8_t MATErrCode = 0;
int16_t MATAbortFlag = 0;
int16_t MATIdaDigits = 0;
double MATEpsilon = 0;
int32_t MATEpsCount = 0;

void resetMatlibGlobals() {
  MATErrCode = 0;
  MATAbortFlag = 0;
  MATIdaDigits = 0;
  MATEpsilon = 0;
  MATEpsCount = 0;
}

// The new storage is complete before a member changes, so a failed allocation leaves the old
// matrix and its size intact. Old values are dropped even when the size stays the same.
void MATMatrix::redim(int32_t rows, int32_t cols) {
  if (rows < 1 || cols < 1) raiseSubscriptOutOfRange();
  // The product needs 64 bits: 50000 x 50000 gives 2.5e9 elements, more than an int32_t holds.
  const uint64_t count = static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols);
  if (count > v_.max_size()) throw std::bad_alloc();
  std::vector<double> fresh(static_cast<size_t>(count), 0.0);
  v_.swap(fresh);
  rows_ = rows;
  cols_ = cols;
}

double& MATMatrix::operator()(int32_t r, int32_t c) {
  // row() does no check of its own, so this test is what keeps the pointer inside the storage.
  if (r < 1 || r > rows_ || c < 1 || c > cols_) raiseSubscriptOutOfRange();
  return row(r)[c - 1];
}

double MATMatrix::operator()(int32_t r, int32_t c) const {
  if (r < 1 || r > rows_ || c < 1 || c > cols_) raiseSubscriptOutOfRange();
  return row(r)[c - 1];
}

// ---- elementary routines ----------------------------------------------------------------------

void MATZeroSet(int32_t rows, int32_t cols, MATMatrix& m) { m.redim(rows, cols); }

void MATUnitSet(int32_t n, MATMatrix& m) {
  m.redim(n, n);
  for (int32_t i = 1; i <= n; ++i) m.row(i)[i - 1] = 1.0;
}

void MATReset(MATMatrix& m) { m.reset(); }

void MATCopy(const MATMatrix& a, MATMatrix& b) {
  if (&a != &b) b = a;
}

void MATInsert(const MATMatrix& a, MATMatrix& b, int32_t row, int32_t col) {
  // Inserting a matrix into itself could overwrite elements before they are read, so the source is
  // copied first. The copy is a different object, so the recursion ends after one level.
  if (&a == &b) {
    const MATMatrix copy = a;
    MATInsert(copy, b, row, col);
    return;
  }
  for (int32_t i = 1; i <= a.rows(); ++i) {
    // Computed in 64 bits so that a large offset cannot overflow. With row = 0, row 1 of A lands
    // on 0 and is skipped, while row 2 lands on row 1 of B.
    const int64_t r = static_cast<int64_t>(row) + i - 1;
    if (r < 1 || r > b.rows()) continue;
    const double* src = a.row(i);
    double* dst = b.row(static_cast<int32_t>(r));
    for (int32_t j = 1; j <= a.cols(); ++j) {
      const int64_t c = static_cast<int64_t>(col) + j - 1;
      if (c >= 1 && c <= b.cols()) dst[c - 1] = src[j - 1];
    }
  }
}

void MATAdd(const MATMatrix& a, const MATMatrix& b, MATMatrix& c) {
  MATErrCode = 0;
  if (a.rows() != b.rows() || a.cols() != b.cols()) {
    MATErrCode = err::MatrixDimensions;
    c.reset();
    return;
  }
  // Built aside, so that the result may be one of the operands.
  MATMatrix sum(a.rows(), a.cols());
  const size_t count = static_cast<size_t>(a.rows()) * static_cast<size_t>(a.cols());
  const double* pa = a.data();
  const double* pb = b.data();
  double* ps = sum.data();
  // Equal dimensions mean equal layout, so one flat loop covers the elements without row or column
  // arithmetic.
  for (size_t k = 0; k < count; ++k) ps[k] = pa[k] + pb[k];
  c = std::move(sum);
}

void MATMul(const MATMatrix& a, const MATMatrix& b, MATMatrix& c, Platform* ui) {
  MATErrCode = 0;
  // Drops an abort request left from before, which would otherwise stop this product after its
  // first row.
  MATAbortFlag = 0;
  if (a.cols() != b.rows()) {
    MATErrCode = err::MatrixDimensions;
    c.reset();
    return;
  }
  MATMatrix prod(a.rows(), b.cols());
  // The range must be set before the loop, because MATProgress clamps the row number to it.
  if (ui) {
    ui->setProgressRange(0, static_cast<float>(a.rows()));
    ui->setProgressValue(0);
    ui->setStatusText("Matrix multiplication.");
  }
  const int32_t inner = a.cols();
  const int32_t width = b.cols();
  for (int32_t i = 1; i <= a.rows(); ++i) {
    // Each C(i, k) takes its products in rising j, as A(i, j) * B(j, k) + C(i, k).
    double* ci = prod.row(i);
    const double* ai = a.row(i);
    // Running j outside k reads B row by row in storage order, and the zeros from the constructor
    // serve as the start of each sum.
    for (int32_t j = 1; j <= inner; ++j) {
      const double aij = ai[j - 1];
      const double* bj = b.row(j);
      for (int32_t k = 0; k < width; ++k) ci[k] = aij * bj[k] + ci[k];
    }
    if (ui) {
      // MATProgress may clamp its argument in place, so it gets a copy and the loop counter stays
      // untouched.
      int32_t value = i;
      if (MATProgress(value, "Matrix multiplication", "line/column", *ui)) {
        // After an abort the caller receives rows 1 to i finished and the rest 0, with MATErrCode
        // already set by MATProgress.
        c = std::move(prod);
        return;
      }
    }
  }
  c = std::move(prod);
  if (ui) ui->setStatusText("Matrix multiplication: Done.");
}

// Root mean square distance from the unit matrix: a 2 x 2 matrix with one element off by 0.2 gives
// sqrt(0.04 / 4) = 0.1. A matrix that is not square returns 0 as a perfect one does, so the error
// code tells them apart; success leaves that code unchanged.
double MATUnitDeviation(const MATMatrix& m) {
  if (m.rows() != m.cols()) {
    MATErrCode = err::MatrixDimensions;
    return 0;
  }
  const int32_t n = m.rows();
  double s = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const double* r = m.row(i);
    for (int32_t j = 1; j <= n; ++j) {
      const double d = r[j - 1] - (i == j ? 1.0 : 0.0);
      s = s + d * d;
    }
  }
  return std::sqrt(s / (static_cast<double>(n) * static_cast<double>(n)));
}

void MATDot3(double ax, double ay, double az, double bx, double by, double bz, double& result) {
  result = ax * bx + ay * by + az * bz;
}

// ---- arc sine and arc cosine -------------------------------------------------------------------

namespace {

constexpr double kHalfPi = 1.570796326794895;

// Coefficients for k = 1 to 150, with index 0 left unused so that k matches the term number.
struct ArcSinSeries {
  double a[151];
  double b[151];
  int16_t e[151];
  ArcSinSeries() {
    // A(k) / B(k) is the coefficient of x^E(k) in the Maclaurin series of the arc sine.
    a[1] = 1;
    b[1] = 1;
    e[1] = 1;
    a[2] = 1;
    b[2] = 6;
    e[2] = 3;
    for (int k = 3; k <= 150; ++k) {
      a[k] = (2.0 * k - 3) * a[k - 1];
      // For k = 3 this gives 6 / 3 * 5 * 4 = 40, and with a = 3 and e = 5 the term 3/40 x^5.
      // Dividing first matters at the upper end: b(150) is about 8e307, and multiplying first
      // would overflow a double.
      b[k] = b[k - 1] / (2.0 * k - 3) * (2.0 * k - 1) * (2.0 * k - 2);
      e[k] = static_cast<int16_t>(e[k - 1] + 2);
    }
  }
};

const ArcSinSeries& arcSinSeries() {
  // Built on the first call and shared by later ones.
  static const ArcSinSeries table;
  return table;
}

double arcSin(double x, int32_t& terms) {
  if (std::fabs(x) <= 0.99) {
    const ArcSinSeries& t = arcSinSeries();
    double sum = 0;
    int k = 1;
    double term;
    do {
      term = std::pow(x, t.e[k]) * t.a[k] / t.b[k];
      sum = sum + term;
      terms = k;
      ++k;
      // Ends the loop after term 150, before k can index past the table. This happens for x near
      // 0.99, where the terms are still far above 1e-36.
      if (k > 150) term = 5e-37;
    } while (std::fabs(term) > 1e-36);
    return sum;
  }
  if (x >= 0.999999 && x <= 1) {
    terms = -1;
    return kHalfPi;
  }
  if (x >= -1 && x <= -0.999999) {
    terms = -2;
    return -kHalfPi;
  }
  // Written as a negation so that NaN, which fails every comparison, also ends here.
  if (!(std::fabs(x) <= 1)) {
    terms = -9;
    return -9999;
  }
  // 0.99 < |x| < 0.999999: the angle whose sine comes closest, in steps of 0.0001.
  const double step = x > 0 ? 0.0001 : -0.0001;
  // The sine of 1.429 lies just below 0.99, so the search starts short of the wanted angle, and
  // 1.571 lies just past the quarter turn.
  double t = x > 0 ? 1.429 : -1.429;
  double prevDiff = 1000000;
  double prevT = t;
  while (std::fabs(t) <= 1.571) {
    const double d = std::fabs(std::sin(t) - x);
    // The difference shrinks up to the best step and then grows, so the step before the first rise
    // is the answer.
    if (d > prevDiff) break;
    prevDiff = d;
    prevT = t;
    t += step;
  }
  terms = x > 0 ? -3 : -4;
  return prevT;
}

}  // namespace

double MATArcSin(double x) {
  int32_t terms = 0;
  return arcSin(x, terms);
}

double MATArcSin(double x, int32_t& terms) { return arcSin(x, terms); }

double MATArcCos(double x) {
  // The range is tested here as well, because kHalfPi minus the marker -9999 would look like an
  // ordinary number.
  if (!(std::fabs(x) <= 1)) return -9999;
  return kHalfPi - MATArcSin(x);
}

std::string MATNumToText(double x) { return "\t" + formatGeneral(x); }

bool MATProgress(int32_t& value, const std::string& text, const std::string& unit, Platform& ui) {
  const ProgressBarState& bar = ui.progress();
  // Rounding up at the minimum and down at the maximum keeps the whole number inside a fractional
  // range: with Max = 7.5, a value of 9 becomes 7. The caller's variable changes too.
  if (value < bar.Min) value = static_cast<int32_t>(std::ceil(bar.Min));
  if (value > bar.Max) value = static_cast<int32_t>(std::floor(bar.Max));
  ui.setProgressValue(static_cast<float>(value));
  ui.setStatusText(text + ": " + unit + " " + std::to_string(value));
  // Events must run before the flag is tested, since their handlers are what can set it during the
  // operation.
  ui.processEvents();
  if (MATAbortFlag != 0) {
    MATAbortFlag = 0;
    MATErrCode = err::Abort;
    ui.setStatusText(text + ": aborted.");
    return true;
  }
  return false;
}

}  // namespace qlb
