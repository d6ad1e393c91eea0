/*
 * Converts between pixel positions, geo coordinates and output millimetres, using the corners,
 * unit and scales of a header. Conversions without millimetres need just the pixel size, while the
 * others go through derive, which adds the unit and the scale numbers. Nothing is cached, so each
 * call works from the header as it stands.
 */
#include "fix/coords.h"

#include <cmath>
#include <string_view>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/text.h"

namespace qlb {

namespace {

// Keys have two characters, with ~ filling up a single letter. mm is metres times 1000, stored so
// that no rounding creeps in.
struct UnitRow {
  std::string_view key, label;
  double metres, mm;
};
constexpr UnitRow kUnits[] = {
    {"KM", "km", 1000, 1000000},
    {"M~", "m", 1, 1000},
    {"CM", "cm", 0.01, 10},
    {"MM", "mm", 0.001, 1},
    {"MY", "\u00b5", 0.000001, 0.001},
    {"DE", "\u00b0", 111195, 111195000},
    {"IN", "\"", 0.0254, 25.4},
    {"E~", "E", 0.0001, 0.1},
    {"F~", "F", 0.00001, 0.01},
};
// Has the size of E, but its label shows that the unit was not recognised.
constexpr UnitRow kUnknownUnit = {"", "??", 0.0001, 0.1};

const UnitRow& unitOf(const FIXHeader& hdr) {
  // Case, outer blanks and all after the second character are ignored: "Meter" becomes ME and then
  // M~, "m" becomes M~, and an empty unit ends as E~.
  std::string key = textLeft(trimBlanks(toUpperText(hdr.GeoNUni.str())), 2);
  if (key.empty()) key = "~~";
  if (textLength(key) == 1) key += "~";
  if (key == "ME") key = "M~";
  if (key == "~~") key = "E~";
  for (const auto& u : kUnits)
    if (u.key == key) return u;
  return kUnknownUnit;
}

// The exact corner difference, so that large coordinates lose nothing before dividing.
double span(Fixed4 sw, Fixed4 ne) {
  return static_cast<double>(static_cast<__int128>(ne.raw()) - sw.raw()) / Fixed4::kScale;
}

struct Derived {
  double pX, pY, sX, sY, uX, uY, mX, mY;
  const UnitRow* unit;
};

// The corners are pixel centres, so n columns span n - 1 steps: corners 0 and 100 with 11 columns
// give 10. A corner pair in reverse order gives a negative size, which is kept.
void pixelSize(const FIXHeader& h, double& px, double& py) {
  px = h.ImgXXXX >= 2 ? span(h.GeoSWPX, h.GeoNEPX) / (h.ImgXXXX - 1) : 1;
  py = h.ImgYYYY >= 2 ? span(h.GeoSWPY, h.GeoNEPY) / (h.ImgYYYY - 1) : 1;
  if (px == 0) px = 1;
  if (py == 0) py = 1;
}

// Keeps a divisor away from zero without changing its sign; both zeros become +1E-12.
double notZero(double m) {
  if (std::fabs(m) <= 1E-12) return std::signbit(m) && m != 0 ? -1E-12 : 1E-12;
  return m;
}

Derived derive(const FIXHeader& h) {
  Derived d;
  pixelSize(h, d.pX, d.pY);
  d.sX = h.GeoScaX.raw() == 0 ? 1 : h.GeoScaX.toDouble();
  d.sY = h.GeoScaY.raw() == 0 ? 1 : h.GeoScaY.toDouble();
  d.unit = &unitOf(h);
  d.uX = d.unit->mm / d.sX;
  // Amounts to mm / sY. For metres with scales 1000 and 500, uX is 1 mm and uY is 2 mm per unit.
  d.uY = d.sX * d.uX / d.sY;
  d.mX = notZero(d.pX * d.uX);
  d.mY = notZero(d.pY * d.uY);
  return d;
}

}  // namespace

void FIXCoordPixelSize(const FIXHeader& hdr, double& px, double& py) {
  FIXErrCode = 0;
  double x = 0, y = 0;
  // Computed into locals, so px and py keep their old values when fixTrap returns true.
  if (fixTrap([&] { pixelSize(hdr, x, y); })) return;
  px = x;
  py = y;
}

void FIXCoordImgToGeo(const FIXHeader& hdr, double ix, double iy, double& gx, double& gy) {
  FIXErrCode = 0;
  double px, py;
  pixelSize(hdr, px, py);
  // Index 1 is the corner itself: with corner 100 and pixel size 10, ix = 3 gives 120.
  gx = hdr.GeoSWPX.toDouble() + px * (ix - 1);
  gy = hdr.GeoSWPY.toDouble() + py * (iy - 1);
}

void FIXCoordGeoToImg(const FIXHeader& hdr, double gx, double gy, double& ix, double& iy) {
  FIXErrCode = 0;
  double px, py;
  pixelSize(hdr, px, py);
  ix = (gx - hdr.GeoSWPX.toDouble()) / px + 1;
  iy = (gy - hdr.GeoSWPY.toDouble()) / py + 1;
}

void FIXCoordPixToMm(const FIXHeader& hdr, double px, double py, double& mx, double& my) {
  FIXErrCode = 0;
  Derived d = derive(hdr);
  // A distance, so neither the corner nor the index base of 1 enters.
  mx = d.mX * px;
  my = d.mY * py;
}

void FIXCoordMmToPix(const FIXHeader& hdr, double mx, double my, double& px, double& py) {
  FIXErrCode = 0;
  fixTrap([&] {
    Derived d = derive(hdr);
    px = mx / d.mX;
    py = my / d.mY;
  });
}

// One pixel is taken off the offset, so a position of one pixel width in millimetres (mx = mX)
// lands on the south-west pixel centre, in line with index 1.
void FIXCoordMmToGeo(const FIXHeader& hdr, double mx, double my, double& gx, double& gy) {
  FIXErrCode = 0;
  fixTrap([&] {
    Derived d = derive(hdr);
    // Fixed4 rounds the offset to 0.0001 (ties to even) and raises Overflow when the
    // offset or the sum leaves the fixed-point range.
    gx = (hdr.GeoSWPX + Fixed4::fromDouble(mx * (1 / d.uX) - d.pX)).toDouble();
    gy = (hdr.GeoSWPY + Fixed4::fromDouble(my * (1 / d.uY) - d.pY)).toDouble();
  });
}

void FIXCoordParams(const FIXHeader& hdr, FIXCoordParamsOut& out) {
  FIXErrCode = 0;
  fixTrap([&] {
    Derived d = derive(hdr);
    const double X = hdr.ImgXXXX, Y = hdr.ImgYYYY, Q = d.unit->metres;
    out.unitLabel = std::string(d.unit->label);
    out.scaleX = d.sX;
    // Counts whole pixels, not the steps between centres: 11 columns of size 10 give 110, although
    // the corners lie 100 apart.
    out.widthGeo = X * d.pX;
    out.heightGeo = Y * d.pY;
    out.pixelX = d.pX;
    out.pixelY = d.pY;
    out.widthMm = X * d.mX;
    out.heightMm = Y * d.mY;
    out.mmPerPixelX = d.mX;
    out.mmPerPixelY = d.mY;
    out.pixelsPerInchX = 25.4 / d.mX;
    out.pixelsPerInchY = 25.4 / d.mY;
    out.pixelsPerCmX = 10 / d.mX;
    out.pixelsPerCmY = 10 / d.mY;
    out.mmPerUnitX = d.uX;
    out.mmPerUnitY = d.uY;
    out.unitsPerMmX = 1 / d.uX;
    out.unitsPerMmY = 1 / d.uY;
    // Reported unchanged, so a stored 0 shows here as 0 while scaleX shows 1.
    out.storedScaleX = hdr.GeoScaX.toDouble();
    out.storedScaleY = hdr.GeoScaY.toDouble();
    out.metresPerUnit = Q;
    out.zero = 0;
    out.widthMetres = Q * X * d.pX;
    out.heightMetres = Q * Y * d.pY;
    out.pixelWidthMetres = Q * d.pX;
    out.pixelHeightMetres = Q * d.pY;
  });
}

}  // namespace qlb
