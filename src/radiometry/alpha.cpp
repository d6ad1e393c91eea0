/*
 * Splits ink amounts into a strongest-ink alpha and a full-colour image, and multiplies such a
 * pair back together. The split is a chain through two global registers: RM31 first holds the band
 * maximum, RM20 takes it divided by 255, and RM31 is then overwritten with that alpha spread over
 * the source's bands as the divisor. The validation reads whatever RM20 holds at that time, so a
 * split has to come before it.
 */
#include "radiometry/alpha.h"

#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/text.h"
#include "radiometry/arithmetic.h"
#include "radiometry/colour.h"
#include "radiometry/colour_frame.h"
#include "radiometry/colour_pixels.h"
#include "radiometry/point_ops.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kAlpha = 20;
constexpr int32_t kChrome = 31;

void checkRegister(int32_t n) {
  if (n < 0 || n >= kRegisterCount) raiseSubscriptOutOfRange();
}

void informationBox(const char* text) { platform().showMessage(text); }

}  // namespace

void SUBAriAlphaSeparate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  Platform& p = platform();
  bool aborted = false;
  colour::colourTrap([&] {
    checkRegister(sn);
    checkRegister(tn);
    const std::string model = toUpperText(RMHdr[sn].RadMode.str().substr(0, 3));
    // Skips its step once an earlier one was aborted; the flag lives outside the trap because the
    // closing status text needs it.
    auto stage = [&](const char* name, auto&& run) {
      if (aborted) return;
      p.setAuxText(name);
      run();
      aborted = FIXErrCode == err::Abort;
    };
    stage("ALPHA MONO", [&] { SUBChrMaxBand(S, sn, RM31, kChrome); });
    stage("ALPHA NORM", [&] {
      double full = 255;
      SUBRadConstOperator(RM31, kChrome, RM20, kAlpha, full, "DIV");
      RMHdr[kAlpha].RadWLev = Fixed4::fromDouble(0);
      RMHdr[kAlpha].RadBLev = Fixed4::fromDouble(1);
    });
    // The divisor needs the source's colour model: SUBAriOperate asks the user and falls back to
    // one band when the models differ.
    stage("ALPHA CHROME", [&] {
      double c[4] = {255, 255, 255, 255};
      if (model == "RGB")
        SUBChrMono2Rgb(RM20, kAlpha, RM31, kChrome, c[0], c[1], c[2]);
      else if (model == "CMY")
        SUBChrMono2Cmyk(RM20, kAlpha, RM31, kChrome, c[0], c[1], c[2], c[3]);
      else
        DIPRegCopy(RM20, kAlpha, RM31, kChrome);
    });
    if (aborted) return;
    RMFile[kChrome] = "<>";
    p.setAuxText("ALPHA DIV");
    // Inks 51, 102 and 204 have alpha 204 / 255 = 0.8 and become 63.75, 127.5 and 255; a pixel
    // without ink stays 0.
    SUBAriOperate(S, sn, RM31, kChrome, T, tn, "DIV");
    p.setStatusText("Alpha separation: Finished.");
  });
  if (aborted) p.setStatusText("Alpha separation: Aborted.");
  // Placed after the trap so that an aborted run frees the scratch register too; TestFlag -1 keeps
  // it.
  if (TestFlag != -1) DIPRegFree(RM31, kChrome);
}

void SUBAriAlphaSepValidate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  bool finished = false;
  colour::colourTrap([&] {
    checkRegister(sn);
    checkRegister(tn);
    if (RMUsed[kAlpha] == 0) {
      informationBox("SUBAriAlphaSepValidate: No alpha image found in RM20:. Abort.");
      return;
    }
    if (RMHdr[kAlpha].ImgXXXX != RMHdr[sn].ImgXXXX || RMHdr[kAlpha].ImgYYYY != RMHdr[sn].ImgYYYY) {
      informationBox("SUBAriAlphaSepValidate: Alpha image and input image have different sizes. Abort.");
      return;
    }
    const FIXMatrix& alpha = RM20;
    // The header sizes agree; the matrices must too, or the product would read beyond them.
    if (!alpha.hasDims() || alpha.lbound(1) > S.lbound(1) || alpha.ubound(1) < S.ubound(1) ||
        alpha.lbound(2) > S.lbound(2) || alpha.ubound(2) < S.ubound(2) || alpha.lbound(3) > 1)
      raiseSubscriptOutOfRange();
    // T is first touched here, after the refusals above.
    DIPRegDuplicate(S, sn, T, tn);
    if (FIXErrCode != 0) return;
    const int32_t bands = S.ubound(3);
    finished = colour::columnBlocks(S, "Alpha separation validation", [&](int32_t y, int32_t x0, size_t n) {
      const float* a = alpha.ptr(x0, y, 1);
      for (int32_t b = 1; b <= bands; ++b) {
        const float* s = S.ptr(x0, y, b);
        float* t = T.ptr(x0, y, b);
        // The single alpha band scales every band: 0.8 x 63.75 gives 51 back.
        for (size_t i = 0; i < n; ++i) t[i] = a[i] * s[i];
        colour::requireFinite(t, n, {a, s});
      }
    });
  });
  if (finished) platform().setStatusText("Alpha separation validation: Finished.");
}

}  // namespace qlb
