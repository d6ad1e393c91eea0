#include "relief/shade_kernel.h"

#include <cmath>
#include <limits>

#include "core/constants.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "numerics/matregister.h"
#include "registers/registers.h"

namespace qlb {

float FIRShadeKernel[6][6] = {};
float FIRShadeKernelRotated[6][6] = {};

void resetShadeKernel() {
  static const float south[6] = {0, 0, 1, 2, 1, 0};
  for (int i = 0; i <= 5; ++i)
    for (int j = 0; j <= 5; ++j) FIRShadeKernel[i][j] = FIRShadeKernelRotated[i][j] = 0;
  for (int j = 1; j <= 5; ++j) {
    FIRShadeKernel[2][j] = south[j];
    FIRShadeKernel[4][j] = -south[j];
  }
}

namespace {

// The unturned weight at a whole offset; 0 outside the kernel.
double baseWeight(int dx, int dy) {
  if (dx < -2 || dx > 2 || dy < -2 || dy > 2) return 0;
  return FIRShadeKernel[dy + 3][dx + 3];
}

// Cosine and sine of a whole quarter turn come out of the library a few ulps off 0 or 1; a
// turned offset that close to the grid is taken as the grid point itself.
double snap(double v) {
  const double r = std::nearbyint(v);
  return std::fabs(v - r) < 1e-9 ? r : v;
}

// Bilinear interpolation of the unturned kernel at the offset (x, y). A light direction
// that is not a finite number has no position: its weight is not a number either, which
// the filter pass then reports as a value beyond the float range.
double weightAt(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::numeric_limits<double>::quiet_NaN();
  const double x0 = std::floor(x), y0 = std::floor(y);
  const double fx = x - x0, fy = y - y0;
  const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
  return (1 - fx) * (1 - fy) * baseWeight(ix, iy) + fx * (1 - fy) * baseWeight(ix + 1, iy) +
         (1 - fx) * fy * baseWeight(ix, iy + 1) + fx * fy * baseWeight(ix + 1, iy + 1);
}

// Register n becomes the 5 x 5 image of kernel K as the matrix conversion lays it out.
void kernelImage(const float (&K)[6][6], int32_t n) {
  MATMatrix m(5, 5);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) m(i, j) = K[i][j];
  MATToRegister(m, RMMatrix(n), n, false);
  RMHdr[n].RadBLev = Fixed4::fromDouble(2);
  RMHdr[n].RadWLev = Fixed4::fromDouble(-2);
}

}  // namespace

void turnShadeKernel(double e, float (&turned)[6][6]) {
  // Turning the offset d counter-clockwise by e (x east, y north):
  //   x' = dx cos e - dy sin e,  y' = dx sin e + dy cos e.
  const double a = e * QLBPi / 180;
  const double c = std::cos(a), s = std::sin(a);
  for (int i = 0; i <= 5; ++i)
    for (int j = 0; j <= 5; ++j) turned[i][j] = 0;
  for (int i = 1; i <= 5; ++i) {
    const int dy = i - 3;
    for (int j = 1; j <= 5; ++j) {
      const int dx = j - 3;
      const double x = snap(dx * c - dy * s), y = snap(dx * s + dy * c);
      turned[i][j] = static_cast<float>(weightAt(x, y));
    }
  }
}

void QLBShadeKernelRotate(double e) {
  turnShadeKernel(e, FIRShadeKernelRotated);
  if (TestFlag == -1) {
    kernelImage(FIRShadeKernel, 20);
    kernelImage(FIRShadeKernelRotated, 21);
  }
}

}  // namespace qlb
