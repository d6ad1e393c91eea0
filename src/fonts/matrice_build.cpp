#include "fonts/matrice_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/numhelp.h"
#include "core/text.h"
#include "fix/constants.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "fonts/activation.h"
#include "fonts/glyph_table.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kBackspace = 8;
constexpr int32_t kBackspaceWidth = 4;
constexpr int32_t kMatriceRows = 60;
constexpr const char* kMatriceName = "<RAF font patrice>";

int32_t nearestWhole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Position times E percent, rounded on its own. Positions are 64-bit: a text of tens of
// millions of characters would overflow 32 bits; what lies beyond the widest image is
// refused by the header's limit and the drawing's check.
int64_t scaled(int64_t position, int32_t e) {
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(position) * e / 100.0));
}

// The Windows-1252 codes of the text; a character without one is an overflow, as its
// code does not fit the 8-bit character set.
std::vector<int32_t> textCodes(const std::string& text) {
  std::vector<int32_t> codes;
  for (char32_t cp : toCodePoints(text)) {
    const int code = codePointToCp1252(cp);
    if (code < 0) raiseFailure(rt::Overflow, "Overflow");
    codes.push_back(code);
  }
  return codes;
}

// Draws the glyph rows of code at offset g, combining by the maximum. A row reaching past
// the matrix's last column stops the build at its first pixel outside.
void drawGlyph(FIXMatrix& mat, int32_t code, int64_t g) {
  const std::array<float, 256>& greys = rafPixelGreys();
  const int64_t lastColumn = mat.ubound(1);
  for (int32_t j = 1; j <= kRafLastRow; ++j) {
    const std::string& row = RAFGlyphRows.at(code, j);
    const int64_t len = static_cast<int64_t>(row.size());
    const int64_t inside = std::max<int64_t>(0, std::min(len, lastColumn - g));
    if (inside > 0) {
      float* out = mat.ptr(static_cast<int>(g + 1), kRafLastRow + 1 - j, 1);
      for (int64_t k = 0; k < inside; ++k)
        out[k] = QLBVarMax(out[k], greys[static_cast<unsigned char>(row[k])]);
    }
    if (inside < len) raiseSubscriptOutOfRange();
  }
}

void buildMatrice(FIXMatrix& mat, int32_t reg, std::string& text, std::string& fontName,
                  int32_t size, uint8_t& spacing) {
  if (text.empty()) text = " ";
  if (fontName.empty()) fontName = "H70-Grotesk";
  SUBRafPatriceActivate(fontName, RAFGlyphRows);
  QLBClamp(spacing, 80, 250);
  const int32_t e = rafEffectiveSpacing(spacing, fontName, size);

  const std::vector<int32_t> codes = textCodes(text);
  std::vector<int64_t> pen(codes.size());
  int64_t p = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    pen[i] = p;
    if (codes[i] == kBackspace) {
      p = (p <= kBackspaceWidth) ? 0 : p - kBackspaceWidth;
    } else {
      int32_t c = codes[i];
      QLBClamp(c, RAFGlyphLo, RAFGlyphHi);
      p += static_cast<int64_t>(RAFGlyphRows.at(c, kRafBaselineRow).size());
    }
  }
  // The header limits the width to the largest image (a width of 0 becomes 1 there).
  int32_t width = static_cast<int32_t>(std::min<int64_t>(scaled(p, e), FIXMAXCOREX + 1));

  if (reg < 0 || reg >= kRegisterCount) raiseSubscriptOutOfRange();
  RMUsed[reg] = -1;
  RMFile[reg] = kMatriceName;
  int32_t rows = kMatriceRows;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[reg], width, rows, bands, 0, "FIXP");
  RMHdr[reg].RadBLev = Fixed4::fromInt(255);
  RMHdr[reg].RadWLev = Fixed4::fromInt(0);
  FIXMatClear(RMHdr[reg], mat, std::span<const float>(BandZero + 1, kMaxBands));
  // A matrix the memory check refused is not there to draw into.
  if (FIXErrCode != 0) raiseFailure(rt::OutOfMemory, "Out of memory");

  for (size_t i = 0; i < codes.size(); ++i) {
    int32_t c = codes[i];
    QLBClamp(c, RAFGlyphLo, RAFGlyphHi);
    if (c > 32) drawGlyph(mat, c, scaled(pen[i], e));
  }
}

}  // namespace

int32_t rafEffectiveSpacing(uint8_t spacing, const std::string& fontName, int32_t size) {
  struct WeightWord {
    const char* word;
    int32_t factor;
  };
  static constexpr WeightWord kWeights[] = {{"FETT", 105}, {"BOLD", 105}, {"EXTRA", 110}, {"ULTRA", 115}};
  const std::string upper = toUpperText(fontName);
  int32_t e = spacing;
  for (const WeightWord& w : kWeights)
    if (upper.find(w.word) != std::string::npos) e = nearestWhole(spacing * w.factor / 100.0);
  if (size >= 1 && size <= 10) {
    e = nearestWhole(e * 116 / 100.0);
  } else if (size >= 11 && size <= 20) {
    e = nearestWhole(e * 108 / 100.0);
  }
  return e;
}

void SUBRafMatriceBuild(FIXMatrix& mat, int32_t reg, std::string& text, std::string& fontName,
                        int32_t size, uint8_t& spacing) {
  if (TestFlag == -1) {
    buildMatrice(mat, reg, text, fontName, size, spacing);
    return;
  }
  try {
    buildMatrice(mat, reg, text, fontName, size, spacing);
  } catch (...) {
    // The build ends silently: no message, no status text, the error code left as the
    // routines it called set it; the caller goes on with what the register holds.
  }
}

}  // namespace qlb
