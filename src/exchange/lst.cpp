/*
 * Builds a raster in register 0 from a text list of points, writes that register back out as such
 * a list, and rewrites the line breaks of a list file. The import reads its file twice: the first
 * reading collects count and extent, from which the header is worked out, and the second drops
 * each height into its pixel. That order is binding, because the second reading takes its geometry
 * from the header already stored in the register. Both readings share one line parser, and the
 * axis order must be applied alike to the header and to the points. Export and conversion write
 * through a target object whose commit is the last step on success, so an abort returns before it.
 */
#include "exchange/lst.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/valuedialog.h"
#include "exchange/dem_target.h"
#include "exchange/frame.h"
#include "exchange/text_lines.h"
#include "fix/coords.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

LstStatisticsRecord LstStatistics;
LstImportParamsRecord LstImportParams;

// Clearing the parameters also sets DefaultsSet back to 0, so the next askParams starts from the
// default values again.
void resetLstGlobals() {
  LstStatistics = {};
  LstImportParams = {};
}

namespace {

// Largest column or row count rasterHeader accepts; it is tested on 64-bit counts before they are
// narrowed for the header.
constexpr int32_t kMaxSide = 262144;
// Counted in points, not in lines of the file.
constexpr int64_t kStatusEvery = 10000;
constexpr const char* kListFilter = "XYZ Lst file|*.lst";

// A comma is no separator: "1,5 2 3" has three words, and the first goes whole to excNumber.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == ';' || c == '#' || c == ':'; }

// Fixed decimals with one digit at least before the point, rounded as the "0.000" pictures
// of formatPattern round (half away from zero on the value's 15 significant digits), without
// building a pattern for every pixel.
size_t fixedText(double v, int frac, char* out) {
  // The text gets no terminating zero; the length is the return value. The caller supplies the
  // room: the 309 digits a double can have before the point, a sign, the point and at most 12
  // decimals fit the 400 bytes used here.
  char* o = out;
  // The value is read as 0.d0d1d2... times ten to the power of point. 123.456 has the digits 1 2 3
  // 4 5 6 and point 3; 0.00123 has 1 2 3 and point -2.
  std::array<int, 15> d{};
  int point = 1;
  int count = 1;  // digits in d
  const bool neg = std::signbit(v) && v != 0;
  const double a = std::fabs(v);
  if (a != 0) {
    char buf[40];
    // Fourteen decimals in scientific form are 15 significant digits. This first rounding hides
    // the binary error: 2.675, stored slightly too low, becomes 2.67500000000000 and so rounds to
    // 2.68 at two decimals.
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    const char* e = std::find(buf, res.ptr, 'e');
    int exp = 0;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exp);
    count = 0;
    for (const char* p = buf; p < e; ++p)
      if (*p != '.') d[count++] = *p - '0';
    point = exp + 1;
    // How many leading digits survive. At 0 the first digit still decides about rounding up; from
    // count on there is nothing to cut.
    const int keep = point + frac;
    // Too small to reach even half of the last decimal: 0.000001 with four decimals has point -5
    // and keep -1, and becomes plain zero.
    if (keep < 0) {
      count = 1;
      d[0] = 0;
      point = 1;
    } else if (keep < count) {
      // The first dropped digit alone decides; a carry then runs left through the nines.
      const bool up = d[keep] >= 5;
      count = keep;
      int i = keep - 1;
      if (up) {
        while (i >= 0 && d[i] == 9) d[i--] = 0;
        if (i >= 0) {
          d[i] += 1;
        } else {
          // The carry ran out at the front, so the number gains a place. 9.99996 with four
          // decimals keeps 99999, turns them into zeros and becomes 1 0 0 0 0 0 with point 2,
          // written 10.0000. The shift stays inside d because count is at most 14 here.
          std::copy_backward(d.begin(), d.begin() + count, d.begin() + count + 1);
          d[0] = 1;
          ++count;
          ++point;
        }
      }
      // No digit was kept and none carried in, as for 0.00004 with four decimals: the result is
      // zero.
      if (count == 0) {
        count = 1;
        d[0] = 0;
        point = std::max(point, 1);
      }
    }
  }
  // Positions outside the digits read as 0, which supplies the zeros after the point of a small
  // value and those behind the 15th digit of a large one.
  auto digit = [&](int pos) { return pos >= 0 && pos < count ? d[pos] : 0; };
  // The sign follows the value, not the rounded digits, so -0.00001 with four decimals gives
  // -0.0000.
  if (neg) *o++ = '-';
  bool any = false;
  for (int pos = 0; pos < point; ++pos) {
    const int g = digit(pos);
    if (g == 0 && !any) continue;
    any = true;
    *o++ = static_cast<char>('0' + g);
  }
  if (!any) *o++ = '0';
  *o++ = '.';
  for (int k = 0; k < frac; ++k) *o++ = static_cast<char>('0' + digit(point + k));
  return static_cast<size_t>(o - out);
}

std::string fixedString(double v, int frac) {
  char buf[400];
  return std::string(buf, fixedText(v, frac, buf));
}

// Appends to out. The tests run from coarse to fine and a later one overrides an earlier one, so
// their order matters: 0.05 gets 8 decimals, while a height below 1e-12 ends at 4 again and prints
// as 0.0000.
void valueText(float v, std::string& out) {
  const float a = std::fabs(v);
  int frac = 4;
  if (a < 0.1f) frac = 8;
  if (a < 0.00001f) frac = 12;
  if (a < 1e-12f) frac = 4;
  // The limit lies between two floats: 999999936 is the largest height written with fixed
  // decimals, 1000000000 already takes the exponent form.
  if (static_cast<double>(a) > 999999999.0) {
    out += formatPattern(v, "0.00000000E-00");
    return;
  }
  char buf[400];
  out.append(buf, fixedText(v, frac, buf));
}

// Only ever widens the extent, so the record must start from its defaults of plus and minus 1e18;
// the first point then sets both ends.
void addPoint(LstStatisticsRecord& s, double x, double y, double z) {
  s.Count += 1;
  s.MinX = std::min(s.MinX, x);
  s.MaxX = std::max(s.MaxX, x);
  s.MinY = std::min(s.MinY, y);
  s.MaxY = std::max(s.MaxY, y);
  s.MinZ = std::min(s.MinZ, z);
  s.MaxZ = std::max(s.MaxZ, z);
}

std::string countText(double n) { return formatPattern(n, "0"); }

// Lower bound moved outward to a multiple of the rounding step (whole-number arithmetic).
double snapLower(double b, int16_t r) { return static_cast<double>(vbCLng(b - r) / r * r); }
// The division cuts toward zero after a whole step was added, so with r = 100 both 1234 and 1200
// become 1300, and snapLower gives 1100 for both: a bound already on a multiple still moves by a
// step. r must not be 0.
double snapUpper(double b, int16_t r) { return static_cast<double>(vbCLng(b + r) / r * r); }
// Nearest multiple of the raster width, which may lie inside the extent: 1234 with width 100 gives
// 1200. A point beyond it by less than half a width still rounds to the border pixel.
double toRaster(double b, double w) { return vbCLng(b / w) * w; }

}  // namespace

void EXCLstLineParse(std::string_view line, double& x, double& y, double& z, uint8_t& skip) {
  x = y = z = 0;
  skip = 1;
  // The last three words, found from the end.
  std::array<std::string_view, 3> word;
  // Filled from the back, so leading columns such as a point number drop out: "17 3500 5400 120.5"
  // gives 3500, 5400 and 120.5.
  int found = 0;
  size_t end = line.size();
  while (found < 3) {
    while (end > 0 && isBlank(line[end - 1])) --end;
    if (end == 0) break;
    size_t start = end;
    while (start > 0 && !isBlank(line[start - 1])) --start;
    word[2 - found] = line.substr(start, end - start);
    ++found;
    end = start;
  }
  // Only the number of words decides whether the line is a point; what they contain is not tested
  // here.
  if (found < 3) return;
  x = excNumber(word[0]);
  y = excNumber(word[1]);
  z = excNumber(word[2]);
  skip = 0;
}

std::string EXCLstStatisticsText(const LstStatisticsRecord& s) {
  const double area = (s.MaxX - s.MinX) * (s.MaxY - s.MinY);
  // Side of the square each point would have to itself: 10000 points on 1000 m by 1000 m give 10
  // m. Count must not be 0, which the import checks before it asks for this text.
  const double distance = std::sqrt(area / s.Count);
  auto xy = [](double v) { return formatPattern(v, "0000000.0000") + " m"; };
  auto zv = [](double v) { return "  " + formatPattern(v, "00000.0000") + " m"; };
  const std::string nl = "\r\n";
  std::string t = "XYZ list analyse:" + nl + nl;
  t += "Total number of points \t" + formatPattern(s.Count, "########0") + nl + nl;
  t += "Maximum X     \t" + xy(s.MaxX) + nl;
  t += "Minimum X     \t" + xy(s.MinX) + nl;
  t += "X Difference  \t" + xy(s.MaxX - s.MinX) + nl + nl;
  t += "Maximum Y     \t" + xy(s.MaxY) + nl;
  t += "Minimum Y     \t" + xy(s.MinY) + nl;
  t += "Y Difference  \t" + xy(s.MaxY - s.MinY) + nl + nl;
  t += "Maximum Z(H)  \t" + zv(s.MaxZ) + nl;
  t += "Minimum Z(H)  \t" + zv(s.MinZ) + nl;
  t += "Z Difference  \t" + zv(s.MaxZ - s.MinZ) + nl + nl;
  t += "Area          \t      " + formatPattern(area, "0.0000") + " m\u00B2" + nl;
  t += "\u00F8 Point dist. \t      " + formatPattern(distance, "0.0000") + " m" + nl + nl;
  t += "Ready for import ..." + nl;
  return t;
}

std::string EXCLstValueText(float v) {
  std::string s;
  valueText(v, s);
  return s;
}

namespace {

// Pass 1: the statistics of every point of the list.
void analyse(const std::string& path, LstStatisticsRecord& s) {
  Platform& p = platform();
  double x = 0, y = 0, z = 0;
  uint8_t skip = 1;
  std::string_view line;
  // Every line to the end of the file, the last one too, with or without its line end.
  ExcTextLines in(path);
  while (in.next(line)) {
    EXCLstLineParse(line, x, y, z, skip);
    if (skip == 0) addPoint(s, x, y, z);
    const auto n = static_cast<int64_t>(s.Count);
    if (n % kStatusEvery == 0)
      p.setStatusText("Lst import/analyse (pass 1): pixel " + countText(s.Count) + " readen ...");
  }
}

// The raster the user asks for; false after a cancel (code 91).
bool askParams(LstImportParamsRecord& q) {
  // The record holds both the dialog's starting values and its answers, so the defaults may be set
  // only once or they would wipe the previous entries.
  if (q.DefaultsSet == 0) {
    q = {};
    q.DefaultsSet = -1;
  }
  int16_t abortFlag = 0;
  QLBDialogDbl4("List import", "Import in nature unit meter", "Raster width (m)", 0.001, 1000000, q.RasterWidth,
                "Round border to ...", 0, 1000000000000.0, q.RoundStep, "0=XYH (Math.), 1=YXH (Gau\u00DF-Kr.)", 0, 1,
                q.AxisOrder, "Map scale number", 1, 100000000, q.ScaleNumber, abortFlag);
  if (abortFlag == -1) {
    FIXErrCode = err::Cancelled;
    return false;
  }
  return true;
}

// The header of the raster over the points' extent, its borders rounded to the step; false
// (code 42 or 44) for a raster larger than a register.
bool rasterHeader(const LstStatisticsRecord& s, const LstImportParamsRecord& q, int axisOrder, FIXHeader& hdr) {
  const int16_t step = vbCInt(q.RoundStep);
  const double w = q.RasterWidth;
  // A provisional size to initialise the header with; the real counts replace it once the borders
  // are known.
  int32_t hx = 17, hy = 17;
  uint8_t bands = 1;
  FIXHdrInit(hdr, hx, hy, bands, 0, "FIXPOINT");
  double lowX = s.MinX, lowY = s.MinY, highX = s.MaxX, highY = s.MaxY;
  // Step 0, the default, leaves the extent unrounded and also keeps 0 from becoming a divisor.
  if (step > 0) {
    lowX = snapLower(lowX, step);
    lowY = snapLower(lowY, step);
    highX = snapUpper(highX, step);
    highY = snapUpper(highY, step);
  }
  lowX = toRaster(lowX, w);
  lowY = toRaster(lowY, w);
  highX = toRaster(highX, w);
  highY = toRaster(highY, w);
  // The borders are the centres of the outer pixels, hence the one extra: 1000 to 2000 at width
  // 100 makes 11 columns. The sum is done in 64 bits so that adding one cannot overflow.
  int64_t cols = int64_t{vbCLng((highX - lowX) / w)} + 1;
  int64_t rows = int64_t{vbCLng((highY - lowY) / w)} + 1;
  double swX = lowX, swY = lowY;
  // Recomputed from the count so that corner, width and number of pixels agree exactly.
  double neX = (static_cast<double>(cols) - 1) * w + lowX;
  double neY = (static_cast<double>(rows) - 1) * w + lowY;
  // In this order a line's first value is the northing. Everything is exchanged before the size
  // check, so the error code names the register's own columns or rows; readPoints has to exchange
  // its coordinates in the same way.
  if (axisOrder == 1) {
    std::swap(cols, rows);
    std::swap(swX, swY);
    std::swap(neX, neY);
  }
  // A fine raster over a wide area asks more than any register holds: refused before the
  // matrix is made.
  if (cols > kMaxSide || rows > kMaxSide) {
    FIXErrCode = cols > kMaxSide ? err::ColumnsAbove : err::RowsAbove;
    platform().setStatusText("Lst import: Raster of " + std::to_string(cols) + " x " + std::to_string(rows) +
                             " pixels too large.");
    return false;
  }
  hdr.ImgXXXX = static_cast<int32_t>(cols);
  hdr.ImgYYYY = static_cast<int32_t>(rows);
  hdr.GeoNUni = "M";
  hdr.GeoScaX = hdr.GeoScaY = Fixed4::fromDouble(q.ScaleNumber);
  hdr.RadWLev = excLevel(s.MinZ);
  hdr.RadBLev = excLevel(s.MaxZ);
  hdr.GeoSWPX = Fixed4::fromDouble(swX);
  hdr.GeoSWPY = Fixed4::fromDouble(swY);
  hdr.GeoNEPX = Fixed4::fromDouble(neX);
  hdr.GeoNEPY = Fixed4::fromDouble(neY);
  return true;
}

// Pass 4: each point's elevation into the pixel it falls on.
void readPoints(const std::string& path, FIXMatrix& mat, int axisOrder) {
  Platform& p = platform();
  // Taken from the register, not passed in, so excDemRegister must have stored the header first.
  const FIXHeader& h = RMHdr[0];
  const double limX = static_cast<double>(h.ImgXXXX) + kFrame;
  const double limY = static_cast<double>(h.ImgYYYY) + kFrame;
  double x = 0, y = 0, z = 0;
  uint8_t skip = 1;
  std::string_view line;
  ExcTextLines in(path);
  int64_t counter = 0;
  while (in.next(line)) {
    EXCLstLineParse(line, x, y, z, skip);
    if (skip == 0) {
      double c = 0, r = 0;
      if (axisOrder == 1)
        FIXCoordGeoToImg(h, y, x, c, r);
      else
        FIXCoordGeoToImg(h, x, y, c, r);
      // Rounded before the bounds test, so column 0.6 counts as 1. Of several points on one pixel
      // the last in the file stays.
      c = roundHalfEven(c);
      r = roundHalfEven(r);
      // Up to the frame's last column and row but one, as the register's bounds allow.
      if (c >= 1 && c < limX && r >= 1 && r < limY)
        mat(static_cast<int32_t>(c), static_cast<int32_t>(r), 1) = static_cast<float>(z);
      // Points outside the raster count too; the number reports progress, not pixels filled.
      ++counter;
    }
    if (counter % kStatusEvery == 0) {
      p.setStatusText("Lst import/read (pass 4), pixel " + std::to_string(counter) + " readen ...");
      p.processEvents();
    }
  }
}

}  // namespace

// Nothing here touches register 0 before excDemRegister, so a cancel in either dialog or a raster
// too large leaves it alone. LstStatistics, however, is already replaced by then.
void EXCLstImport() {
  runOperation({}, [](OperationRun&) {
    FIXErrCode = 0;
    Platform& p = platform();
    const std::string path = SUBDatOpenDialog("List import/file selection", "XYZ List files|*.lst");
    if (path.empty()) {
      p.showMessage("No file selected", "List selection");
      if (FIXErrCode == 0) FIXErrCode = err::NoFile;
      return;
    }
    LstStatistics = {};
    LstStatisticsRecord& s = LstStatistics;
    analyse(path, s);
    // Must precede the statistics text, which divides by the count, and the header, which would be
    // built from the untouched start values.
    if (s.Count == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
    if (p.showMessage(EXCLstStatisticsText(s), "List import/analyse", MsgButtons::OkCancel) == MsgAnswer::Cancel) {
      FIXErrCode = err::Abort;
      return;
    }
    LstImportParamsRecord& q = LstImportParams;
    if (!askParams(q)) return;
    // The dialog delivers a double; from 0.5 up it means order 1.
    const int axisOrder = q.AxisOrder >= 0.5 ? 1 : 0;
    FIXHeader hdr;
    if (!rasterHeader(s, q, axisOrder, hdr)) return;
    FIXMatrix& mat = RMMatrix(0);
    if (!excDemRegister(mat, 0, hdr, "<from " + path + " Lst imported>")) return;
    readPoints(path, mat, axisOrder);
    FIXErrCode = 0;
    excFinished("Lst import");
  });
}

void EXCLstExport() {
  excRunOnTarget({}, {"Lst export", "XYZ liste files|*.lst", "List export aborted"}, [](const std::string& target) {
    const FIXHeader& h = RMHdr[0];
    const FIXMatrix& mat = RMMatrix(0);
    const int32_t X = h.ImgXXXX, Y = h.ImgYYYY;
    // Checked before the target is opened, so a register without enough pixels fails with no
    // output begun.
    if (!mat.hasDims() || mat.ubound(1) < X || mat.ubound(2) < Y) raiseSubscriptOutOfRange();
    Platform& p = platform();
    p.setProgressRange(p.progress().Min, static_cast<float>(X) / 20.0f);
    // A column shares its easting and a row its northing: each is written once.
    std::vector<std::string> north(static_cast<size_t>(Y));
    double gx = 0, gy = 0;
    for (int32_t r = 1; r <= Y; ++r) {
      FIXCoordImgToGeo(h, 1, r, gx, gy);
      north[r - 1] = " " + fixedString(gy, 5) + " ";
    }
    ExcTargetFile out(target);
    std::string block;
    // Points go out column by column, row 1 first within each, with one write per column.
    for (int32_t c = 1; c <= X; ++c) {
      FIXCoordImgToGeo(h, c, 1, gx, gy);
      const std::string east = fixedString(gx, 5);
      block.clear();
      for (int32_t r = 1; r <= Y; ++r) {
        block += east;
        block += north[r - 1];
        valueText(mat(c, r, 1), block);
        block += "\r\n";
      }
      out.write(block.data(), block.size());
      if (DIPProgress(c, "List export") == -1) return;
    }
    out.commit();
    excFinished("List export");
  });
}

namespace {

// The source's bytes into out, every run of CR and LF bytes, in any mix, as one CR LF; false
// after an abort.
bool convertLineBreaks(BinaryFile& in, int64_t length, ExcTargetFile& out) {
  constexpr int64_t kPoll = 10000;
  constexpr size_t kBlock = 100 * kPoll;
  std::vector<char> buf(kBlock);
  std::string written;
  written.reserve(kBlock * 2);
  // Lives across blocks, so a CR ending one block and an LF starting the next still make one
  // break. Since a whole run becomes one break, empty lines disappear: "a", LF, LF, "b" becomes
  // two adjacent lines.
  bool inBreak = false;
  for (int64_t at = 0; at < length; at += static_cast<int64_t>(kBlock)) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kBlock, length - at));
    in.readAt(at, buf.data(), n);
    written.clear();
    for (size_t i = 0; i < n; ++i) {
      const char b = buf[i];
      if (b == '\r' || b == '\n') {
        if (!inBreak) written += "\r\n";
        inBreak = true;
      } else {
        written += b;
        inBreak = false;
      }
    }
    out.write(written.data(), written.size());
    // Polls for an abort at each multiple of 10000 bytes within the block just written. The
    // position is capped at 2147483640 so that it fits the 32-bit argument for larger files.
    for (int64_t q = (at + kPoll - 1) / kPoll * kPoll; q < at + static_cast<int64_t>(n); q += kPoll)
      if (DIPProgress(static_cast<int32_t>(std::min<int64_t>(q, INT32_MAX / 20 * 20)),
                      "Lst conversion Unix to Windows: Conversion (pass 4)") == -1)
        return false;
  }
  return true;
}

}  // namespace

void EXCLstUnixToWindows() {
  runOperation({}, [](OperationRun&) {
    FIXErrCode = 0;
    Platform& p = platform();
    const std::string source =
        SUBDatOpenDialog("Lst conversionUnix to Windows line breaks/source file", kListFilter);
    if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) {
      p.setStatusText("Lst conversion: Aborted");
      return;
    }
    // Cleared so that the next test sees the outcome of the save dialog alone.
    FIXErrCode = 0;
    const std::string target =
        SUBDatSaveDialog("Lst conversion Unix to Windows line breaks/target file", kListFilter);
    if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) {
      p.setStatusText("Lst conversion: Aborted");
      return;
    }
    // The target is written aside and put in place at the end: a source named as its own
    // target, or an empty one, must not cost the file.
    if (excSameFile(source, target, "Lst conversion")) return;
    BinaryFile in(source, BinaryFile::Mode::Read);
    const int64_t length = in.length();
    if (length == 0) {
      p.showMessage("The source file is empty:\r\n" + source, "Lst conversion");
      p.setStatusText("Lst conversion: Source file empty.");
      FIXErrCode = err::NoFile;
      return;
    }
    p.setProgressRange(p.progress().Min, static_cast<float>(length + 100) / 20.0f);
    // Opened only once the source is known to have content, so an empty source starts no target.
    ExcTargetFile out(target);
    if (!convertLineBreaks(in, length, out)) return;
    in.close();
    out.commit();
    p.setProgressValue(p.progress().Min);
    p.setStatusText("Lst conversion: Finished.");
  });
}

}  // namespace qlb
