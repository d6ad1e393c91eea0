#include "numerics/cct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "numerics/matinvert.h"
#include "numerics/matlib.h"
#include "registers/registers.h"

namespace qlb {

int32_t CCTStatus = 0;
int16_t CCTReady = 0;
std::string CCTText;

void resetCctGlobals() {
  CCTStatus = 0;
  CCTReady = 0;
  CCTText.clear();
}

namespace {

constexpr double kCoefficientLimit = 1e18;
constexpr int32_t kSolves = kCctSize * kCctSize * kCctSize;
constexpr const char* kTitle = "Quelba Cube Coefficent Table";
constexpr const char* kDescription = "Cube Coefficent Table for DEM-Generation by Quelba";
constexpr const char* kWorkImage = "CCT work image";
constexpr const char* kCR = "\r\n";

FIXMatrix& table() { return RMMatrix(kCctRegister); }
FIXHeader& tableHeader() { return RMHdr[kCctRegister]; }

bool hasIdentification(const FIXHeader& h) { return h.ComNote.str().compare(0, 16, kCctIdentification) == 0; }
bool hasTableSize(const FIXHeader& h) {
  return h.ImgXXXX == kCctSize && h.ImgYYYY == kCctRows && h.ImgNofB == 3;
}

void status(const std::string& text) { platform().setStatusText(text); }

double clampCoefficient(double v) { return std::clamp(v, -kCoefficientLimit, kCoefficientLimit); }

// Releases the register's pixels: a 1 x 1 x 1 matrix.
void shrinkTable() {
  table().redim(1, 1, 1, 1, 1, 1);
  RMUsed[kCctRegister] = 0;
}

// The question after a missing or foreign table file; Yes generates a new table.
void askRecalculate() {
  if (platform().showMessage(std::string("File QCTab100.fix not found.") + kCR + kCR +
                                 "(Note: See Quelba installation CD.)" + kCR + kCR + "Recalculate it?" + kCR + kCR,
                             "Recalculate CCT table?", MsgButtons::YesNoCancel, MsgIcon::Question) == MsgAnswer::Yes)
    SUBCctGenerate(-1);
}

// Shows the table while the caller keeps its progress bar range.
void showTableKeepingBar() {
  const float max = platform().progress().Max;
  platform().showRegister(kCctRegister);
  platform().setProgressRange(platform().progress().Min, max);
}

}  // namespace

void SUBCctSolveCubic(float h1, float h2, float h3, float h4, float x1, float x2, float x3, float x4, double& A,
                      double& B, double& C, double& D) {
  qlbTrap([&] {
    {
      // Pairs come by the million: the inversion on the stack where it gives what the
      // general one gives, the product taken as the general product takes it.
      const float h[4] = {h1, h2, h3, h4};
      const float x[4] = {x1, x2, x3, x4};
      double m[4][4], inverse[4][4];
      for (int i = 0; i < 4; ++i) {
        const double xi = x[i];
        m[i][0] = 1;
        m[i][1] = xi;
        m[i][2] = xi * xi;
        m[i][3] = xi * xi * xi;
      }
      if (MATInvert4(m, inverse)) {
        double product[4];
        for (int i = 0; i < 4; ++i) {
          product[i] = 0;
          for (int j = 0; j < 4; ++j) product[i] = inverse[i][j] * static_cast<double>(h[j]) + product[i];
        }
        A = clampCoefficient(product[0]);
        B = clampCoefficient(product[1]);
        C = clampCoefficient(product[2]);
        D = clampCoefficient(product[3]);
        return;
      }
    }
    MATMatrix H, M, inverse, product;
    MATZeroSet(4, 1, H);
    MATZeroSet(4, 4, M);
    const float h[4] = {h1, h2, h3, h4};
    const float x[4] = {x1, x2, x3, x4};
    for (int32_t i = 1; i <= 4; ++i) {
      const double xi = x[i - 1];
      H(i, 1) = h[i - 1];
      M(i, 1) = 1;
      M(i, 2) = xi;
      M(i, 3) = xi * xi;
      M(i, 4) = xi * xi * xi;
    }
    MATInvert(M, inverse);
    MATMul(inverse, H, product);
    // A failed inversion or product leaves a 1 x 1 result: reading row 2 raises.
    A = clampCoefficient(product(1, 1));
    B = clampCoefficient(product(2, 1));
    C = clampCoefficient(product(3, 1));
    D = clampCoefficient(product(4, 1));
  });
}

void CctCubics::clear() {
  sets_.clear();
  solved_.clear();
  settingsChanged_ = false;
  solvedAll_ = false;
}

namespace {

constexpr unsigned kNotSolved = 0, kSolved = 1;

// The product of an inverse's row v with the heights, clamped, as SUBCctSolveCubic takes it.
double rowProduct(const double* v, const float* h) {
  double product = 0;
  for (int j = 0; j < 4; ++j) product = v[j] * static_cast<double>(h[j]) + product;
  return clampCoefficient(product);
}

}  // namespace

// Their matrix's first row is (1, 0, 0, 0), so the first elimination step only subtracts it
// from the other rows, and the first row of the inverse stays (1, 0, 0, 0); the steps left
// run on rows 2 to 4, and on columns 2 to 4 of the matrix being reduced. They are the steps
// of MATInvert4 for these rows, so each set solved here gets its coefficients to the bit.
// The first row's own updates are left out: they can make a value not finite only where one
// of the other rows already did.
//   MATInvert4 refuses a set where a pivot row or a factor exceeds its limit in magnitude,
// where a pivot is 0, or where a value becomes infinite or NaN. Here the magnitudes are
// summed, and the sum held against the limit; a zero pivot always makes a factor or a value
// infinite or NaN; and such a value stays so through every later sum, product and scaling,
// so that the sum of the last values is infinite or NaN too. The sums refuse every set that
// MATInvert4 refuses, and in very rare cases one more (values within the limits whose sum is
// not): SUBCctSolveCubic then solves it on its own, with the same result.
//   The sets go in four groups of four lanes, step by step together: each step waits for the
// division before it, and the other groups' work runs while one waits.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] size_t CctSolveFromZero(const float* const h[4],
                                                                                   const float* const x[3],
                                                                                   size_t n, double* const c[4],
                                                                                   char* solved) {
  using Lanes = double __attribute__((vector_size(32)));
  using Floats = float __attribute__((vector_size(16)));
  using Mask = long __attribute__((vector_size(32)));
  static_assert(sizeof(long) == sizeof(double));
  constexpr size_t G = 4;
  // MATInvert's limit on pivot rows and factors.
  constexpr double kLimit = 1e150;
  const Mask magnitude = Mask{} + std::numeric_limits<long>::max();
  const Lanes lo = Lanes{} - kCoefficientLimit, hi = Lanes{} + kCoefficientLimit;
  size_t count = 0;
#define QLB_ABS(x) reinterpret_cast<Lanes>(reinterpret_cast<Mask>(x) & magnitude)
#define QLB_EACH _Pragma("GCC unroll 4") for (size_t g = 0; g < G; ++g)
#define QLB_LOAD(to, from)                  \
  do {                                      \
    Floats f4;                              \
    std::memcpy(&f4, from, sizeof f4);      \
    to = __builtin_convertvector(f4, Lanes); \
  } while (false)
  for (size_t first = 0; first < n; first += 4 * G) {
    // The magnitudes of the pivot rows and factors MATInvert4 holds against its limit, summed.
    Lanes big[G];
    // The rows 2 to 4 after the first step: the matrix's columns 2 to 4 (its first column
    // is 0 there now) and the inverse's four columns. Where a factor is finite (in every set
    // solved), an element of the inverse that is 0 or 1 multiplied by it and added to 0 or 1
    // gives back the 0 or 1, and one that is 1 or -1 gives the factor or its negation, to the
    // bit; those steps are written out so, which leaves the results as they are.
    Lanes w[3][3][G], v[3][4][G];
    QLB_EACH {
      big[g] = Lanes{};
#pragma GCC unroll 3
      for (int r = 0; r < 3; ++r) {
        Lanes xr;
        QLB_LOAD(xr, x[r] + first + 4 * g);
        w[r][0][g] = xr;
        w[r][1][g] = xr * xr;
        w[r][2][g] = xr * xr * xr;
      }
    }
    // The step on the matrix's second row, whose inverse row is (-1, 1, 0, 0).
    QLB_EACH {
#pragma GCC unroll 3
      for (int k = 0; k < 3; ++k) big[g] = big[g] + QLB_ABS(w[0][k][g]);
      v[0][0][g] = Lanes{} - 1.0;
      v[0][1][g] = Lanes{} + 1.0;
#pragma GCC unroll 2
      for (int i = 1; i < 3; ++i) {
        const Lanes f = -(w[i][0][g] / w[0][0][g]);
        big[g] = big[g] + QLB_ABS(f);
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
          const Lanes tw = f * w[0][k][g];
          w[i][k][g] = w[i][k][g] + tw;
        }
        v[i][0][g] = -1.0 - f;     // -1 + f x -1
        v[i][1][g] = Lanes{} + f;  // 0 + f x 1
      }
    }
    // The third row's and the fourth row's, whose inverse rows are (v10, v11, 1, 0) and
    // (v20, v21, v22, 1): before the step on row p + 2, the other rows' elements p + 1 of the
    // inverse are 0 (those after it too, where they are not set), and its own are 1.
    QLB_EACH {
      v[1][2][g] = Lanes{} + 1.0;
      v[2][3][g] = Lanes{} + 1.0;
    }
#pragma GCC unroll 2
    for (int p = 1; p < 3; ++p) {
      QLB_EACH {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) big[g] = big[g] + QLB_ABS(w[p][k][g]);
      }
#pragma GCC unroll 3
      for (int i = 0; i < 3; ++i) {
        if (i == p) continue;
        QLB_EACH {
          const Lanes f = -(w[i][p][g] / w[p][p][g]);
          big[g] = big[g] + QLB_ABS(f);
#pragma GCC unroll 3
          for (int k = 0; k < 3; ++k) {
            const Lanes tw = f * w[p][k][g];
            w[i][k][g] = w[i][k][g] + tw;
          }
#pragma GCC unroll 3
          for (int k = 0; k <= p; ++k) {
            const Lanes tv = f * v[p][k][g];
            v[i][k][g] = v[i][k][g] + tv;
          }
          v[i][p + 1][g] = Lanes{} + f;  // 0 + f x 1
        }
      }
    }
    // The sum of the last values, to learn whether any is infinite or NaN.
    Lanes total[G];
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) QLB_EACH {
        const Lanes s = 1 / w[i][i][g];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) v[i][k][g] = s * v[i][k][g];
        const Lanes(&wi)[3][G] = w[i];
        const Lanes(&vi)[4][G] = v[i];
        const Lanes row = ((wi[0][g] + wi[1][g]) + (wi[2][g] + vi[0][g])) + ((vi[1][g] + vi[2][g]) + vi[3][g]);
        total[g] = i == 0 ? row : total[g] + row;
      }
    QLB_EACH {
      const size_t at = first + 4 * g;
      const Mask ok = (big[g] <= kLimit) & (total[g] - total[g] == 0);
      Lanes hl[4];
      for (int j = 0; j < 4; ++j) QLB_LOAD(hl[j], h[j] + at);
      // The products as SUBCctSolveCubic takes them, the first row's being (1, 0, 0, 0).
      Lanes e[4];
      e[0] = 1.0 * hl[0] + Lanes{};
      for (int j = 1; j < 4; ++j) e[0] = 0.0 * hl[j] + e[0];
#pragma GCC unroll 3
      for (int i = 0; i < 3; ++i) {
        e[i + 1] = Lanes{};
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) e[i + 1] = v[i][j][g] * hl[j] + e[i + 1];
      }
      for (int i = 0; i < 4; ++i) {
        // As std::clamp: a NaN stays.
        const Lanes clamped = e[i] < lo ? lo : hi < e[i] ? hi : e[i];
        std::memcpy(c[i] + at, &clamped, sizeof clamped);
      }
      for (size_t l = 0; l < 4 && at + l < n; ++l) {
        solved[at + l] = ok[l] != 0 ? kSolved : kNotSolved;
        count += ok[l] != 0;
      }
    }
  }
#undef QLB_LOAD
#undef QLB_EACH
#undef QLB_ABS
  return count;
}

// Every set's own inversion, side by side in vector lanes. A model's sets do share their
// positions, but far apart: finding an inverse kept for them took longer than inverting.
void CctCubics::solve() {
  const size_t n = sets_.size();
  // Only a solved set's coefficients are read: the room is kept from solve to solve, not
  // cleared.
  if (coefficients_.size() < 4 * n) coefficients_.resize(4 * n);
  solved_.assign(n, kNotSolved);
  settingsChanged_ = false;
  solvedAll_ = n == 0;
  if (n == 0 || MATInvert4Start()) return;
  // The sets whose x1 is +0 side by side, the others kMatLanes at a time through the whole
  // inversion.
  others_.clear();
  zeroSets_.clear();
  for (size_t i = 0; i < n; ++i) {
    uint32_t x1;
    std::memcpy(&x1, &sets_[i].x[0], sizeof x1);
    (x1 == 0 ? zeroSets_ : others_).push_back(i);
  }
  const size_t z = zeroSets_.size(), room = (z + 15) / 16 * 16;
  zeroIn_.resize(7 * room);
  zeroOut_.resize(4 * room);
  float* h[4];
  float* x[3];
  double* c[4];
  for (size_t j = 0; j < 4; ++j) h[j] = zeroIn_.data() + j * room;
  for (size_t j = 0; j < 3; ++j) x[j] = zeroIn_.data() + (4 + j) * room;
  for (size_t j = 0; j < 4; ++j) c[j] = zeroOut_.data() + j * room;
  for (size_t l = 0; l < room; ++l) {
    // Spare lanes repeat the last set (room is 0 where there is none).
    const Set& set = sets_[zeroSets_[std::min(l, z - 1)]];
    for (size_t j = 0; j < 4; ++j) h[j][l] = set.h[j];
    for (size_t j = 0; j < 3; ++j) x[j][l] = set.x[j + 1];
  }
  zeroSolved_.resize(room);
  CctSolveFromZero(h, x, z, c, zeroSolved_.data());
  for (size_t l = 0; l < z; ++l) {
    if (zeroSolved_[l] != kSolved) continue;
    const size_t s = zeroSets_[l];
    for (size_t i = 0; i < 4; ++i) coefficients_[4 * s + i] = c[i][l];
    solved_[s] = kSolved;
  }
  for (size_t first = 0; first < others_.size(); first += kMatLanes) {
    const size_t lanes = std::min<size_t>(kMatLanes, others_.size() - first);
    MATLanes4 m, inverse;
    for (size_t l = 0; l < static_cast<size_t>(kMatLanes); ++l) {
      // Spare lanes invert the unit matrix.
      for (int i = 0; i < 4; ++i) {
        if (l >= lanes) {
          for (int k = 0; k < 4; ++k) m[i][k][l] = i == k;
          continue;
        }
        const double xi = sets_[others_[first + l]].x[i];
        m[i][0][l] = 1;
        m[i][1][l] = xi;
        m[i][2][l] = xi * xi;
        m[i][3][l] = xi * xi * xi;
      }
    }
    const unsigned ok = MATInvert4Lanes(m, inverse);
    for (size_t l = 0; l < lanes; ++l) {
      if ((ok >> l & 1) == 0) continue;
      const size_t s = others_[first + l];
      for (int i = 0; i < 4; ++i) {
        const double v[4] = {inverse[i][0][l], inverse[i][1][l], inverse[i][2][l], inverse[i][3][l]};
        coefficients_[4 * s + static_cast<size_t>(i)] = rowProduct(v, sets_[s].h);
      }
      solved_[s] = kSolved;
    }
  }
  size_t solved = 0;
  for (char s : solved_) solved += s == kSolved;
  solvedAll_ = solved == n;
}

void CctCubics::takeSlowly(size_t i, double& A, double& B, double& C, double& D) {
  const Set& set = sets_[i];
  if (!solved_[i]) {
    SUBCctSolveCubic(set.h[0], set.h[1], set.h[2], set.h[3], set.x[0], set.x[1], set.x[2], set.x[3], A, B, C, D);
    settingsChanged_ = true;
    return;
  }
  // A set solved on the stack leaves the settings its inversion starts from.
  if (settingsChanged_) MATInvert4Start();
  settingsChanged_ = false;
  const double* c = coefficients_.data() + 4 * i;
  A = c[0];
  B = c[1];
  C = c[2];
  D = c[3];
}

void SUBCctLookup(float h1, float h2, float /*h3*/, float /*h4*/, float x1, float x2, float x3, float x4, float& A,
                  float& B, float& C, float& D) {
  qlbTrap([&] {
    const float g1 = static_cast<float>(static_cast<double>(x2) - x1);
    const float g2 = static_cast<float>(static_cast<double>(x3) - x2);
    const float g3 = static_cast<float>(static_cast<double>(x4) - x3);
    // Each gap on its own: rounding g3 * 100 + g2 as one value would carry a fraction of g3
    // into g2 and read the cell of other gaps.
    const int32_t k = vbCLng(g1);
    const int64_t r = static_cast<int64_t>(vbCLng(g3)) * kCctSize + vbCLng(g2);
    if (r < table().lbound(2) || r > table().ubound(2)) raiseSubscriptOutOfRange();
    const int32_t row = static_cast<int32_t>(r);
    const float t1 = table().at(k, row, 1);
    const float t2 = table().at(k, row, 2);
    const float t3 = table().at(k, row, 3);
    const double delta = static_cast<float>(static_cast<double>(h2) - h1);
    const float b0 = static_cast<float>(delta * t1);
    const float c0 = static_cast<float>(delta * t2);
    const float d = static_cast<float>(delta * t3);
    const double xa = x1;
    const float c = static_cast<float>(c0 - 3.0 * d * xa);
    const float b = static_cast<float>(b0 - 3.0 * d * xa * xa - 2.0 * c * xa);
    float a = static_cast<float>(-static_cast<double>(d) * xa * xa * xa - static_cast<double>(c) * xa * xa -
                                 static_cast<double>(b) * xa);
    a = static_cast<float>(static_cast<double>(a) + h1);
    A = a;
    B = b;
    C = c;
    D = d;
  });
}

void SUBCctCheckTable() {
  CCTStatus = 1;
  if (CCTReady == 0) {
    CCTStatus = -19;
  } else if (RMUsed[kCctRegister] == 0) {
    CCTStatus = -18;
  } else if (table().ubound(1) != kCctSize + kFrame || table().ubound(2) != kCctRows + kFrame ||
             table().ubound(3) != 3) {
    CCTStatus = -17;
  } else if (!hasIdentification(tableHeader())) {
    CCTStatus = -16;
  }
}

void SUBCctCodeText() {
  const char* text = ": Unknown CCT code.";
  switch (CCTStatus) {
    case 2: text = ": h1 = h2 = h3 = h4. Trivial solution."; break;
    case 1: text = ": CCT ready."; break;
    case 0: text = ": Empty."; break;
    case -1: text = ": (x4-x3) < 0."; break;
    case -2: text = ": (x3-x2) < 0."; break;
    case -3: text = ": (x2-x1) < 0."; break;
    case -4: text = ": (x4-x3) > 100."; break;
    case -5: text = ": (x3-x2) > 100."; break;
    case -6: text = ": (x2-x1) > 100."; break;
    case -7: text = ": (x4-x3) = 0. No solution."; break;
    case -8: text = ": (x3-x2) = 0. No solution."; break;
    case -9: text = ": (x2-x1) = 0. No solution."; break;
    case -10: text = ": (h4-h3) <> (h3-h2)."; break;
    case -11: text = ": (h3-h2) <> (h2-h1)."; break;
    case -16: text = ": Illegal file comment."; break;
    case -17: text = ": Invalid image dimensions."; break;
    case -18: text = ": Table unloaded."; break;
    case -19: text = ": Table not loaded."; break;
    default: break;
  }
  CCTText = "CCT-Code " + std::to_string(CCTStatus) + text;
  if (CCTStatus < 0) CCTText += " CCT not ready";
}

void SUBCctGenerate(int16_t keep) {
  Platform& ui = platform();
  // Register 23 no longer holds the old table once the generation starts: until the new one
  // is complete (or when it stops early), a table check must not pass a partly filled one.
  CCTReady = 0;
  qlbTrap([&] {
    RMUsed[kCctRegister] = -1;
    RMFile[kCctRegister] = kWorkImage;
    FIXHeader& hdr = tableHeader();
    int32_t x = kCctSize, y = kCctRows;
    uint8_t bands = 3;
    FIXHdrInit(hdr, x, y, bands, 0, "SIN");
    FIXMatClear(hdr, table(), std::span<const float>(BandZero + 1, kMaxBands), FixUi::StatusAndProgress);
    if (FIXErrCode != 0) {
      status("Generate CCT table: Aborted.");
      return;
    }
    hdr.RadMode = "RGB";
    hdr.RadBLev = Fixed4::fromDouble(0.01);
    hdr.RadWLev = Fixed4::fromDouble(-0.01);
    hdr.ComTitl = kTitle;
    hdr.ComNote = kCctIdentification;
    hdr.ComDesc = kDescription;

    const float barMax = static_cast<float>(kSolves / 100);
    ui.setProgressRange(0, barMax);
    FIXMatrix& t = table();
    for (int32_t i = 1; i <= kCctSize; ++i) {
      for (int32_t j = 1; j <= kCctSize; ++j) {
        for (int32_t k = 1; k <= kCctSize; ++k) {
          double A = 0, B = 0, C = 0, D = 0;
          SUBCctSolveCubic(0, 1, 2, 3, 0, static_cast<float>(i), static_cast<float>(i + j),
                           static_cast<float>(i + j + k), A, B, C, D);
          // The solver traps its own failures; one that fails here fails the table.
          if (FIXErrCode != 0) return;
          const int32_t row = k * kCctSize + j;
          t.at(i, row, 1) = vbCSng(B);
          t.at(i, row, 2) = vbCSng(C);
          t.at(i, row, 3) = vbCSng(D);
        }
        const int32_t count = (i - 1) * 10000 + (j - 1) * 100 + 100;
        ui.setProgressRange(0, barMax);
        ui.setProgressValue(static_cast<float>(count / 100));
        status("Generate CCT table: Solution " + std::to_string(count) + "/1000000 ...");
        ui.processEvents();
        if (FIXAbortFlag == -1) {
          FIXAbortFlag = 0;
          FIXErrCode = err::Abort;
          status("Generate CCT table: aborted.");
          DIPAborted = -1;
          return;
        }
      }
      if (i % 10 == 0) showTableKeepingBar();
    }
    ui.showRegister(kCctRegister);

    // The file system's failures of the write count as a failed write, not as a failed table.
    qlbTrap([&] { FIXMatWrite(hdr, t, workFile(kCctFileName), FixUi::StatusAndProgress); });
    if (FIXErrCode != 0) {
      status("Write CCT table into file QCTab100.fix. Error code " + std::to_string(FIXErrCode));
      CCTReady = 0;
      return;
    }
    const std::string done = std::string("CCT table computed, in RM23: and file ") + kCctFileName + " written.";
    status(done);
    CCTReady = -1;
    if (keep == 0 && TestFlag == 0) {
      shrinkTable();
      status(done);
    }
  });
}

void SUBCctLoad() {
  FIXErrCode = 0;
  qlbTrap([&] {
    const FIXMatrix& t = table();
    if (CCTReady == -1 && t.ubound(1) > kCctSize && hasIdentification(tableHeader()) && t.ubound(2) > kCctRows) {
      status("Load CCT table: CCT table already loaded in RM23:");
      return;
    }
    // The table file lies in the work folder, where the generator writes it.
    const std::string path = SUBDatOpenDialogIn(workFolder(), "Position des CCT-Bildes QCTab100.fix", "*.fix|*.*");
    // The chosen file's header is judged before anything of register 23 changes, and its
    // size before the pixels are allocated.
    FIXHeader probe = tableHeader();
    if (FIXErrCode == 0) FIXHdrRead(probe, path);
    if (FIXErrCode != 0 || !hasIdentification(probe)) return askRecalculate();
    if (!hasTableSize(probe)) {
      status("Load CCT table: " + path + ": Invalid image dimensions.");
      return askRecalculate();
    }
    FIXHeader hdr;
    FIXMatrix pixels;
    FIXMatRead(hdr, pixels, path, FixUi::StatusAndProgress);
    // The file may have changed since its header was read.
    if (FIXErrCode == 0 && !(hasTableSize(hdr) && hasIdentification(hdr))) FIXErrCode = err::NotFixImage;
    if (FIXErrCode != 0) {
      status("CCT table load from file QCTab100.fix into RM23: Error code " + std::to_string(FIXErrCode));
      CCTReady = 0;
      return;
    }
    tableHeader() = hdr;
    table() = std::move(pixels);
    RMUsed[kCctRegister] = -1;
    platform().showRegister(kCctRegister);
    status("CCT table loaded from file QCTab100.fix into RM23.");
    CCTReady = -1;
  });
}

void SUBCctUnload() {
  CCTReady = 0;
  shrinkTable();
  tableHeader().ComNote = "";
  status("Unload CCT table: RM23: unloaded.");
}

}  // namespace qlb
