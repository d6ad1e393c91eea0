#include "exchange/grd.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "core/valuedialog.h"
#include "exchange/dem_target.h"
#include "exchange/frame.h"
#include "exchange/text_lines.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kTitle = "Grd import";
constexpr size_t kShortestFile = 5;  // lines: a file that ends before has no header
constexpr int32_t kMaxSide = 262144;
constexpr double kValueLimit = 1e36;
constexpr double kDefaultCell = 1.0 / 1200.0;

// The header is the lines above the first line of values, whatever their number and order:
// writers give five or six keyword lines (GDAL leaves the no-data line out when the grid has
// no such value, and writes dx and dy for cells that are not square). A line of values begins
// with a number, or with a blank as GDAL begins its rows.
bool valueLine(std::string_view line) {
  if (line.empty()) return false;
  const char c = line.front();
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',' || c == ' ' || c == '\t';
}

// The header lines; a file that ends within them and has fewer than five lines has none.
std::vector<std::string> headerLines(const std::string& path) {
  ExcTextLines in(path);
  std::vector<std::string> lines;
  std::string_view line;
  while (in.next(line)) {
    if (valueLine(line)) return lines;
    lines.emplace_back(line);
  }
  if (lines.size() < kShortestFile) raiseFailure(rt::InputPastEnd, "Input past end of file");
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

struct GrdHeader {
  int32_t ncols = 0, nrows = 0;
  double xll = 1, yll = 1, cell = kDefaultCell;
  size_t lines = 0;
};

GrdHeader readHeader(const std::string& path) {
  std::vector<std::string> lines = headerLines(path);
  HPErrSubtextSet("Grd import error");
  GrdHeader h;
  h.ncols = static_cast<int32_t>(keyValue(lines, "ncols", 0, true));
  h.nrows = static_cast<int32_t>(keyValue(lines, "nrows", 0, true));
  h.xll = keyValue(lines, "xllcorner", 1, false);
  h.yll = keyValue(lines, "yllcorner", 1, false);
  h.cell = keyValue(lines, "cellsize", kDefaultCell, false);
  h.lines = lines.size();
  return h;
}

// The values of a line in the order they stand. In the file's own layout every single blank
// ends a token, so that an empty line has none and a blank at either end or a second blank
// gives an empty one (a value 0). Rows that begin with a blank, as GDAL writes them, are
// taken as their writer means them: values between runs of blanks or tabs.
template <class Take>
void lineValues(std::string_view line, bool gdalRows, Take take) {
  if (gdalRows) {
    size_t at = line.find_first_not_of(" \t");
    while (at != std::string_view::npos) {
      const size_t end = line.find_first_of(" \t", at);
      if (!take(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at))) return;
      at = line.find_first_not_of(" \t", end);
    }
    return;
  }
  size_t start = 0;
  while (!line.empty()) {
    const size_t blank = line.find(' ', start);
    if (!take(line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start))) return;
    if (blank == std::string_view::npos) return;
    start = blank + 1;
  }
}

}  // namespace

void EXCGrdHeaderRead(const std::string& path, int32_t& ncols, int32_t& nrows, double& xllcorner,
                      double& yllcorner, double& cellsize) {
  const GrdHeader h = readHeader(path);
  ncols = h.ncols;
  nrows = h.nrows;
  xllcorner = h.xll;
  yllcorner = h.yll;
  cellsize = h.cell;
}

namespace {

// The grid's size with the offsets added, asked for when the header gives none; false after
// a cancel (code 91) or for a grid larger than a register (code 42 or 44).
bool gridSize(const std::string& path, int32_t columnOffset, int32_t rowOffset, GrdHeader& g) {
  g.ncols = clamped32(int64_t{g.ncols} + columnOffset);
  g.nrows = clamped32(int64_t{g.nrows} + rowOffset);
  if (g.ncols == 0 || g.nrows == 0) {
    if (g.ncols == -9999) g.ncols = 1201;
    if (g.nrows == -9999) g.nrows = 1201;
    int32_t unused3 = 0, unused4 = 0;
    int16_t abortFlag = 0;
    QLBDialogInt4(kTitle, "Image size not detectable by file " + path + ". Please enter:", "Number of columns",
                  std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), g.ncols, "Number of lines",
                  std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), g.nrows, "", 0, 0, unused3,
                  "", 0, 0, unused4, abortFlag);
    if (abortFlag == -1) {
      FIXErrCode = err::Cancelled;
      return false;
    }
    g.xll = g.yll = 1;
    g.cell = kDefaultCell;
  }
  // Clamped to the format's limit, the rows would take values that belong to the next: a
  // larger grid is refused before anything is read.
  if (g.ncols > kMaxSide || g.nrows > kMaxSide) {
    FIXErrCode = g.ncols > kMaxSide ? err::ColumnsAbove : err::RowsAbove;
    return false;
  }
  return true;
}

// Register n made ready for the grid, emptied; false with the code set.
bool gridRegister(FIXMatrix& mat, int32_t n, const GrdHeader& g, int64_t fileBytes, const std::string& path,
                  FIXHeader& hdr) {
  int32_t x = g.ncols, y = g.nrows;
  uint8_t bands = 1;
  FIXHdrInit(hdr, x, y, bands, 0, "FIXPOINT");
  // Every value takes at least one byte of the file: a header that claims far more pixels
  // than the file holds is refused before the matrix is made.
  if (static_cast<int64_t>(x) * y > fileBytes) {
    platform().setStatusText("Grd import: The file is too short for " + std::to_string(x) + " x " + std::to_string(y) +
                             " pixels.");
    FIXErrCode = err::PastEndOfFile;
    return false;
  }
  hdr.GeoSWPX = Fixed4::fromDouble(g.xll);
  hdr.GeoSWPY = Fixed4::fromDouble(g.yll);
  hdr.GeoNEPX = Fixed4::fromDouble((static_cast<double>(g.ncols) - 1) * g.cell + g.xll);
  hdr.GeoNEPY = Fixed4::fromDouble((static_cast<double>(g.nrows) - 1) * g.cell + g.yll);
  hdr.GeoNUni = "M";
  hdr.GeoScaX = hdr.GeoScaY = Fixed4::fromInt(1000000);
  hdr.RadWLev = Fixed4::fromInt(0);
  hdr.RadBLev = Fixed4::fromInt(4000);
  return excDemRegister(mat, n, hdr, "<from " + path + " Grd imported>");
}

// The values behind the header lines into the rows of the register from the north, with their
// least and greatest; false after an abort.
bool readValues(ExcTextLines& in, size_t headerLines, FIXMatrix& mat, const FIXHeader& hdr, float& lo, float& hi) {
  std::string_view line;
  for (size_t k = 0; k < headerLines; ++k) in.next(line);
  int32_t column = 1, row = hdr.ImgYYYY;
  float* dest = mat.ptr(1, row, 1) - 1;  // dest[column]
  // A row takes one value more than it has columns, the last into the frame, unless the
  // file's rows are GDAL's; which they are shows at the first line of values.
  std::optional<bool> gdalRows;
  bool full = false;
  auto take = [&](std::string_view token) {
    const double v = std::clamp(excNumber(token), -kValueLimit, kValueLimit);
    const float f = static_cast<float>(v);
    hi = std::max(hi, f);
    lo = std::min(lo, f);
    dest[column] = f;
    if (++column > hdr.ImgXXXX + (*gdalRows ? 0 : 1)) {
      column = 1;
      if (--row == 0) {
        full = true;
        return false;
      }
      dest = mat.ptr(1, row, 1) - 1;
    }
    return true;
  };
  while (!full && in.next(line)) {
    if (!gdalRows && !line.empty()) gdalRows = line.front() == ' ';
    if (gdalRows) lineValues(line, *gdalRows, take);
    if (full) break;
    if (DIPProgress(0, "Gnd Import") == -1) return false;
  }
  return true;
}

}  // namespace

void EXCGrdImport(FIXMatrix& mat, int32_t n, int32_t columnOffset, int32_t rowOffset) {
  if (n < 0 || n >= kRegisterCount) return;
  excRunOnSource({}, {kTitle, "Grd files|*.grd", "Grd import aborted."}, [&](const std::string& path) {
    ExcTextLines in(path);
    HPErrSubtextSet("Grd import error");
    GrdHeader g = readHeader(path);
    if (!gridSize(path, columnOffset, rowOffset, g)) return;
    FIXHeader hdr;
    if (!gridRegister(mat, n, g, in.length(), path, hdr)) return;
    float lo = 1e10f, hi = -1e10f;
    if (!readValues(in, g.lines, mat, hdr, lo, hi)) return;
    RMHdr[n].RadWLev = excLevel(lo);
    RMHdr[n].RadBLev = excLevel(hi);
    excFinished(kTitle);
  });
}

}  // namespace qlb
