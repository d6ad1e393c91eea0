#pragma once
// Image resampling by inverse mapping: a register is transformed into another by a solved
// model (an original set from source geo to target geo coordinates and an inverse set back).
//
// The run has three stages that other resamplers reuse on their own: the detection of the
// target's extent (the source's pixel grid mapped forward), the target header by the option
// OptGeoTarMod (1 detected, 2 from the secondary operand RM08, 3 from a Fix file chosen in a
// dialog), and the pixel loop, which maps each target row back into the source through a
// callback and samples the source by next neighbour or by the 4 x 4 kernels.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fix/header.h"
#include "fix/matrix.h"
#include "geometry/models.h"
#include "numerics/matlib.h"

namespace qlb {

// The largest margin, in source pixels, by which a detected target extent may reach beyond
// the source extent on each side. 1000 at start-up; the type setting widens it for its own
// calls.
extern int32_t GEOMaxTargetMargin;

// Start-up state of the resampling globals.
void resetGeometryResample();

// A model as the resamplers name it: its coefficient count, the text of its status lines
// and its point routine.
struct GeoModelInfo {
  GeoModel model;
  int32_t coefficients;
  const char* text;
  GeoPointFn point;
};
// The model of a name (its first five letters in upper case, as SUBGeoModelOf reads them).
const GeoModelInfo& SUBGeoModelInfo(std::string_view modelName);

// True when both coefficient sets have exactly the model's rows and one column; otherwise
// writes "<model text>:Invalid coefficient matrix dimensions" into the status line.
bool SUBGeoModelSetsFit(const GeoModelInfo& model, const MATMatrix& CoefOrig, const MATMatrix& CoefInv);

// The text of an interpolation mode 2..4 ("bilinear", "bicubic", "bicubic (splines)").
const char* SUBGeoModeText(int32_t mode);

// ---- target geometry detection ------------------------------------------------------------

// One point from source geo to target geo coordinates.
using GeoPointMapping = std::function<void(const GEOPoint& source, GEOPoint& target)>;

// The detected target extent in target geo coordinates, and its ratios to the source extent.
struct GeoTargetBox {
  double minX = 1e19, minY = 1e19, maxX = -1e19, maxY = -1e19;
};

// Maps the source's pixel grid forward, every step-th row and column from -10 up to 10
// beyond the last, and widens the box around the results; then cuts each side of the box to
// GEOMaxTargetMargin source pixels beyond the source's corners (the margin products rounded
// to four decimals, the sums in the header's fixed point).
GeoTargetBox SUBGeoTargetDetect(const FIXHeader& source, int32_t step, const GeoPointMapping& forward);

// The box's extent divided by the source's extent, per axis. A source whose corners
// coincide on an axis raises a run-time failure ("Division by zero").
void SUBGeoTargetRatios(const FIXHeader& source, const GeoTargetBox& box, double& rx, double& ry);

// The size of a detected target: the source's size times the ratio, rounded (halves to
// even) and at least 1. Outside when the box, cut to the margin, is empty (tested first):
// the source maps wholly beyond the margin around its own corners, as it does into ground
// coordinates of another system, and the cut would turn the corners round. TooBig
// above 262144 on an axis, Twentyfold above 20 times the source on an axis; x and y are set
// only when Ok.
enum class GeoTargetSize { Ok, Outside, TooBig, Twentyfold };
GeoTargetSize SUBGeoTargetSize(const FIXHeader& source, const GeoTargetBox& box, double rx, double ry, int32_t& x,
                               int32_t& y);

// The OK-only box of a refused size; noun is "image" or "geometry" (the texts begin
// "Target <noun>").
void SUBGeoTargetSizeMessage(GeoTargetSize result, const char* noun);

// The detected target header: the source's header with the size, the box as corners,
// GeoType "WEAK TAR", unit "E" and scales 1.
void SUBGeoTargetAutomatic(const FIXHeader& source, const GeoTargetBox& box, int32_t x, int32_t y,
                           FIXHeader& target);

// Takes size, GeoType, GeoTyp2, corners, scales and both units from geometry into target.
void SUBGeoTargetTakeGeometry(const FIXHeader& geometry, FIXHeader& target);

// The box shown when the secondary operand holds no target geometry.
void SUBGeoTargetNoSecondaryMessage();

// Asks for a Fix file and reads its header; an unreadable header asks OK (choose again) or
// Cancel. False when the user gave up: FIXErrCode holds the failed read's code (or the
// dialog's cancel code).
bool SUBGeoTargetGeometryFile(FIXHeader& header);

// The target header of a register resampler by OptGeoTarMod, from the source's header (a
// copy, as the run began) and the detected box and ratios. Mode 1 marks the target in use;
// a refused size restores the target's header and sets code 74. False when the run ends
// here (with FIXErrCode set, or 0 for an empty secondary operand). Another mode leaves the
// target's header as it is.
bool SUBGeoTargetRegisterHeader(const FIXHeader& source, int32_t targetReg, const GeoTargetBox& box,
                                double rx, double ry);

// ---- pixel loop ---------------------------------------------------------------------------

// Maps count points of one target row from target geo to source geo coordinates, in place.
using GeoRowMapping = std::function<void(double* x, double* y, int32_t count)>;

// The source positions of one target row: the geo positions of the columns x0 .. x0 + n - 1
// of a row (as the image-to-geo conversion of the target's header gives them) mapped back
// by the inverse mapping, then turned into fractional source columns and rows (the
// geo-to-image conversion of the source's header). Shared by the register and the
// large-image pixel loops, so that both put a pixel at the same source position.
class GeoRowPositions {
 public:
  GeoRowPositions(const FIXHeader& target, const FIXHeader& source, int32_t x0, int32_t n);
  // Maps row y; s()[i] and t()[i] are then the source column and row of column x0 + i.
  void map(int32_t y, const GeoRowMapping& inverse);
  const double* s() const { return s_.data(); }
  const double* t() const { return t_.data(); }

 private:
  double tsx_ = 0, tsy_ = 0, tpx_ = 1, tpy_ = 1, ssx_ = 0, ssy_ = 0, spx_ = 1, spy_ = 1;
  int32_t x0_;
  std::vector<double> s_, t_;
};

// Clears the target from its header (-9999 inside, the margin value in the frame) and fills
// every pixel of its matrix, frame included: the pixel's geo position is mapped back into
// the source, then mode 1 copies the nearest source pixel wherever the position lies within
// the source matrix (bounds included), the kernel modes interpolate where it lies more than
// three pixels inside the matrix's bounds. progressText names the rows at the progress poll.
// A failed clear writes "Target image initialization error, code <n>" and keeps its code;
// an abort leaves code 90. A target with fewer bands than the source raises a run-time
// failure. The caller traps.
void SUBGeoResamplePixels(const FIXMatrix& source, const FIXHeader& sourceHeader, int32_t sourceReg,
                          FIXMatrix& target, int32_t targetReg, int32_t& mode, const GeoRowMapping& inverse,
                          const std::string& progressText);

// A model's point routine with one coefficient set as a point mapping (detection) and as a
// row mapping (pixel loops). The set is referred to, not copied.
GeoPointMapping SUBGeoModelPointMapping(GeoPointFn point, const MATMatrix& coef);
GeoRowMapping SUBGeoModelRowMapping(GeoPointFn point, const MATMatrix& coef);

// Transforms register SrcReg into TgtReg by a model: CoefOrig finds the target's extent,
// CoefInv maps every target pixel back. IntMode is clamped to 1..4 in place. Failures go to
// FIXErrCode (run-time failures as 86 unless TestFlag is -1).
void SUBGeoImageResample(FIXMatrix& SrcMat, int32_t SrcReg, FIXMatrix& TgtMat, int32_t TgtReg,
                         const MATMatrix& CoefOrig, const MATMatrix& CoefInv, int32_t& IntMode,
                         const std::string& ModelName);

}  // namespace qlb
