/*
 * Tests the conversions between image coordinates, geo coordinates and millimetres on the output,
 * along with the derived sizes, scales and unit labels. Most tests start from one example header
 * whose figures can be checked by hand, and change single fields to reach negative, zero or
 * extreme cases. The corner coordinates in the header name the centres of the first and last
 * pixels, which is why distances use one interval fewer than there are pixels.
 */
#include "fix/coords.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace qlb {
namespace {

FIXHeader header(int32_t x, int32_t y) {
  FIXHeader h;
  uint8_t b = 1;
  FIXHdrInit(h, x, y, b, 0, "BYTE");
  return h;
}

// 101 x 51 pixels, 10 m each, at 1 : 25000.
FIXHeader example() {
  // 101 columns have 100 intervals, so the pixel width is (2000 - 1000) / 100 = 10; in y it is
  // (1000 - 500) / 50 = 10.
  FIXHeader h = header(101, 51);
  h.GeoSWPX = Fixed4::fromInt(1000);
  h.GeoNEPX = Fixed4::fromInt(2000);
  h.GeoSWPY = Fixed4::fromInt(500);
  h.GeoNEPY = Fixed4::fromInt(1000);
  h.GeoNUni = "M";
  h.GeoScaX = Fixed4::fromInt(25000);
  h.GeoScaY = Fixed4::fromInt(25000);
  return h;
}

TEST(Coords, WorkedExample) {
  FIXHeader h = example();
  double px, py, gx, gy;
  FIXCoordPixelSize(h, px, py);
  EXPECT_EQ(px, 10);
  EXPECT_EQ(py, 10);
  FIXCoordImgToGeo(h, 1, 1, gx, gy);
  EXPECT_EQ(gx, 1000);
  EXPECT_EQ(gy, 500);
  FIXCoordImgToGeo(h, 101, 51, gx, gy);
  EXPECT_EQ(gx, 2000);
  EXPECT_EQ(gy, 1000);
  FIXCoordParamsOut o;
  FIXCoordParams(h, o);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(o.unitLabel, "m");
  // One metre is 1000 mm and is drawn at 1000 / 25000 = 0.04 mm, so a pixel of 10 m takes 0.4 mm.
  // That gives 101 * 0.4 = 40.4 mm of width and 25.4 / 0.4 = 63.5 pixels per inch.
  EXPECT_DOUBLE_EQ(o.mmPerUnitX, 0.04);
  EXPECT_DOUBLE_EQ(o.mmPerUnitY, 0.04);
  EXPECT_DOUBLE_EQ(o.mmPerPixelX, 0.4);
  EXPECT_DOUBLE_EQ(o.mmPerPixelY, 0.4);
  EXPECT_DOUBLE_EQ(o.widthMm, 40.4);
  EXPECT_DOUBLE_EQ(o.pixelsPerInchX, 63.5);
  EXPECT_DOUBLE_EQ(o.pixelsPerCmX, 25);
  // The width counts whole pixels, 101 * 10, and is therefore one pixel more than the distance
  // between the corner centres.
  EXPECT_EQ(o.widthGeo, 1010);
  EXPECT_EQ(o.heightGeo, 510);
  EXPECT_EQ(o.metresPerUnit, 1);
  EXPECT_EQ(o.widthMetres, 1010);
  EXPECT_EQ(o.pixelHeightMetres, 10);
  EXPECT_EQ(o.scaleX, 25000);
  EXPECT_EQ(o.storedScaleY, 25000);
  EXPECT_DOUBLE_EQ(o.unitsPerMmX, 25);
  EXPECT_EQ(o.zero, 0);
}

TEST(Coords, ImageGeoImageRoundTrip) {
  FIXHeader h = example();
  // The pixel size becomes -37.5 / 100 = -0.375. The positions tested include fractions and places
  // outside the image.
  h.GeoNEPX = Fixed4::fromDouble(1000 - 37.5);  // negative pixel size in x
  for (double ix : {-15.0, 0.0, 1.0, 33.25, 101.0, 116.5})
    for (double iy : {-3.0, 1.0, 50.5}) {
      double gx, gy, bx, by;
      FIXCoordImgToGeo(h, ix, iy, gx, gy);
      FIXCoordGeoToImg(h, gx, gy, bx, by);
      EXPECT_NEAR(bx, ix, 1e-9);
      EXPECT_NEAR(by, iy, 1e-9);
    }
}

TEST(Coords, MmToGeoAgreesWithMmToPix) {
  FIXHeader h = example();
  double mx, my;
  FIXCoordPixToMm(h, 1, 1, mx, my);
  double gx, gy;
  FIXCoordMmToGeo(h, mx, my, gx, gy);
  EXPECT_EQ(gx, 1000);  // output position mX is the centre of column 1
  EXPECT_EQ(gy, 500);
  FIXCoordMmToGeo(h, 0, 0, gx, gy);
  EXPECT_EQ(gx, 990);  // image coordinate 0
  EXPECT_EQ(gy, 490);
  // Any output position: its pixel distance and its geo position name the same place.
  for (double m : {0.0, 3.3, 17.77, 40.4, 123.4567}) {
    double px, py, ix, iy;
    FIXCoordMmToPix(h, m, m / 2, px, py);
    FIXCoordMmToGeo(h, m, m / 2, gx, gy);
    FIXCoordGeoToImg(h, gx, gy, ix, iy);
    // Geo positions are held in steps of 0.0001 unit, and at 10 units a pixel that is 0.00001
    // pixel.
    EXPECT_NEAR(ix, px, 0.0001 / 10) << m;
    EXPECT_NEAR(iy, py, 0.0001 / 10) << m;
  }
}

TEST(Coords, MmToGeoOutsideFixedPointRangeGives59) {
  FIXHeader h = example();
  // The corner lies five steps below the largest value a Fixed4 can hold. A result that does not
  // fit gives code 59 and leaves the outputs as they were, here -1.
  h.GeoSWPX = Fixed4::fromRaw(INT64_MAX - 5);
  double gx = -1, gy = -1;
  FIXCoordMmToGeo(h, 1e6, 0, gx, gy);
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_EQ(gx, -1);
  // These tests share the error globals, so the code must not be left for the next one.
  resetErrorGlobals();
}

TEST(Coords, UnitTable) {
  struct Row {
    const char* unit;
    const char* label;
    double metres, mm;
  } rows[] = {
      {"KM", "km", 1000, 1000000},    {"km", "km", 1000, 1000000},
      {"M", "m", 1, 1000},            {"Meter", "m", 1, 1000},
      {" m  ", "m", 1, 1000},         {"CM", "cm", 0.01, 10},
      {"MM", "mm", 0.001, 1},         {"MY", "\u00b5", 0.000001, 0.001},
      {"my", "\u00b5", 0.000001, 0.001}, {"DEG", "\u00b0", 111195, 111195000},
      {"inch", "\"", 0.0254, 25.4},   {"E", "E", 0.0001, 0.1},
      {"", "E", 0.0001, 0.1},         {"F", "F", 0.00001, 0.01},
      {"FT", "??", 0.0001, 0.1},      {"XYZ", "??", 0.0001, 0.1},
      {"~", "E", 0.0001, 0.1},       {"\u00b5m", "??", 0.0001, 0.1},
  };
  for (const auto& r : rows) {
    FIXHeader h = header(10, 10);
    h.GeoNUni = r.unit;
    FIXCoordParamsOut o;
    FIXCoordParams(h, o);
    EXPECT_EQ(o.unitLabel, r.label) << r.unit;
    EXPECT_EQ(o.metresPerUnit, r.metres) << r.unit;
    EXPECT_EQ(o.mmPerUnitX, r.mm) << r.unit;  // scale 1
  }
}

TEST(Coords, DegenerateSizesAndScales) {
  // A single pixel has no interval to divide by, so the size is 1 whatever the corners say.
  FIXHeader h = header(1, 1);
  h.GeoSWPX = Fixed4::fromInt(5);
  h.GeoNEPX = Fixed4::fromInt(900);
  double px, py;
  FIXCoordPixelSize(h, px, py);
  EXPECT_EQ(px, 1);
  EXPECT_EQ(py, 1);

  FIXHeader z = header(10, 10);
  z.GeoNEPX = z.GeoSWPX;  // pixel size 0 becomes 1
  FIXCoordPixelSize(z, px, py);
  EXPECT_EQ(px, 1);

  FIXHeader s = header(10, 10);
  s.GeoScaX = Fixed4();
  FIXCoordParamsOut o;
  FIXCoordParams(s, o);
  // The scale used in calculations is raised to 1, while the stored one is reported unchanged.
  EXPECT_EQ(o.scaleX, 1);
  EXPECT_EQ(o.storedScaleX, 0);

  // Millimetres per pixel never reach 0.
  FIXHeader tiny = header(10, 10);
  tiny.GeoNUni = "MY";
  tiny.GeoNEPX = Fixed4::fromDouble(1.0009);  // 0.0001 micrometres a pixel
  tiny.GeoScaX = Fixed4::fromInt(922337203);
  FIXCoordParams(tiny, o);
  // The true value is 0.0001 * 0.001 / 922337203, about 1E-16 mm, and is raised to 1E-12. Division
  // by it therefore stays possible, and 1E-12 mm is one pixel.
  EXPECT_EQ(o.mmPerPixelX, 1E-12);
  double mx, my;
  FIXCoordMmToPix(tiny, 1E-12, 0, mx, my);
  EXPECT_EQ(mx, 1);
}

}  // namespace
}  // namespace qlb
