#include "exchange/usgs_dem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <span>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "exchange/frame.h"
#include "filters/restoration.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

DEMState DemState;

namespace {

constexpr const char* kDemFilter = "Dem elevation model files|*.dem";
constexpr const char* kImportTitle = "Dem import";
constexpr int64_t kRecordBytes = 1024;
// Elevations of six characters: 146 behind the profile header in a profile's first record
// (positions 145 to 1020), 170 from position 1 in each further one.
constexpr int32_t kFieldWidth = 6;
constexpr int32_t kFirstRecordValues = 146;
constexpr int32_t kFirstValuePosition = 145;
constexpr int32_t kNextRecordValues = 170;
constexpr int32_t kRecordBytesUsed = 1020;
// Bytes of the A record and of a profile header that the parse reads.
constexpr size_t kARecordBytesUsed = 864;
constexpr size_t kBHeaderBytesUsed = 144;
// Profiles done between two looks at the abort request: the poll acts on every 20th.
constexpr int32_t kProfileBatch = 20;

// ---- records -------------------------------------------------------------------------------

// The file as numbered 1024-byte records. A record or a part of one that the file does not
// hold is a failure, never blank data.
class DemRecords {
 public:
  explicit DemRecords(const std::string& path) : file_(path, BinaryFile::Mode::Read) {}
  int64_t length() const { return file_.length(); }
  // The first `used` bytes of records n, n + 1, ... into buf.
  void read(int64_t n, char* buf, size_t used) const {
    if (n < 1) raiseFailure(rt::BadRecordNumber, "Bad record number");
    file_.readAt((n - 1) * kRecordBytes, buf, used);
  }
  // Record n as text, its first `used` bytes read and the rest blank.
  std::string record(int64_t n, size_t used) const {
    std::string r(static_cast<size_t>(kRecordBytes), ' ');
    read(n, r.data(), used);
    return r;
  }

 private:
  BinaryFile file_;
};

// A field by its 1-based position and width.
std::string_view field(const std::string& rec, int32_t pos, int32_t width) {
  return std::string_view(rec).substr(static_cast<size_t>(pos - 1), static_cast<size_t>(width));
}
double realField(const std::string& rec, int32_t pos, int32_t width) {
  return QLBStrToDbl(field(rec, pos, width));
}
int32_t wholeField(const std::string& rec, int32_t pos, int32_t width) {
  return vbCLng(QLBStrToDbl(field(rec, pos, width)));
}
std::string textField(const std::string& rec, int32_t pos, int32_t width) {
  return cp1252ToUtf8(field(rec, pos, width));
}

// ---- protocol --------------------------------------------------------------------------------

std::string whole(int64_t v) { return std::to_string(v); }
std::string fixedText(double v) { return formatPattern(v, "########0.0000####"); }
// Right-aligned in width characters; a longer text keeps its last ones.
std::string rightAligned(const std::string& text, size_t width) {
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), ' ') + text;
}
std::string twoDigits(int k) {
  std::string s = std::to_string(k);
  if (k < 10) s.insert(0, "0");
  return s;
}

class Protocol {
 public:
  explicit Protocol(std::string& text) : text_(text) {}
  void line(const std::string& s = "") { text_ += s + "\r\n"; }
  // The check of one header element: the "I" text when it has the expected value, else the
  // "W" text followed by the value.
  void check(bool expected, const std::string& ok, const std::string& warning, const std::string& value) {
    line(expected ? ok : warning + value);
  }

 private:
  std::string& text_;
};

void readARecord(const DemRecords& file, DEMState& s, Protocol& p) {
  const std::string a = file.record(1, kARecordBytesUsed);
  p.line("1. PROTOCOL A-HEADER (IN RECORD 1)");
  p.line(std::string(34, '-'));
  p.line();

  s.Filename = textField(a, 1, 140);
  p.line("I101: Element  1 (Filename)        : »" + textMid(s.Filename, 0, 40) + "«");
  for (size_t from : {40, 80, 120})
    p.line(std::string(37, ' ') + "»" + textMid(s.Filename, from, 40) + "«");
  s.OriginCode = textField(a, 141, 4);
  p.line("I102: Element  2 (Origin Code)     : »" + s.OriginCode + "«");

  s.DEMLevel = wholeField(a, 145, 6);
  p.line("I103: Element  3 (DEM Level)       :  " + whole(s.DEMLevel));
  s.ElevationCode = wholeField(a, 151, 6);
  p.line("I104: Element  4 (Elevation Code)  :  " + whole(s.ElevationCode));
  s.PlanimetricCode = wholeField(a, 157, 6);
  p.line("I105: Element  5 (Planimetric Code):  " + whole(s.PlanimetricCode));
  s.ZoneCode = wholeField(a, 163, 6);
  p.line("I106: Element  6 (ZoneInGr Code)   :  " + whole(s.ZoneCode));

  for (int k = 1; k <= 15; ++k) s.Projection[k - 1] = realField(a, 169 + 24 * (k - 1), 24);
  p.line("I106: Element  7 (Projection P01)  :  " + fixedText(s.Projection[0]));
  for (int k = 2; k <= 15; ++k)
    p.line(std::string(28, ' ') + "(P" + twoDigits(k) + ")  :  " + fixedText(s.Projection[k - 1]));

  s.PlanimetricUnit = wholeField(a, 529, 6);
  p.line("I108: Element  8 (Planimetric Unit):  " + whole(s.PlanimetricUnit));
  s.ElevationUnit = wholeField(a, 535, 6);
  p.line("I109: Element  9 (Elevation Unit)  :  " + whole(s.ElevationUnit));
  s.NofSides = wholeField(a, 541, 6);
  p.line("I110: Element 10 (N of Sides)      :  " + whole(s.NofSides));

  for (int k = 1; k <= 8; ++k) s.BoundQuad[k - 1] = realField(a, 547 + 24 * (k - 1), 24);
  p.line("I111: Element 11 (Bound Quad P01)  :  " + rightAligned(fixedText(s.BoundQuad[0]), 24));
  for (int k = 2; k <= 8; ++k)
    p.line(std::string(28, ' ') + "(P" + twoDigits(k) + ")  :  " +
           rightAligned(fixedText(s.BoundQuad[k - 1]), 24));

  s.MinMaxElevation = {realField(a, 739, 24), realField(a, 763, 24)};
  p.line("I112: Element 12 (Min Max El/Min)  :  " + rightAligned(fixedText(s.MinMaxElevation[0]), 24));
  p.line(std::string(28, ' ') + "(Max)  :  " + rightAligned(fixedText(s.MinMaxElevation[1]), 24));

  s.PrimeAxisAngle = realField(a, 787, 24);
  p.line("I113: Element 13 (Prime Ax Angle)  :  " + fixedText(s.PrimeAxisAngle));
  s.AccuracyCode = wholeField(a, 811, 6);
  p.line("I114: Element 14 (Accuracy Code)   :  " + whole(s.AccuracyCode));

  s.Resolution = {realField(a, 817, 12), realField(a, 829, 12), realField(a, 841, 12)};
  p.line("I115: Element 15 (XYZ Vector - X)  :  " + fixedText(s.Resolution[0]));
  p.line(std::string(30, ' ') + "(Y)  :  " + fixedText(s.Resolution[1]));
  p.line(std::string(30, ' ') + "(Z)  :  " + fixedText(s.Resolution[2]));

  s.Dimensions = {wholeField(a, 853, 6), wholeField(a, 859, 6)};
  p.line("I116: Element 16 (Dimensions - m)  :  " + whole(s.Dimensions[0]));
  p.line(std::string(30, ' ') + "(n)  :  " + whole(s.Dimensions[1]));

  p.line();
  p.line("I190: »Old format and stops here.« ... Quelba also.");
  p.line();
  p.line();
}

void readBHeader(const DemRecords& file, DEMState& s, Protocol& p) {
  const std::string b = file.record(2, kBHeaderBytesUsed);
  s.RowColIdent = {wholeField(b, 1, 6), wholeField(b, 7, 6)};
  s.ProfileDims = {wholeField(b, 13, 6), wholeField(b, 19, 6)};
  s.GroundCoords = {realField(b, 25, 24), realField(b, 49, 24)};
  s.BaseElevation = realField(b, 73, 24);
  s.ProfileMinMax = {realField(b, 97, 24), realField(b, 121, 24)};

  p.line("2. PROTOCOL 1ST B-HEADER (ON RECORD 2 TOP)");
  p.line(std::string(42, '-'));
  p.line();
  p.line("I201: B-Header Elements : ");
  p.line(" Rec Element 1     Element 2       Element 3                    Elem. 4  Element 5     ");
  p.line(" No. R/C Ident     m/n             Ground Planimetric Coords    Base El. Min/Max Elev. ");
  p.line(std::string(87, '-'));
  const std::string row[] = {
      rightAligned("2", 4),
      rightAligned(whole(s.RowColIdent[0]), 4),
      rightAligned(whole(s.RowColIdent[1]), 4),
      rightAligned(whole(s.ProfileDims[0]), 6),
      rightAligned(whole(s.ProfileDims[1]), 6),
      rightAligned(formatPattern(s.GroundCoords[0], "0.00"), 15),
      rightAligned(formatPattern(s.GroundCoords[1], "0.00"), 15),
      rightAligned(formatPattern(s.BaseElevation, "0.0"), 8),
      rightAligned(formatPattern(s.ProfileMinMax[0], "0.0"), 8),
      rightAligned(formatPattern(s.ProfileMinMax[1], "0.0"), 8),
  };
  std::string joined;
  for (const std::string& f : row) joined += (joined.empty() ? "" : " ") + f;
  p.line(joined);
  p.line(std::string(87, '-'));
  p.line();
  p.line();
}

void checkHeaders(const DEMState& s, Protocol& p) {
  p.line("3. SOME A-HEADER VERIFICATIONS");
  p.line(std::string(30, '-'));
  p.line();
  p.check(s.PlanimetricCode == 0, "I405: Element  5 (Reference System) is 0 (geographic) - ok",
          "W405: Element  5 (Referencs System) should be 0, but it is ", whole(s.PlanimetricCode));
  p.check(s.PlanimetricUnit == 3, "I408: Element  8 (Horizontal unit) is 3 (arcsec) - ok",
          "W408: Element  8 (Horizontal unit) should be 3, but it is ", whole(s.PlanimetricUnit));
  p.check(s.ElevationUnit == 2, "I409: Element  9 (Elevation unit) is 2 (meter) - ok",
          "W409: Element  9 (Elevation unit) should be 2, but it is ", whole(s.ElevationUnit));
  p.check(s.Dimensions[0] == 1, "I416: Element 16(1) (Dimension m) is 1 (1 profile per line) - ok",
          "W416: Element 16(1) (Dimension m) should be 1, but it is ", whole(s.Dimensions[0]));
  p.line();
  p.line();

  p.line("4. SOME VERIFICATIONS OF THE 1ST B-HEADERS");
  p.line(std::string(42, '-'));
  p.line();
  p.check(s.RowColIdent[0] == 1, "I501: Element  1(1) (Row/Col-Ident) is 1 - ok",
          "W501: Element  1(1) (Row/Col-Ident) should be 1, but it is ", whole(s.RowColIdent[0]));
  p.check(s.RowColIdent[1] == 1, "I502: Element  1(2) (Row/Col-Ident) is 1 - ok",
          "W502: Element  1(2) (Row/Col-Ident) should be 1, but it is ", whole(s.RowColIdent[1]));
  p.check(s.ProfileDims[1] == 1, "I504: Element  2(1) (Dimension n) is 1 (1 profile per line) - ok",
          "W504: Element  2(1) (Dimension n) should be 1, but it is ", whole(s.ProfileDims[1]));
  p.check(s.BaseElevation == 0, "I506: Element  4 (Base elevation) is 0 - ok",
          "W506: Element  4 (Base elevation) should be 0, but it is ", formatGeneral(s.BaseElevation));
  p.line();
  p.line();
}

// A real divided by a count: a count of 0 is the run-time failure the division would raise.
double divide(double v, int32_t count) {
  if (count == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  return v / count;
}

void deriveRaster(DEMState& s, Protocol& p) {
  p.line("5. DATA INTERPRETATION");
  p.line(std::string(22, '-'));
  p.line();
  s.DEMNofLines = s.ProfileDims[0];
  p.line("I611: DEMNofLines:                " + whole(s.DEMNofLines));
  s.DEMNofColumns = s.Dimensions[1];
  p.line("I611: DEMNofColumns:              " + whole(s.DEMNofColumns));

  const auto& q = s.BoundQuad;
  const double west = q[0] / 3600, east = q[4] / 3600, north = q[5] / 3600, south = q[1] / 3600;
  p.line("I612: ... W border (degree):      " + formatGeneral(west));
  p.line("I612: ... E border (degree):      " + formatGeneral(east));
  p.line("I612: ... N border (degree):      " + formatGeneral(north));
  p.line("I612: ... S border (degree):      " + formatGeneral(south));
  if (q[0] != q[2]) p.line("W612: Oblique W border! Value:    " + formatGeneral(west));
  if (q[4] != q[6]) p.line("W612: Oblique E border! Value:    " + formatGeneral(east));
  if (q[3] != q[5]) p.line("W612: Oblique N border! Value:    " + formatGeneral(north));
  if (q[1] != q[7]) p.line("W612: Oblique S border! Value:    " + formatGeneral(south));

  const double dx = divide(std::fabs(q[0] - q[4]) / 3600, s.DEMNofColumns);
  const double dy = divide(std::fabs(q[1] - q[5]) / 3600, s.DEMNofLines);
  s.DEMPixelSize = dx;
  if (dx != dy) p.line("W613: Rectangular pixel, size:    " + formatGeneral(s.DEMPixelSize));
  p.line("I613: DEMPixelSize:               " + formatGeneral(s.DEMPixelSize));

  switch (s.PlanimetricUnit) {
    case 0: p.line("W618: Element 8 = 0 (radiant). Expected: 3 (arcsec)."); break;
    case 1: p.line("W618: Element 8 = 1 (feet). Expected: 3 (arcsec)."); break;
    case 2: p.line("W618: Element 8 = 2 (meter). Expected: 3 (arcsec)."); break;
    case 3: p.line("I618: Element 8 = 3 (arcsec). That's correct."); break;
    default: p.line("W618: Element 8 > 3 (Unknown). Expected: 3 (arcsec)."); break;
  }
  s.MeterFactor = s.ElevationUnit == 1 ? 3937.0 / 1200.0 : 1.0;
  p.line("I619: Element 9 (meter factor):   " + formatGeneral(s.MeterFactor));

  // The counts are 32-bit, as the record arithmetic of the import.
  const int64_t r = int64_t{s.DEMNofLines} - kFirstRecordValues;
  if (r < INT32_MIN) raiseFailure(rt::Overflow, "Overflow");
  const double quotient = static_cast<double>(r) / kNextRecordValues;
  s.DEMNofFullRec = static_cast<int32_t>(std::trunc(quotient));
  s.DEMPixelInLastRec = static_cast<int32_t>(r - int64_t{s.DEMNofFullRec} * kNextRecordValues);
  s.DEMRecordOffset = s.DEMNofFullRec + 1 + (s.DEMPixelInLastRec > 0 ? 1 : 0);
  p.line("I624: ... pixel in record 1:      " + whole(kFirstRecordValues));
  p.line("I625: ... remaining pixel:        " + formatGeneral(static_cast<double>(r)));
  p.line("I626: ... pixel in next record:   " + whole(kNextRecordValues));
  p.line("I627: ... number of next records: " + formatGeneral(quotient));
  p.line("I628: DEMNofFullRec:              " + whole(s.DEMNofFullRec));
  p.line("I629: ... pixel in full record:   " + whole(int64_t{s.DEMNofFullRec} * kNextRecordValues));
  p.line("I630: ... pixel in last record:  :" + whole(s.DEMPixelInLastRec));
  p.line("I633: DEMPixelInLastRec:          " + whole(s.DEMPixelInLastRec));
  p.line("I631: DEMRecordOffset:            " + whole(s.DEMRecordOffset));
  p.line();
  p.line("End parser protocol.");
}

// ---- import ----------------------------------------------------------------------------------

// Where the profiles lie: profile c (from 1) begins at record (c - 1) x offset + 2 and takes
// `records` records, the last of which is read up to byte `lastUsed`; it yields `values`
// elevations.
struct ProfileLayout {
  int64_t offset = 0;
  int64_t records = 1;
  int64_t lastUsed = kRecordBytesUsed;
  int64_t values = kFirstRecordValues;
  int64_t fullRecords = 0;
  int64_t lastValues = 0;

  explicit ProfileLayout(const DEMState& s)
      : offset(s.DEMRecordOffset),
        fullRecords(std::max(s.DEMNofFullRec, 0)),
        lastValues(std::max(s.DEMPixelInLastRec, 0)) {
    records = 1 + fullRecords + (lastValues > 0 ? 1 : 0);
    values = kFirstRecordValues + fullRecords * kNextRecordValues + lastValues;
    if (lastValues > 0) lastUsed = lastValues * kFieldWidth;
  }
  int64_t first(int64_t c) const { return (c - 1) * offset + 2; }
  int64_t bytes() const { return (records - 1) * kRecordBytes + lastUsed; }
  // Bytes the file must hold for profiles 1 .. columns; a record number below 1 fails.
  int64_t fileBytesNeeded(int64_t columns) const {
    const int64_t lo = std::min(first(1), first(columns));
    const int64_t hi = std::max(first(1), first(columns));
    if (lo < 1) raiseFailure(rt::BadRecordNumber, "Bad record number");
    return (hi - 1) * kRecordBytes + bytes();
  }
};

// The elevation of a six-character field: blanks are ignored, the first character that
// cannot continue the number ends it, a field without digits gives 0.
float fieldValue(const char* p) {
  int i = 0;
  while (i < kFieldWidth && p[i] == ' ') ++i;
  if (i == kFieldWidth) return 0.0f;
  bool negative = false;
  if (p[i] == '-' || p[i] == '+') negative = p[i++] == '-';
  int32_t v = 0;
  int digits = 0;
  for (; i < kFieldWidth; ++i) {
    const unsigned d = static_cast<unsigned char>(p[i]) - '0';
    if (d > 9) break;
    v = v * 10 + static_cast<int32_t>(d);
    ++digits;
  }
  if (i == kFieldWidth && digits > 0) return static_cast<float>(negative ? -v : v);
  // Anything but a plain whole number: fractions, exponents, blanks inside. A comma ends the
  // number here, where the general reader would take it for a decimal point.
  char text[kFieldWidth];
  std::memcpy(text, p, kFieldWidth);
  std::replace(text, text + kFieldWidth, ',', ';');
  return vbCSng(QLBStrToDbl(std::string_view(text, kFieldWidth)));
}

// Decodes the elevations of one profile (its records at rec) into col; stops with a
// "Subscript out of range" failure at the value `limit` + 1, the first beyond the matrix.
// `stored` counts the values in col however it ends.
void decodeProfile(const char* rec, const ProfileLayout& lay, int64_t limit, float* col, int64_t& stored) {
  stored = 0;
  auto take = [&](const char* from, int64_t n) {
    for (int64_t k = 0; k < n; ++k) {
      const float v = fieldValue(from + k * kFieldWidth);
      if (stored == limit) raiseSubscriptOutOfRange();
      col[stored++] = v;
    }
  };
  take(rec + kFirstValuePosition - 1, kFirstRecordValues);
  for (int64_t k = 1; k <= lay.fullRecords; ++k) take(rec + k * kRecordBytes, kNextRecordValues);
  if (lay.lastValues > 0) take(rec + (lay.fullRecords + 1) * kRecordBytes, lay.lastValues);
}

// Profiles c0 .. c0 + count - 1, their elevations in rows 1 ... of those columns. A failure
// while reading or decoding leaves the values before it in place.
void importBatch(const DemRecords& file, const ProfileLayout& lay, FIXMatrix& mat, int32_t c0, int32_t count,
                 int64_t limit, std::vector<char>& bytes, std::vector<float>& cols) {
  std::vector<int64_t> stored(static_cast<size_t>(count), 0);
  std::exception_ptr failure;
  int32_t done = 0;
  for (; done < count && !failure; ++done) {
    try {
      file.read(lay.first(c0 + done), bytes.data(), static_cast<size_t>(lay.bytes()));
      decodeProfile(bytes.data(), lay, limit, cols.data() + done * limit, stored[done]);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Rows across the batch, so that each row of the matrix is written in one run.
  const int64_t rows = *std::max_element(stored.begin(), stored.end());
  for (int64_t r = 1; r <= rows; ++r) {
    float* dst = mat.ptr(c0, static_cast<int32_t>(r), 1);
    for (int32_t k = 0; k < done; ++k)
      if (r <= stored[k]) dst[k] = cols[static_cast<size_t>(k * limit + r - 1)];
  }
  if (failure) std::rethrow_exception(failure);
}

// What a failure of the import becomes: code 84, in the central report under that code's
// text and kept after it.
void demImportFailure() {
  FIXErrCode = err::DemNotRaster;
  HPErrMessage(FIXDescErrorText(err::DemNotRaster));
  FIXErrCode = err::DemNotRaster;
}

// The raster's header: the quadrangle's SW and NE corners taken as the outer edges, the
// corner pixel centres half a pixel inside, the same pixel size on both axes.
void setDemHeader(FIXHeader& h, const DEMState& s) {
  h.RadWLev = Fixed4::fromDouble(s.MinMaxElevation[0]);
  h.RadBLev = Fixed4::fromDouble(s.MinMaxElevation[1]);
  const double half = s.DEMPixelSize / 2;
  h.GeoSWPX = Fixed4::fromDouble(s.BoundQuad[0] / 3600 + half);
  h.GeoSWPY = Fixed4::fromDouble(s.BoundQuad[1] / 3600 + half);
  h.GeoNEPX = Fixed4::fromDouble(s.BoundQuad[4] / 3600 - half);
  h.GeoNEPY = Fixed4::fromDouble(s.BoundQuad[5] / 3600 - half);
  h.GeoNUni = "DEGREE";
  h.GeoScaX = Fixed4::fromInt(1000000);
  h.GeoScaY = Fixed4::fromInt(1000000);
}

// Binds the new header and image to register n. Its old file name goes too: until the
// import is through, the name says where the pixels come from.
void bindRegister(int32_t n, const FIXHeader& hdr, const std::string& path) {
  RMHdr[n] = hdr;
  RMUsed[n] = -1;
  RMFile[n] = "<Dem imported from " + path + ">";
  if (n == 0) {
    RMAccChanged = -1;
    RMAccHdrChanged = -1;
  }
}

}  // namespace

void EXCDemHdrClear() {
  DEMState& s = DemState;
  s.Filename = std::string(140, ' ');
  s.OriginCode = std::string(4, ' ');
  s.DEMLevel = s.ElevationCode = s.PlanimetricCode = s.ZoneCode = 0;
  s.PlanimetricUnit = s.ElevationUnit = s.NofSides = s.AccuracyCode = 0;
  s.Projection = {};
  s.BoundQuad = {};
  s.MinMaxElevation = {};
  s.PrimeAxisAngle = 0;
  s.Resolution = {};
  s.Dimensions = {};
  s.RowColIdent = {};
  s.ProfileDims = {};
  s.GroundCoords = {};
  s.BaseElevation = 0;
  s.ProfileMinMax = {};
}

void EXCDemHdrParse(const std::string& path) {
  DEMState& s = DemState;
  FIXErrCode = 0;
  EXCDemHdrClear();
  s.Protocol.clear();
  runOperation({.freshErrors = true}, [&](OperationRun&) {
    Protocol p(s.Protocol);
    p.line();
    p.line("QUELBA -- DEM-IMPORT: FILE HEADER INPUT AND INTERPRETATION PROTOCOL");
    p.line(std::string(67, '='));
    p.line();
    p.line("Filename:               " + path);
    DemRecords file(path);
    p.line();
    p.line();
    readARecord(file, s, p);
    readBHeader(file, s, p);
    checkHeaders(s, p);
    deriveRaster(s, p);
  });
  Platform& ui = platform();
  ui.setProgressValue(ui.progress().Min);
}

void EXCDemParser() {
  excRunOnSource({}, {"Dem parser", kDemFilter, "Dem parser aborted."}, [](const std::string& path) {
    EXCDemHdrParse(path);
    excShowParserProtocol("DEM parser protocol", "Das Dem-Dateiformat", DemState.Protocol,
                          "Dem parser: Finished.");
    DemState.Protocol.clear();
  });
}

void EXCDemImport(FIXMatrix& mat, int32_t index) {
  if (index < 0 || index >= kRegisterCount) return;
  qlbTrap(
      [&] {
        FIXSysErrNumber.reset();
        FIXSysErrText.reset();
        HPErrSubtextSet(kImportTitle);
        const std::string path = excAskSource(kImportTitle, kDemFilter, " Dem import: aborted");
        if (FIXErrCode == err::Cancelled) return;
        FIXErrCode = 0;
        EXCDemHdrParse(path);
        // The parse's failure does not stop the import; its code is reported afterwards.
        const uint8_t parseCode = FIXErrCode;
        DEMState& s = DemState;

        FIXHeader hdr;
        uint8_t bands = 1;
        FIXHdrInit(hdr, s.DEMNofColumns, s.DEMNofLines, bands, 1, "FIXPOINT");
        setDemHeader(hdr, s);

        // Nothing is allocated for profiles that the file does not hold.
        const DemRecords file(path);
        const ProfileLayout lay(s);
        const int32_t columns = s.DEMNofColumns, lines = s.DEMNofLines;
        if (file.length() < lay.fileBytesNeeded(columns)) {
          FIXErrCode = err::PastEndOfFile;
          return;
        }

        FIXMatClear(hdr, mat, std::span<const float>(BandEmpty + 1, 1), FixUi::StatusAndProgress);
        if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;  // the register as it was
        bindRegister(index, hdr, path);
        if (FIXErrCode == err::Abort) return;

        Platform& ui = platform();
        ui.setProgressRange(ui.progress().Min, static_cast<float>(columns) / 20.0f);
        // Rows above the image reach into the frame as far as it goes.
        const int64_t limit = std::min<int64_t>(lay.values, int64_t{lines} + kFrame);
        std::vector<char> bytes(static_cast<size_t>(lay.bytes()));
        std::vector<float> cols(static_cast<size_t>(limit * std::min(kProfileBatch, columns)));
        for (int32_t c0 = 1; c0 <= columns; c0 += kProfileBatch) {
          const int32_t count = std::min(kProfileBatch, columns - c0 + 1);
          importBatch(file, lay, mat, c0, count, limit, bytes, cols);
          for (int32_t c = c0; c < c0 + count; ++c)
            if (excAborted(c, kImportTitle)) return;
        }

        SUBResInnerMargin(mat, index, 4);
        const uint8_t marginCode = FIXErrCode;
        RMFile[index] = "<From " + path + " Dem imported>";
        excFinished(kImportTitle);
        FIXErrCode = parseCode != 0 ? parseCode : marginCode;
      },
      demImportFailure);
}

}  // namespace qlb
