#include "contours/typesetting.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contours/pos_store.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "fix/header.h"
#include "fix/headerline.h"
#include "fix/image_io.h"
#include "fonts/type_setting.h"
#include "registers/registers.h"

namespace qlb {

HlzKappaLevel hlzKappaLevel(int32_t level) {
  switch (level) {
    case 0: return {0, 0};
    case 1: return {0.25, 10};
    case 3: return {0.75, 18};
    case 4: return {1.0, 20};
    default: return {0.5, 15};
  }
}

namespace {

// What tells the two commands apart.
struct Variant {
  const char* subtext;
  const char* missingTitle;
  const char* missingText;
  uint8_t bands;
  const char* fileName;
  const char* progressText;  // followed by the number
  const char* finalText;     // "<text>: <n> numbers typed."
  bool test;
};

constexpr Variant kTypeset{
    .subtext = "Contour line number typing error",
    .missingTitle = "Contour line number typing error",
    .missingText = "Contour line number typing: Missing position records. Please execute first position search "
                   "algorithm.",
    .bands = 1,
    .fileName = "<Contour line number image>",
    .progressText = "Contour line number typing, number ",
    .finalText = "Contour line number typing",
    .test = false,
};

constexpr Variant kTest{
    .subtext = "Error during contour line number typing test",
    .missingTitle = "Contour line number typing: Error",
    .missingText = "Contour line number typing impossible: No position records available. First execute "
                   "positioning, please!",
    .bands = 2,
    .fileName = "<Contour line number typing test image>",
    .progressText = "Contour line number typing test, number ",
    .finalText = "Contour line number typing test",
    .test = true,
};

bool stoppedByCode() { return FIXErrCode == err::Abort || FIXErrCode == err::Cancelled; }

// The result image from the store's header text: BYTE, printing norm, cleared to 0. Built
// aside and taken over only when its pixels could be had, so that a header asking for more
// than the memory holds leaves the register as it was (code 50).
bool makeImage(FIXMatrix& image, int32_t reg, const Variant& v) {
  FIXHeader h;
  FIXHdrFromText(h, HlzPosStore.HlzPosImageHeader);
  h.ImgDTyp = "BYTE";
  h.RadBLev = Fixed4::fromInt(255);
  h.RadWLev = Fixed4::fromInt(0);
  h.RadMode = v.bands == 1 ? "MONO" : "XY";
  h.ImgNofB = v.bands;
  FIXMatClear(h, image, std::span<const float>(BandZero + 1, kMaxBands), FixUi::StatusAndProgress);
  // A refused header or too little memory leaves the matrix, and so the register, as it was.
  if (FIXErrCode != 0 && !stoppedByCode()) return false;
  RMHdr[reg] = h;
  RMFile[reg] = v.fileName;
  RMUsed[reg] = -1;
  return !stoppedByCode();
}

// Sets character k of a number at its place.
void setCharacter(FIXMatrix& image, int32_t reg, const std::string& character, const HlzDigitSet& d, size_t k,
                  const float (&grey)[33], double kappa) {
  HlzPosRecord& s = HlzPosStore;
  std::string text = character;
  RAFPosition pos{d.DigitX[k], d.DigitY[k]};
  double rotation = d.DigitRotation[k];
  SUBRafTypeText(image, reg, text, pos, s.HlzPosFontName, s.HlzPosFontSize, s.HlzPosFontSpacing, grey, rotation,
                 kappa, 0);
}

void fillGrey(float (&grey)[33], int32_t percent) {
  grey[0] = 0;
  for (int b = 1; b <= 32; ++b)
    grey[b] = static_cast<float>(static_cast<double>(HlzPosStore.HlzPosFontValue[b - 1]) * percent / 1000000.0);
}

// The record number of a number in band 1 at the centre of its last character.
void label(FIXMatrix& image, int32_t reg, size_t g, const HlzDigitSet& d, size_t last) {
  std::string text = std::to_string(g);
  RAFPosition pos{d.DigitX[last], d.DigitY[last]};
  std::string font = "REDIS BOLD";
  int32_t size = 10;
  float grey[33] = {};
  grey[1] = 255;
  double rotation = 0, kappa = 0;
  SUBRafTypeText(image, reg, text, pos, font, size, HlzPosStore.HlzPosFontSpacing, grey, rotation, kappa, 0);
}

void typeset(FIXMatrix& image, int32_t reg, const Variant& v, HlzKappaLevel level) {
  HPErrSubtextSet(v.subtext);
  Platform& p = platform();
  HlzPosRecord& s = HlzPosStore;
  if (s.HlzPosText.size() <= 1) {
    p.showMessage(v.missingText, v.missingTitle);
    p.setStatusText(v.missingText);
    return;
  }
  qlbTrap([&] {
    if (!makeImage(image, reg, v)) return;
    const size_t n = s.count();
    float grey[33];
    for (size_t g = 1; g <= n; ++g) {
      const std::string text = g < s.HlzPosText.size() ? s.HlzPosText[g] : std::string();
      const HlzDigitSet& d = s.HlzPosDigits[g];
      const int32_t percent = g < s.HlzPosPercent.size() ? s.HlzPosPercent[g] : 0;
      if (!text.empty()) {
        const std::vector<char32_t> chars = toCodePoints(text);
        // A text longer than its placements (an edited store) is an index out of range.
        if (chars.size() > d.length()) raiseSubscriptOutOfRange();
        fillGrey(grey, percent);
        for (size_t k = 1; k <= chars.size(); ++k) {
          double kappa = d.DigitKappa[k];
          if (!v.test) kappa = std::clamp(kappa * level.factor, -level.limit, level.limit);
          setCharacter(image, reg, fromCodePoints({chars[k - 1]}), d, k, grey, kappa);
          if (!v.test && (stoppedByCode() || DIPAborted == -1)) return;
        }
        if (v.test) label(image, reg, g, d, chars.size());
      }
      if (DIPAborted == -1) return;
      if (DIPProgress(static_cast<int32_t>(g), v.progressText + std::to_string(g)) == -1) return;
      p.setAuxText(std::to_string(g));
    }
    p.setStatusText(std::string(v.finalText) + ": " + std::to_string(n) + " numbers typed.");
  });
}

}  // namespace

void SUBHlzTypeset(FIXMatrix& Image, int32_t Register, int32_t Level) {
  typeset(Image, Register, kTypeset, hlzKappaLevel(Level));
}

void SUBHlzTypesetTest(FIXMatrix& Image, int32_t Register) { typeset(Image, Register, kTest, {1, 0}); }

}  // namespace qlb
