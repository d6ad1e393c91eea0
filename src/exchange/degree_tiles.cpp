/*
 * Builds one elevation mosaic in a register from many tile files whose names carry their
 * coordinates. A pattern with marker characters tells where the degrees stand in a path; it is
 * used both to read the south-western corner from the picked file and to write the path of each
 * further tile. The entry function checks type and tile size, then a run asks for pattern and tile
 * counts, prepares the mosaic, reads tile after tile into a scratch register and averages it in.
 * Pattern and dialog values stay in shared settings for the next run, and FIXErrCode carries the
 * outcome between the steps.
 */
#include "exchange/degree_tiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/valuedialog.h"
#include "exchange/dem_target.h"
#include "exchange/elevation_tiles.h"
#include "exchange/frame.h"
#include "exchange/tile_settings.h"
#include "fix/constants.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "radiometry/arithmetic.h"
#include "radiometry/statistics.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// Holds one tile at a time: each read overwrites it, and its content is averaged into the mosaic
// before the next.
constexpr int32_t kTileRegister = 25;
constexpr int32_t kSpareRegister = 24;
// Bound in both directions for the measured minimum and maximum before they are turned into Fixed4
// levels.
constexpr double kLevelLimit = 214748.36;
const std::string kNl = "\r\n";

// 1-based position of the first occurrence of c, 0 when absent.
int32_t firstPosition(const std::vector<char32_t>& cps, char32_t c) {
  const auto it = std::find(cps.begin(), cps.end(), c);
  return it == cps.end() ? 0 : static_cast<int32_t>(it - cps.begin()) + 1;
}

// len characters from the 1-based position start; what lies outside the text is left out.
std::string midText(const std::string& text, int32_t start, int32_t len) {
  // A marker that was not found has position 0; without this test start - 1 would wrap to a huge
  // size_t.
  if (start < 1 || len < 1) return "";
  return textMid(text, static_cast<size_t>(start - 1), static_cast<size_t>(len));
}

// Reads the digits at a fixed place of the path and negates them when the sign position holds the
// given hemisphere letter in either case. With digits "51" and the letter S the result is -51,
// with N it is 51. A sign position of 0 means that the pattern has no sign marker, and the number
// is taken as it stands.
int32_t coordinateAt(const std::string& path, int32_t start, int32_t len, int32_t sign, char hemisphere) {
  int32_t v = vbCLng(QLBStrToDbl(midText(path, start, len)));
  if (sign >= 1) {
    const std::string h = toUpperAscii(midText(path, sign, 1));
    if (h.size() == 1 && h[0] == hemisphere) v = -v;
  }
  return v;
}

// The last len digits of |v| written with 15 digits.
std::string degreeDigits(int32_t v, int32_t len) {
  // Widened first, because the absolute value of the smallest 32-bit number does not fit into 32
  // bits.
  std::string s = std::to_string(std::abs(static_cast<int64_t>(v)));
  if (s.size() < 15) s.insert(0, 15 - s.size(), '0');
  const size_t n = std::min<size_t>(s.size(), static_cast<size_t>(std::max(len, 0)));
  // Takes the tail of the padded number: -5 with length 3 gives "005", while 1234 with length 3
  // loses its leading digit and gives "234".
  return s.substr(s.size() - n);
}

// The width counts characters and not bytes, since labels contain » and «, which take several
// bytes in UTF-8. A label that is already wide enough stays uncut.
std::string padded(const std::string& label, size_t width) {
  const size_t n = textLength(label);
  return n >= width ? label : label + std::string(width - n, ' ');
}

std::string confirmLine(const std::string& label, size_t width, const std::string& value) {
  return padded(label, width) + "\t" + value + kNl;
}

// Both pointers refer to string literals, so they stay valid after the function returns. The
// detail ends with an opening », which the caller closes after appending the pattern.
struct DtsMessage {
  const char* heading;
  const char* detail;
};

// Heading and detail of the box for each fault.
DtsMessage dtsMessage(DtsFault f) {
  switch (f) {
    case DtsFault::NoLatStart: return {"Latitude degree tile syntax (DTS) error. ", " Missing »<« char in »"};
    case DtsFault::NoLatEnd: return {"Latitude degree tile syntax (DTS) error.", " Missing »>« char in »"};
    case DtsFault::LatOrder:
      return {"Latitude degree tile syntax (DTS) error. ", " False »>«-»<« order in »"};
    case DtsFault::NoLonStart: return {"Longitude degree tile syntax (DTS) error.", " Missing »[« char in »"};
    case DtsFault::NoLonEnd: return {"Longitude degree tile syntax (DTS) error.", " Zeichen »]« in »"};
    case DtsFault::LonOrder:
      return {"Longitude degree tile syntax (DTS) error.", " False »]«-»[« order in »"};
    case DtsFault::None: break;
  }
  return {"", ""};
}

// Writes the pattern to the shared settings, from which dtsFromSettings() rebuilds it. Without the
// flag the earlier replace strings stay; they are not used meanwhile, because the positions stored
// beside them fail EXCDtsCheck().
void storeSettings(const DegreeTileSyntax& d, bool withReplaceStrings) {
  FileKeyName = d.FileKeyName;
  LatSign = d.LatSign;
  LatStart = d.LatStart;
  LatEnd = d.LatEnd;
  LatLen = d.LatLen;
  LonSign = d.LonSign;
  LonStart = d.LonStart;
  LonEnd = d.LonEnd;
  LonLen = d.LonLen;
  if (withReplaceStrings) {
    LatReplaceStr = d.LatReplaceStr;
    LonReplaceStr = d.LonReplaceStr;
  }
}

// Held within 32 bits for the cast; the mosaic's size check refuses such a tile first.
int32_t reducedCount(double n, int32_t r) {
  // Counts the samples left when every r-th one is kept, both ends included: 1201 samples with
  // reduction 10 give 120 + 1 = 121. The small surplus decides exact halves upwards: 1201 with
  // reduction 32 gives 38.500001 and so 39, where plain rounding to even would give 38.
  const double v = std::nearbyint((n - 1) / r + 1.000001);
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// What a tile type reads: spacing and size of a tile, and the samples per axis of one tile.
struct TileGeometry {
  // Spacing in arc seconds and extent in degrees, so extent * 3600 / spacing is the number of
  // sample steps across a tile.
  double spacingX = 0, spacingY = 0, degX = 0, degY = 0;
  double samplesX = 0, samplesY = 0;
};

// Fills the geometry from the adjustable settings for HGT and BIL and from fixed values for DT1
// and DT2. An unknown type returns false and leaves g untouched.
bool tileGeometry(const std::string& type, TileGeometry& g) {
  if (type == "HGT" || type == "BIL") {
    int64_t x = 0, y = 0;
    EXCTileGridSize(x, y);  // a spacing of 0 becomes 0.01, as the tile reader takes it
    g = {PixelArcsecX, PixelArcsecY, ImageDegreeX, ImageDegreeY, static_cast<double>(x), static_cast<double>(y)};
    return true;
  }
  if (type == "DT1") {
    // One degree at 3 arc seconds has 3600 / 3 = 1200 steps, hence 1201 samples with both borders.
    g = {3, 3, 1, 1, 1201, 1201};
    return true;
  }
  if (type == "DT2") {
    g = {1, 1, 1, 1, 3601, 3601};
    return true;
  }
  return false;
}

// The first degree check the tile size fails, as the text of its box; empty when none.
std::string degreeFault(const TileGeometry& g) {
  // Whole degrees are required because the tiles are stepped and named by integer coordinates. A
  // width of 0 passes the integer test and is caught by the minimum test; NaN differs from its own
  // rounding and fails the first one.
  const std::string hint = " Please use (in Hgt/Bil case) »Global Hgt- and Bil-settings«.";
  if (g.degX != std::nearbyint(g.degX)) return "Image must have an integer degree width." + hint;
  if (g.degY != std::nearbyint(g.degY)) return "Image must have an integer degree height." + hint;
  if (g.degX < 1) return "Image width must be >= 1 degree." + hint;
  if (g.degY < 1) return "Image height must be >= 1 degree." + hint;
  return "";
}

// With TestFlag at -1 both registers keep their content, so the last tile can still be looked at
// after the run.
void releaseScratch() {
  if (TestFlag == -1) return;
  DIPRegFree(RMMatrix(kSpareRegister), kSpareRegister);
  DIPRegFree(RMMatrix(kTileRegister), kTileRegister);
}

// Separates a stop by the user, which ends the run, from other codes, which during the reading of
// tiles only mark one tile as failing.
bool isAbort(uint8_t code) { return code == err::Abort || code == err::Cancelled; }

}  // namespace

// Turns a pattern into 1-based positions, lengths and replace strings. "D$<>#[-].HGT" gives
// latitude sign 2, digits 3 to 4 with length 2 and string "<>", and longitude sign 5, digits 6 to
// 8 with length 3 and string "[-]". The result may be invalid, so callers have to run
// EXCDtsCheck() on it.
DegreeTileSyntax EXCDtsAnalyse(const std::string& pattern) {
  DegreeTileSyntax d;
  d.FileKeyName = pattern;
  // Positions are counted in code points, so a non-ASCII letter in a folder name moves the later
  // markers by one and not by its number of bytes.
  const std::vector<char32_t> cps = toCodePoints(pattern);
  d.LatSign = firstPosition(cps, U'$');
  d.LatStart = firstPosition(cps, U'<');
  d.LatEnd = firstPosition(cps, U'>');
  d.LatLen = d.LatEnd - d.LatStart + 1;
  d.LonSign = firstPosition(cps, U'#');
  d.LonStart = firstPosition(cps, U'[');
  d.LonEnd = firstPosition(cps, U']');
  d.LonLen = d.LonEnd - d.LonStart + 1;
  // The replace strings are cut out only for a valid pattern; otherwise they stay empty, and
  // EXCDtsTilePath() skips empty ones.
  if (EXCDtsCheck(d) == DtsFault::None) {
    d.LatReplaceStr = midText(pattern, d.LatStart, d.LatLen);
    d.LonReplaceStr = midText(pattern, d.LonStart, d.LonLen);
  }
  return d;
}

// Returns the first fault, latitude before longitude. The sign markers $ and # are optional and
// therefore not tested.
DtsFault EXCDtsCheck(const DegreeTileSyntax& d) {
  if (d.LatStart == 0) return DtsFault::NoLatStart;
  if (d.LatEnd == 0) return DtsFault::NoLatEnd;
  // Presence has to be tested before length: a missing < with > at position 4 would give length 5
  // and pass. Adjacent markers in the right order give 2, reversed ones at most 0.
  if (d.LatLen < 2) return DtsFault::LatOrder;
  if (d.LonStart == 0) return DtsFault::NoLonStart;
  if (d.LonEnd == 0) return DtsFault::NoLonEnd;
  if (d.LonLen < 2) return DtsFault::LonOrder;
  return DtsFault::None;
}

// Applies the pattern's positions to a real path, so both must agree character by character up to
// the last digit, folder included.
void EXCDtsSwTile(const DegreeTileSyntax& d, const std::string& path, int32_t& lon, int32_t& lat) {
  lon = coordinateAt(path, d.LonStart, d.LonLen, d.LonSign, 'W');
  lat = coordinateAt(path, d.LatStart, d.LatLen, d.LatSign, 'S');
}

// Writes a tile's coordinates into the pattern. For "D$<>#[-].HGT", longitude 7 and latitude -5,
// the first two steps give "D$<>E007.HGT" and the last two "DS05E007.HGT". Zero counts as east and
// north. The minus sign is expressed by the letter alone, as the digits come from the absolute
// value. Each replacement acts on the whole path, so a marker character in a folder name is
// replaced too.
std::string EXCDtsTilePath(const DegreeTileSyntax& d, int32_t lon, int32_t lat) {
  std::string p = d.FileKeyName;
  if (d.LonSign != 0) p = replaceAll(p, "#", lon >= 0 ? "E" : "W");
  if (!d.LonReplaceStr.empty()) p = replaceAll(p, d.LonReplaceStr, degreeDigits(lon, d.LonLen));
  if (d.LatSign != 0) p = replaceAll(p, "$", lat >= 0 ? "N" : "S");
  if (!d.LatReplaceStr.empty()) p = replaceAll(p, d.LatReplaceStr, degreeDigits(lat, d.LatLen));
  return p;
}

// Puts the picked path beside the stored pattern and its positions, so that the user can see
// whether the pattern still fits this file.
std::string EXCDtsConfirmationText(const DegreeTileSyntax& d, const std::string& path) {
  auto num = [](int32_t v) { return std::to_string(v); };
  return kNl + confirmLine("File name:", 26, path) + kNl +
         confirmLine("Degree tile syntax (DTS): ", 26, d.FileKeyName) + kNl +
         confirmLine("Longitudes sign char (»E«/»W«) position:", 46, num(d.LonSign)) +
         confirmLine("Longitudes 1st (highest place) digit position:", 46, num(d.LonStart)) +
         confirmLine("Longitudes last (one's place) digit position:", 46, num(d.LonEnd)) +
         confirmLine("Longitude number length:", 46, num(d.LonLen)) +
         confirmLine("Longitudes replace control string:", 46, d.LonReplaceStr) + kNl +
         confirmLine("Latitudes sign char (»N«/»S«) position:", 46, num(d.LatSign)) +
         confirmLine("Latitudes 1st (highest place) digit position:", 46, num(d.LatStart)) +
         confirmLine("Latitudes last (one's place) digit position:", 46, num(d.LatEnd)) +
         confirmLine("Latitude number length:", 46, num(d.LatLen)) +
         confirmLine("Latitudes replace control string:", 46, d.LatReplaceStr) + kNl + "That's so correct? " + kNl;
}

std::string EXCDtsHelpText() {
  // The array size must equal the number of lines: a larger one would leave null pointers at the
  // end, from which the loop below would build strings.
  static const std::array<const char*, 19> lines = {
      "The function uses a »Degree Tile Syntax« (DTS) to detect the coordinate in a file name.",
      "",
      "Plase replace the chars in  the file name as follows:",
      "",
      "   $\tat latitudes sign char (»N«/»S«) position",
      "   <\tat latitudes first (highest place) digit position",
      "   >\tat latitudes last (one's place) digit position",
      "",
      "   #\tat longitudes sign char (»E«/»W«) position",
      "   [\tat longitudes first (highest place) digit position",
      "   ]\tat longitudes last (one's place) digit position",
      "",
      "   -\tAny filling char at digits positions between highest and one's place (typical ten's place in case "
      "of an exisating hundred's place)",
      "",
      "Typical replace control strings are in longitude #[] or #[-] and in latidude $<> ...",
      "",
      "Example:",
      "",
      "Change file name DN51E092.HGT into D$<>#[-].HGT ...",
  };
  std::string s;
  for (const char* l : lines) s += std::string(l) + kNl;
  return s;
}

// Counterpart of storeSettings(). The stored values may come from a rejected input, so the result
// needs EXCDtsCheck() before use.
DegreeTileSyntax dtsFromSettings() {
  DegreeTileSyntax d;
  d.FileKeyName = FileKeyName;
  d.LatSign = LatSign;
  d.LatStart = LatStart;
  d.LatEnd = LatEnd;
  d.LatLen = LatLen;
  d.LatReplaceStr = LatReplaceStr;
  d.LonSign = LonSign;
  d.LonStart = LonStart;
  d.LonEnd = LonEnd;
  d.LonLen = LonLen;
  d.LonReplaceStr = LonReplaceStr;
  return d;
}

namespace {

// One run of the tiled import into register n: the tile pattern, the tiles' dialogs, the
// mosaic's register and the tiles averaged into it.
class TileImport {
 public:
  // Type and geometry are kept as references, so the caller's objects must live until run() has
  // returned.
  TileImport(FIXMatrix& mat, int32_t n, const std::string& type, const TileGeometry& g)
      : mat_(mat), n_(n), type_(type), g_(g), p_(platform()) {
    texts();
  }
  void run();

 private:
  // Pattern lets the run go on, Abort ends it through aborted(), and Stop ends it at once without
  // clean-up or status text from run().
  enum class Asked { Pattern, Stop, Abort };
  void texts();
  Asked askPattern();
  bool askTiles();
  bool mosaic();
  bool readTiles();
  // The ends of a run that stops: the scratch registers freed and the status line set.
  void aborted();
  void failed();

  FIXMatrix& mat_;
  int32_t n_;
  const std::string& type_;
  const TileGeometry& g_;
  Platform& p_;
  std::string title_, dialogTitle_, filter_;
  // The file the user picked; it supplies the corner coordinates, while the tile paths are built
  // from the pattern.
  std::string path_;
  DegreeTileSyntax dts_;
  std::string emptyText_;
  // The same value as emptyText_, as a number for the averaging; the two must always be set
  // together.
  float emptyValue_ = 0;
  int32_t r_ = 1;
  // Tiles inside the permitted coordinates count in exactly one of these.
  int32_t successful_ = 0, failing_ = 0;
};

// The last branch stands for DT2, because tileGeometry() has already refused other types. The DTED
// filters offer both extensions, but picking the other one does not change type_.
void TileImport::texts() {
  if (type_ == "HGT") {
    title_ = "Hgt import (many tiles)";
    dialogTitle_ = "Hgt import: Most SW (or also any other) tile file";
    filter_ = "Hgt-Dateien|*.hgt";
  } else if (type_ == "BIL") {
    title_ = "Bil-Import (many tiles)";
    dialogTitle_ = "Bil import: Most SW (or also any other) tile file";
    filter_ = "Bil-Dateien|*.bil";
  } else if (type_ == "DT1") {
    title_ = "SRTM DTED level 1 import (many tiles)";
    dialogTitle_ = "SRTM DTED level 1 import: Most SW (or also any other) tile file";
    filter_ = "Dt1 files|*.dt1|Dt2 files|*.dt2";
  } else {
    title_ = "SRTM DTED level 2 import (many tiles)";
    dialogTitle_ = "SRTM DTED level 2 import: Most SW (or also any other) tile file";
    filter_ = "Dt2 files|*.dt2|Dt1 files|*.dt1";
  }
}

// Sets no error code itself, so the code is left to the step that stopped.
void TileImport::aborted() {
  releaseScratch();
  p_.setStatusText(title_ + " aborted.");
  p_.setAuxText("");
}

void TileImport::failed() {
  releaseScratch();
  p_.setStatusText(title_ + ": Fehlercode " + std::to_string(FIXErrCode) + " (" + FIXDescErrorText(FIXErrCode) + ")");
  p_.setAuxText("");
}

// The pattern: confirmed when one is stored, else asked; four invalid ones end it.
TileImport::Asked TileImport::askPattern() {
  // The counter rises only after an invalid pattern, since every other way through the loop
  // returns. Each new attempt asks for the file again.
  for (int32_t attempt = 1;; ++attempt) {
    path_ = excAskSource(dialogTitle_, filter_, title_ + " aborted");
    if (FIXErrCode == err::Cancelled) return Asked::Stop;
    // Reloaded on each pass: after a rejected input the stored pattern is invalid too, so the
    // confirmation is skipped and the input box follows directly.
    dts_ = dtsFromSettings();
    if (EXCDtsCheck(dts_) == DtsFault::None) {
      const MsgAnswer a = p_.showMessage(EXCDtsConfirmationText(dts_, path_), "Confirmation Degree tile syntax (DTS)",
                                         MsgButtons::YesNoCancel);
      if (a == MsgAnswer::Yes) return Asked::Pattern;
      if (a == MsgAnswer::Cancel) {
        FIXErrCode = err::Abort;
        return Asked::Abort;
      }
    }
    // The path is handed over as the text to edit: the user overwrites characters in place, which
    // keeps the positions aligned with the path. A cancelled box counts as an empty pattern and so
    // as an invalid attempt.
    const std::string answer = p_.inputBox(EXCDtsHelpText(), "Degree tile syntax (DTS) input", path_).value_or("");
    dts_ = EXCDtsAnalyse(answer);
    const DtsFault fault = EXCDtsCheck(dts_);
    // Stored even when faulty, which makes the next check of the settings fail and brings up the
    // input box again.
    storeSettings(dts_, fault == DtsFault::None);
    if (fault == DtsFault::None) return Asked::Pattern;
    // The fourth invalid pattern ends here, before its fault would be shown.
    if (attempt > 3) {
      FIXErrCode = err::DialogError;
      return Asked::Stop;
    }
    const DtsMessage m = dtsMessage(fault);
    p_.showMessage(std::string(m.heading) + kNl + kNl + m.detail + dts_.FileKeyName + "«.",
                   "Invalid degree tile syntax (DTS)");
  }
}

// The south-western tile, the number of tiles, the empty value and the reduction; false when
// the user stopped.
bool TileImport::askTiles() {
  int32_t swLon = 0, swLat = 0;
  EXCDtsSwTile(dts_, path_, swLon, swLat);
  HGTStateRecord& s = HGTState;
  // The coordinates read from the file name are only proposals for the dialog. As s refers to the
  // shared state, what the user enters there is kept beyond this run.
  s.TileSwLon = swLon;
  s.TileSwLat = swLat;
  int16_t abortFlag = 0;
  QLBDialogInt4("Tile import, dialog 1/2",
                "File scheme: " + path_ + ". West and south locations have negative coordinates.", "Longitude SW pixel",
                -180, 180, s.TileSwLon, "Latitude SW pixel", -90, 90, s.TileSwLat, "No. of tiles X", 1, 90, s.TilesX,
                "No. of tiles Y", 1, 90, s.TilesY, abortFlag);
  if (abortFlag == -1) return false;
  int32_t unused3 = 0, unused4 = 0;
  // The empty value is chosen by a code: -2 stands for -9999, -1 for -500 and 0 for 0. The two
  // unlabelled entries only fill the dialog's remaining places.
  QLBDialogInt4("Tile import, dialog 2/2",
                "If -9999 (»gap for interpolation«) and 0 (»sea level«) are busy, also "
                "-500 is selectable as empty tile value ...",
                "Empty tile value -9999/-500/0", -2, 0, s.EmptyTileCode, "Reduction", 1, 60, s.TileReduction, "", 0, 0,
                unused3, "", 0, 0, unused4, abortFlag);
  return !(abortFlag == -1 || isAbort(FIXErrCode));
}

// Register n made ready for the mosaic, emptied; false with the code set.
bool TileImport::mosaic() {
  const HGTStateRecord& s = HGTState;
  // The mosaic's size, held against the format's limits before anything is allocated:
  // 90 x 90 tiles of one arc second would ask for hundreds of gigabytes.
  const double cols = std::nearbyint((std::nearbyint(g_.degX * 3600 / g_.spacingX * s.TilesX + 1) - 1) / r_ + 1);
  // Neighbouring tiles share their border samples, so the steps are multiplied and one sample is
  // added at the end. Three DT1 tiles give 1200 * 3 + 1 = 3601 rows, and reduction 10 leaves 3600
  // / 10 + 1 = 361.
  const double rows = std::nearbyint((std::nearbyint(g_.degY * 3600 / g_.spacingY * s.TilesY + 1) - 1) / r_ + 1);
  // Written as negated comparisons so that NaN is refused as well. The conversion to 32 bits below
  // relies on this test.
  if (!(cols <= FIXMAXCOREX) || !(rows <= FIXMAXCOREY)) {
    FIXErrCode = cols <= FIXMAXCOREX ? err::RowsAbove : err::ColumnsAbove;
    return false;
  }
  FIXHeader hdr;
  int32_t mx = static_cast<int32_t>(cols), my = static_cast<int32_t>(rows);
  uint8_t bands = 1;
  FIXHdrInit(hdr, mx, my, bands, 0, "FIXPOINT");
  if (FIXErrCode != 0) return false;
  hdr.GeoSWPX = Fixed4::fromInt(s.TileSwLon);
  hdr.GeoSWPY = Fixed4::fromInt(s.TileSwLat);
  // The opposite corner follows from the counts: a corner at 5 degrees with three one-degree tiles
  // ends at 8.
  hdr.GeoNEPX = Fixed4::fromDouble(s.TileSwLon + s.TilesX * g_.degX);
  hdr.GeoNEPY = Fixed4::fromDouble(s.TileSwLat + s.TilesY * g_.degY);
  hdr.GeoNUni = "DEGREE";
  // Provisional levels; after the last tile run() replaces them by values taken from the mosaic.
  hdr.RadBLev = Fixed4::fromInt(0);
  hdr.RadWLev = Fixed4::fromInt(4000);
  hdr.GeoScaX = hdr.GeoScaY = Fixed4::fromInt(1000000);
  // The mosaic is no longer the image of the file the register was bound to: a plain save
  // must not write it over that file, also when the user stops while it is being cleared.
  return excDemRegister(mat_, n_, hdr, "<" + title_ + ">");
}

// Every tile of the mosaic read and averaged into it, counted as read or failing; false
// when the user stopped.
bool TileImport::readTiles() {
  const HGTStateRecord& s = HGTState;
  // A tile that cannot be read comes back as a tile of the empty value in the size its
  // register's header has, so the header is given the tile's own size first.
  const bool dted = type_ == "DT1" || type_ == "DT2";
  // Uses the tile's own sample count and not a share of the mosaic's, since each tile brings both
  // of its borders.
  const int32_t tileX = reducedCount(g_.samplesX, r_), tileY = reducedCount(g_.samplesY, r_);
  FIXMatrix& tile = RMMatrix(kTileRegister);
  // The last coordinate is included: three one-degree tiles from 5 run over 5, 6 and 7.
  const int64_t lonEnd = s.TileSwLon + static_cast<int64_t>(s.TilesX * g_.degX) - 1;
  const int64_t latEnd = s.TileSwLat + static_cast<int64_t>(s.TilesY * g_.degY) - 1;
  for (int64_t lon = s.TileSwLon; lon <= lonEnd; ++lon) {
    for (int64_t lat = s.TileSwLat; lat <= latEnd; ++lat) {
      // Positions off the globe are passed over and not counted: with the corner at latitude 89
      // and three tiles, 91 is left out.
      if (lon < -180 || lon > 360 || lat < -90 || lat > 90) continue;
      const int32_t L = static_cast<int32_t>(lon), B = static_cast<int32_t>(lat);
      const std::string tilePath = EXCDtsTilePath(dts_, L, B);
      p_.setAuxText(std::to_string(L) + "°/" + std::to_string(B) + "°: " + tilePath);
      // Fresh copies for each tile, so the calls below cannot change the sizes used for the next
      // one; the same holds for the reduction.
      int32_t tx = tileX, ty = tileY;
      uint8_t tb = 1;
      FIXHdrInit(RMHdr[kTileRegister], tx, ty, tb, 0, "FIXPOINT");
      int32_t reduction = r_;
      if (dted)
        EXCDtedReadTile(tile, kTileRegister, tilePath, L, B, type_, emptyText_, reduction);
      else
        EXCHgtBilReadTile(tile, kTileRegister, tilePath, L, B, type_, emptyText_, reduction);
      if (isAbort(FIXErrCode)) return false;
      // Noted before the averaging, which reports through the same error code. A tile that could
      // not be read is still averaged, as a tile of the empty value.
      bool read = FIXErrCode == 0;
      SUBAriAverage(tile, kTileRegister, mat_, n_, emptyValue_);
      if (isAbort(FIXErrCode)) return false;
      // A tile the averaging refused (its grid does not fall on the mosaic's) is not in
      // the mosaic.
      if (FIXErrCode != 0) read = false;
      ++(read ? successful_ : failing_);
    }
    // Clears what a failing tile left behind, so the test after the display sees no code from the
    // tiles. The display is renewed once per column of tiles.
    FIXErrCode = 0;
    p_.showRegister(n_);
    if (isAbort(FIXErrCode)) return false;
  }
  return true;
}

// The order is fixed: the corner needs the pattern, the mosaic's size needs counts and reduction,
// and the levels need the finished mosaic.
void TileImport::run() {
  const Asked asked = askPattern();
  if (asked == Asked::Abort) return aborted();
  if (asked == Asked::Stop) return;
  if (!askTiles()) return aborted();
  const HGTStateRecord& s = HGTState;
  emptyText_ = s.EmptyTileCode == -2 ? "-9999" : s.EmptyTileCode == -1 ? "-500" : "0";
  emptyValue_ = s.EmptyTileCode == -2 ? -9999.0f : s.EmptyTileCode == -1 ? -500.0f : 0.0f;
  // Held to at least 1 because the mosaic's and the tiles' sizes are divided by it.
  r_ = std::clamp(s.TileReduction, 1, 60);
  // A mosaic that cannot be made is reported with its code, while a stop by the user gets the
  // plain abort text.
  if (!mosaic()) return isAbort(FIXErrCode) ? aborted() : failed();
  if (!readTiles()) return aborted();
  float lo = 0, hi = 0;
  SUBStaMinMax(mat_, n_, lo, hi, -1);
  if (isAbort(FIXErrCode)) return aborted();
  // The extremes are limited first, so that an outlier in a tile cannot exceed the range set for
  // the levels.
  RMHdr[n_].RadWLev = Fixed4::fromDouble(std::clamp<double>(lo, -kLevelLimit, kLevelLimit));
  RMHdr[n_].RadBLev = Fixed4::fromDouble(std::clamp<double>(hi, -kLevelLimit, kLevelLimit));
  releaseScratch();
  p_.setStatusText(title_ + " finished." + std::to_string(successful_) + " file(s) successful, " +
                   std::to_string(failing_) + " file(s) failing.");
  p_.setAuxText("");
}

}  // namespace

// Takes the type by value, which gives TileImport a string to refer to for the whole run. A
// register number out of range returns without a message or a code.
void EXCDegreeTileImport(FIXMatrix& mat, int32_t n, std::string type) {
  if (n < 0 || n >= kRegisterCount) return;
  Platform& p = platform();
  TileGeometry g;
  if (!tileGeometry(type, g)) {
    p.showMessage("Program error. Illegal Hgt/Bil/Dt1/Dt2 import subtype");
    FIXErrCode = err::ProgrammingError;
    return;
  }
  // Checked before the first dialog, so that unsuitable tile settings are reported before the user
  // has entered anything.
  if (const std::string fault = degreeFault(g); !fault.empty()) {
    p.showMessage(fault, "Error message");
    FIXErrCode = err::GeoOutOfImage;
    return;
  }
  TileImport import(mat, n, type, g);
  runOperation({}, [&](OperationRun&) { import.run(); });
}

}  // namespace qlb
