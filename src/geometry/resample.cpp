/*
 * Resamples an image register into a new geometry by visiting the target pixels and looking up
 * each one's source position through the inverse coefficients. The original coefficients serve the
 * step before that: they project the source into the target system to find the box it covers. Box,
 * extent ratios and OptGeoTarMod then settle the target header in RMHdr, which must be complete
 * before the pixel loop, because target positions are computed from it. Each stage can end the
 * run, and the stages after it are then skipped.
 */
#include "geometry/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/constants.h"
#include "fix/coords.h"
#include "fix/image_io.h"
#include "geometry/kernels.h"
#include "core/globals.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

// Counted in source pixels, not in geo units; it is multiplied by the source pixel size where the
// target box is cut.
int32_t GEOMaxTargetMargin = 1000;

void resetGeometryResample() { GEOMaxTargetMargin = 1000; }

namespace {

constexpr int32_t kTwentyfold = 20;

// The number is the row count both coefficient sets must have. It is twice the number of pairs of
// the model, as each pair gives one equation for x and one for y: affine has 3 pairs and 6
// coefficients. The first entry also serves as the fallback of the lookup.
const GeoModelInfo kModels[] = {
    {GeoModel::Helmert, 4, "Helmert (Euclidian) transformation", &SUBGeoPointHelmert},
    {GeoModel::Rectangular, 4, "Rectangular transformation", &SUBGeoPointRectangular},
    {GeoModel::Affine, 6, "Affine transformation", &SUBGeoPointAffine},
    {GeoModel::Perspective, 8, "Perspective transformation", &SUBGeoPointPerspective},
    {GeoModel::Quadratic, 12, "Quadratic polynomial transformation", &SUBGeoPointQuadratic},
    {GeoModel::Cubic, 20, "Cubic polynomial transformation", &SUBGeoPointCubic},
    {GeoModel::Quartic, 30, "Quartic (quadronic) polynomial transformation", &SUBGeoPointQuartic},
};

void status(const std::string& text) { platform().setStatusText(text); }

// A coefficient set of exactly a rows and one column.
bool setFits(const MATMatrix& m, int32_t a) { return m.rows() == a && m.cols() == 1; }

// Side of a box cut to the margin: the corner moved by margin pixels, in fixed point.
double beyond(Fixed4 corner, double marginTimesPixel) {
  // The sum is formed in Fixed4, so the cut side is already rounded the way the header fields will
  // store it.
  return (corner + Fixed4::fromDouble(marginTimesPixel)).toDouble();
}

}  // namespace

const GeoModelInfo& SUBGeoModelInfo(std::string_view modelName) {
  const GeoModel m = SUBGeoModelOf(modelName);
  for (const GeoModelInfo& info : kModels)
    if (info.model == m) return info;
  return kModels[0];
}

bool SUBGeoModelSetsFit(const GeoModelInfo& model, const MATMatrix& CoefOrig, const MATMatrix& CoefInv) {
  // Both sets are tested before a point function reads them, since those functions get the matrix
  // without its expected size. A set of 4 rows offered to the affine model, which needs 6, ends
  // here.
  if (setFits(CoefInv, model.coefficients) && setFits(CoefOrig, model.coefficients)) return true;
  status(std::string(model.text) + ":Invalid coefficient matrix dimensions");
  return false;
}

const char* SUBGeoModeText(int32_t mode) {
  // Mode 1 gives an empty text; SUBGeoImageResample words the nearest-neighbour case itself.
  switch (mode) {
    case 2: return "bilinear";
    case 3: return "bicubic";
    case 4: return "bicubic (splines)";
  }
  return "";
}

GeoTargetBox SUBGeoTargetDetect(const FIXHeader& source, int32_t step, const GeoPointMapping& forward) {
  double psx = 1, psy = 1;
  FIXCoordPixelSize(source, psx, psy);
  GeoTargetBox box;
  GEOPoint g, t;
  // The grid covers the interior too, not just the edges, because a curved model can reach its
  // extreme inside the image. It starts 10 pixels outside: with a width of 100 and a step of 10, x
  // runs from -10 to 110. The step must be positive or the loop does not end. A NaN from the
  // mapping loses the comparisons and leaves the box unchanged.
  for (int64_t y = -10; y <= int64_t{source.ImgYYYY} + 10; y += step) {
    for (int64_t x = -10; x <= int64_t{source.ImgXXXX} + 10; x += step) {
      FIXCoordImgToGeo(source, static_cast<double>(x), static_cast<double>(y), g.x, g.y);
      forward(g, t);
      box.maxX = std::max(box.maxX, t.x);
      box.maxY = std::max(box.maxY, t.y);
      box.minX = std::min(box.minX, t.x);
      box.minY = std::min(box.minY, t.y);
    }
  }
  const double M = GEOMaxTargetMargin;
  // Each side is only ever pulled inwards. With GeoSWPX 5000, a pixel size of 2 and M 1000, a minX
  // of 1000 lies 2000 pixels out and is cut to 5000 - 2000 = 3000. If the whole target lies beyond
  // the margin, one side is cut and the opposite one is not, so minimum and maximum cross;
  // SUBGeoTargetSize recognises that case.
  if ((source.GeoSWPX.toDouble() - box.minX) / psx > M) box.minX = beyond(source.GeoSWPX, -(M * psx));
  if ((source.GeoSWPY.toDouble() - box.minY) / psy > M) box.minY = beyond(source.GeoSWPY, -(M * psy));
  if ((box.maxX - source.GeoNEPX.toDouble()) / psx > M) box.maxX = beyond(source.GeoNEPX, M * psx);
  if ((box.maxY - source.GeoNEPY.toDouble()) / psy > M) box.maxY = beyond(source.GeoNEPY, M * psy);
  return box;
}

void SUBGeoTargetRatios(const FIXHeader& source, const GeoTargetBox& box, double& rx, double& ry) {
  const double ex = (source.GeoNEPX - source.GeoSWPX).toDouble();
  const double ey = (source.GeoNEPY - source.GeoSWPY).toDouble();
  // Floating-point division by a zero extent would give infinity or NaN without stopping, so the
  // run-time failure is raised explicitly.
  if (ex == 0 || ey == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  rx = (box.maxX - box.minX) / ex;
  ry = (box.maxY - box.minY) / ey;
}

GeoTargetSize SUBGeoTargetSize(const FIXHeader& source, const GeoTargetBox& box, double rx, double ry, int32_t& x,
                               int32_t& y) {
  // Written as a negated test so that NaN limits are refused along with a crossed box.
  if (!(box.minX <= box.maxX && box.minY <= box.maxY)) return GeoTargetSize::Outside;
  // In doubles first: a wild ratio must not reach the integer conversion.
  const double X = std::max(1.0, std::nearbyint(source.ImgXXXX * rx));
  const double Y = std::max(1.0, std::nearbyint(source.ImgYYYY * ry));
  if (!(X <= FIXMAXCOREX) || !(Y <= FIXMAXCOREY)) return GeoTargetSize::TooBig;
  // A source 100 pixels wide with a ratio of 20.3 gives 2030, which is over 2000 and refused;
  // exactly 2000 passes. The absolute limit is tested first, so a size breaking both rules is
  // reported as too big.
  if (Y > double{kTwentyfold} * source.ImgYYYY || X > double{kTwentyfold} * source.ImgXXXX)
    return GeoTargetSize::Twentyfold;
  x = static_cast<int32_t>(X);
  y = static_cast<int32_t>(Y);
  return GeoTargetSize::Ok;
}

void SUBGeoTargetSizeMessage(GeoTargetSize result, const char* noun) {
  std::string text;
  if (result == GeoTargetSize::Outside)
    text = std::string("Target ") + noun +
           " lies beyond the maximal margin around the source image (load a target geometry, option "
           "\xC2\xBBOPTGeoTarMod\xC2\xAB 2 or 3). Transformation abort.";
  else if (result == GeoTargetSize::TooBig)
    text = std::string("Target ") + noun + " exceeds maximal valid image size (" + std::to_string(FIXMAXCOREX) +
           "/" + std::to_string(FIXMAXCOREY) + ")";
  else
    text = std::string("Target ") + noun + " exceeds twentyfold source image size. Transformation abort.";
  platform().showMessage(text);
}

void SUBGeoTargetAutomatic(const FIXHeader& source, const GeoTargetBox& box, int32_t x, int32_t y,
                           FIXHeader& target) {
  // Starts as a copy of the source header, so fields not set below carry over from it. Working in
  // a local also lets source and target be the same header.
  FIXHeader h = source;
  h.ImgXXXX = x;
  h.ImgYYYY = y;
  h.GeoSWPX = Fixed4::fromDouble(box.minX);
  h.GeoSWPY = Fixed4::fromDouble(box.minY);
  h.GeoNEPX = Fixed4::fromDouble(box.maxX);
  h.GeoNEPY = Fixed4::fromDouble(box.maxY);
  h.GeoType = "WEAK TARGET COORD SYSTEM        ";
  h.GeoNUni = "E";
  h.GeoScaX = Fixed4::fromInt(1);
  h.GeoScaY = Fixed4::fromInt(1);
  target = h;
}

void SUBGeoTargetTakeGeometry(const FIXHeader& geometry, FIXHeader& target) {
  // Only size and geo reference are taken. The remaining fields of target stay as they were, which
  // is why callers pass in a copy of the source header.
  target.ImgXXXX = geometry.ImgXXXX;
  target.ImgYYYY = geometry.ImgYYYY;
  target.GeoType = geometry.GeoType;
  target.GeoTyp2 = geometry.GeoTyp2;
  target.GeoSWPX = geometry.GeoSWPX;
  target.GeoSWPY = geometry.GeoSWPY;
  target.GeoNEPX = geometry.GeoNEPX;
  target.GeoNEPY = geometry.GeoNEPY;
  target.GeoScaX = geometry.GeoScaX;
  target.GeoScaY = geometry.GeoScaY;
  target.GeoNUni = geometry.GeoNUni;
  target.GeoMUni = geometry.GeoMUni;
}

void SUBGeoTargetNoSecondaryMessage() {
  platform().showMessage("Empty secondary operator - no target geometry. Load or change option \xC2\xBBOPTGeoTarMod\xC2\xAB ");
}

bool SUBGeoTargetGeometryFile(FIXHeader& header) {
  for (;;) {
    // Cleared on each round, so the code of a failed read is not mistaken for a cancelled dialog
    // when the user tries again.
    FIXErrCode = 0;
    const std::string path = SUBDatOpenDialog("Target geometry containing file", "Fiximage files|*.fix");
    // A cancelled dialog ends the run as the user asked, without the read's box.
    if (FIXErrCode != 0) return false;
    FIXHeader h;
    FIXHdrRead(h, path);
    if (FIXErrCode == 0) {
      header = h;
      return true;
    }
    // Kept aside while the message is built and shown. Ok returns to the file dialog, and any
    // other answer hands this code to the caller.
    const uint8_t code = FIXErrCode;
    if (platform().showMessage("Target geo coordinates in file " + path + " not readable. \r\n\r\nError code: " +
                                   std::to_string(code) + " (" + FIXDescErrorText(code) + ")",
                               "Error message", MsgButtons::OkCancel) != MsgAnswer::Ok) {
      FIXErrCode = code;
      return false;
    }
  }
}

bool SUBGeoTargetRegisterHeader(const FIXHeader& source, int32_t targetReg, const GeoTargetBox& box,
                                double rx, double ry) {
  FIXHeader& target = RMHdr[targetReg];
  // Mode 1 computes the geometry from the box, 2 takes it from register 8 and 3 from a file the
  // user picks. With any other value the target keeps the header it has and the run goes on.
  switch (OptGeoTarMod) {
    case 1: {
      int32_t x = 0, y = 0;
      const GeoTargetSize size = SUBGeoTargetSize(source, box, rx, ry, x, y);
      if (size != GeoTargetSize::Ok) {
        // The target keeps its header (and its flag): nothing was made.
        SUBGeoTargetSizeMessage(size, "image");
        FIXErrCode = err::TargetTooBig;
        return false;
      }
      SUBGeoTargetAutomatic(source, box, x, y, target);
      RMUsed[targetReg] = -1;
      return true;
    }
    case 2: {
      if (RMUsed[8] == 0) {
        SUBGeoTargetNoSecondaryMessage();
        return false;
      }
      FIXHeader h = source;
      SUBGeoTargetTakeGeometry(RMHdr[8], h);
      target = h;
      return true;
    }
    case 3: {
      FIXHeader file;
      if (!SUBGeoTargetGeometryFile(file)) return false;
      FIXHeader h = source;
      SUBGeoTargetTakeGeometry(file, h);
      target = h;
      return true;
    }
  }
  return true;
}

// Origins and pixel sizes of both headers are read once here, so later changes to a header do not
// reach this object. x0 is the first target column and n the row length, which fixes the size of
// both buffers.
GeoRowPositions::GeoRowPositions(const FIXHeader& target, const FIXHeader& source, int32_t x0, int32_t n)
    : x0_(x0), s_(static_cast<size_t>(n)), t_(static_cast<size_t>(n)) {
  FIXCoordPixelSize(target, tpx_, tpy_);
  FIXCoordPixelSize(source, spx_, spy_);
  tsx_ = target.GeoSWPX.toDouble();
  tsy_ = target.GeoSWPY.toDouble();
  ssx_ = source.GeoSWPX.toDouble();
  ssy_ = source.GeoSWPY.toDouble();
}

// The two buffers are reused in place: they hold geo positions before the inverse call and source
// pixel positions after it.
void GeoRowPositions::map(int32_t y, const GeoRowMapping& inverse) {
  const int32_t n = static_cast<int32_t>(s_.size());
  double* u = s_.data();
  double* v = t_.data();
  // The geo positions of the row, as the image-to-geo conversion gives them.
  for (int32_t i = 0; i < n; ++i) {
    // Pixel 1 sits on the south-west origin, hence the - 1 here and the + 1 on the way back. With
    // origin 1000 and target pixel size 2, column 11 lies at 1020. If the inverse leaves that
    // unchanged and the source has origin 1000 and pixel size 4, the result is 20 / 4 + 1 = 6.
    u[i] = tsx_ + tpx_ * (x0_ + i - 1.0);
    v[i] = tsy_ + tpy_ * (y - 1.0);
  }
  inverse(u, v, n);
  for (int32_t i = 0; i < n; ++i) {
    u[i] = (u[i] - ssx_) / spx_ + 1;
    v[i] = (v[i] - ssy_) / spy_ + 1;
  }
}

void SUBGeoResamplePixels(const FIXMatrix& source, const FIXHeader& sourceHeader, int32_t sourceReg,
                          FIXMatrix& target, int32_t targetReg, int32_t& mode, const GeoRowMapping& inverse,
                          const std::string& progressText) {
  Platform& p = platform();
  TargetMatrix aside(source, target);
  FIXMatrix& out = aside.get();
  FIXHeader& th = RMHdr[targetReg];
  // Fills the target with the empty value of each band first; pixels whose source position falls
  // outside the source are skipped below and keep that value.
  FIXMatClear(th, out, std::span<const float>(BandEmpty + 1, kMaxBands), FixUi::StatusAndProgress);
  if (FIXErrCode != 0) {
    const uint8_t code = FIXErrCode;
    status("Target image initialization error, code " + std::to_string(code));
    FIXErrCode = code;
    return;
  }
  const int32_t B = source.ubound(3);
  // Checked before row pointers are taken, because the loops write as many bands as the source
  // has.
  if (out.ubound(3) < B) raiseSubscriptOutOfRange();
  GEOBandValues.redim(B);

  const int32_t x0 = out.lbound(1), x1 = out.ubound(1), y0 = out.lbound(2), y1 = out.ubound(2);
  const double sx0 = source.lbound(1), sx1 = source.ubound(1), sy0 = source.lbound(2), sy1 = source.ubound(2);
  const int32_t n = x1 - x0 + 1;
  GeoRowPositions positions(th, sourceHeader, x0, n);
  std::vector<float*> rows(static_cast<size_t>(B));
  const size_t bs = source.bandStride();
  // Fetched after the redim and used through the whole loop, so GEOBandValues must not be resized
  // while rows are being processed.
  const float* values = GEOBandValues.first();

  p.setProgressRange(0, static_cast<float>(y1 / 20));
  for (int32_t y = y0; y <= y1; ++y) {
    positions.map(y, inverse);
    const double* ps = positions.s();
    const double* pt = positions.t();
    for (int32_t b = 0; b < B; ++b) rows[b] = out.row(y, b + 1);
    for (int32_t i = 0; i < n; ++i) {
      const double s = ps[i], t = pt[i];
      if (mode == 1) {
        // The limits are inclusive because rounding a position within them cannot leave the
        // matrix. NaN fails the comparisons and the pixel stays empty.
        if (s >= sx0 && s <= sx1 && t >= sy0 && t <= sy1) {
          const float* src = source.ptr(static_cast<int32_t>(roundHalfEven(s)),
                                        static_cast<int32_t>(roundHalfEven(t)), 1);
          // One pointer serves all bands, as the same pixel of the next band lies bandStride
          // values further on.
          for (int32_t b = 0; b < B; ++b) rows[b][i] = src[b * bs];
        }
      } else if (s > sx0 + 3 && s < sx1 - 3 && t > sy0 + 3 && t < sy1 - 3) {
        // The kernels read neighbouring pixels, so positions within 3 pixels of the source edge
        // are left empty. For source columns 1 to 100, s must lie strictly between 4 and 97.
        SUBGeoLagrangePixel(source, sourceReg, GEOBandValues, 0, s, t, mode);
        for (int32_t b = 0; b < B; ++b) rows[b][i] = values[b];
      }
    }
    // A nonzero answer ends the run after the current row.
    if (DIPProgress(y, progressText) != 0) return;
  }
}

GeoPointMapping SUBGeoModelPointMapping(GeoPointFn point, const MATMatrix& coef) {
  // The coefficient matrix is captured by reference and must outlive the returned mapping.
  return [point, &coef](const GEOPoint& g, GEOPoint& t) { point(g, t, coef); };
}

GeoRowMapping SUBGeoModelRowMapping(GeoPointFn point, const MATMatrix& coef) {
  return [point, &coef](double* x, double* y, int32_t count) {
    GEOPoint g, s;
    for (int32_t i = 0; i < count; ++i) {
      // Both coordinates are copied out before the call, because the results overwrite the same
      // two arrays.
      g.x = x[i];
      g.y = y[i];
      point(g, s, coef);
      x[i] = s.x;
      y[i] = s.y;
    }
  };
}

void SUBGeoImageResample(FIXMatrix& SrcMat, int32_t SrcReg, FIXMatrix& TgtMat, int32_t TgtReg,
                         const MATMatrix& CoefOrig, const MATMatrix& CoefInv, int32_t& IntMode,
                         const std::string& ModelName) {
  qlbTrap([&] {
    // IntMode is a reference, so the caller sees the corrected value: 0 becomes 1 and 7 becomes 4.
    IntMode = std::clamp(IntMode, 1, 4);
    const GeoModelInfo& model = SUBGeoModelInfo(ModelName);
    const std::string text = model.text;
    if (!SUBGeoModelSetsFit(model, CoefOrig, CoefInv)) return;
    // Copied, not referenced: when both registers are the same, the target header replaces this
    // one before the pixel loop, which still needs the source geometry.
    const FIXHeader source = RMHdr[SrcReg];
    status(text + ": Target geometry detection ...");
    const GeoPointFn point = model.point;
    const GeoTargetBox box = SUBGeoTargetDetect(source, 10, SUBGeoModelPointMapping(point, CoefOrig));
    double rx = 0, ry = 0;
    SUBGeoTargetRatios(source, box, rx, ry);
    FIXErrCode = 0;
    if (!SUBGeoTargetRegisterHeader(source, TgtReg, box, rx, ry)) return;

    // The literal is split after \xA4 because a hexadecimal escape takes in all hex digits that
    // follow, and the c of the next word is one.
    const std::string rowText = IntMode == 1 ? text + ", n\xC3\xA4" "chster Nachbar"
                                             : text + ", " + SUBGeoModeText(IntMode);
    SUBGeoResamplePixels(SrcMat, source, SrcReg, TgtMat, TgtReg, IntMode, SUBGeoModelRowMapping(point, CoefInv),
                         rowText);
    if (FIXErrCode != 0) return;
    status(text + ": Fertig.");
    // Reduces the shared band buffer to one element once the pixels are finished.
    GEOBandValues.redim(1);
  });
}

}  // namespace qlb
