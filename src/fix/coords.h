#pragma once
// Conversion between image coordinates (south-west pixel centre (1, 1)), geo coordinates
// (in the header's reference unit GeoNUni) and output millimetres (through the unit and
// the scale numbers GeoScaX/GeoScaY). All set FIXErrCode to 0 on entry.

#include <string>

#include "fix/header.h"

namespace qlb {

// Pixel size in geo units; 1 for a single column/row or a size that comes out as 0.
void FIXCoordPixelSize(const FIXHeader& hdr, double& px, double& py);
void FIXCoordImgToGeo(const FIXHeader& hdr, double ix, double iy, double& gx, double& gy);
void FIXCoordGeoToImg(const FIXHeader& hdr, double gx, double gy, double& ix, double& iy);
// Pixel distances to output millimetres and back.
void FIXCoordPixToMm(const FIXHeader& hdr, double px, double py, double& mx, double& my);
void FIXCoordMmToPix(const FIXHeader& hdr, double mx, double my, double& px, double& py);
// Output position to geo coordinates, in fixed-point arithmetic on the corner; a result
// beyond the fixed-point range gives code 59.
void FIXCoordMmToGeo(const FIXHeader& hdr, double mx, double my, double& gx, double& gy);

// The derived quantities of a header, in the order of the legacy output list.
struct FIXCoordParamsOut {
  std::string unitLabel;        // 1
  double scaleX = 0;            // 2  sX (a 0 taken as 1)
  double widthGeo = 0;          // 3  X * pX
  double heightGeo = 0;         // 4  Y * pY
  double pixelX = 0;            // 5  pX
  double pixelY = 0;            // 6  pY
  double widthMm = 0;           // 7  X * mX
  double heightMm = 0;          // 8  Y * mY
  double mmPerPixelX = 0;       // 9  mX
  double mmPerPixelY = 0;       // 10 mY
  double pixelsPerInchX = 0;    // 11
  double pixelsPerInchY = 0;    // 12
  double pixelsPerCmX = 0;      // 13
  double pixelsPerCmY = 0;      // 14
  double mmPerUnitX = 0;        // 15 uX
  double mmPerUnitY = 0;        // 16 uY
  double unitsPerMmX = 0;       // 17
  double unitsPerMmY = 0;       // 18
  double storedScaleX = 0;      // 19 GeoScaX as stored
  double storedScaleY = 0;      // 20
  double metresPerUnit = 0;     // 21 Q
  double zero = 0;              // 22 always 0
  double widthMetres = 0;       // 23
  double heightMetres = 0;      // 24
  double pixelWidthMetres = 0;  // 25
  double pixelHeightMetres = 0; // 26
};
void FIXCoordParams(const FIXHeader& hdr, FIXCoordParamsOut& out);

}  // namespace qlb
