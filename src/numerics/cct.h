#pragma once
// The cubic h(x) = A + B x + C x^2 + D x^3 through four points, exactly or from the cubic
// coefficient table (CCT): the solutions of every four-point problem with heights 0, 1, 2, 3
// and whole-number x gaps g1, g2, g3 of 1 to 100, kept in register 23 and in the table file.
// Cell (g1, g3 * 100 + g2) holds B, C, D in bands 1, 2, 3; rows 1 .. 100 stay 0.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

// ---- shared state ---------------------------------------------------------------------------
extern int32_t CCTStatus;  // code of the last check (see SUBCctCodeText)
extern int16_t CCTReady;   // -1 once a table was generated or loaded, 0 otherwise
extern std::string CCTText;

// Start-up values: code 0, no table, no text.
void resetCctGlobals();

inline constexpr int32_t kCctSize = 100;
inline constexpr int32_t kCctRows = kCctSize * (kCctSize + 1);
inline constexpr int32_t kCctRegister = 23;
inline constexpr const char* kCctIdentification = "0100$QLB$CCT$TAB";
inline constexpr const char* kCctFileName = "QCTab100.fix";

// Exact coefficients by inverting the 4 x 4 matrix of powers in the precision MATIdaDigits
// holds now; each clamped to -1e18 .. 1e18. A failure (the inversion or product left no
// result) is trapped as code 86; the outputs are then not valid.
void SUBCctSolveCubic(float h1, float h2, float h3, float h4, float x1, float x2, float x3, float x4, double& A,
                      double& B, double& C, double& D);

// SUBCctSolveCubic's inversion and products for n point sets whose x1 is +0, side by side:
// set i is h1 .. h4 = h[0][i] .. h[3][i], x2 .. x4 = x[0][i] .. x[2][i]. Each set solved
// gets the coefficients SUBCctSolveCubic gives, to the bit, in c[0][i] .. c[3][i] and
// solved[i] = 1; the others (those SUBCctSolveCubic does not solve on its stack path, and
// in very rare cases one whose values come close to the limits of that path) get
// solved[i] = 0. Returns the number solved. Every array has room for n rounded up to a
// multiple of 16, and the values past n are read (any will do) and written too. Valid only
// after MATInvert4Start gave false; the settings it made are not changed.
size_t CctSolveFromZero(const float* const h[4], const float* const x[3], size_t n, double* const c[4],
                        char* solved);

// SUBCctSolveCubic for many point sets in turn: the sets are added, solved side by side in
// vector lanes, and taken in the order they were added. Each take gives, and leaves behind,
// what SUBCctSolveCubic for its set would have at that point.
class CctCubics {
 public:
  // Forgets the sets.
  void clear();
  // The set's place, by which it is taken.
  size_t add(float h1, float h2, float h3, float h4, float x1, float x2, float x3, float x4) {
    sets_.push_back({{h1, h2, h3, h4}, {x1, x2, x3, x4}});
    return sets_.size() - 1;
  }
  // After the last add, before the first take.
  void solve();
  // Whether the solve solved every set itself: then each take gives what the solve left and
  // changes nothing, in any order.
  bool solvedAll() const { return solvedAll_; }
  void take(size_t i, double& A, double& B, double& C, double& D) {
    if (!solved_[i] || settingsChanged_) return takeSlowly(i, A, B, C, D);
    const double* c = coefficients_.data() + 4 * i;
    A = c[0];
    B = c[1];
    C = c[2];
    D = c[3];
  }

 private:
  // take for a set the lanes left, or the first after one.
  void takeSlowly(size_t i, double& A, double& B, double& C, double& D);
  struct Set {
    float h[4], x[4];
  };
  std::vector<Set> sets_;
  std::vector<double> coefficients_;  // four per set
  std::vector<char> solved_;          // per set: whether the lanes solved it
  bool settingsChanged_ = false;      // by a set that SUBCctSolveCubic solved itself
  bool solvedAll_ = false;
  std::vector<size_t> others_;        // the sets whose x1 is not +0
  std::vector<size_t> zeroSets_;      // the sets whose x1 is +0
  std::vector<float> zeroIn_;         // those sets side by side
  std::vector<double> zeroOut_;       // and their coefficients
  std::vector<char> zeroSolved_;
};

// Coefficients from the table for equidistant heights (h3 and h4 are not read). Each gap is
// rounded to a whole number on its own, so the cell read is the one of the rounded gaps.
// Valid only after SUBCctCheckTable and SUBCctCheckPoints both gave 1; a cell outside the
// table is trapped as code 86.
void SUBCctLookup(float h1, float h2, float h3, float h4, float x1, float x2, float x3, float x4, float& A,
                  float& B, float& C, float& D);

// CCTStatus: 1 usable; -19 no table ready, -18 register 23 not in use, -17 not
// 100 x 10100 x 3, -16 wrong identification (the first failing in this order).
void SUBCctCheckTable();
// CCTStatus: 2 all heights equal, 1 usable, else -11 .. -1 (the first failing condition).
// Inline: a model made from contours checks hundreds of millions of point sets.
inline void SUBCctCheckPoints(float h1, float h2, float h3, float h4, float x1, float x2, float x3, float x4) {
  CCTStatus = 1;
  if (h1 == h2 && h2 == h3 && h3 == h4) {
    CCTStatus = 2;
    return;
  }
  const float d21 = h2 - h1, d32 = h3 - h2, d43 = h4 - h3;
  const float g1 = x2 - x1, g2 = x3 - x2, g3 = x4 - x3;
  const float n = static_cast<float>(kCctSize);
  if (d21 != d32) CCTStatus = -11;
  else if (d43 != d32) CCTStatus = -10;
  else if (g1 == 0) CCTStatus = -9;
  else if (g2 == 0) CCTStatus = -8;
  else if (g3 == 0) CCTStatus = -7;
  else if (g1 > n) CCTStatus = -6;
  else if (g2 > n) CCTStatus = -5;
  else if (g3 > n) CCTStatus = -4;
  else if (g1 < 1) CCTStatus = -3;
  else if (g2 < 1) CCTStatus = -2;
  else if (g3 < 1) CCTStatus = -1;
}
// CCTText from CCTStatus.
void SUBCctCodeText();

// Fills register 23 with the table, writes it as the table file into the work folder and
// releases the register afterwards unless keep is non-zero (or TestFlag is set). The table
// counts as not ready from the start until the file is written.
void SUBCctGenerate(int16_t keep);
// Loads a table file chosen by the user into register 23; a missing or foreign file leads to
// the question whether to generate one.
void SUBCctLoad();
// Releases register 23 and marks the table as not ready.
void SUBCctUnload();

}  // namespace qlb
