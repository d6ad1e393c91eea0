// The maximum band and the screen colours of single pixels.

#include "radiometry/colour_pixels.h"

#include <cmath>
#include <string>

#include "core/constants.h"
#include "core/platform.h"
#include "core/text.h"
#include "radiometry/colour_frame.h"
#include "radiometry/colour_rules.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

float levelOf(Fixed4 f) { return static_cast<float>(f.toDouble()); }

// RM00's white and black level and the range a = B - W (0.1 when the levels are equal).
struct AccumulatorLevels {
  float W, B, a;
  // The levels are read when the object is built, so one call works with a single pair. The
  // substitute 0.1 keeps the division by a in SUBChrBands2Color defined.
  AccumulatorLevels() : W(levelOf(RMHdr[0].RadWLev)), B(levelOf(RMHdr[0].RadBLev)) { a = B == W ? 0.1f : B - W; }
};

// The callers compare this text exactly, so case matters here, unlike in a test on an upper-cased
// prefix.
std::string accumulatorModel() { return trimBlanks(RMHdr[0].RadMode.str()); }

}  // namespace

void SUBChrMaxBand(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  bool finished = false;
  colour::colourTrap([&] {
    if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) raiseSubscriptOutOfRange();
    colour::requireBands(S, 1);
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    // The whole header is copied first; RadMode and ImgNofB must be set afterwards or the copy
    // would overwrite them.
    RMHdr[tn] = RMHdr[sn];
    RMUsed[tn] = -1;
    RMFile[tn] = "<Maximumkanal>";
    RMHdr[tn].RadMode = "MONO";
    RMHdr[tn].ImgNofB = 1;
    out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, 1);
    colour::progressStart(S);
    const int32_t bands = S.ubound(3);
    finished = colour::rowsThenBlocks(S, out, "Maximum band generation", [&](int32_t y, int32_t x0, size_t n) {
      float* m = out.ptr(x0, y, 1);
      // The target row itself holds the running maximum, so it needs a start below the expected
      // values. Since a comparison with NaN is false, NaN samples are passed over, and a pixel
      // with nothing greater keeps -1e38.
      for (size_t i = 0; i < n; ++i) m[i] = -1e38f;
      for (int32_t b = 1; b <= bands; ++b) {
        const float* s = S.ptr(x0, y, b);
        for (size_t i = 0; i < n; ++i)
          if (s[i] > m[i]) m[i] = s[i];
      }
    });
  });
  // An abort or a trapped failure leaves finished false, so the closing status text appears only
  // after a full run.
  if (!finished) return;
  colour::progressEnd();
  platform().setStatusText("Maximum band generation: Finished.");
}

void SUBChrBands2Color(const PixelBands& bands, int32_t& colour) {
  const AccumulatorLevels lv;
  const std::string model = accumulatorModel();
  const int32_t n = RMHdr[0].ImgNofB;
  // A model that matches no branch keeps zero ink in all three channels.
  PixelRgb ink;
  if (model == "RGB" && n == 3) {
    ink = {bands[0], bands[1], bands[2]};
  } else if (model == "CMYK" && n == 4) {
    ink = SUBChrPixelCmyk2Rgb(bands, lv.W, lv.B);
  } else if (model == "XY" && n == 2) {
    ink = SUBChrPixelXy2Rgb(bands[0], bands[1]);
  } else if (model == "MONO" || model == "RGB" || model == "CMYK" || model == "XY") {
    // A known model with another band count lands here too, for example RGB with 4 bands; the
    // three factors are 1, giving grey from band 1.
    ink = SUBChrPixelMono2Rgb(bands[0], Grey255, Grey255, Grey255);
  }
  auto screen = [&lv](float v) {
    // More ink means a darker screen: with W = 0 and B = 255, ink 51 gives 255 - 51 = 204, W gives
    // 255 and B gives 0.
    double s = 255 - 255 * (static_cast<double>(v) - lv.W) / lv.a;
    // Written as a negation so that NaN also becomes 0 before the conversion to an integer.
    if (!(s > 0)) s = 0;
    if (s > 255) s = 255;
    return static_cast<int32_t>(std::nearbyint(s));
  };
  colour = screen(ink.red) + 256 * screen(ink.green) + 65536 * screen(ink.blue);
}

void SUBChrColor2Bands(int32_t colour, PixelBands& bands) {
  const AccumulatorLevels lv;
  // Unsigned, so the shifts bring in no sign bits; the masks ignore the top byte.
  const uint32_t c = static_cast<uint32_t>(colour);
  auto value = [&lv](uint32_t v) {
    // The inverse of the screen formula: with W = 0 and a = 255, v = 204 gives ink 51. Clamping
    // and rounding to whole screen steps mean the original ink is not always recovered.
    const Fixed4 ink = Fixed4::fromDouble(static_cast<double>(lv.a) * (255.0 - v) / 255.0);
    return static_cast<float>((ink + RMHdr[0].RadWLev).toDouble());
  };
  const float red = value(c & 0xFF), green = value((c >> 8) & 0xFF), blue = value((c >> 16) & 0xFF);
  const std::string model = accumulatorModel();
  if (model == "CMYK") {
    // Named variables are needed because the rule takes both settings by non-const reference.
    int32_t blackStart = 80, ucr = 50;
    bands = SUBChrPixelRgb2Cmyk(red, green, blue, blackStart, ucr, lv.W, lv.B);
  } else if (model == "XY") {
    const auto xy = SUBChrPixelRgb2Xy(red, green, blue);
    bands[0] = xy[0];
    bands[1] = xy[1];
  } else if (model == "MONO") {
    bands = {SUBChrPixelRgb2Mono(red, green, blue), 0, 0, 0};
  } else {
    // Unlike in SUBChrBands2Color, an unrecognised model is handled as RGB.
    bands = {red, green, blue, 0};
  }
}

PixelRgb SUBChrPixelMono2Rgb(float band1, double c1, double c2, double c3) {
  return {band1 * static_cast<float>(c1 / Grey255), band1 * static_cast<float>(c2 / Grey255),
          band1 * static_cast<float>(c3 / Grey255)};
}

PixelRgb SUBChrPixelXy2Rgb(float x, float y) { return {x, (x + y) / 2.0f, y}; }

PixelRgb SUBChrPixelCmyk2Rgb(const PixelBands& cmyk, float white, float black) {
  PixelRgb p;
  colour::Cmyk2RgbRule(white, black).apply(cmyk[0], cmyk[1], cmyk[2], cmyk[3], p.red, p.green, p.blue);
  return p;
}

float SUBChrPixelRgb2Mono(float red, float green, float blue) { return (red + green + blue) / 3.0f; }

std::array<float, 2> SUBChrPixelRgb2Xy(float red, float, float blue) { return {red, blue}; }

PixelBands SUBChrPixelRgb2Cmyk(float red, float green, float blue, int32_t& blackStart, int32_t& underColourRemoval,
                               float white, float black) {
  PixelBands b;
  colour::Rgb2CmykRule(blackStart, underColourRemoval, white, black).apply(red, green, blue, b[0], b[1], b[2], b[3]);
  return b;
}

}  // namespace qlb
