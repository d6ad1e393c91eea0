/*
 * Turns matrices into dump text and moves them to and from band 1 of an image register. Both
 * conversions check the register number before they touch the register tables, and both flip the
 * row order, since matrix row 1 is the highest image row. Reading takes its size from the
 * register's header and fills a separate matrix first, so m is unchanged if a check raises.
 * Writing goes the other way: it sets up the header and register entries, resizes the pixels and
 * then copies the values.
 */
#include "numerics/matregister.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/textwindow.h"
#include "fix/header.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kDumpLimit = 60;

void requireRegister(int32_t n) {
  if (n < 0 || n >= kRegisterCount) raiseSubscriptOutOfRange();
}

std::string dumpField(double v) {
  // Limits the exponent to two digits, so that the text fits the field of 14 characters.
  v = std::clamp(v, -9.9e99, 9.9e99);
  const double a = std::fabs(v);
  // The range is lopsided because of the sign: 1234.5 gives "1234.50000000" with 13 characters,
  // but -1234.5 would fill all 14 and touch its neighbour, so it takes the exponent form.
  const bool plain = v == 0 || (a > 1e-6 && a < 1000) || (v > 999 && v < 10000);
  std::string text = formatPattern(v, plain ? "###0.00000000" : "0.00E+00");
  std::replace(text.begin(), text.end(), ',', '.');
  text = std::string(16, ' ') + text;
  // Padding in front and cutting from the end right-aligns the number.
  return text.substr(text.size() - 14);
}

}  // namespace

std::string MATDumpText(const MATMatrix& m) {
  const int32_t r = m.rows();
  const int32_t c = m.cols();
  const int32_t shownRows = std::min(r, kDumpLimit);
  const int32_t shownCols = std::min(c, kDumpLimit);
  std::string text;
  for (int32_t i = 1; i <= shownRows; ++i) {
    const double* row = m.row(i);
    for (int32_t j = 1; j <= shownCols; ++j) text += dumpField(row[j - 1]);
    if (shownCols < c) text += "  ...";
    text += "\r\n";
  }
  if (shownRows < r)
    for (int32_t j = 1; j <= shownCols; ++j) text += "     ...  ";
  return text;
}

void MATDump(const MATMatrix& m, const std::string& title) {
  TextWindowRequest request;
  request.monospaced = true;
  request.helpPage = "Matrizen|Matrices";
  request.title = title + " (" + std::to_string(m.rows()) + "," + std::to_string(m.cols()) + ")";
  request.editable = false;
  request.text = MATDumpText(m);
  request.modal = true;
  QLBTextWindowShow(request);
}

void MATFromRegister(const FIXMatrix& pixels, int32_t n, MATMatrix& m) {
  requireRegister(n);
  const int32_t x = RMHdr[n].ImgXXXX;
  const int32_t y = RMHdr[n].ImgYYYY;
  // The header and the pixel array are separate data, so their agreement is checked before raw row
  // pointers are used. The lower bounds may lie below 1 as long as index 1 exists.
  if (x < 1 || y < 1 || !pixels.hasDims() || pixels.lbound(1) > 1 || pixels.ubound(1) < x ||
      pixels.lbound(2) > 1 || pixels.ubound(2) < y || pixels.lbound(3) > 1 || pixels.ubound(3) < 1)
    raiseSubscriptOutOfRange();
  MATMatrix result(y, x);
  for (int32_t j = 1; j <= y; ++j) {
    // Takes a whole image row through one pointer, which relies on x being the index that runs
    // contiguously. In an image 100 rows high, matrix row 1 reads y = 100 and row 100 reads y = 1.
    const float* src = &pixels(1, y + 1 - j, 1);
    double* dst = result.row(j);
    for (int32_t col = 0; col < x; ++col) dst[col] = src[col];
  }
  m = std::move(result);
}

void MATToRegister(const MATMatrix& m, FIXMatrix& pixels, int32_t n, bool show) {
  requireRegister(n);
  int32_t c = m.cols();
  int32_t r = m.rows();
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[n], c, r, bands, 1, "FIX");
  RMUsed[n] = -1;
  RMFile[n] = "<Bild aus MAT-Matrix erzeugt>";
  RMHdr[n].RadMode = "MONO";
  // The array must have its new size before the loop takes pointers into it.
  pixels.redimImage(c, r, 1);
  for (int32_t j = 1; j <= r; ++j) {
    const double* src = m.row(j);
    float* dst = &pixels(1, r + 1 - j, 1);
    // Limiting comes before the narrowing, because a double such as 1e300 has no float equivalent.
    for (int32_t x = 0; x < c; ++x) dst[x] = static_cast<float>(std::clamp(src[x], -1e38, 1e38));
  }
  // Changes to register 0 are flagged separately; other registers leave this flag alone.
  if (n == 0) RMAccChanged = -1;
  if (show) platform().showRegister(n);
}

}  // namespace qlb
