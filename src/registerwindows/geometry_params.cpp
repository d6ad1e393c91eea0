/*
 * Edits the geometry values of the accumulator header RMHdr[0] in place while the user types. Each
 * changed text runs through changed(), which filters and parses it, bounds the number, stores it
 * in the header and calls refresh() to rebuild the derived texts from the header. There is no
 * working copy: load() keeps the opening values in the saved members, Abort and Reset write them
 * back, and Continue compares against them to decide whether to offer a save. So load() has to run
 * before the other events. The report functions work from a header alone and do not touch the
 * dialog's state.
 */
#include "registerwindows/geometry_params.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/textwindow.h"
#include "fix/coords.h"
#include "registers/registers.h"
#include "registerwindows/header_dialogs.h"

namespace qlb {

// Indexed by the numeric value of GeoField, so the rows must stay in the order of that enum. A
// maximum length of 0 switches off the cut in changed().
const std::array<GeoFieldInfo, kGeoFieldCount> kGeoFields = {{
    {"SWPX", 16, "Geo coordinate south west pixel centre X (GeoSWPX)"},
    {"SWPY", 16, "Geo coordinate south west pixel centre Y (GeoSWPY)"},
    {"NEPX", 0, ""},
    {"NEPY", 0, ""},
    {"MapScalXEdit", 16, "Reference scale to transform geo coordinates into output coordinates (X)"},
    {"MapScalYEdit", 16, "Reference scale to transform geo coordinates into output coordinates (Y)"},
}};

// The order must match the list assigned to borders in refresh(): first Y from north to south,
// then X from west to east.
const std::array<GeoBorderBox, kGeoBorderCount> kGeoBorders = {{
    {"TNNY", "North border of north pixel"},
    {"TNMY", "North pixel centre (GeoNEPY)"},
    {"TNSY", "South border of north pixel"},
    {"TSNY", "North border of south pixel"},
    {"TSMY", "South pixel centre (GeoSWPY)"},
    {"TSSY", "South border of south pixel"},
    {"TWWX", "West border of west pixel"},
    {"TWMX", "West pixel centre (GeoSWPX)"},
    {"TWOX", "East border of west pixel"},
    {"TOWX", "West border of east pixel"},
    {"TOMX", "East pixel centre (GeoNEPX)"},
    {"TOOX", "East border of east pixel"},
}};

// Buttons are numbered from 1, so row i belongs to button i + 1. The first two letters of each
// unit must give the code of the same row ("DEGREE" gives "DE"); otherwise the refresh after a
// click would move the selection to another button.
const std::array<GeoUnitButton, kGeoUnitCount> kGeoUnits = {{
    {"Degree", "Geographical degrees (latitude/longitude)", "DEGREE", "DE"},
    {"km", "Kilometer in nature", "KM", "KM"},
    {"m", "Meter (in nature or in a map)", "M", "M"},
    {"cm", "Centimeter in a map or on a paper sheet", "CM", "CM"},
    {"mm", "Millimeter in a map or on a paper sheet", "MM", "MM"},
    {"My", "Micrometer (on a output media)", "MY", "MY"},
    {"Inch", "Inch in a map or on a paper sheet", "INCH", "IN"},
    {"E", "Default unit (0.10 mm or 254 dpi resolution)", "E", "E"},
    {"F", "Fine unit (0.01 mm or 2540 dpi resolution)", "F", "F"},
}};

namespace {

// Bounds for typed numbers, applied before the conversion to fixed point.
constexpr double kCoordinateLimit = 1e10;
constexpr double kScaleLimit = 10000000000000.0;

// Separates the fields that may be negative or zero from the two scales, which must stay positive.
bool isCoordinate(GeoField f) { return f != GeoField::MapScalXEdit && f != GeoField::MapScalYEdit; }

// Returns a reference into the given header, so assigning to the result changes that header at
// once.
Fixed4& headerField(FIXHeader& h, GeoField f) {
  switch (f) {
    case GeoField::SWPX: return h.GeoSWPX;
    case GeoField::SWPY: return h.GeoSWPY;
    case GeoField::NEPX: return h.GeoNEPX;
    case GeoField::NEPY: return h.GeoNEPY;
    case GeoField::MapScalXEdit: return h.GeoScaX;
    case GeoField::MapScalYEdit: return h.GeoScaY;
  }
  // Reached only by a value outside the enum; a reference has to be returned on that path too.
  return h.GeoSWPX;
}

// A fixed-point sum as "0.0000". The sum is taken wide, so that a header read from a file
// with coordinates near the type's limits still shows its borders.
std::string fixedSumText(Fixed4 a, __int128 rawOffset) {
  // Both operands count ten-thousandths: raw 1000000 plus offset 150000 gives 1150000, shown as
  // "115.0000".
  const __int128 raw = static_cast<__int128>(a.raw()) + rawOffset;
  const bool neg = raw < 0;
  // The sign is split off first, so that remainder and division work on a magnitude: raw -25000
  // becomes 25000, then 5000 and 2, and finally "-2.5000".
  unsigned __int128 mag = neg ? static_cast<unsigned __int128>(-raw) : static_cast<unsigned __int128>(raw);
  std::string frac = std::to_string(static_cast<unsigned>(mag % 10000));
  // Restores the leading zeros of the fraction: a remainder of 5 must read "0005", not "5".
  frac.insert(0, 4 - frac.size(), '0');
  mag /= 10000;
  std::string whole;
  // The digits are produced by hand because std::to_string has no 128-bit overload. The loop runs
  // at least once, so a value below one still gets its "0" before the point.
  do {
    whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
    mag /= 10;
  } while (mag != 0);
  return (neg ? "-" : "") + whole + "." + frac;
}

// Half a pixel size, rounded to 4 decimals (halves to even), as a raw fixed-point offset.
__int128 halfPixelRaw(double size) {
  const double r = roundHalfEven(size / 2 * static_cast<double>(Fixed4::kScale));
  // The bound lies below the largest __int128 (about 1.7e38), which keeps the cast of a huge pixel
  // size defined.
  return static_cast<__int128>(std::clamp(r, -1e36, 1e36));
}

// The unit's name in the report, by the label the coordinate parameters give.
const char* unitName(const std::string& label) {
  static const struct {
    const char* label;
    const char* name;
  } kNames[] = {
      {"km", "Kilometer"},
      {"m", "Meter"},
      {"cm", "Centimeter"},
      {"mm", "Millimeter"},
      {"\u00b5", "Micrometer"},
      {"\u00b0", "Degree"},
      {"\"", "Inch"},
      {"E", "Default unit (0.10 Millimeters)"},
      {"F", "Fine unit (0.01 Millimeters)"},
  };
  // The comparison is exact and case-sensitive; a label not in the table gets the presumption text
  // below.
  for (const auto& n : kNames)
    if (label == n.label) return n.name;
  return "<Unknown. Presumption: Default pixel \u00e0 0.10 millimeter>";
}

}  // namespace

// Blanks go before the cut, since a leading blank would otherwise use up one of the two letters: "
// km" gives "KM".
std::string geoUnitCode(const FIXHeader& h) {
  return toUpperText(textLeft(trimBlanks(h.GeoNUni.str()), 2));
}

// Compares the whole code, so "M" and "MM" select different buttons and "ME" selects none.
int32_t geoUnitButtonOf(const std::string& code) {
  for (size_t i = 0; i < kGeoUnits.size(); ++i)
    if (code == kGeoUnits[i].code) return static_cast<int32_t>(i) + 1;
  return 0;
}

std::string geometryReportField(double v) {
  std::string t = commaToPoint(formatPattern(v, "#############0.00000000"));
  const size_t n = textLength(t);
  // Pads on the left to 24 characters: 1.5 becomes "1.50000000" behind 14 blanks.
  if (n < 24) t.insert(0, 24 - n, ' ');
  // At least one leading blank must remain. A number of 14 digits before the point takes 23
  // characters and still fits; a longer text has no blank in front and is marked with asterisks.
  if (t[0] != ' ') t = "**" + textMid(t, textLength(t) - 21);
  return t;
}

std::string geometryReport(const FIXHeader& h) {
  FIXCoordParamsOut p;
  FIXCoordParams(h, p);
  const auto F = geometryReportField;
  const std::string V3 = F(p.widthGeo), V4 = F(p.heightGeo), V5 = F(p.pixelX), V6 = F(p.pixelY);
  const std::string V7 = F(p.widthMm), V8 = F(p.heightMm), V9 = F(p.mmPerPixelX), V10 = F(p.mmPerPixelY);
  const std::string V11 = F(p.pixelsPerInchX), V12 = F(p.pixelsPerInchY);
  const std::string V13 = F(p.pixelsPerCmX), V14 = F(p.pixelsPerCmY);
  const std::string V15 = F(p.mmPerUnitX), V16 = F(p.mmPerUnitY);
  const std::string V17 = F(p.unitsPerMmX), V18 = F(p.unitsPerMmY);
  const std::string V21 = F(p.metresPerUnit);
  const std::string V23 = F(p.widthMetres), V24 = F(p.heightMetres);
  const std::string V25 = F(p.pixelWidthMetres), V26 = F(p.pixelHeightMetres);
  // The sizes from pixel centre to pixel centre.
  const std::string V27 = F(p.widthGeo - p.pixelX), V28 = F(p.heightGeo - p.pixelY);
  // As with the geo sizes, one pixel is taken off the full extent, half a pixel at either edge:
  // 3000 wide with pixels of 30 gives 2970.
  const std::string V29 = F(p.widthMm - p.mmPerPixelX), V30 = F(p.heightMm - p.mmPerPixelY);
  const std::string V31 = F(p.widthMetres - p.pixelWidthMetres), V32 = F(p.heightMetres - p.pixelHeightMetres);
  const std::string U = textFixed(p.unitLabel, 4);
  auto coord = [](Fixed4 v) { return commaToPoint(formatPattern(v.toDouble(), "#0.0000")); };

  const std::string lines[] = {
      "",
      "FIXIMAGE HEADER DATA",
      "",
      "  Image size:                    " + std::to_string(h.ImgXXXX) + " x " + std::to_string(h.ImgYYYY),
      "  Geo coordinates SW pixel:      " + coord(h.GeoSWPX) + ", " + coord(h.GeoSWPY),
      "  Geo coordinates NE pixel:      " + coord(h.GeoNEPX) + ", " + coord(h.GeoNEPY),
      "  Reference unit:                " + std::string(unitName(p.unitLabel)) + " (" + p.unitLabel + ")",
      "  Reference scale (X/Y):         1 : " + commaToPoint(formatGeneral(p.storedScaleX)) + ", 1 : " +
          commaToPoint(formatGeneral(p.storedScaleY)),
      "",
      "",
      "GEO COORDINATES",
      "",
      "Geo coordinaten don't have an unit. Reference unit use only to transform them into output coordinates.",
      "",
      "  Nature size (pixel-is-vertex): " + V3 + " " + U + " x" + V4 + " " + U,
      "  Nature size (pixel-is-centre): " + V27 + " " + U + " x" + V28 + " " + U,
      "  Pixel size in nature:          " + V5 + " " + U + " x" + V6 + " " + U,
      "",
      "",
      "OUTPUT COORDINATES",
      "",
      "Output coordinates are millimeter coordinates on a map or output (paper) sheet.",
      "",
      "  Map size (pixel-is-vertex):    " + V7 + " mm   x" + V8 + " mm",
      "  Map size (pixel-is-centre):    " + V29 + " mm   x" + V30 + " mm",
      "  Pixel size on map:             " + V9 + " mm   x" + V10 + " mm",
      "",
      "  Map resolution (X/Y):          " + V11 + " dpi   " + V12 + " dpi  ",
      std::string(33, ' ') + V13 + " dpcm  " + V14 + " dpcm  ",
      "",
      "FACTORS",
      "",
      "  Geo to output (X/Y):           " + V15 + std::string(7, ' ') + V16 + std::string(4, ' '),
      "  Output to geo (X/Y):           " + V17 + std::string(7, ' ') + V18 + std::string(4, ' '),
      "",
      "",
      "MISCELLEANOUS",
      "",
      "  Reference unit im m:           " + V21 + " m   ",
      "",
      "  Image size (m) (pix-is-vertex):" + V23 + " m    x" + V24 + " m",
      "  Image size (m) (pix-is-centre):" + V31 + " m    x" + V32 + " m",
      "  Pixel size (m):                " + V25 + " m    x" + V26 + " m",
  };
  std::string report;
  for (const std::string& l : lines) report += l + "\r\n";
  return report;
}

// ---- the dialog ---------------------------------------------------------------------------------

void GeometryParamsModel::fill(GeoField f, const std::string& text) {
  // Text set by the program takes the same path as typed text, so filling a box also writes its
  // value back into the header.
  fillField(field(f), text);
  changed(f);
}

void GeometryParamsModel::fieldEdited(GeoField f, const std::string& text, int32_t caret) {
  TextField& t = field(f);
  t.text = text;
  t.caret = caret;
  changed(f);
}

void GeometryParamsModel::changed(GeoField f) {
  TextField& t = field(f);
  // The filter comes first because it may alter the text that is measured, cut and parsed below.
  filterNumericField(t);
  // The box holds no more than its maximum length, whoever writes into it.
  const int32_t max = kGeoFields[static_cast<size_t>(f)].maxLength;
  // In a box limited to 16, a text of 18 characters loses its last two and a caret at 18 moves
  // back to 16, so it never points past the text.
  if (max > 0 && textLength(t.text) > static_cast<size_t>(max)) {
    t.text = textLeft(t.text, static_cast<size_t>(max));
    t.caret = std::min(t.caret, max);
  }
  // The limit of 200 matters for the NE fields, which have no maximum length of their own.
  double v = QLBStrToDbl(textLeft(t.text, 200));
  Fixed4& target = headerField(RMHdr[0], f);
  if (isCoordinate(f)) {
    target = Fixed4::fromDouble(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
  } else {
    // A scale loses its sign, so -50 counts as 50.
    target = Fixed4::fromDouble(std::min(std::fabs(v), kScaleLimit));
    // Zero, or a number too small for four decimals, becomes 1. The box keeps the typed text; the
    // "1 : " display shows the scale in effect.
    if (target.raw() <= 0) target = Fixed4::fromInt(1);
  }
  refresh();
}

void GeometryParamsModel::refresh() {
  // Selecting a unit below calls unitClicked(), which calls refresh() again; the guard ends that
  // inner call at once.
  if (refreshGuard_) return;
  refreshGuard_ = true;
  const FIXHeader& h = RMHdr[0];
  FIXCoordPixelSize(h, pixelX_, pixelY_);
  // The borders lie half a pixel either side of the centre. With GeoNEPY 100 and a pixel height of
  // 30 the north pixel shows 115, 100 and 85. Y grows northwards and X eastwards, hence the
  // opposite signs for north and west.
  const __int128 hx = halfPixelRaw(pixelX_), hy = halfPixelRaw(pixelY_);
  borders = {
      fixedSumText(h.GeoNEPY, hy), fixedSumText(h.GeoNEPY, 0), fixedSumText(h.GeoNEPY, -hy),
      fixedSumText(h.GeoSWPY, hy), fixedSumText(h.GeoSWPY, 0), fixedSumText(h.GeoSWPY, -hy),
      fixedSumText(h.GeoSWPX, -hx), fixedSumText(h.GeoSWPX, 0), fixedSumText(h.GeoSWPX, hx),
      fixedSumText(h.GeoNEPX, -hx), fixedSumText(h.GeoNEPX, 0), fixedSumText(h.GeoNEPX, hx),
  };
  PIXX = commaToPoint(formatPattern(pixelX_, "#0.0######"));
  PIXY = commaToPoint(formatPattern(pixelY_, "#0.0######"));
  MapScalXShow = "1 : " + formatFixed(h.GeoScaX);
  MapScalYShow = "1 : " + formatFixed(h.GeoScaY);
  RefUnitShow = h.GeoNUni.str();
  Label1 = "SW pixel centre (X)";
  Label2 = "NE pixel centre (X)";
  Label6 = Label7 = "(Y)";
  const std::string code = geoUnitCode(h);
  // May rewrite GeoNUni with the button's own spelling, which leaves the code taken above
  // unchanged.
  selectUnit(geoUnitButtonOf(code));
  if (code == "DE") {
    Label1 = "SW pixel centre (Lambda)";
    Label2 = "NE pixel centre (Lambda)";
    Label6 = Label7 = "(Phi)";
  }
  refreshGuard_ = false;
}

// Selecting a button that is not yet selected clicks it, as an option button does; a code
// of no button leaves the selection as it is.
void GeometryParamsModel::selectUnit(int32_t index) {
  if (index == 0 || index == selectedUnit) return;
  unitClicked(index);
}

void GeometryParamsModel::unitClicked(int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(kGeoUnits.size())) return;
  selectedUnit = index;
  RMHdr[0].GeoNUni = kGeoUnits[static_cast<size_t>(index - 1)].unit;
  refresh();
  // Needed when the click comes from within refresh(): the inner refresh returns at once, and
  // RefUnitShow would keep the spelling from before the click.
  RefUnitShow = RMHdr[0].GeoNUni.str();
}

void GeometryParamsModel::load() {
  const FIXHeader& h = RMHdr[0];
  // The copies must be taken before the fields are filled, because filling can alter the header: a
  // stored scale of 0 turns into 1, and only the copy still lets Abort bring back the 0.
  savedSWPX_ = h.GeoSWPX;
  savedSWPY_ = h.GeoSWPY;
  savedNEPX_ = h.GeoNEPX;
  savedNEPY_ = h.GeoNEPY;
  savedUnit_ = h.GeoNUni;
  savedScaX_ = h.GeoScaX;
  savedScaY_ = h.GeoScaY;
  closed = false;
  // With no button selected, the first refresh clicks the one matching the header's unit, even
  // when the model is loaded again.
  selectedUnit = 0;
  for (GeoField f : {GeoField::SWPX, GeoField::SWPY, GeoField::NEPX, GeoField::NEPY})
    fill(f, formatPattern(headerField(RMHdr[0], f).toDouble(), "0.0#####"));
  fill(GeoField::MapScalXEdit, formatFixed(RMHdr[0].GeoScaX));
  fill(GeoField::MapScalYEdit, formatFixed(RMHdr[0].GeoScaY));
  refresh();
}

void GeometryParamsModel::fieldFocused(GeoField f) {
  // The seed comes from the stored header value, not from the text in the box, and is written with
  // a decimal comma.
  seedNumericFilter(field(f), replaceAll(formatFixed(headerField(RMHdr[0], f)), ".", ","));
}

void GeometryParamsModel::pixelSizeFocused(bool y) {
  // The pixel size boxes are plain strings without a TextField, so a temporary one is passed and
  // then dropped.
  TextField scratch;
  seedNumericFilter(scratch, replaceAll(formatPattern(y ? pixelY_ : pixelX_, "0.0######"), ".", ","));
}

void GeometryParamsModel::restoreSaved() {
  FIXHeader& h = RMHdr[0];
  h.GeoSWPX = savedSWPX_;
  h.GeoSWPY = savedSWPY_;
  h.GeoNEPX = savedNEPX_;
  h.GeoNEPY = savedNEPY_;
  h.GeoNUni = savedUnit_;
  h.GeoScaX = savedScaX_;
  h.GeoScaY = savedScaY_;
}

void GeometryParamsModel::resetClicked() {
  // Twice, as the window always did: the second round starts from the state the first left.
  for (int round = 0; round < 2; ++round) {
    // Has to precede the fills, which take their texts from the header.
    restoreSaved();
    FIXCoordPixelSize(RMHdr[0], pixelX_, pixelY_);
    fill(GeoField::SWPX, formatFixed(RMHdr[0].GeoSWPX));
    fill(GeoField::SWPY, formatFixed(RMHdr[0].GeoSWPY));
    refresh();
  }
}

void GeometryParamsModel::continueClicked() {
  closed = true;
  const FIXHeader& h = RMHdr[0];
  // With all seven values as they were at load, the dialog closes without offering a save. Values
  // that load() itself adjusted count as changes too.
  if (h.GeoNEPX == savedNEPX_ && h.GeoNEPY == savedNEPY_ && h.GeoSWPX == savedSWPX_ && h.GeoSWPY == savedSWPY_ &&
      h.GeoScaX == savedScaX_ && h.GeoScaY == savedScaY_ && h.GeoNUni == savedUnit_)
    return;
  headerDialogSaveChanges(HeaderSaveScope::HeaderOnly);
}

void GeometryParamsModel::abortClicked() {
  // Edits are already in the header, so closing alone would keep them.
  restoreSaved();
  closed = true;
}

void GeometryParamsModel::closeBoxClicked() { abortClicked(); }

void GeometryParamsModel::helpClicked() { platform().showHelp("Geo-Parameter"); }

void GeometryParamsModel::showDataClicked() {
  TextWindowRequest w;
  w.title = "Image geometry parameters";
  // Reports the header as it stands, including edits not yet confirmed.
  w.text = geometryReport(RMHdr[0]);
  // The report aligns its columns with blanks, which needs a fixed character width.
  w.monospaced = true;
  w.editable = false;
  w.modal = true;
  QLBTextWindowShow(w);
}

}  // namespace qlb
