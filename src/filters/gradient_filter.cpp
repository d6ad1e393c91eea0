/*
 * Computes the gradient magnitude of each band from the three rows y - 1, y and y + 1 and writes
 * it to a separate output matrix. The mode and inversion texts are turned into an operator and a
 * flag once. The sweep handed to runFilter then walks the bands and inner rows, passes row
 * pointers to the gradientRow instance of that operator, has checkFiniteRow test what was written
 * and polls for an abort. Rows and columns on the matrix edge are read as neighbours but not
 * written.
 */
#include "filters/gradient_filter.h"

#include <cmath>
#include <utility>

#include "core/clones.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/filter_common.h"
#include "fix/progress.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

enum class Operator { Pointwise, Prewitt, Sobel };

// One row of magnitudes for the columns 1 .. n of the row pointers (each points at the
// row's first column); s, n and no are the rows y - 1, y and y + 1. Every step is rounded
// to a 32-bit float in the order written. The row written overlaps none of the rows read,
// which lets the machine's widest vectors take several columns at once.
template <Operator op>
[[QLB_TEMPLATE_CLONES("avx2", "default")]] void gradientRow(float* __restrict out, const float* __restrict s,
                                                            const float* __restrict m, const float* __restrict no,
                                                            size_t n, bool invert) {
  for (size_t i = 1; i <= n; ++i) {
    float gx, gy;
    // The divisors 3 and 4 are the sums of the row weights, so all three operators share one
    // scale. On a ramp rising by 10 per column each row difference is 20: Prewitt gives 60 / 3,
    // Sobel (20 + 40 + 20) / 4 and the plain difference 20 as well. Regrouping a sum changes its
    // float rounding.
    if constexpr (op == Operator::Prewitt) {
      gx = 0.0f;
      gx = gx + no[i + 1] - no[i - 1];
      gx = gx + m[i + 1] - m[i - 1];
      gx = gx + s[i + 1] - s[i - 1];
      gx = gx / 3.0f;
      gy = 0.0f;
      gy = gy + no[i + 1] - s[i + 1];
      gy = gy + no[i] - s[i];
      gy = gy + no[i - 1] - s[i - 1];
      gy = gy / 3.0f;
    } else if constexpr (op == Operator::Sobel) {
      gx = 0.0f;
      gx = gx + no[i + 1] - no[i - 1];
      gx = 2.0f * (m[i + 1] - m[i - 1]) + gx;
      gx = gx + s[i + 1] - s[i - 1];
      gx = gx / 4.0f;
      gy = 0.0f;
      gy = gy + no[i + 1] - s[i + 1];
      gy = 2.0f * (no[i] - s[i]) + gy;
      gy = gy + no[i - 1] - s[i - 1];
      gy = gy / 4.0f;
    } else {
      gx = m[i + 1] - m[i - 1];
      gy = no[i] - s[i];
    }
    // Squares of floats cannot overflow in double. An overflow therefore arises only in the float
    // steps above or in the conversion back, and reaches out[i] as a non-finite value.
    const double x = gx, y = gy;
    float v = static_cast<float>(std::sqrt(x * x + y * y));
    // There is no clamp: a flat area becomes 255, while a magnitude of 300 becomes -45.
    if (invert) v = 255.0f - v;
    out[i] = v;
  }
}

}  // namespace

void DIPGradientFilter(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const std::string& mode,
                       const std::string& inversion) {
  const bool invert = inversion == "INVERTIEREN" || inversion == "INVERS";
  const Operator op = mode == "PREWITT" ? Operator::Prewitt
                      : mode == "SOBEL" ? Operator::Sobel
                                        : Operator::Pointwise;
  runFilter(S, sn, T, tn, "Gradient filter: Error.", "Gradient filter: Finished.",
            [&](FIXMatrix& out, int32_t B) {
              const int32_t LC = S.lbound(1), UC = S.ubound(1), LR = S.lbound(2), UR = S.ubound(2);
              const int64_t inner = int64_t{UC} - LC - 1;  // columns LC + 1 .. UC - 1
              // Fewer than three columns leave nothing to compute; the rows are then only polled.
              const size_t n = inner > 0 ? static_cast<size_t>(inner) : 0;
              for (int32_t b = 1; b <= B; ++b) {
                const std::string text = "Gradient filter, band " + FIXRomanNumber(b);
                for (int32_t y = LR + 1; y <= UR - 1; ++y) {
                  if (n > 0) {
                    const float* s = std::as_const(S).row(y - 1, b);
                    const float* m = std::as_const(S).row(y, b);
                    const float* no = std::as_const(S).row(y + 1, b);
                    float* t = out.row(y, b);
                    // The operator is a template argument, so it is chosen once per row and the
                    // pixel loop stays free of branches on it.
                    switch (op) {
                      case Operator::Prewitt:
                        gradientRow<Operator::Prewitt>(t, s, m, no, n, invert);
                        break;
                      case Operator::Sobel:
                        gradientRow<Operator::Sobel>(t, s, m, no, n, invert);
                        break;
                      case Operator::Pointwise:
                        gradientRow<Operator::Pointwise>(t, s, m, no, n, invert);
                        break;
                    }
                    // Column index 0 is not written, so the check covers just the n computed
                    // values from index 1.
                    checkFiniteRow(t + 1, n);
                  }
                  if (DIPProgress(y, text) != 0) return false;
                }
              }
              return true;
            });
}

}  // namespace qlb
