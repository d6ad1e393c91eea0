#include "numerics/matinvert.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "numerics/ida.h"

namespace qlb {

namespace {

constexpr double kLimit = 1e150;
constexpr int32_t kIdaMaxRows = 100;

void notSolvable(MATMatrix& r) {
  MATErrCode = err::MatrixNotSolvable;
  r.reset();
}

void status(Platform* ui, const std::string& text) {
  if (ui) ui->setStatusText(text);
}

[[noreturn]] void overflowFailure() { raiseFailure(rt::Overflow, "Overflow"); }

void invertDouble(const MATMatrix& a, MATMatrix& r, Platform* ui) {
  const int32_t n = a.rows();
  // Every row of a step is computed from the state before the step; the pivot row itself
  // stays as it is during the step, so the other rows can be replaced in place.
  MATMatrix w = a;
  MATMatrix v;
  MATUnitSet(n, v);
  if (ui) {
    ui->setProgressRange(0, static_cast<float>(n));
    ui->setProgressValue(0);
  }
  status(ui, "Matrix inversion in double precision ...");
  for (int32_t j = 1; j <= n; ++j) {
    double p = w(j, j);
    const double* wj = w.row(j);
    const double* vj = v.row(j);
    bool pivotRowTooLarge = false;
    for (int32_t k = 0; k < n; ++k) pivotRowTooLarge = pivotRowTooLarge || std::fabs(wj[k]) > kLimit;
    for (int32_t i = 1; i <= n; ++i) {
      if (p == 0) {
        p = MATEpsilon;
        ++MATEpsCount;
      }
      const double f = -(w(i, j) / p);
      if (std::fabs(f) > kLimit) return notSolvable(r);
      if (i == j) continue;
      if (pivotRowTooLarge) return notSolvable(r);
      double* wi = w.row(i);
      double* vi = v.row(i);
      bool finite = true;
      for (int32_t k = 0; k < n; ++k) {
        const double tw = f * wj[k];
        const double tv = f * vj[k];
        wi[k] = wi[k] + tw;
        vi[k] = vi[k] + tv;
        finite = finite && std::isfinite(wi[k]) && std::isfinite(vi[k]);
      }
      if (!finite) overflowFailure();
    }
    if (ui) {
      int32_t value = j;
      if (MATProgress(value, "Matrix inversion in double precision, main pass", "line", *ui)) return;
    }
  }
  status(ui, "Matrix inversion, scaling pass ...");
  for (int32_t i = 1; i <= n; ++i) {
    double d = w(i, i);
    if (d == 0) {
      d = MATEpsilon;
      ++MATEpsCount;
    }
    const double s = 1 / d;
    double* wi = w.row(i);
    double* vi = v.row(i);
    bool finite = true;
    for (int32_t k = 0; k < n; ++k) {
      wi[k] = s * wi[k];
      vi[k] = s * vi[k];
      finite = finite && std::isfinite(vi[k]);
    }
    if (!finite) overflowFailure();
  }
  status(ui, "Matrix inversion: Done.");
  r = std::move(v);
}

// The IDA path stops at its first failing operation: the message names the operation, the
// result is the reset matrix and the code 21, so that no caller takes a result built from
// zeros that the failed operations returned for a solution.
class IdaCheck {
 public:
  explicit IdaCheck(Platform* ui) : ui_(ui) {}
  bool failed(const char* what) {
    if (IDAErrCode == 0) return false;
    IDAErrCode = 0;
    if (ui_) ui_->showMessage(what, "Matrix inversion", MsgButtons::Ok, MsgIcon::Critical);
    return true;
  }

 private:
  Platform* ui_;
};

using IdaGrid = std::vector<IdaNumber>;

void invertIda(const MATMatrix& a, MATMatrix& r, Platform* ui) {
  const int32_t n = a.rows();
  const size_t nn = static_cast<size_t>(n);
  const IdaNumber eps = IdaXEps();
  const IdaNumber zero = IdaFromInt(0);
  const IdaNumber one = IdaFromInt(1);
  const std::string digits = "Matrix inversion in " + std::to_string(IDADIG1) + " digits IDA precision";
  IdaCheck check(ui);

  if (ui) {
    ui->setProgressRange(0, static_cast<float>(n) * static_cast<float>(n));
    ui->setProgressValue(0);
  }
  status(ui, digits + " ...");
  auto at = [nn](IdaGrid& g, int32_t i, int32_t k) -> IdaNumber& {
    return g[static_cast<size_t>(i - 1) * nn + static_cast<size_t>(k - 1)];
  };
  IdaGrid iw(nn * nn), iv(nn * nn);
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t k = 1; k <= n; ++k) {
      at(iw, i, k) = IdaFromDouble(a(i, k));
      if (check.failed("Fehler")) return notSolvable(r);
      at(iv, i, k) = i == k ? one : zero;
    }
  }
  // The next state of the reduced matrix and of the inverse; the pivot row is copied.
  IdaGrid iw2 = iw, iv2 = iv;
  status(ui, digits + ", main pass ...");
  for (int32_t j = 1; j <= n; ++j) {
    IdaNumber p = at(iw, j, j);
    for (int32_t i = 1; i <= n; ++i) {
      if (IdaXTstEQ(p)) {
        p = IdaXFromDouble(MATEpsilon);
        ++MATEpsCount;
      }
      IdaNumber f = IdaDiv(at(iw, i, j), p);
      if (check.failed("Error Gauss/Fac-Div")) return notSolvable(r);
      f = IdaSub(zero, f);
      if (check.failed("Error Gauss/Fac-Sub")) return notSolvable(r);
      for (int32_t k = 1; k <= n; ++k) {
        if (i == j) {
          at(iw2, i, k) = at(iw, i, k);
          at(iv2, i, k) = at(iv, i, k);
          continue;
        }
        const IdaNumber t = IdaXValid(IdaMul(at(iw, j, k), f));
        if (check.failed("Error Gauss/Mul 1")) return notSolvable(r);
        at(iw2, i, k) = IdaAdd(t, at(iw, i, k));
        if (check.failed("Error Gauss/Add 1")) return notSolvable(r);
        const IdaNumber u = IdaMul(at(iv, j, k), f);
        if (check.failed("Error Gauss/Mul 2")) return notSolvable(r);
        at(iv2, i, k) = IdaAdd(u, at(iv, i, k));
        if (check.failed("Error Gauss/Add 2")) return notSolvable(r);
      }
      if (ui) {
        // The last row of the pass exceeds n * n by one; the poll clamps it.
        int32_t value = (j - 1) * n + i + 1;
        if (MATProgress(value, digits + ", main pass", "element", *ui)) return;
      }
    }
    std::swap(iw, iw2);
    std::swap(iv, iv2);
  }
  if (ui) {
    ui->setProgressRange(0, static_cast<float>(n));
    ui->setProgressValue(0);
  }
  status(ui, digits + ", scaling pass ...");
  for (int32_t i = 1; i <= n; ++i) {
    IdaNumber d = at(iw, i, i);
    if (IdaXTstEQ(d)) {
      d = eps;
      ++MATEpsCount;
    }
    const IdaNumber s = IdaDiv(one, d);
    if (check.failed("Error Norm/Div")) return notSolvable(r);
    for (int32_t k = 1; k <= n; ++k) {
      at(iw2, i, k) = IdaMul(at(iw, i, k), s);
      if (check.failed("Error Norm/Mul 1")) return notSolvable(r);
      at(iv2, i, k) = IdaMul(at(iv, i, k), s);
      if (check.failed("Error Norm/Mul 2")) return notSolvable(r);
    }
    if (ui) {
      int32_t value = i;
      if (MATProgress(value, digits + ", scaling pass", "line", *ui)) return;
    }
  }
  status(ui, digits + ", finalizing ...");
  MATMatrix result(n, n);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = 1; k <= n; ++k) result(i, k) = IdaToDouble(at(iv2, i, k));
  r = std::move(result);
  status(ui, digits + ": Done.");
  if (ui) ui->setProgressValue(0);
}

// The settings an inversion of `rows` rows starts from; true when it takes the IDA path. Made
// twice, they end as made once.
bool startInversion(int32_t rows) {
  MATErrCode = 0;
  MATAbortFlag = 0;
  MATEpsCount = 0;
  if (std::fabs(MATEpsilon) > 1) MATEpsilon = 1;
  if (!(MATEpsilon >= 1e-18)) MATEpsilon = 1e-18;

  IdaXConfig(MATIdaDigits, 4, 1);
  IdaXInit();
  bool ida = false;
  if (rows <= kIdaMaxRows && MATIdaDigits >= 40 && MATIdaDigits <= 608) {
    IDAErrCode = 0;
    IdaXConfig(MATIdaDigits, 4, 1);
    if (IDAErrCode == 0) {
      ida = true;
      IdaXInit();
    }
  }
  return ida;
}

}  // namespace

bool MATInvert4Start() { return startInversion(4); }

// Lanes that MATInvert4 would give up go on with whatever values come, and are dropped at
// the end: the steps of every lane are those of MATInvert4, so the lanes kept agree with it
// to the bit.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] unsigned MATInvert4Lanes(const MATLanes4& a,
                                                                                    MATLanes4& r) {
  static_assert(kMatLanes == 8);
  using Lanes = double __attribute__((vector_size(64)));
  using Mask = long __attribute__((vector_size(64)));
  static_assert(sizeof(long) == sizeof(double));
  // Magnitudes by clearing the sign bit. x - x is 0 for a finite x and NaN for infinity
  // and NaN: a lane's sum of these stays 0 while all its values are finite and is tested
  // once at the end (a test per value the compiler would take out of the lanes).
  const Mask magnitude = Mask{} + std::numeric_limits<long>::max();
  Lanes unfinished{};
#define QLB_ABS(x) reinterpret_cast<Lanes>(reinterpret_cast<Mask>(x) & magnitude)
  Lanes w[4][4], v[4][4];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      std::memcpy(&w[i][k], a[i][k], sizeof(Lanes));
      v[i][k] = Lanes{} + (i == k ? 1.0 : 0.0);
    }
  Mask ok = Mask{} - 1;
  for (int j = 0; j < 4; ++j) {
    const Lanes p = w[j][j];
    ok &= p != 0;
    for (int k = 0; k < 4; ++k) ok &= ~(QLB_ABS(w[j][k]) > kLimit);
    for (int i = 0; i < 4; ++i) {
      const Lanes f = -(w[i][j] / p);
      ok &= ~(QLB_ABS(f) > kLimit);
      if (i == j) continue;
      for (int k = 0; k < 4; ++k) {
        const Lanes tw = f * w[j][k];
        const Lanes tv = f * v[j][k];
        w[i][k] = w[i][k] + tw;
        v[i][k] = v[i][k] + tv;
        unfinished = unfinished + (w[i][k] - w[i][k]) + (v[i][k] - v[i][k]);
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    const Lanes d = w[i][i];
    ok &= d != 0;
    const Lanes s = 1 / d;
    for (int k = 0; k < 4; ++k) {
      v[i][k] = s * v[i][k];
      unfinished = unfinished + (v[i][k] - v[i][k]);
    }
  }
#undef QLB_ABS
  ok &= unfinished == 0;
  unsigned lanes = 0;
  for (int l = 0; l < kMatLanes; ++l) lanes |= static_cast<unsigned>(ok[l] != 0) << l;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) std::memcpy(r[i][k], &v[i][k], sizeof(Lanes));
  return lanes;
}

bool MATInvert4(const double (&a)[4][4], double (&r)[4][4]) {
  if (startInversion(4)) return false;
  // The steps of the double precision path for four rows, in its order; wherever that path
  // would replace a pivot, give up or fail, the caller runs it itself.
  double w[4][4], v[4][4];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      w[i][k] = a[i][k];
      v[i][k] = i == k ? 1.0 : 0.0;
    }
  for (int j = 0; j < 4; ++j) {
    const double p = w[j][j];
    if (p == 0) return false;
    for (int k = 0; k < 4; ++k)
      if (std::fabs(w[j][k]) > kLimit) return false;
    for (int i = 0; i < 4; ++i) {
      const double f = -(w[i][j] / p);
      if (std::fabs(f) > kLimit) return false;
      if (i == j) continue;
      bool finite = true;
      for (int k = 0; k < 4; ++k) {
        const double tw = f * w[j][k];
        const double tv = f * v[j][k];
        w[i][k] = w[i][k] + tw;
        v[i][k] = v[i][k] + tv;
        finite = finite && std::isfinite(w[i][k]) && std::isfinite(v[i][k]);
      }
      if (!finite) return false;
    }
  }
  for (int i = 0; i < 4; ++i) {
    const double d = w[i][i];
    if (d == 0) return false;
    const double s = 1 / d;
    for (int k = 0; k < 4; ++k) {
      v[i][k] = s * v[i][k];
      if (!std::isfinite(v[i][k])) return false;
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) r[i][k] = v[i][k];
  return true;
}

void MATInvert(const MATMatrix& a, MATMatrix& r, Platform* ui) {
  const bool ida = startInversion(a.rows());
  if (a.rows() != a.cols()) {
    MATErrCode = err::MatrixDimensions;
    r.reset();
    return;
  }
  if (ida) invertIda(a, r, ui);
  else invertDouble(a, r, ui);
}

}  // namespace qlb
