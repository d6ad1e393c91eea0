#include "exchange/gridfloat.h"

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/valuedialog.h"
#include "exchange/frame.h"
#include "fix/constants.h"
#include "fix/globals.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kTitle = "Gridfloat import";

// The keyword's value; false when the header has no value text for it.
bool lookup(std::vector<std::string>& lines, const char* key, int32_t& whole, double& real) {
  std::string text;
  QLBKeywordLookup(lines, key, whole, real, text);
  return !text.empty();
}

// North-south mirror in place: image row r takes row Y + 1 - r. The frame rows keep the
// library's default value they already hold.
void mirrorRows(FIXMatrix& mat, int32_t y) {
  const size_t n = mat.rowStride();
  for (int32_t r = 1, s = y; r < s; ++r, --s) std::swap_ranges(mat.row(r, 1), mat.row(r, 1) + n, mat.row(s, 1));
}

}  // namespace

std::string excFltHeaderPath(const std::string& dataPath) {
  std::string p = dataPath;
  for (size_t at = p.find(".flt"); at != std::string::npos; at = p.find(".flt", at + 4)) p.replace(at, 4, ".hdr");
  return p;
}

namespace {

struct FltGrid {
  int32_t ncols = 0, nrows = 0;
  double xll = 1, yll = 1, cell = 1.0 / 1200.0;
};

// The grid the header file describes, its size asked for where the file gives none; false
// after a cancel (code 91).
bool readGrid(const std::string& hdrPath, FltGrid& g) {
  std::vector<std::string> lines = splitLines(decodeTextFile(readFileBytes(hdrPath)));
  if (lines.empty()) raiseFailure(rt::InputPastEnd, "Input past end of file");
  int32_t whole = 0;
  double real = 0;
  const bool haveCols = lookup(lines, "ncols", g.ncols, real);
  const bool haveRows = lookup(lines, "nrows", g.nrows, real);
  if (lookup(lines, "xllcorner", whole, real)) g.xll = real;
  if (lookup(lines, "yllcorner", whole, real)) g.yll = real;
  if (lookup(lines, "cellsize", whole, real)) g.cell = real;
  if (haveCols && haveRows) return true;
  if (!haveCols) g.ncols = 1201;
  if (!haveRows) g.nrows = 1201;
  int32_t none3 = 0, none4 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4(kTitle, "Image size not detectable by file " + hdrPath + ". Please enter:", "Number of columns",
                INT32_MIN, INT32_MAX, g.ncols, "Number of lines", INT32_MIN, INT32_MAX, g.nrows, "", 0, 0, none3, "", 0,
                0, none4, abortFlag);
  if (abortFlag != 0) {
    FIXErrCode = err::Cancelled;
    return false;
  }
  g.xll = 1;
  g.yll = 1;
  g.cell = 1.0 / 1200.0;
  return true;
}

}  // namespace

void EXCFltImport(FIXMatrix& mat, int32_t n) {
  if (n < 0 || n >= kRegisterCount) return;
  excRunOnSource({.freshErrors = true}, {kTitle, "Gridfloat image files|*.flt", "Gridflow import aborted."},
                 [&](const std::string& path) {
                   Platform& p = platform();
                   FltGrid g;
                   if (!readGrid(excFltHeaderPath(path), g)) return;
                   HPErrSubtextSet("Gridfloat import error");
                   // Clamped to the format's limit, the rows would be read with a length that is not the
                   // file's: a larger grid is refused before anything is read.
                   if (g.ncols > FIXMAXCOREX || g.nrows > FIXMAXCOREY) {
                     FIXErrCode = g.ncols > FIXMAXCOREX ? err::ColumnsAbove : err::RowsAbove;
                     return;
                   }
                   // The corners are worked out before any pixel moves, so that an overflow there leaves
                   // the register as it was.
                   int32_t ncols = std::max(g.ncols, 1), nrows = std::max(g.nrows, 1);
                   const Fixed4 swx = Fixed4::fromDouble(g.xll), swy = Fixed4::fromDouble(g.yll);
                   const Fixed4 nex = Fixed4::fromDouble((ncols - 1) * g.cell + g.xll);
                   const Fixed4 ney = Fixed4::fromDouble((nrows - 1) * g.cell + g.yll);
                   // The register takes the new header only together with pixels of that size: a data file
                   // the library refuses (empty, too short) or that fails part-way leaves it as it was, so
                   // the pixels are read aside.
                   FIXHeader hdr;
                   FIXMatrix read;
                   FIXRawRead(hdr, ncols, nrows, read, path, 0, "SINGLE", FixUi::StatusAndProgress);
                   if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;
                   mat.swap(read);
                   const uint8_t readCode = FIXErrCode;
                   hdr.GeoSWPX = swx;
                   hdr.GeoSWPY = swy;
                   hdr.GeoNEPX = nex;
                   hdr.GeoNEPY = ney;
                   hdr.GeoNUni = "DEGREE";
                   hdr.GeoScaX = Fixed4::fromDouble(1000000);
                   hdr.GeoScaY = Fixed4::fromDouble(1000000);
                   hdr.RadWLev = Fixed4::fromDouble(0);
                   hdr.RadBLev = Fixed4::fromDouble(4000);
                   RMHdr[n] = hdr;
                   RMUsed[n] = -1;
                   RMFile[n] = "<from " + path + " Gridflow imported>";
                   p.setProgressValue(p.progress().Min);
                   p.setStatusText("Gridflow import: Finished.");
                   // The file's first row is the northern one; mirroring in place needs no second image.
                   mirrorRows(mat, nrows);
                   p.setStatusText("Transposition: Finished.");
                   FIXErrCode = readCode;
                 });
}

}  // namespace qlb
