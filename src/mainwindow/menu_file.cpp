/*
 * Handles the File menu and its submenus. A click is either looked up in a table of plain commands
 * or passed to a function with logic of its own, such as the new-image dialogs, write protection,
 * printing and the Grd import. The new-image functions share one path: load defaults on first use,
 * ask, compute columns and rows as reals, check them with newImageSizeAccepted, and only then
 * convert and send with sendNewImage. Dialog values are edited in place in variables of this unit
 * and stay until resetFileMenuMemory.
 */
#include "mainwindow/menu_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numbers.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "mainwindow/display.h"
#include "mainwindow/menu_common.h"
#include "registers/engine.h"
#include "registers/recent_files.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// ---- remembered dialog values ----------------------------------------------------------------
struct PixelImageValues {
  // The flag tells a first use from remembered values, so the defaults are loaded once and later
  // entries are not overwritten. It stays the first member because the defaults are assigned as
  // positional lists beginning with true.
  bool initialised = false;
  int32_t width = 0, height = 0;
};
struct PaperSheetValues {
  bool initialised = false;
  double width = 0, height = 0, resolution = 0;
};
struct MapSheetValues {
  bool initialised = false;
  // The member order matters: newMapSheet fills the struct by position, and since these members
  // are all doubles, a swapped pair would compile without an error.
  double width = 0, height = 0, swX = 0, swY = 0, resolution = 0, scale = 0, pixelFlag = 0;
};
struct DemValues {
  bool initialised = false;
  double width = 0, height = 0, longitude = 0, latitude = 0, resolution = 0, pixelFlag = 0;
};

PixelImageValues pixelImage;
PaperSheetValues paperSheet;
MapSheetValues mapSheet;
DemValues dem;
// These need no first-use flag, because 0 is both their start value and their default.
int32_t grdOffsetX = 0, grdOffsetY = 0;

// Holds an empty function until setWriteProtectionLabelSink is called; showWriteProtectionLabel
// tests for that before calling it.
std::function<void(const std::string&)>& writeProtectionLabel() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// ---- items that only send their command ------------------------------------------------------
struct CommandItem {
  int index;
  const char* command;
  const char* kind;
};

// mnuDatei_Click searches this table before its own switch, so an index listed here would hide a
// case with the same number there. Indexes 11, 12, 271 and 281 must therefore stay out.
constexpr CommandItem kDateiCommands[] = {
    {2, "Öffnen", "NEW"},
    {3, "Speichern", "SAV"},
    {4, "Speichern unter ...", "SAV"},
    {5, "Schliessen", "SAV"},
    {8, "Kopf speichern", "HDS"},
    {9, "Löschen", "SAV"},
    {41, "Bitmap-Import", "NEW"},
    {42, "Bitmap-Export", "RON"},
    {43, "Tiff-Import", "NEW"},
    {44, "Tiff-Export", "RON"},
    {47, "Rohdaten-Import", "NEW"},
    {48, "Rohdaten-Export", "RON"},
    {53, "Listen-Import", "NEW"},
    {54, "Listen-Export", "RON"},
    {55, "Listen-Windows-Konvertierung", "NIL"},
    {269, "Text-Datei bearbeiten", "NIL"},
};

constexpr CommandItem kHgtBilCommands[] = {
    {1, "Hgt-Einstellungen", "NIL"},  {3, "Hgt-Import", "NEW"},  {5, "Hgt-Import/gekachelt", "NEW"},
    {7, "Hgt-Export", "RON"},         {23, "Bil-Import", "NEW"}, {25, "Bil-Import/gekachelt", "NEW"},
    {27, "Bil-Export", "RON"},
};

constexpr CommandItem kDtedCommands[] = {
    {11, "Dt1-Import", "NEW"},
    {13, "Dt1-Import/gekachelt", "NEW"},
    {21, "Dt2-Import", "NEW"},
    {23, "Dt2-Import/gekachelt", "NEW"},
};

constexpr CommandItem kWeitereCommands[] = {
    {31, "Tetrabild-Import", "NEW"},
    {33, "Tetrabild-Export", "RON"},
    {41, "Dem-Import", "NEW"},
    {51, "Flt-Import", "NEW"},
};

// The array size is deduced from the argument, so a table can grow without an end mark or a count.
// The result false tells mnuDatei_Click to go on to its switch; the other callers ignore it and do
// nothing for an unlisted index.
template <size_t N>
bool sendListed(const CommandItem (&items)[N], int index) {
  for (const CommandItem& i : items)
    if (i.index == index) {
      sendMenuCommand(i.command, i.kind);
      return true;
    }
  return false;
}

// ---- new image ---------------------------------------------------------------------------------

// A new image must fit the matrix limits on both axes. The sizes come from reals, so they
// are checked as reals, before anything is converted or sent.
bool newImageSizeAccepted(const std::string& caption, double columns, double rows, double lowest) {
  // Both limits are included. The test is written as a condition for acceptance, so a value that
  // is not a number fails it and is refused.
  auto inside = [&](double v) { return v >= lowest && v <= kNewImageMaxSide; };
  if (inside(columns) && inside(rows)) return true;
  const std::string size = formatGeneral(columns) + " x " + formatGeneral(rows);
  platform().showMessage("New image refused: " + size + " pixels.\r\nColumns and rows must lie between " +
                             formatGeneral(lowest) + " and " + formatGeneral(kNewImageMaxSide) + ".",
                         caption, MsgButtons::Ok, MsgIcon::Warning);
  platform().setStatusText("New image refused: " + size + " pixels.");
  return false;
}

// The casts cut off fractions, and converting a real outside the integer range is undefined.
// Callers therefore have to pass whole numbers that newImageSizeAccepted has let through.
void sendNewImage(double columns, double rows, int32_t bands, int32_t pixelFlag, double pixelSize,
                  double scale, const char* unit, const char* type, double swX, double swY) {
  CommandRequest r;
  r.Command = "Neues Bild";
  r.Kind = "NEW";
  r.L1 = static_cast<int32_t>(columns);
  r.L2 = static_cast<int32_t>(rows);
  r.L3 = bands;
  r.L4 = pixelFlag;
  r.D1 = pixelSize;
  r.D2 = scale;
  r.T1 = unit;
  r.T2 = type;
  // D1 and D2 already carry pixel size and scale, so the south-west corner goes through the cells.
  // They are written for every new image, with 0 and 0 where there is no corner, so values from an
  // earlier command cannot slip in.
  CmdParD1 = swX;
  CmdParD2 = swY;
  sendMenuCommand(std::move(r));
}

// A real flag from a dialog (0 .. 1) as the integer it stands for.
int32_t flagOf(double v) { return static_cast<int32_t>(roundHalfEven(v)); }

void newPixelImage() {
  if (!pixelImage.initialised) pixelImage = {true, 800, 600};
  int32_t unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  const char* caption = "New image pixel size";
  QLBDialogInt4(caption, "The default pixel image has color mode MONO, data type Byte and resolution 254 dpi.",
                "Image with (pixel)", 1, 262144, pixelImage.width,  //
                "Image height (pixel)", 1, 262144, pixelImage.height,  //
                "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  // The dialog's bound of 262144 is separate from kNewImageMaxSide, so even sizes entered directly
  // as pixels go through the check.
  if (!newImageSizeAccepted(caption, pixelImage.width, pixelImage.height, 1)) return;
  sendNewImage(pixelImage.width, pixelImage.height, 1, 0, 1, 1, "E", "BYTE", 0, 0);
}

void newPaperSheet() {
  if (!paperSheet.initialised) paperSheet = {true, 8, 6, 100};
  double unused4 = 0;
  int16_t abortFlag = 0;
  const char* caption = "New paper sheet in centimeters (RGB)";
  QLBDialogDbl4(caption, "The default paper sheet has color mode RGB and data type Byte.",
                "Image width (cm)", 0.01, 10000, paperSheet.width,  //
                "Image height (cm)", 0.01, 10000, paperSheet.height,  //
                "Image resolution (dpcm)", 0.01, 10000, paperSheet.resolution,  //
                "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  // Resolution is in dots per centimetre, so the start values 8 cm by 6 cm at 100 give 800 columns
  // and 600 rows. The pixel size sent is the inverse, 1 / 100 = 0.01 cm. The lower bound of the
  // resolution keeps that division away from 0.
  const double columns = roundHalfEven(paperSheet.resolution * paperSheet.width);
  const double rows = roundHalfEven(paperSheet.resolution * paperSheet.height);
  if (!newImageSizeAccepted(caption, columns, rows, 1)) return;
  sendNewImage(columns, rows, 3, 0, 1 / paperSheet.resolution, 1, "CM", "BYTE", 0, 0);
}

void newMapSheet() {
  // Both dialogs write to the same struct, so the values accepted in the first remain remembered
  // when the second is aborted, although no image is created.
  if (!mapSheet.initialised) mapSheet = {true, 80, 60, 0, 0, 100, 1000000, 0};
  const char* text = "The default map sheet has color mode RGB and data type Byte.";
  int16_t abortFlag = 0;
  const char* caption1 = "New map sheet in kilometers (RGB), dialog 1/2";
  QLBDialogDbl4(caption1, text,  //
                "Map width (km)", 0.001, 100000, mapSheet.width,  //
                "Map height (km)", 0.001, 100000, mapSheet.height,  //
                "SW coordinate X (km)", -100000, 100000, mapSheet.swX,  //
                "SW corner coordinate Y (km)", -100000, 100000, mapSheet.swY, abortFlag);
  if (abortFlag == -1) return;
  double unused4 = 0;
  QLBDialogDbl4("New amp sheet in kilometers (RGB), Dialog 2/2", text,  //
                "Map resolution (dpcm)", 1, 10000, mapSheet.resolution,  //
                "Scale number", 1, 1000000000, mapSheet.scale,  //
                "0=pixel-is-centre, 1=pixel-is-vertex", 0, 1, mapSheet.pixelFlag,  //
                "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  // Kilometres on the ground for one centimetre on the map, as a kilometre has 100000 cm. At the
  // scale number 1000000 it is 10, so 80 km is 8 cm on the map, and at 100 dots per cm this gives
  // 800 columns.
  const double scaleFactor = mapSheet.scale / 100000;
  // Very small maps are raised to 2 pixels on each axis: 0.001 km with the other start values
  // rounds to 0 and becomes 2. The check below can therefore refuse only sizes that are too large.
  const double columns = std::max(roundHalfEven(mapSheet.resolution * mapSheet.width / scaleFactor), 2.0);
  const double rows = std::max(roundHalfEven(mapSheet.resolution * mapSheet.height / scaleFactor), 2.0);
  if (!newImageSizeAccepted(caption1, columns, rows, 2)) return;
  // The pixel size is worked out from the rounded column count, so columns times pixel size gives
  // the entered width again: 80 km / 800 = 0.1 km. The height has no pixel size of its own.
  sendNewImage(columns, rows, 3, flagOf(mapSheet.pixelFlag), mapSheet.width / columns, mapSheet.scale,
               "KM", "BYTE", mapSheet.swX, mapSheet.swY);
}

void newDem() {
  // The list follows the member order of DemValues: 1 by 1 degree, south-west pixel at longitude
  // 14 and latitude 51, 3 arc seconds, pixel-is-centre.
  if (!dem.initialised) dem = {true, 1, 1, 14, 51, 3, 0};
  const char* text =
      "The default DEM has color mode MONO, data type Fixpoint and reference scale 1:1'000'000.";
  int16_t abortFlag = 0;
  const char* caption1 = "New digital elevation model in degrees, dialog 1/2";
  QLBDialogDbl4(caption1, text,  //
                "Model west-east width (\xC2\xB0)", 0.001, 10000, dem.width,  //
                "Model south-north height (\xC2\xB0)", 0.001, 10000, dem.height,  //
                "Longitude SW pixel (\xC2\xB0)", -360, 360, dem.longitude,  //
                "latitude SW pixel (\xC2\xB0)", -90, 90, dem.latitude, abortFlag);
  if (abortFlag == -1) return;
  double unused3 = 0, unused4 = 0;
  QLBDialogDbl4("New digital elevation model in degree, dialog 2/2", text,  //
                "Resolution in arcsec (1/3600\xC2\xB0)", 0.001, 36000, dem.resolution,  //
                "0=pixel-is-centre, 1=pixel-is-corner", 0, 1, dem.pixelFlag,  //
                "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  // A degree has 3600 arc seconds, so 1 degree at 3 arc seconds gives 1200 columns. Unlike a map
  // sheet, a grid that is too small is not raised but refused: 0.001 degrees at 3 arc seconds is
  // 1.2, rounded to 1, below the limit of 2.
  const double columns = roundHalfEven(dem.width * 3600 / dem.resolution);
  const double rows = roundHalfEven(dem.height * 3600 / dem.resolution);
  // An elevation grid needs two posts on each axis; fewer would also leave no pixel size.
  if (!newImageSizeAccepted(caption1, columns, rows, 2)) return;
  // The pixel size is in degrees and comes from the width alone, 1 / 1200 for the start values.
  // The scale is the fixed 1000000 that the dialog text announces.
  sendNewImage(columns, rows, 1, flagOf(dem.pixelFlag), dem.width / columns, 1000000, "DEGREE",
               "FIXPOINT", dem.longitude, dem.latitude);
}

// ---- items with logic of their own -------------------------------------------------------------

bool accumulatorHasFileName() { return !RMFile[0].empty() && RMFile[0][0] != '<'; }

void showWriteProtectionLabel(const std::string& text) {
  if (writeProtectionLabel()) writeProtectionLabel()(text);
}

// The two write-protection items: the flag value they set and their texts.
struct WriteProtectionItem {
  // The value is compared with RMAccReadOnly and then stored in it: -1 sets the protection, 0
  // lifts it.
  int16_t value;
  const char* noFileName;
  const char* already;
  const char* done;
  const char* label;
};
constexpr WriteProtectionItem kProtectionOff = {
    0, "Write protection reset failed: Not valid file name.", "Write protection reset failed: Already resetted.",
    "Accumulator file name write protection resetted.", "Reset write protection ..."};
constexpr WriteProtectionItem kProtectionOn = {
    -1, "Write protection setting failed: No valid file name.", "Write protection setting failed: Already setted.",
    "Accumulator file name write protection setted.", "Setting write protection ..."};

void setWriteProtection(const WriteProtectionItem& item) {
  Platform& p = platform();
  // An empty name and one beginning with '<' count as no file name. This is tested first, so
  // without a file the message is about the name, whatever the present protection state is.
  if (!accumulatorHasFileName()) {
    p.setStatusText(item.noFileName);
    return;
  }
  if (RMAccReadOnly == item.value) {
    p.setStatusText(item.already);
    return;
  }
  // Reached only when the state really changes, so the label is not written again for a repeated
  // click.
  RMAccReadOnly = item.value;
  showWriteProtectionLabel(item.label);
  p.setStatusText(item.done);
  RMShown = 0;
}

// The print window: a white window of 5280 x 3795 twips with its picture box at (480, 420);
// the box's designed size leaves the same margins to the right and below.
constexpr double kPrintWindowWidth = 5280, kPrintWindowHeight = 3795;
constexpr double kPrintPictureLeft = 480, kPrintPictureTop = 420;
// The left and top offsets are taken off twice: 5280 - 960 = 4320 wide and 3795 - 840 = 2955 high.
constexpr double kPrintBoxWidth = kPrintWindowWidth - 2 * kPrintPictureLeft;
constexpr double kPrintBoxHeight = kPrintWindowHeight - 2 * kPrintPictureTop;

void printVisiblePicture() {
  Platform& p = platform();
  p.setStatusText("Print ...");
  // What the window needs beyond its picture box, 960 by 840 twips. It is added to the real
  // picture size below, so the window grows or shrinks with the picture while the margins stay the
  // same.
  const double marginX = kPrintWindowWidth - kPrintBoxWidth;
  const double marginY = kPrintWindowHeight - kPrintBoxHeight;
  PrintPictureRequest r;
  r.title = "Quelba print";
  r.picture = displayPicture(DSPViewWidth, DSPViewHeight);
  r.pictureLeft = kPrintPictureLeft;
  r.pictureTop = kPrintPictureTop;
  // Taken from the copied picture and not from the view size, because displayPicture limits each
  // side to the bitmap. At 15 twips per pixel, 400 pixels make 6000 twips and a window 6960 wide.
  r.pictureWidth = r.picture.width * p.twipsPerPixelX();
  r.pictureHeight = r.picture.height * p.twipsPerPixelY();
  r.windowWidth = r.pictureWidth + marginX;
  r.windowHeight = r.pictureHeight + marginY;
  if (p.printPicture(r))
    p.setStatusText("Print: Actual display sended on printer.");
  else
    p.setStatusText("Print: Actual display not printed (no printer available or printing failed).");
}

void grdImportWithOffsets() {
  int32_t unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4("Grd-Import", "Please enter ncols/nrows correction offsets",
                "Additional columns (X offset)", -32, 32, grdOffsetX,  //
                "Additional lines (Y offset)", -32, 32, grdOffsetY,  //
                "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  // The offsets travel as L1 and L2 and may be negative, from -32 to 32; they are offered again
  // next time.
  sendMenuCommand("Grd-Import/Offset", "NEW", grdOffsetX, grdOffsetY);
}

}  // namespace

void mnuDatei_Click(int Index) {
  // A listed item ends here, so the switch sees only items that need more than a plain command.
  if (sendListed(kDateiCommands, Index)) return;
  switch (Index) {
    case 11: setWriteProtection(kProtectionOff); break;
    case 12: setWriteProtection(kProtectionOn); break;
    case 271: printVisiblePicture(); break;
    case 281:
      if (!platform().showWindow("QFSHOOPT", true)) reportNotAvailable("Options");
      break;
    default: break;  // 1 ("&New") and the submenus have no action of their own
  }
}

void mnuNeu_Click(int Index) {
  switch (Index) {
    case 1: newPixelImage(); break;
    case 2: newPaperSheet(); break;
    case 3: newMapSheet(); break;
    case 4: newDem(); break;
    default: break;
  }
}

void mnuHgtBilDatei_Click(int Index) { sendListed(kHgtBilCommands, Index); }

void mnuDTEDDatei_Click(int Index) { sendListed(kDtedCommands, Index); }

void mnuWeitereDatei_Click(int Index) {
  // Item 61 is kept out of the table because it has to ask for its offsets before it can send.
  if (Index == 61)
    grdImportWithOffsets();
  else
    sendListed(kWeitereCommands, Index);
}

void mnuDateiname_Click(int Index) {
  // The range test must come first, as it guards the array access after it. Entries count from 1
  // to 8, and a click on an empty one does nothing.
  if (Index < 1 || Index > 8 || RecentFile[Index].empty()) return;
  CommandRequest r;
  r.Command = "Öffnen (Dateiname)";
  r.Kind = "NEW";
  r.T1 = RecentFile[Index];
  sendMenuCommand(std::move(r));
}

void mnuDateiExit_Click(int Index) {
  // Any other index is ignored, so only item 101 can end the program from here.
  if (Index == 101) sendMenuCommand("Beenden", "CPX");
}

void setWriteProtectionLabelSink(std::function<void(const std::string&)> sink) {
  // Replaces the former receiver; an empty function switches the label output off.
  writeProtectionLabel() = std::move(sink);
}

void resetFileMenuMemory() {
  // Assigning {} also sets the flag back to false, so the next dialog loads its defaults and does
  // not show zeros. The label sink is not a dialog value and is left in place.
  pixelImage = {};
  paperSheet = {};
  mapSheet = {};
  dem = {};
  grdOffsetX = 0;
  grdOffsetY = 0;
}

}  // namespace qlb
