#include "exchange/grd.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/valuedialog.h"
#include "exchange/dem_target.h"
#include "exchange/frame.h"
#include "exchange/text_lines.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kTitle = "Grd import";
constexpr int kHeaderLines = 6;
constexpr int32_t kMaxSide = 262144;
constexpr double kValueLimit = 1e36;
constexpr double kDefaultCell = 1.0 / 1200.0;

// The lines of the header; a file that ends before has no header.
std::vector<std::string> headerLines(ExcTextLines& in) {
  std::vector<std::string> lines;
  std::string_view line;
  while (static_cast<int>(lines.size()) < kHeaderLines) {
    if (!in.next(line)) raiseFailure(rt::InputPastEnd, "Input past end of file");
    lines.emplace_back(line);
  }
  return lines;
}

// A key's value as QLBKeywordLookup gives it; fallback when the key is not there.
double keyValue(std::vector<std::string>& lines, std::string_view key, double fallback, bool whole) {
  int32_t longValue = 0;
  double realValue = 0;
  std::string text;
  QLBKeywordLookup(lines, key, longValue, realValue, text);
  // A key without a value reads as 0; only a key that is not there reads as missing.
  if (text.empty() && realValue == -99999999) return fallback;
  return whole ? longValue : realValue;
}

int32_t clamped32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void EXCGrdHeaderRead(const std::string& path, int32_t& ncols, int32_t& nrows, double& xllcorner,
                      double& yllcorner, double& cellsize) {
  ExcTextLines in(path);
  std::vector<std::string> lines = headerLines(in);
  HPErrSubtextSet("Grd import error");
  ncols = static_cast<int32_t>(keyValue(lines, "ncols", 0, true));
  nrows = static_cast<int32_t>(keyValue(lines, "nrows", 0, true));
  xllcorner = keyValue(lines, "xllcorner", 1, false);
  yllcorner = keyValue(lines, "yllcorner", 1, false);
  cellsize = keyValue(lines, "cellsize", kDefaultCell, false);
}

void EXCGrdImport(FIXMatrix& mat, int32_t n, int32_t columnOffset, int32_t rowOffset) {
  if (n < 0 || n >= kRegisterCount) return;
  qlbTrap([&] {
    FIXErrCode = 0;
    const std::string path = excAskSource(kTitle, "Grd files|*.grd", "Grd import aborted.");
    if (FIXErrCode == err::Cancelled) return;
    ExcTextLines in(path);
    HPErrSubtextSet("Grd import error");
    int32_t ncols = 0, nrows = 0;
    double xll = 1, yll = 1, cell = kDefaultCell;
    EXCGrdHeaderRead(path, ncols, nrows, xll, yll, cell);
    ncols = clamped32(int64_t{ncols} + columnOffset);
    nrows = clamped32(int64_t{nrows} + rowOffset);

    if (ncols == 0 || nrows == 0) {
      if (ncols == -9999) ncols = 1201;
      if (nrows == -9999) nrows = 1201;
      int32_t unused3 = 0, unused4 = 0;
      int16_t abortFlag = 0;
      QLBDialogInt4(kTitle, "Image size not detectable by file " + path + ". Please enter:",
                    "Number of columns", std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max(), ncols, "Number of lines",
                    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                    nrows, "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
      if (abortFlag == -1) {
        FIXErrCode = err::Cancelled;
        return;
      }
      xll = yll = 1;
      cell = kDefaultCell;
    }

    FIXHeader hdr;
    int32_t x = ncols, y = nrows;
    uint8_t bands = 1;
    FIXHdrInit(hdr, x, y, bands, 0, "FIXPOINT");
    // Every value takes at least one byte of the file: a header that claims far more pixels
    // than the file holds is refused before the matrix is made.
    if (static_cast<int64_t>(x) * y > in.length()) {
      platform().setStatusText("Grd import: The file is too short for " + std::to_string(x) + " x " +
                               std::to_string(y) + " pixels.");
      FIXErrCode = err::PastEndOfFile;
      return;
    }
    hdr.GeoSWPX = Fixed4::fromDouble(xll);
    hdr.GeoSWPY = Fixed4::fromDouble(yll);
    hdr.GeoNEPX = Fixed4::fromDouble((static_cast<double>(ncols) - 1) * cell + xll);
    hdr.GeoNEPY = Fixed4::fromDouble((static_cast<double>(nrows) - 1) * cell + yll);
    hdr.GeoNUni = "M";
    hdr.GeoScaX = hdr.GeoScaY = Fixed4::fromInt(1000000);
    hdr.RadWLev = Fixed4::fromInt(0);
    hdr.RadBLev = Fixed4::fromInt(4000);
    if (!excDemRegister(mat, n, hdr, "<from " + path + " Grd imported>")) return;

    std::string_view line;
    for (int k = 0; k < kHeaderLines; ++k) in.next(line);
    float lo = 1e10f, hi = -1e10f;
    int32_t column = 1, row = hdr.ImgYYYY;
    float* dest = mat.ptr(1, row, 1) - 1;  // dest[column]
    const int32_t perRow = hdr.ImgXXXX + 1;
    bool full = false;
    while (!full && in.next(line)) {
      size_t start = 0;
      // Every single blank ends a token: an empty line has none, a blank at either end
      // gives an empty one.
      while (!line.empty()) {
        const size_t blank = line.find(' ', start);
        const std::string_view token =
            line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        const double v = std::clamp(excNumber(token), -kValueLimit, kValueLimit);
        const float f = static_cast<float>(v);
        hi = std::max(hi, f);
        lo = std::min(lo, f);
        dest[column] = f;
        if (++column > perRow) {
          column = 1;
          if (--row == 0) {
            full = true;
            break;
          }
          dest = mat.ptr(1, row, 1) - 1;
        }
        if (blank == std::string_view::npos) break;
        start = blank + 1;
      }
      if (full) break;
      if (DIPProgress(0, "Gnd Import") == -1) return;
    }
    RMHdr[n].RadWLev = excLevel(lo);
    RMHdr[n].RadBLev = excLevel(hi);
    excFinished(kTitle);
  });
}

}  // namespace qlb
