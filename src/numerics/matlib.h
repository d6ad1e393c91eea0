#pragma once
// Dense matrices of 64-bit floats indexed (row, column) from 1, with the library's global
// state and its elementary routines. A routine that fails on a result argument leaves the
// reset matrix (1 x 1, value 0) in it.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

class Platform;

class MATMatrix {
 public:
  // The reset matrix: 1 x 1 with the value 0.
  MATMatrix() : rows_(1), cols_(1), v_(1, 0.0) {}
  // rows x cols, all 0.
  MATMatrix(int32_t rows, int32_t cols) { redim(rows, cols); }

  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }

  // New size, every element 0. A size below 1 raises "Subscript out of range" (9); memory
  // failure raises std::bad_alloc.
  void redim(int32_t rows, int32_t cols);
  void reset() { redim(1, 1); }

  // Checked access: an index outside the matrix raises "Subscript out of range" (9).
  double& operator()(int32_t r, int32_t c);
  double operator()(int32_t r, int32_t c) const;

  // Row r (1-based) as a contiguous run of cols() values, for loops over whole rows.
  double* row(int32_t r) { return v_.data() + static_cast<size_t>(r - 1) * static_cast<size_t>(cols_); }
  const double* row(int32_t r) const {
    return v_.data() + static_cast<size_t>(r - 1) * static_cast<size_t>(cols_);
  }
  double* data() { return v_.data(); }
  const double* data() const { return v_.data(); }

  friend bool operator==(const MATMatrix& a, const MATMatrix& b) {
    return a.rows_ == b.rows_ && a.cols_ == b.cols_ && a.v_ == b.v_;
  }

 private:
  int32_t rows_ = 1;
  int32_t cols_ = 1;
  std::vector<double> v_;
};

// ---- library state ----------------------------------------------------------------------------
extern uint8_t MATErrCode;    // the library's result code (20, 21, 24, 25, 30, 90), 0 = none
extern int16_t MATAbortFlag;  // -1: abort requested for a matrix operation
extern int16_t MATIdaDigits;  // precision of the inversion: 0 double, 40..608 IDA digits
extern double MATEpsilon;     // replaces a zero pivot in the inversion
extern int32_t MATEpsCount;   // zero pivots replaced in the last inversion

// Start-up values (all 0).
void resetMatlibGlobals();

// ---- elementary routines ------------------------------------------------------------------------
void MATZeroSet(int32_t rows, int32_t cols, MATMatrix& m);
void MATUnitSet(int32_t n, MATMatrix& m);
void MATReset(MATMatrix& m);
void MATCopy(const MATMatrix& a, MATMatrix& b);
// B(row + i - 1, col + j - 1) = A(i, j) where the target lies inside B.
void MATInsert(const MATMatrix& a, MATMatrix& b, int32_t row, int32_t col);
void MATAdd(const MATMatrix& a, const MATMatrix& b, MATMatrix& c);
// ui: the status field and progress bar to report on (nullptr: none).
void MATMul(const MATMatrix& a, const MATMatrix& b, MATMatrix& c, Platform* ui = nullptr);
double MATUnitDeviation(const MATMatrix& m);
void MATDot3(double ax, double ay, double az, double bx, double by, double bz, double& result);

// Arc sine in radians by its series (|x| <= 0.99) or a search by the sine; -9999 outside
// -1..1. terms: the series terms used, or -1/-2 (x near 1/-1), -3/-4 (search), -9 (outside).
double MATArcSin(double x);
double MATArcSin(double x, int32_t& terms);
double MATArcCos(double x);

// Text of one number in a matrix file: a tab, then at most 15 significant digits.
std::string MATNumToText(double x);

// Progress and abort poll: clamps value to the bar's range, shows it, lets events run;
// true (code 90, abort flag cleared) when the operation is to stop.
bool MATProgress(int32_t& value, const std::string& text, const std::string& unit, Platform& ui);

}  // namespace qlb
