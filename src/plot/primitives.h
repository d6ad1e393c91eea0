#pragma once
// Points and straight lines of the plot library, and the conversion of plot coordinates
// (by COORDMODE) to pixel positions that every figure shares.

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "fix/matrix.h"

namespace qlb {

using PLTPt = std::array<double, 2>;  // x, y in plot coordinates (or pixel positions)

// Skeleton drawing of the map-signature command: -1 while its skeleton pass runs. Everything
// drawn then is one pixel wide in PLTSkeletonGrey (index 1 .. 32 = band 1 .. 32).
extern int16_t PLTSkeletonMode;
extern float PLTSkeletonGrey[33];
void resetPlotSkeleton();

// Sign codes of the skeleton pass, written through the text tip.
inline constexpr char kSignPoint = 4;
inline constexpr char kSignCentre = 5;
inline constexpr char kSignControl = 2;

// Conversion of a single position (pixel, fat pixel, point): mode 0 rounds half to even,
// mode 2 goes through geo coordinates.
PLTPt PLTConvertSingle(int32_t reg, const PLTPt& p);
// Conversion of the positions of a figure; round0 rounds in mode 0 (dabs of a line, points
// of circle and ellipse), otherwise mode 0 takes the point as it is.
PLTPt PLTConvertFigure(int32_t reg, const PLTPt& p, bool round0);
// The length of one pixel in plot units (never 0).
double PLTUnitStep(int32_t reg);

// The frame of the target register: columns and rows -15 .. size + 15.
struct PLTFrame {
  double C = 0, R = 0;  // size + 16
  explicit PLTFrame(int32_t reg);
  bool single(const PLTPt& p) const { return p[0] >= -15 && p[0] < C && p[1] >= -15 && p[1] < R; }
  bool strict(const PLTPt& p) const { return p[0] > -15 && p[0] < C && p[1] > -15 && p[1] < R; }
};

// Two positions fall into pixels of different columns and different rows: the step between
// them takes a corner pixel to stay 4-connected.
inline bool PLTOtherColumnAndRow(const PLTPt& a, const PLTPt& b) {
  return std::nearbyint(a[0]) != std::nearbyint(b[0]) && std::nearbyint(a[1]) != std::nearbyint(b[1]);
}

// Grey vector taken into 32 bands, 0 where the caller gave none.
struct PLTGrey32 {
  float v[32] = {};
  explicit PLTGrey32(std::span<const float> z);
  std::span<const float> span() const { return v; }
};
std::span<const float> PLTSkeletonGreySpan();
// A sign code of the skeleton pass at a pixel position.
void PLTSkeletonSign(FIXMatrix& M, const PLTPt& at, char code);

void PLTPixel(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z);
void PLTFatPixel(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z);
void PLTPoint(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z);
// endMarkSwitch false: in the skeleton pass both ends get the point sign; true (the default,
// the arc's chords) draws no marks.
void PLTLine(FIXMatrix& M, int32_t reg, const PLTPt& p, const PLTPt& q, std::span<const float> z,
             bool endMarkSwitch = true);

// Long drawings (far-reaching figures from a file) let the window system process its events
// now and then; the call answers true once the user has asked to abort (FIXAbortFlag -1).
class PLTAbortPoll {
 public:
  bool operator()(int64_t work = 1);

 private:
  int64_t work_ = 0;
};

// Refuses a figure with a coordinate or size that is not a finite number (run-time failure
// "Overflow"): nothing of it could be placed.
void PLTRequireFinite(std::initializer_list<double> values);

// A counting loop on a real: from, to and step are taken once; it runs while the value has
// not passed `to` in the direction of the step. A step of 0 would never end and runs
// nothing. The body returns false to end the loop early.
template <class F>
void PLTForReal(double from, double to, double step, F&& body) {
  if (!(step != 0)) return;
  for (double v = from; step > 0 ? v <= to : v >= to; v += step)
    if (!body(v)) return;
}

}  // namespace qlb
