/*
 * Turns clicks in the image parameters menu into engine commands or into direct changes of
 * register state. The click handlers near the end choose by item index and call the helpers above
 * them, which run a dialog where needed and then send the command. Values entered for matrix size
 * and resolution stay in file-level variables between clicks until resetImageMenuMemory clears
 * them. The level items based on statistics depend on a function installed beforehand with
 * setAccumulatorStatistics.
 */
#include "mainwindow/menu_image.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/constants.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/valuedialog.h"
#include "fix/coords.h"
#include "fix/header.h"
#include "geometry/control_points.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/menu_common.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "registerwindows/header_dialogs.h"

namespace qlb {

namespace {

constexpr int32_t kLongMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kLongMax = std::numeric_limits<int32_t>::max();
// Bounds the geo coordinates in both directions and also serves as the upper bound of the
// resolution dialog.
constexpr double kGeoLimit = 1e18;
constexpr const char* kCrLf = "\r\n";

// A local static is built on first use, so the function can be installed even during static
// initialisation of another module. It starts empty, which levelsFromStatistics tests before
// calling it.
AccumulatorStatistics& statistics() {
  static AccumulatorStatistics s;
  return s;
}

// ---- change image matrix size ------------------------------------------------------------------

// The remembered values of one dialog variant: image-coordinate variants use the integers,
// geo-coordinate variants the reals.
struct SizeVariantValues {
  bool initialised = false;
  int32_t L[4] = {0, 0, 0, 0};
  double D[4] = {0, 0, 0, 0};
};

// One matrix-size item: index is the menu index, code is sent as the command's text, and geo
// chooses between the real and the integer dialog. The labels follow the order in which the values
// are stored and sent.
struct SizeVariant {
  int index;
  const char* code;
  bool geo;
  const char* caption;
  const char* labels[4];
};

const SizeVariant kSizeVariants[] = {
    {1, "(B1)", false, "Change image matrix size by image coordinates (image size and position)",
     {"New column number (pixel)", "New line number Zeilenzahl (pixel)", "SW corner X (pixel)",
      "SW corner Y (pixel)"}},
    {2, "(B2)", false, "Change image matrix size by image coordinates (2 positions)",
     {"SW corner X (pixel)", "SW corner Y (pixel)", "NE corner X (pixel)", "NE corner Y (pixel)"}},
    {3, "(B3)", false, "Change image matrix size by image coordinates (image size and shift)",
     {"New column number (pixel)", "New line number (pixel)", "Shift X (pixel)", "Shift Y (pixel)"}},
    {4, "(B4)", false, "Change image matrix size by image coordinates (2 shifts)",
     {"Shift SW corner X (pixel)", "Shift SW corner Y (pixel)", "Shift NO corner X (pixel)",
      "Shift NE corner Y (pixel)"}},
    {11, "(G1)", true, "Change image matrix size by geo coordinates (image size and position)",
     {"Image size X", "Image size Y", "SW corner X", "SW corner Y"}},
    {12, "(G2)", true, "Change image matrix size by geo coordinates (2 positions)",
     {"SW corner X", "SW corner Y", "NO corner X", "NO corner Y"}},
    {13, "(G3)", true, "Change image matrix size by geo coordinates (image size and shift)",
     {"Image size X", "Image size Y", "Shift SW corner X", "Shift SW corner Y"}},
    {14, "(G4)", true, "Change image matrix size by geo coordinates (2 shifts)",
     {"Shift SW corner X", "Shift SW corner Y", "Shift NE corner X", "Shift NE corner Y"}},
};
constexpr size_t kSizeVariantCount = std::size(kSizeVariants);

// Parallel to kSizeVariants: entry v belongs to row v, so both are always addressed with the same
// position, not with the menu index.
SizeVariantValues sizeValues[kSizeVariantCount];

// "Reset image resolution": the unit choice and the change mode.
double resolutionUnit = 2;
// Held as a real because the dialog edits reals; 1 changes the scale, 2 the geo coordinates.
double resolutionMode = 1;

// Gives a variant start values that describe the present image unchanged. For 1000 columns and 800
// lines, item 1 starts with 1000, 800, 1, 1 and item 2 with 1, 1, 1000, 800. The set of numbers
// the variant does not use stays 0, and it is sent like that.
void sizeVariantInit(size_t v, SizeVariantValues& m) {
  const FIXHeader& h = RMHdr[0];
  const double sx = h.GeoSWPX.toDouble(), sy = h.GeoSWPY.toDouble();
  const double nx = h.GeoNEPX.toDouble(), ny = h.GeoNEPY.toDouble();
  const int32_t c = h.ImgXXXX, r = h.ImgYYYY;
  m = SizeVariantValues{};
  m.initialised = true;
  switch (kSizeVariants[v].index) {
    case 1: m.L[0] = c, m.L[1] = r, m.L[2] = 1, m.L[3] = 1; break;
    case 2: m.L[0] = 1, m.L[1] = 1, m.L[2] = c, m.L[3] = r; break;
    case 3: m.L[0] = c, m.L[1] = r; break;
    // The absolute difference keeps the size positive when coordinates fall towards the NE corner:
    // SW X 5000 and NE X 3000 give a size of 2000.
    case 11: m.D[0] = std::abs(nx - sx), m.D[1] = std::abs(ny - sy), m.D[2] = sx, m.D[3] = sy; break;
    case 12: m.D[0] = sx, m.D[1] = sy, m.D[2] = nx, m.D[3] = ny; break;
    case 13: m.D[0] = std::abs(nx - sx), m.D[1] = std::abs(ny - sy); break;
    default: break;  // the two shift variants start from 0
  }
}

// Built anew for each opening, because the text of item 2 quotes the current column and line
// numbers, while the values in the fields may be remembered from an earlier image.
std::string sizeVariantText(int index) {
  const std::string shiftNote = std::string(kCrLf) + "(If to NE increasing geo coordinates) ";
  switch (index) {
    case 1: return "SW corner positions < (1, 1) join outside, > (1, 1) cut inside.";
    case 2:
      return "Join outside: SW corners < (1, 1) and NE corners > (" + std::to_string(RMHdr[0].ImgXXXX) +
             ", " + std::to_string(RMHdr[0].ImgYYYY) + " ).";
    case 3: return "Negative values shifts to outside, positive values shifts to inside.";
    case 4: return "Shift to outside: At SW corner negative, at NE corner positive values ...";
    case 13: return "Negative values shifts to outside, positive values shifts to inside." + shiftNote;
    case 14: return "Shift to outside: At SW corner negative, at NE corner positive values ..." + shiftNote;
    default: return "";
  }
}

// Runs the variant's dialog on its remembered values; false when aborted.
bool sizeVariantDialog(const SizeVariant& v, SizeVariantValues& m) {
  int16_t abortFlag = 0;
  const std::string text = sizeVariantText(v.index);
  if (!v.geo) {
    // Sizes (the first two rows of B1 and B3) are whole pixels of the matrix limits.
    const bool sized = v.index == 1 || v.index == 3;
    // Only the first two rows are narrowed for sizes; positions and shifts need negative values to
    // reach outside the image, so they keep the full integer range.
    const int32_t lo = sized ? 1 : kLongMin, hi = sized ? 262144 : kLongMax;
    QLBDialogInt4(v.caption, text, v.labels[0], lo, hi, m.L[0], v.labels[1], lo, hi, m.L[1],
                  v.labels[2], kLongMin, kLongMax, m.L[2], v.labels[3], kLongMin, kLongMax, m.L[3],
                  abortFlag);
  } else {
    const bool sized = v.index == 11 || v.index == 13;
    // A geo size may go down to 0 but not below; corners and shifts may have either sign.
    const double lo = sized ? 0 : -kGeoLimit;
    QLBDialogDbl4(v.caption, text, v.labels[0], lo, kGeoLimit, m.D[0], v.labels[1], lo, kGeoLimit,
                  m.D[1], v.labels[2], -kGeoLimit, kGeoLimit, m.D[2], v.labels[3], -kGeoLimit,
                  kGeoLimit, m.D[3], abortFlag);
  }
  // The dialog was given the remembered values themselves, so there is no local copy here that an
  // abort would discard.
  return abortFlag != -1;
}

// Sends one matrix-size command for all variants. The request carries four integers and two reals;
// the third and fourth real go through CmdParD1 and CmdParD2, which therefore must be set before
// the send. The code tells the command which of the numbers count.
void sendMatrixSize(const int32_t L[4], double D1, double D2, double cell1, double cell2,
                    const char* code) {
  CommandRequest r;
  r.Command = "Bildmatrixgröße ändern";
  r.Kind = "GEO";
  r.L1 = L[0];
  r.L2 = L[1];
  r.L3 = L[2];
  r.L4 = L[3];
  r.D1 = D1;
  r.D2 = D2;
  r.T1 = code;
  CmdParD1 = cell1;
  CmdParD2 = cell2;
  sendMenuCommand(std::move(r));
}

// Uses the first two pass points as opposite corners, whichever of them was entered first, and
// sends the same code and value order as item 12.
void sizeByPassPoints() {
  if (GEOPassCount < 2) {
    const std::string first =
        GEOPassCount == 1 ? "Image size changing by 2 pass points failed: Only 1 pass point available."
                          : "Image size changing by 2 pass points failed: No pass points available.";
    platform().showMessage(first + kCrLf + kCrLf + "Please enter first 2 pass points (by pass point dialog):" + kCrLf +
                               kCrLf + "\tPass point 1 = SW point" + kCrLf + "\tPass point 2 = NE point" + kCrLf +
                               kCrLf + "(Note: Ground points not necessary.) ",
                           "Change inage size by 2 pass points");
    return;
  }
  // The count check above guarantees that rows 1 and 2 exist; columns 2 and 3 supply X and Y.
  const double x1 = GEOPassPointTable(1, 2), y1 = GEOPassPointTable(1, 3);
  const double x2 = GEOPassPointTable(2, 2), y2 = GEOPassPointTable(2, 3);
  double c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  FIXCoordGeoToImg(RMHdr[0], x1, y1, c1, r1);
  FIXCoordGeoToImg(RMHdr[0], x2, y2, c2, r2);
  // Each axis is sorted on its own, by pixel position and not by geo value, so falling geo
  // coordinates still give the right corner. For pixel positions (500, 100) and (200, 400), SW
  // becomes x2, y1 and NE becomes x1, y2.
  const double swX = c2 > c1 ? x1 : x2, neX = c2 > c1 ? x2 : x1;
  const double swY = r2 > r1 ? y1 : y2, neY = r2 > r1 ? y2 : y1;
  const int32_t none[4] = {0, 0, 0, 0};
  sendMatrixSize(none, swX, swY, neX, neY, "(G2)");
}

// ---- reset image resolution ---------------------------------------------------------------------

void resetResolution() {
  FIXCoordParamsOut params;
  FIXCoordParams(RMHdr[0], params);
  // The resolution starts from the accumulator's header at each opening; only the unit and the
  // mode are remembered.
  double resolution = std::abs(params.pixelsPerCmX);
  if (resolutionUnit == 0) resolutionUnit = 2;
  if (resolutionMode == 0) resolutionMode = 1;
  double unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Reset image resolution",
                std::string("This is only a reference scale or geo coordinates recomputation.") + kCrLf +
                    "To enlarge or reduce the image use the geometry functions.",
                "New resolution", 0.01, kGeoLimit, resolution,  //
                "1=dpi 2=dpcm 3=dpmm", 1, 3, resolutionUnit,  //
                "Change 1=scale 2=geo coord.", 1, 3, resolutionMode,  //
                "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  // The dialog's range admits 3 although only two modes exist; it is taken as mode 2, also for the
  // next opening.
  if (std::floor(resolutionMode) == 3) resolutionMode = 2;
  const double unit = std::floor(resolutionUnit);
  // The command receives pixels per centimetre. 300 dpi becomes 300 / 2.54, about 118.11, and 12
  // dots per mm become 120; unit 2 needs no conversion. A fractional unit counts downwards, so 1.9
  // is dpi.
  if (unit == 1) resolution /= 2.54;
  if (unit == 3) resolution *= 10;
  sendMenuCommand("Bildauflösung umstellen", "HDR", static_cast<int32_t>(roundHalfEven(resolutionMode)), 0,
       resolution);
}

// ---- operands ------------------------------------------------------------------------------------

void removeOperand(int32_t n) {
  // Works on the register state directly instead of sending a command. The matrix is redimensioned
  // to its smallest extent, and the register's header is not touched.
  RMUsed[n] = 0;
  RMFile[n].clear();
  RMMatrix(n).redim(1, 1, 1, 1, 1, 1);
  platform().setStatusText(n == 8 ? "Image memory RM08: cleared an deassigned."
                                  : "Image memory RM9: cleared and deassignd.");
}

// Shared by both operand menus; n is 8 or 9 and selects the register as well as the command names.
// Items 1 and 9 use the same copy command with the two register numbers swapped: 0 to n, and n to
// 0.
void operandItem(int32_t n, int Index) {
  const bool sop = n == 8;
  switch (Index) {
    case 1: sendMenuCommand("RegisterKopie", "NIL", 0, n); break;
    case 3: sendMenuCommand(sop ? "SOP Öffnen" : "TOP Öffnen", "NIL"); break;
    case 5: sendMenuCommand(sop ? "Bitmap-SOP-Import" : "Bitmap-TOP-Import", "NIL"); break;
    case 7: sendMenuCommand(sop ? "Tiff-SOP-Import" : "Tiff-TOP-Import", "NIL"); break;
    case 9:
      // The kind "NIL" does not redisplay; the accumulator is shown here.
      sendMenuCommand("RegisterKopie", "NIL", n, 0);
      QLBImageShow(0, false);
      break;
    case 11: removeOperand(n); break;
    default: break;
  }
}

// ---- black and white levels ------------------------------------------------------------------------

void sendLevels(double black, double white) { sendMenuCommand("SWPegelSetzen", "HDR", 0, 0, black, white); }

// The member pointers name the two statistics fields to use, so one function serves the min-max
// and both percentage items.
void levelsFromStatistics(const char* caption, double LevelStatistics::*black,
                          double LevelStatistics::*white) {
  // Calling an empty std::function would throw, so a missing statistics module is reported first.
  if (!statistics()) {
    reportNotAvailable(caption);
    return;
  }
  LevelStatistics s;
  // The statistics function reports failure only through this code; without clearing it, an old
  // error would look like a new failure and the levels would not be sent.
  FIXErrCode = 0;
  statistics()(2, s);
  if (FIXErrCode != 0) return;
  sendLevels(s.*black, s.*white);
}

// ---- header dialogs -------------------------------------------------------------------------------

void showHeaderDialog(const char* form, const char* caption) {
  RMShown = 0;
  if (!platform().showWindow(form, true)) reportNotAvailable(caption);
}

// Ignores upper and lower case, so retyping "rgb" as "RGB" does not count as a change.
bool sameText(const FixText<8>& a, const FixText<8>& b) {
  return toUpperText(a.str()) == toUpperText(b.str());
}

}  // namespace

// Values pass to and from the dialog through the global QFDIARSC: it is filled, the window is
// shown, and the same members are read back. A window that is unavailable or aborted leaves the
// header's values as they were.
void RadParameterDialog() {
  RMShown = 0;
  FIXHeader& h = RMHdr[0];
  // Real copies are needed because h refers to the live header, which is overwritten below before
  // old and new are compared.
  const Fixed4 keptB = h.RadBLev, keptW = h.RadWLev;
  const FixText<8> keptMode = h.RadMode, keptType = h.RadType, keptTyp2 = h.RadTyp2;

  RadiometryDialogMembers& d = QFDIARSC;
  d.DIAval1 = keptW.toDouble();
  d.DIAval2 = keptB.toDouble();
  d.DIAMode = keptMode.str();
  d.DIAType = keptType.str();
  d.DIATyp2 = keptTyp2.str();
  // Three letters in upper case decide the model, so "cmyk" sets FRCmyk. A mode that matches none
  // leaves all three flags false.
  const std::string model = textLeft(toUpperText(keptMode.str()), 3);
  d.FRRgb = model == "RGB";
  d.FRCmyk = model == "CMY";
  d.FRMono = model == "MON";
  d.DIAabortflag = 0;
  if (!platform().showWindow(kFormRadiometryParameters, true)) {
    reportNotAvailable(kCaptionRadiometryParameters);
    return;
  }
  if (d.DIAabortflag == -1) return;

  // Stored before the change test. Levels are thus compared as Fixed4 values, and a change of
  // letter case alone reaches the header without raising the question or the changed mark.
  h.RadWLev = Fixed4::fromDouble(d.DIAval1);
  h.RadBLev = Fixed4::fromDouble(d.DIAval2);
  h.RadMode = d.DIAMode;
  h.RadType = d.DIAType;
  h.RadTyp2 = d.DIATyp2;
  platform().refreshRegisterPanel(0);

  if (h.RadBLev == keptB && h.RadWLev == keptW && sameText(h.RadMode, keptMode) &&
      sameText(h.RadType, keptType) && sameText(h.RadTyp2, keptTyp2))
    return;

  bool written = false;
  // The question is asked only if the accumulator has a file name and is not read-only.
  if (RMHasFileName(0) && RMAccReadOnly == 0) {
    if (platform().showMessage("Write the changed file header?", kCaptionRadiometryParameters, MsgButtons::YesNo,
                               MsgIcon::Question) == MsgAnswer::Yes) {
      FIXHdrWrite(h, RMFile[0]);
      // A failed write keeps the header marked as changed (-1), so the difference from the file is
      // not forgotten.
      RMAccHdrChanged = FIXErrCode != 0 ? -1 : 0;
      written = true;
    }
  }
  // Reached when the user declined, there is no file name or access is read-only: the change
  // exists only in memory.
  if (!written) RMAccHdrChanged = -1;
  QLBImageShow(0, false);
}

void mnuBildverwaltung_Click(int Index) {
  switch (Index) {
    case 11: sendMenuCommand("Rückgängig", "MOV"); break;
    case 31: platform().setClipboardPicture(displayPicture(kPictureBitmapWidth, kPictureBitmapHeight)); break;
    case 41: sendMenuCommand("Dump", "NIL"); break;
    case 43: sendMenuCommand("Dump/Edit", "NIL"); break;
    case 51: resetResolution(); break;
    case 81: showHeaderDialog(kFormImageMainParameters, kCaptionImageMainParameters); break;
    case 83: showHeaderDialog(kFormGeometryParameters, kCaptionGeometryParameters); break;
    case 85: RadParameterDialog(); break;
    case 89: showHeaderDialog(kFormCommentParameters, kCaptionCommentParameters); break;
    default: break;  // "&Paste" and "&Insert" are disabled; submenus have no action
  }
}

void mnuRückgängigvormerkung_Click(int Index) {
  switch (Index) {
    case 1: RMSkipCount = 1; break;
    case 3: RMSkipCount = 2000000000; break;
    case 5: RMSkipCount = 0; break;
    // An unknown index leaves before RMShown is touched.
    default: return;
  }
  RMShown = 0;
}

void mnuBildmatrixgröße_Click(int Index) {
  RMShown = 0;
  if (Index == 31) {
    sizeByPassPoints();
    return;
  }
  // The position found here selects both the description and the remembered values. An index
  // without a row falls out of the loop and sends nothing.
  for (size_t v = 0; v < kSizeVariantCount; ++v) {
    const SizeVariant& variant = kSizeVariants[v];
    if (variant.index != Index) continue;
    SizeVariantValues& m = sizeValues[v];
    // Start values are taken from the header once. Later openings show the last entries, even for
    // another image, until the memory is reset.
    if (!m.initialised) sizeVariantInit(v, m);
    if (!sizeVariantDialog(variant, m)) return;
    sendMatrixSize(m.L, m.D[0], m.D[1], m.D[2], m.D[3], variant.code);
    return;
  }
}

// Both items share one command and differ only in the sign of its first number.
void mnuPixelverortung_Click(int Index) {
  if (Index == 41) sendMenuCommand("Pixel hälftig umsampeln", "GEO", 1);
  if (Index == 42) sendMenuCommand("Pixel hälftig umsampeln", "GEO", -1);
}

// The black level comes first in each call: items 1 and 3 give black the higher grey value, items
// 2 and 4 the lower one.
void mnuSchwarzWeissPegel_Click(int Index) {
  switch (Index) {
    case 1: sendLevels(Grey255, Grey0); break;
    case 2: sendLevels(Grey0, Grey255); break;
    case 3: sendLevels(Grey127, GreyMinus127); break;
    case 4: sendLevels(GreyMinus127, Grey127); break;
    case 11: levelsFromStatistics("Set to Min-Max", &LevelStatistics::MinValue, &LevelStatistics::MaxValue); break;
    case 13: levelsFromStatistics("Set to 1- and 99-%-level", &LevelStatistics::Limit1, &LevelStatistics::Limit99); break;
    case 15: levelsFromStatistics("Set to 5- and 95-%-level", &LevelStatistics::Limit5, &LevelStatistics::Limit95); break;
    default: break;
  }
}

void mnuSOp_Click(int Index) { operandItem(8, Index); }

void mnuTOp_Click(int Index) { operandItem(9, Index); }

// Replaces an earlier function; installing an empty one makes the statistics items report that
// they are not available.
void setAccumulatorStatistics(AccumulatorStatistics s) { statistics() = std::move(s); }

void resetImageMenuMemory() {
  // Clearing initialised makes the next opening of each variant read the header again.
  for (SizeVariantValues& m : sizeValues) m = SizeVariantValues{};
  resolutionUnit = 2;
  resolutionMode = 1;
}

}  // namespace qlb
