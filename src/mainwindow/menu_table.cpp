/*
 * Holds the whole menu structure as one flat table and turns clicks into commands. The tree is
 * encoded in the order and depth of the entries: a submenu is the run of deeper entries right
 * after its title. The table is built on first use and then stays constant, so pointers to its
 * entries remain usable and an entry's address gives its position. Handlers live apart in a map
 * keyed by control name. A click tries that map first and falls back on the entry's own action,
 * which sends its stored command or reports the item as not available.
 */
#include "mainwindow/menu_table.h"

#include <map>

#include "core/platform.h"
#include "geometry/pass_window.h"
#include "help/help_menu.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/settings.h"
#include "registers/command_table.h"
#include "registers/recent_files.h"

namespace qlb {

namespace {

// Constant parameters of a command.
struct P {
  // The table rows name just the fields that differ from zero or empty. Designated initialisers
  // must follow the order of declaration, so moving a field here breaks rows that set several of
  // them.
  int32_t L1 = 0, L2 = 0, L3 = 0, L4 = 0;
  double D1 = 0, D2 = 0;
  const char* T1 = "";
  const char* T2 = "";
};

// Appends entries in display order. No parent links are stored, so the position of a call and its
// depth argument alone decide which submenu an entry lands in.
class Builder {
 public:
  std::vector<MenuItem> items;

  // The base of all the other adders. The returned reference points into the vector and can dangle
  // after the next append, so it has to be used in the same statement, as the calls that set
  // enabled or popup do.
  MenuItem& menu(int depth, const char* control, int32_t index, const char* caption) {
    MenuItem m;
    // Depth 0 is a top-level menu; the tables below go down to depth 3.
    m.depth = static_cast<uint8_t>(depth);
    m.control = control;
    m.index = index;
    m.caption = caption;
    items.push_back(m);
    return items.back();
  }
  // The caption "-" marks a separator line. Separators inside a control array carry their own
  // index, the others have no control name and index -1.
  MenuItem& sep(int depth, const char* control = "", int32_t index = -1) {
    return menu(depth, control, index, "-");
  }
  // For items whose parameters are known in advance: the entry alone is enough to send the
  // command, without a handler.
  MenuItem& cmd(int depth, const char* control, int32_t index, const char* caption, const char* command,
                const char* kind, P p = {}) {
    MenuItem& m = menu(depth, control, index, caption);
    m.action = MenuAction::Command;
    setCommand(m, command, kind, p);
    return m;
  }
  // For items that need a handler, mostly to ask for parameters. The command and kind are still
  // stored, because menuItemDefaultClick looks at them when no handler is registered. Entries
  // without a command name have nothing to fall back on.
  MenuItem& hnd(int depth, const char* control, int32_t index, const char* caption, const char* command = "",
                const char* kind = "", P p = {}) {
    MenuItem& m = menu(depth, control, index, caption);
    m.action = MenuAction::Handler;
    setCommand(m, command, kind, p);
    return m;
  }
  // Adds the same entry as menu(). The separate name tells a leaf without an action from the title
  // of a submenu.
  MenuItem& nothing(int depth, const char* control, int32_t index, const char* caption) {
    return menu(depth, control, index, caption);
  }

 private:
  // Copies the constants one by one, so a new field in P has to be added here and also in
  // sendMenuCommand further down, or it gets lost on the way.
  static void setCommand(MenuItem& m, const char* command, const char* kind, const P& p) {
    m.command = command;
    m.kind = kind;
    m.L1 = p.L1;
    m.L2 = p.L2;
    m.L3 = p.L3;
    m.L4 = p.L4;
    m.D1 = p.D1;
    m.D2 = p.D2;
    m.T1 = p.T1;
    m.T2 = p.T2;
  }
};

constexpr auto Never = MenuEnabled::Never;
constexpr auto TestOnly = MenuEnabled::TestOnly;

void fileMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 1, "&File");
  b.menu(1, "mnuDatei", 1, "&New");
  // The four items share one command and carry no parameters. They differ in the index, which the
  // handler receives.
  b.hnd(2, "mnuNeu", 1, "New pixel image in pixel units ", "Neues Bild", "NEW");
  b.hnd(2, "mnuNeu", 2, "New paper sheet in cm (in RGB)", "Neues Bild", "NEW");
  b.hnd(2, "mnuNeu", 3, "New map sheet im km (in RGB)", "Neues Bild", "NEW");
  b.hnd(2, "mnuNeu", 4, "New DEM in degree", "Neues Bild", "NEW");
  b.cmd(1, "mnuDatei", 2, "&Open", "Öffnen", "NEW");
  b.cmd(1, "mnuDatei", 3, "&Save", "Speichern", "SAV");
  b.cmd(1, "mnuDatei", 4, "Save as", "Speichern unter ...", "SAV");
  b.cmd(1, "mnuDatei", 5, "&Close", "Schliessen", "SAV");
  b.cmd(1, "mnuDatei", 8, "Save image header", "Kopf speichern", "HDS");
  b.cmd(1, "mnuDatei", 9, "Delete file", "Löschen", "SAV");
  b.hnd(1, "mnuDatei", 11, "Write protection off");
  b.hnd(1, "mnuDatei", 12, "Write protection on");
  b.sep(1, "mnuDatei", 40);
  b.cmd(1, "mnuDatei", 41, "Bmp import", "Bitmap-Import", "NEW");
  b.cmd(1, "mnuDatei", 42, "Bmp export", "Bitmap-Export", "RON");
  b.cmd(1, "mnuDatei", 43, "Tif import", "Tiff-Import", "NEW");
  b.cmd(1, "mnuDatei", 44, "Tif export", "Tiff-Export", "RON");
  b.cmd(1, "mnuDatei", 47, "Raw import", "Rohdaten-Import", "NEW");
  b.cmd(1, "mnuDatei", 48, "Raw export", "Rohdaten-Export", "RON");
  b.cmd(1, "mnuDatei", 53, "Lst import", "Listen-Import", "NEW");
  b.cmd(1, "mnuDatei", 54, "Lst export", "Listen-Export", "RON");
  b.cmd(1, "mnuDatei", 55, "Change (Unix) Lst Cr into (Windows) CrLf", "Listen-Windows-Konvertierung", "NIL");
  b.sep(1, "mnuDatei", 59);
  b.menu(1, "mnuDatei", 60, "Hgt- and Bil-files");
  b.cmd(2, "mnuHgtBilDatei", 1, "Global Hgt- and Bil-settings", "Hgt-Einstellungen", "NIL");
  b.cmd(2, "mnuHgtBilDatei", 3, "Hgt import (single file)", "Hgt-Import", "NEW");
  b.cmd(2, "mnuHgtBilDatei", 5, "Hgt importn (many tiles)", "Hgt-Import/gekachelt", "NEW");
  b.cmd(2, "mnuHgtBilDatei", 7, "Hgt export", "Hgt-Export", "RON");
  b.cmd(2, "mnuHgtBilDatei", 23, "Bil import (single file)", "Bil-Import", "NEW");
  b.cmd(2, "mnuHgtBilDatei", 25, "Bil import (many tiles)", "Bil-Import/gekachelt", "NEW");
  b.cmd(2, "mnuHgtBilDatei", 27, "Bil export", "Bil-Export", "RON");
  b.menu(1, "mnuDatei", 62, "SRTM DTED-files");
  b.cmd(2, "mnuDTEDDatei", 11, "SRTM DTED Level 1 Import (single file)", "Dt1-Import", "NEW");
  b.cmd(2, "mnuDTEDDatei", 13, "SRTM DTED Level 1 Import (many tiles)", "Dt1-Import/gekachelt", "NEW");
  // The availability is set through the returned reference. TestOnly is looked up at the time of
  // the click or display, so the item can change state while the program runs.
  b.cmd(2, "mnuDTEDDatei", 21, "SRTM DTED Level 2 Import (single file)", "Dt2-Import", "NEW").enabled = TestOnly;
  b.cmd(2, "mnuDTEDDatei", 23, "SRTM DTED Level 2 Import (many files)", "Dt2-Import/gekachelt", "NEW").enabled =
      TestOnly;
  b.menu(1, "mnuDatei", 63, "Other file formates");
  b.cmd(2, "mnuWeitereDatei", 31, "Tet import", "Tetrabild-Import", "NEW");
  b.cmd(2, "mnuWeitereDatei", 33, "Tet export", "Tetrabild-Export", "RON");
  b.cmd(2, "mnuWeitereDatei", 41, "Dem import", "Dem-Import", "NEW");
  b.cmd(2, "mnuWeitereDatei", 51, "Flt (USGS GridFloat) import", "Flt-Import", "NEW");
  b.hnd(2, "mnuWeitereDatei", 61, "Grd import", "Grd-Import/Offset", "NEW");
  b.sep(1, "mnuDatei", 268);
  b.cmd(1, "mnuDatei", 269, "&Text editor", "Text-Datei bearbeiten", "NIL");
  b.sep(1, "mnuDatei", 270);
  b.hnd(1, "mnuDatei", 271, "&Print");
  b.hnd(1, "mnuDatei", 281, "&Options");
  b.sep(1, "mnuDatei", 300);
  // Eight fixed slots, 1 to 8, with empty captions. The shown text comes from menuCaptionNow and
  // the availability from menuEnabledNow, so a changed file list needs no change to this table.
  for (int k = 1; k <= 8; ++k)
    b.hnd(1, "mnuDateiname", k, "", "Öffnen (Dateiname)", "NEW").enabled = MenuEnabled::RecentFile;
  b.sep(1);
  b.cmd(1, "mnuDateiExit", 101, "E&xit", "Beenden", "CPX");
}

void imageParametersMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 101, "&Image parameters");
  b.cmd(1, "mnuBildverwaltung", 11, "&Undo", "Rückgängig", "MOV");
  b.menu(1, "mnuBildverwaltung", 19, "»Undo« preference ...");
  b.hnd(2, "mnuRückgängigvormerkung", 1, "»Undo« preference 1 times");
  b.hnd(2, "mnuRückgängigvormerkung", 3, "Permanent »Undo« preference");
  b.hnd(2, "mnuRückgängigvormerkung", 5, "Reset »Undo« preference");
  b.sep(1, "mnuBildverwaltung", 29);
  // Disabled for good: the entry is there to be shown, and menuItemClick turns it away.
  b.nothing(1, "mnuBildverwaltung", 30, "&Paste").enabled = Never;
  b.hnd(1, "mnuBildverwaltung", 31, "&Copy");
  b.nothing(1, "mnuBildverwaltung", 32, "&Insert").enabled = Never;
  b.sep(1, "mnuBildverwaltung", 39);
  b.cmd(1, "mnuBildverwaltung", 41, "&Dump", "Dump", "NIL");
  b.cmd(1, "mnuBildverwaltung", 43, "Dump/&Edit", "Dump/Edit", "NIL");
  b.sep(1, "mnuBildverwaltung", 47);
  b.menu(1, "mnuBildverwaltung", 48, "Change image matrix size");
  const char* size = "Bildmatrixgröße ändern";
  // One command serves all these items, and T1 tells them apart: B1 to B4 for image coordinates,
  // G1 to G4 for geo coordinates, numbered in the same order of input variants.
  b.hnd(2, "mnuBildmatrixgröße", 1, "by image coords (size and position)", size, "GEO", {.T1 = "(B1)"});
  b.hnd(2, "mnuBildmatrixgröße", 2, "by image coords (2 positions)", size, "GEO", {.T1 = "(B2)"});
  b.hnd(2, "mnuBildmatrixgröße", 3, "by image coords (size and shift)", size, "GEO", {.T1 = "(B3)"});
  b.hnd(2, "mnuBildmatrixgröße", 4, "by image coords (2 shifts)", size, "GEO", {.T1 = "(B4)"});
  b.sep(2, "mnuBildmatrixgröße", 9);
  b.hnd(2, "mnuBildmatrixgröße", 11, "by geo coords (size and position)", size, "GEO", {.T1 = "(G1)"});
  b.hnd(2, "mnuBildmatrixgröße", 12, "by geo coords (2 positions)", size, "GEO", {.T1 = "(G2)"});
  b.hnd(2, "mnuBildmatrixgröße", 13, "by geo coords (size and shift)", size, "GEO", {.T1 = "(G3)"});
  b.hnd(2, "mnuBildmatrixgröße", 14, "by geo coords (2 shifts)", size, "GEO", {.T1 = "(G4)"});
  b.sep(2, "mnuBildmatrixgröße", 29);
  // Carries the same mark as "by geo coords (2 positions)". The item differs by its index, 31
  // instead of 12, which the handler gets.
  b.hnd(2, "mnuBildmatrixgröße", 31, "by 2 pass points", size, "GEO", {.T1 = "(G2)"});
  b.hnd(1, "mnuBildverwaltung", 51, "Reset image resolution", "Bildauflösung umstellen", "HDR");
  b.menu(1, "mnuBildverwaltung", 52, "Resample pixel grid ...");
  // The sign of L1 gives the direction of the half-pixel change, +1 for this item and -1 for its
  // reverse.
  b.cmd(2, "mnuPixelverortung", 41, "Pixel-is-centre into pixel-is-vertex (+½)", "Pixel hälftig umsampeln", "GEO",
        {.L1 = 1});
  b.cmd(2, "mnuPixelverortung", 42, "Pixel-is-vertex into pixel-is-centre (–½)", "Pixel hälftig umsampeln", "GEO",
        {.L1 = -1});
  b.sep(1, "mnuBildverwaltung", 59);
  b.menu(1, "mnuBildverwaltung", 61, "Black- and white level");
  const char* levels = "SWPegelSetzen";
  // D1 is the black level and D2 the white level. Printing norm therefore has D1 = 255 and D2 = 0,
  // light intensity norm D1 = 0 and D2 = 255. Swapping them would invert the meaning of the grey
  // values.
  b.cmd(2, "mnuSchwarzWeissPegel", 1, "Set printing norm (0=white, 255=black)", levels, "HDR", {.D1 = 255, .D2 = 0});
  b.cmd(2, "mnuSchwarzWeissPegel", 2, "Set light intensity norm (0=black, 255=white)", levels, "HDR",
        {.D1 = 0, .D2 = 255});
  b.cmd(2, "mnuSchwarzWeissPegel", 3, "Set gouache norm (-127.5=white, +127.5=black)", levels, "HDR",
        {.D1 = 127.5, .D2 = -127.5});
  b.cmd(2, "mnuSchwarzWeissPegel", 4, "&Set light-shadow norm (-125.7=black, +127.5=white)", levels, "HDR",
        {.D1 = -127.5, .D2 = 127.5});
  b.sep(2, "mnuSchwarzWeissPegel", 9);
  // These three levels depend on the image content, so no constants can stand here and a handler
  // has to supply them.
  b.hnd(2, "mnuSchwarzWeissPegel", 11, "Set to Min-Max", levels, "HDR");
  b.hnd(2, "mnuSchwarzWeissPegel", 13, "Set to 1- and 99-%-level", levels, "HDR");
  b.hnd(2, "mnuSchwarzWeissPegel", 15, "Set to 5- and 95-%-level ", levels, "HDR");
  b.sep(1, "mnuBildverwaltung", 67);
  b.menu(1, "mnuBildverwaltung", 71, "&Secondary operand");
  // L1 is the source register and L2 the target: 0 is the accumulator, 8 the secondary and 9 the
  // tertiary operand. Loading the secondary operand is 0 to 8, restoring it is 8 to 0.
  b.cmd(2, "mnuSOp", 1, "Load from  accumulator", "RegisterKopie", "NIL", {.L1 = 0, .L2 = 8});
  b.cmd(2, "mnuSOp", 3, "Load from Fix-file", "SOP Öffnen", "NIL");
  b.cmd(2, "mnuSOp", 5, "Import from &Bmp", "Bitmap-SOP-Import", "NIL");
  b.cmd(2, "mnuSOp", 7, "Import from &Tiff", "Tiff-SOP-Import", "NIL");
  b.hnd(2, "mnuSOp", 9, "Restore into accumulator ", "RegisterKopie", "NIL", {.L1 = 8, .L2 = 0});
  b.hnd(2, "mnuSOp", 11, "&Remove");
  b.menu(1, "mnuBildverwaltung", 73, "&Tertiary operand");
  b.cmd(2, "mnuTOp", 1, "Load from accumulator", "RegisterKopie", "NIL", {.L1 = 0, .L2 = 9});
  b.cmd(2, "mnuTOp", 3, "Load from file", "TOP Öffnen", "NIL");
  b.cmd(2, "mnuTOp", 5, "Import from &Bmp", "Bitmap-TOP-Import", "NIL");
  b.cmd(2, "mnuTOp", 7, "import from &Tiff", "Tiff-TOP-Import", "NIL");
  b.hnd(2, "mnuTOp", 9, "Restore into accumulator", "RegisterKopie", "NIL", {.L1 = 9, .L2 = 0});
  b.hnd(2, "mnuTOp", 11, "&Remove");
  b.sep(1, "mnuBildverwaltung", 79);
  b.hnd(1, "mnuBildverwaltung", 81, "&Image main parameters");
  b.hnd(1, "mnuBildverwaltung", 83, "&Geometry parameters");
  b.hnd(1, "mnuBildverwaltung", 85, "&Radiometry parameters");
  b.hnd(1, "mnuBildverwaltung", 89, "&Comment parameters");
}

// Most of these controls stand alone and not in an array, so they have index -1 and are found by
// their name. The plain operations are sent directly, while the weighted addition and the copy and
// broadening items go through handlers.
void arithmeticsMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 201, "&Arithmetics");
  b.cmd(1, "mnuBildAdd", -1, "Image &addition", "Add", "BIN");
  b.cmd(1, "mnuBildSub", -1, "Image &subtraction", "Sub", "BIN");
  b.cmd(1, "mnuBildmul", -1, "Image &multiplication", "Mul", "BIN");
  b.cmd(1, "mnuBilddiv", -1, "Image &division", "Div", "BIN");
  b.sep(1);
  b.cmd(1, "mnuBildIntDiv", -1, "Image integer division", "IntDiv", "BIN");
  b.cmd(1, "mnuBildMod", -1, "Image modu&lo", "Mod", "BIN");
  b.cmd(1, "mnuBildGeoAdd", -1, "&Geometric image addition", "GeoAdd", "BIN");
  b.cmd(1, "mnuBildArctanQ", -1, "Image arctan quotient", "ArctanQ", "BIN");
  b.cmd(1, "mnuBildAnd", -1, "Image-AND", "And", "BIN");
  b.cmd(1, "mnuBildOr", -1, "Image-OR", "Or", "BIN");
  b.cmd(1, "mnuBildmaximum", -1, "Image maximum", "Max", "BIN");
  b.cmd(1, "mnuBildminimum", -1, "Image minimum", "Min", "BIN");
  b.sep(1);
  b.cmd(1, "mnuAriMAdd", -1, "Average of 2 images (with -9999-value consideration)", "MAdd", "BIN");
  b.hnd(1, "mnuAriGAdd2", -1, "Weighted addition", "AriGAdd2", "BIN");
  b.sep(1);
  b.hnd(1, "mnuAriEinkopieren", -1, "Foreground copy", "Einkopieren", "BIN");
  b.hnd(1, "mnuAriFreistellenCol", -1, "Multicolor broadening", "Freistellen/Farbe", "BIN");
  b.hnd(1, "mnuAriFreistellenBin", -1, "Black-white broadening", "Freistellen/Schwarz-weiß", "BIN");
  b.hnd(1, "mnuAriFreistellenPro", -1, "Intelligent broadening", "Freistellen/Pro", "BIN");
  b.hnd(1, "mnuAriUnterlegen", -1, "Background copy", "Unterlegen", "BIN");
  b.sep(1);
  b.cmd(1, "mnuAGADOperator", -1, "AGAD-&Operator", "AGAD", "TRI");
}

void radiometryMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 401, "&Radiometry");
  // Many items of this menu share the command "ConOperator", and T1 selects the operation. A new
  // constant operation needs a T1 word that the command knows, not a new command name.
  b.hnd(1, "mnuConPlus", -1, "Constant &addition", "ConOperator", "UNI", {.T1 = "+"});
  b.hnd(1, "mnuConMinus", -1, "Constant &Subtraction", "ConOperator", "UNI", {.T1 = "-"});
  b.hnd(1, "mnuConMal", -1, "Constant &Multiply", "ConOperator", "UNI", {.T1 = "*"});
  b.hnd(1, "mnuConDurch", -1, "Constant &Division", "ConOperator", "UNI", {.T1 = "/"});
  b.sep(1);
  b.cmd(1, "mnuBildLöschen", -1, "Clear image (fill with zero)", "ConOperator", "UNI", {.T1 = "CLR"});
  // Uses the same operation word as clearing the image. Clearing sends it with D1 = 0 from the
  // table, while here the handler asks for a number first.
  b.hnd(1, "mnuBildKonstantFüllen", -1, "Fill image with constant value", "ConOperator", "UNI", {.T1 = "CLR"});
  b.cmd(1, "mnuNegativ", -1, "&Negative image", "Negativ", "UNI");
  b.cmd(1, "mnuInvertieren", -1, "&Sign change", "Invertieren", "UNI");
  b.sep(1);
  // L1 names the target norm and equals the item's index, 1 to 4, in the same order as the level
  // items of the Image parameters menu.
  b.cmd(1, "mnuRadNormieren", 1, "Transform into printing norm (0=white, 255=black)", "RadNormieren", "UNI",
        {.L1 = 1});
  b.cmd(1, "mnuRadNormieren", 2, "Transform into light intensity norm (0=black, 255=white)", "RadNormieren", "UNI",
        {.L1 = 2});
  b.cmd(1, "mnuRadNormieren", 3, "Transform into gouache norm (-127.5=white, 127.5=black)", "RadNormieren", "UNI",
        {.L1 = 3});
  b.cmd(1, "mnuRadNormieren", 4, "Transform into light-shadow norm (-127.5=black, 127.5=white)", "RadNormieren",
        "UNI", {.L1 = 4});
  b.sep(1);
  // Brightness is again a constant addition, and so shares its operation word with the first item.
  // Its handler works out the amount differently.
  b.hnd(1, "mnuHelligkeit", -1, "&Brightness", "ConOperator", "UNI", {.T1 = "+"});
  b.hnd(1, "mnuKontrast", -1, "&Contrast", "ConOperator", "UNI", {.T1 = "MUL"});
  b.hnd(1, "mnuGamma", -1, "&Gamma transformation (2-point-exponential transformation)", "GrauwertExpo2", "UNI");
  b.hnd(1, "mnuGrauwertExpo3", -1, "3-point-e&xponential transformation", "GrauwertExpo3", "UNI");
  b.sep(1);
  b.cmd(1, "mnuConQuadrieren", -1, "S&quare", "ConOperator", "UNI", {.T1 = "QUA"});
  b.cmd(1, "mnuConSqr", -1, "Square root", "ConOperator", "UNI", {.T1 = "SQR"});
  b.cmd(1, "mnuConSignedSqr", -1, "Square root preserving sign", "ConOperator", "UNI", {.T1 = "SIGNED-SQR"});
  b.cmd(1, "mnuConSignedQuadrieren", -1, "Square preserving sign", "ConOperator", "UNI", {.T1 = "SIGNED-QUA"});
  b.sep(1);
  b.hnd(1, "mnuGrauwertersetzung", -1, "&Change grey values", "Grauwertersetzung", "UNI");
  b.hnd(1, "mnuGrauwerteLinearTransformieren", -1, "&Linear grey value transformation",
        "Grauwerte linear transformieren", "UNI");
  b.hnd(1, "mnuGrauwertbereichBeschneiden", -1, "Clip grey values into range", "Grauwertbereich beschneiden", "UNI");
  b.hnd(1, "mnuRTARadioEngine", -1, "Radio engine", "RTA-Radiometriet", "UNI");
  b.sep(1);
  b.nothing(1, "mnuStatistikSh", -1, "Image statistics ...");
  b.hnd(1, "mnuBildstatistikGr", -1, "Image statistics and histogram (nearly)");
  b.hnd(1, "mnuBildstatistikEx", -1, "Image statistics and histogram (exactly)");
}

void filterMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 501, "Fil&ter");
  const char* fir = "FIR-Filter";
  const char* cascade = "FIR-Filter, kaskadiert";
  b.menu(1, "mnuMittelwertfilter", -1, "&Mean value filter ");
  // D1 is one over the number of cells in the window: 3*3 = 9, 5*5 = 25, 17*17 = 289. This keeps
  // the mean grey value when every cell has weight 1. A new window size needs its D1 to match.
  b.hnd(2, "mnuMittel3m3", -1, "Mean value &3*3", fir, "UNI", {.L1 = 3, .L2 = 3, .D1 = 1.0 / 9});
  b.hnd(2, "mnuMittel5m5", -1, "Mean value &5*5", fir, "UNI", {.L1 = 5, .L2 = 5, .D1 = 1.0 / 25});
  // From 9*9 upwards the mean value items switch to the cascaded command, which gets the window
  // length in L1 and has L3 set, where the direct command gets both L1 and L2.
  b.hnd(2, "mnuMittel9m9", -1, "Mean value &9*9", cascade, "UNI", {.L1 = 9, .L3 = 1, .D1 = 1.0 / 81});
  b.hnd(2, "mnuMittel17m17", -1, "Mean value &17*17", cascade, "UNI", {.L1 = 17, .L3 = 1, .D1 = 1.0 / 289});
  b.hnd(2, "mnuMittel33m33", -1, "Mean value 33*33", cascade, "UNI", {.L1 = 33, .L3 = 1, .D1 = 1.0 / 1089});
  b.menu(1, "mnuGaußfilter", -1, "&Gauss filter");
  b.hnd(2, "mnuGauß1m1", -1, "Gauss &1½*1½ (50 percent 3*3)", fir, "UNI", {.L1 = 3, .L2 = 3, .D1 = 1.0 / 32});
  b.hnd(2, "mnuGauß3m3", -1, "Gauss &3*3", fir, "UNI", {.L1 = 3, .L2 = 3, .D1 = 1.0 / 16});
  b.hnd(2, "mnuGauß5m5", -1, "Gauss &5*5", fir, "UNI", {.L1 = 5, .L2 = 5, .D1 = 1.0 / 256});
  // The divisors of the Gauss items are powers of two, so their reciprocals are exact as doubles
  // and scaling adds no rounding error of its own. 65536 is 256*256, and 4294967296 is
  // 65536*65536.
  b.hnd(2, "mnuGauß9m9", -1, "Gauss &9*9", cascade, "UNI", {.L1 = 9, .L3 = 1, .D1 = 1.0 / 65536});
  b.hnd(2, "mnuGauß17m17", -1, "Gauss &17*17", cascade, "UNI", {.L1 = 17, .L3 = 1, .D1 = 1.0 / 4294967296.0});
  // Takes over L1 and D1 of the 17*17 entry and differs from it in L3, which is 2 instead of 1.
  // The 33*33 restoration filter below is built the same way, while the 33*33 mean value has L1 =
  // 33 and L3 = 1.
  b.hnd(2, "mnuGauß33m33", -1, "Gauss 33*33", cascade, "UNI", {.L1 = 17, .L3 = 2, .D1 = 1.0 / 4294967296.0});
  b.menu(1, "mnuRestaurationstiefpässe", -1, "&Restauration deep passes");
  b.hnd(2, "mnuZamrel5m5", -1, "Zamrel/Vunt &5*5", fir, "UNI", {.L1 = 5, .L2 = 5, .D1 = 1.0 / 64});
  b.hnd(2, "mnuZamrel9m9", -1, "Zamrel/Vunt &9*9", cascade, "UNI", {.L1 = 9, .L3 = 1, .D1 = 1.0 / 4096});
  b.hnd(2, "mnuZamrel17m17", -1, "Zamrel/Vunt &17*17", cascade, "UNI", {.L1 = 17, .L3 = 1, .D1 = 1.0 / 16777216});
  b.hnd(2, "mnuZamrel33m33", -1, "Zamrel/Vunt &33*33", cascade, "UNI", {.L1 = 17, .L3 = 2, .D1 = 1.0 / 16777216});
  b.menu(1, "mnuHochpässe", -1, "&High passes ");
  // Both Laplace entries also set D2 to 127.5, the middle of the range 0 to 255. The smoothing
  // filters above leave D2 at 0.
  b.hnd(2, "mnuLaplace3m3", -1, "Laplace &3*3", fir, "UNI", {.L1 = 3, .L2 = 3, .D1 = 0.25, .D2 = 127.5});
  b.hnd(2, "mnuLaplace5m5", -1, "Laplace &5*5", fir, "UNI", {.L1 = 5, .L2 = 5, .D1 = 1.0 / 16, .D2 = 127.5});
  b.sep(1);
  b.hnd(1, "mnuFreieFilter", -1, "&Arbitrary FIR-Filter");
  b.sep(1);
  const char* rank = "Rangordnungsfilter";
  b.menu(1, "mnu186", 10, "&Median filter");
  // The rank filters are complete commands: L1 is the window size and T1 the kind of filter, with
  // "-Rounded" added for the round variants. They need no handler.
  b.cmd(2, "mnuMedianFilter", 1, "&Median 3*3", rank, "UNI", {.L1 = 3, .T1 = "Median"});
  b.cmd(2, "mnuMedianFilter", 2, "M&edian 5*5", rank, "UNI", {.L1 = 5, .T1 = "Median"});
  b.cmd(2, "mnuMedianFilter", 3, "Me&dian 9*9", rank, "UNI", {.L1 = 9, .T1 = "Median"});
  b.sep(2, "mnuMedianFilter", 9);
  b.cmd(2, "mnuMedianFilter", 11, "Median 3*3, round ", rank, "UNI", {.L1 = 3, .T1 = "Median-Rounded"});
  b.cmd(2, "mnuMedianFilter", 12, "Median 5*5, round", rank, "UNI", {.L1 = 5, .T1 = "Median-Rounded"});
  b.cmd(2, "mnuMedianFilter", 13, "Median 9*9, round", rank, "UNI", {.L1 = 9, .T1 = "Median-Rounded"});
  b.menu(1, "mnu186", 20, "Minimum- und Ma&ximum filter");
  static const char* const groupWords[] = {"Minimum", "Minimum-Rounded", "Maximum", "Maximum-Rounded"};
  static const char* const captions[4][5] = {
      {"&Minimum 3*3", "M&inimum 5*5", "Mi&nimum 9*9", "Minimum 17*17", "Minimum 33*33"},
      {"Minimum 3*3, round", "Minimum, 5*5, round", "Minimum 9*9, round", "Minimum 17*17, round",
       "Minimum 33*33, round"},
      {"M&aximum 3*3", "Ma&ximum 5*5", "Maxim&um 9*9", "Maximum 17*17", "Maximum 33*33"},
      {"Maximum 3*3, round", "Maximum 5*5, round", "Maximum 9*9, round", "Maximum 17*17, round",
       "Maximum 33*33, round"},
  };
  static const int32_t sizes[] = {3, 5, 9, 17, 33};
  // Creates the four groups with five sizes each. The index is 10 * (g + 1) + s + 1, so the first
  // item gets 11 and the last one, g = 3 and s = 4, gets 45. From the second group on, a separator
  // with index 19, 29 or 39 goes in front, which cannot collide with an item.
  for (int g = 0; g < 4; ++g) {
    if (g > 0) b.sep(2, "mnuRangordnungsfilter", 10 * g + 9);
    for (int s = 0; s < 5; ++s)
      b.cmd(2, "mnuRangordnungsfilter", 10 * (g + 1) + s + 1, captions[g][s], rank, "UNI",
            {.L1 = sizes[s], .T1 = groupWords[g]});
  }
  b.sep(1, "mnu186", 25);
  b.menu(1, "mnu186", 30, "Segmentation filter");
  b.cmd(2, "mnuSegmentierungsfilter", 10, "Thread erosion", "Fadenerosion", "UNI");
  b.cmd(2, "mnuSegmentierungsfilter", 20, "Thread filter", "Fadenfilter", "UNI");
  b.cmd(2, "mnuSegmentierungsfilter", 110, "Neighbourhood counter, 8th-environment ", "Nachbarnzähler", "UNI",
        {.L1 = 8});
  b.cmd(2, "mnuSegmentierungsfilter", 120, "Neighbourhood counter, 4th-environment", "Nachbarnzähler", "UNI",
        {.L1 = 4});
  b.menu(1, "mnu186", 40, "Image preservation filter");
  b.cmd(2, "mnuAntialiasing", 10, "Pixel filter", "Staubfilter", "UNI");
  b.cmd(2, "mnuAntialiasing", 20, "Anti-aliasing filter I", "AntialiasingI", "UNI");
  b.cmd(2, "mnuAntialiasing", 30, "Anti-aliasing filter II", "AntialiasingII", "UNI");
  b.sep(1, "mnu186", 45);
  b.menu(1, "mnu186", 50, "&Linear gradient filter");
  // One parameter set serves all four directions. The direction is found in the control name
  // alone, so the handlers have to tell the items apart by it.
  const P gradient{.L1 = 3, .L2 = 3, .D1 = 0.25, .D2 = 127.5};
  b.hnd(2, "mnuLineargradientNWSO", -1, "&Linear gradient NW-SE", fir, "UNI", gradient);
  b.hnd(2, "mnuLineargradientNS", -1, "Linear gradient &N-S", fir, "UNI", gradient);
  b.hnd(2, "mnuLineargradientSWNO", -1, "Linear gradient SW&-NE", fir, "UNI", gradient);
  b.hnd(2, "mnuLineargradientWO", -1, "Linear gradient &W-E", fir, "UNI", gradient);
  b.menu(1, "mnu186", 60, "Non-linear &gradient filter");
  const char* noInvert = "NICHT INVERTIEREN";
  b.cmd(2, "mnuHangneigungPunktweise", -1, "P&ixel gradient", "Gradientenfilter", "UNI",
        {.T1 = "PUNKT", .T2 = noInvert});
  b.cmd(2, "mnuHangneigungPrewitt", -1, "&Prewitt gradient", "Gradientenfilter", "UNI",
        {.T1 = "PREWITT", .T2 = noInvert});
  b.cmd(2, "mnuHangneigungSobel", -1, "&Sobel gradient", "Gradientenfilter", "UNI", {.T1 = "SOBEL", .T2 = noInvert});
}

// One row describes a transformation in both of its forms, the normal one and the one for large
// images. The two loops in geometryMenu read the same rows, so order and test-only state agree in
// both places.
struct Model {
  const char* smallControl;
  const char* smallCaption;
  const char* command;
  const char* largeControl;
  const char* largeCaption;
  const char* largeCommand;
  // Stored for each row because the large Hardy transformation is of kind "GEO", while the other
  // large ones are "NIL". The normal forms are all "GEO" and need no field.
  const char* largeKind;
  bool testOnly;
};

constexpr Model kModels[] = {
    {"mnuGeoHelmerttransformation", "&Helmert (Euclidian) transformation (2 control point pairs)", "Helmert",
     "mnuGeoHelmerttransformationGroß", "&Helmert (Euclidian) transformation (2 control point pairs)",
     "Helmert/Groß", "NIL", false},
    {"mnuGeorechtecktransformation", "&Rectangular transformation (2 control points pairs)", "Rechteck",
     "mnuGeoRechtecktransformationGroß", "&Rectangular transformation (2 control point pairs)", "Rechteck/Groß",
     "NIL", false},
    {"mnuGeoAffintransformation", "&Affine transformation (3 control point pairs)", "Affin",
     "mnuGeoAffintransformationGroß", "&Affine transformation (3 control point pairs)", "Affin/Groß", "NIL", false},
    {"mnuGeoPerspektivtransformation", "&Perspective transformation (4 control point pairs)", "Perspektive",
     "mnuGeoPerspektivtransformationGroß", "&Perspective transformation (4 control point pairs)",
     "Perspektive/Groß", "NIL", false},
    {"mnuGeoQuadPolynomtransformation", "&Quadratic polynomial (6 control point pairs)", "Quad-Polynom",
     "mnuGeoQuadPolynomtransformationGroß", "&Quadratic polynomial (6 control point pairs)", "Quad-Polynom/Groß",
     "NIL", false},
    {"mnuGeoCubPolynomtransformation", "C&ubic polyomial (10 control point pairs)", "Cub-Polynom",
     "mnuGeoCubPolynomtransformationGroß", "&Cubic polynomial (10 control point pairs)", "Cub-Polynom/Groß", "NIL",
     true},
    {"mnuGeoQuartPolynomtransformation", "Q&uadronic polynomial (15 control point pairs)", "Quart-Polynom",
     "mnuGeoQuartPolynomtransformationGroß", "Q&uadronic polynomial (15 control point pairs)", "Quart-Polynom/Groß",
     "NIL", true},
    {"mnuGeoHardyTransformation", "Hardy multiquadratic transformation (up to 100 points)", "Hardy",
     "mnuGeoHardyTransformationGroß", "Hardy multiquadratic transformation (up to 100 points)", "Hardy/Groß", "GEO",
     false},
};

void geometryMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 601, "&Geometry");
  b.menu(1, "mnuGeoIdle", -1, "90°-rotation and transposition");
  static const char* const turns[] = {"90°-&right rotation",        "180°-&rotation",
                                      "90°-&left rotation",         "Mirror axis horizontal (-)",
                                      "Mirror axis diagonal (\\)",  "Mirror axis vertical (|)",
                                      "Mirror axis anti-diagonal (/)"};
  // The captions start at 0 and the menu index at 1, hence i - 1. L1 carries the same number as
  // the index, so reordering the captions would change which turn a caption stands for.
  for (int i = 1; i <= 7; ++i) b.cmd(2, "mnuGeoRot", i, turns[i - 1], "Transponieren", "GEO", {.L1 = i});
  b.sep(1);
  b.hnd(1, "mnuGeoVergrößern", -1, "Enlargement", "Vergrößerung", "GEO");
  b.hnd(1, "mnuGeoVerkleinern", -1, "Reduction", "Verkleinerung", "GEO");
  b.hnd(1, "mnuGeoVergrößernXY", -1, "Different enlargement X-Y", "VergrößerungXY", "GEO");
  b.hnd(1, "mnuGeoDrehung", -1, "&Rotation", "Drehung", "GEO");
  b.hnd(1, "mnuGeoDrehStreckung", -1, "Enlargement, rotation, shearing", "Drehstreckung", "GEO");
  b.sep(1);
  b.hnd(1, "mnuPasspunktdialog", -1, "Pass point dialog ...");
  b.hnd(1, "mnuPasspunktanzeige", 6, "Pass point display ...");
  b.sep(1);
  // Adds the normal form of each model. Test-only models stay in the menu but are enabled just
  // while the test items are switched on.
  for (const Model& m : kModels)
    b.hnd(1, m.smallControl, -1, m.smallCaption, m.command, "GEO").enabled =
        m.testOnly ? TestOnly : MenuEnabled::Always;
  b.sep(1);
  b.hnd(1, "mnuGeoRTATransform", -1, "Map projection (Transformator)", "RTA-Transformator", "GEO");
  b.sep(1);
  b.hnd(1, "mnuGeoRTAGen", -1, "Projection engine (Generator)", "RTA-Generator", "UNI");
  b.hnd(1, "mnuGeoRTATranslat", -1, "Projection engine (Translator)", "RTA-Translator", "BIN");
  b.hnd(1, "mnuGeoRTADifferentiator", -1, "Projection engine (Differentiator)", "RTA-Differentiator", "UNI");
  b.hnd(1, "mnuGeoRTAAnime", -1, "Projection engine (Animator)", "RTA-Animator", "NIL");
  b.hnd(1, "mnuGeoRTADirecttransform", -1, "Projection engine (Direct transformator)", "RTA-Directtransformator",
        "GEO");
  b.hnd(1, "mnuGeoRTADirectGen", -1, "Projection engine (Direct generator)", "RTA-Directgenerator", "UNI");
  b.hnd(1, "mnuGeoRTADirectTranslator", -1, "Projection engine (Direct translator)", "RTA-Directtranslator", "TER");
  b.hnd(1, "mnuGeoRTADirectDifferentiator", -1, "Projection engine (Direct differentiator)",
        "RTA-Directdifferentiator", "UNI");
  b.sep(1);
  b.menu(1, "mnuGroßbildIdle", -1, "&Large-image algorithms");
  b.hnd(2, "mnuGeoDrehungGroß", -1, "&Rotation", "Drehung/Groß", "NIL");
  b.hnd(2, "mnuGeoDrehStreckungGroß", -1, "Enlargement, rotation, shearing", "Drehstreckung/Groß", "NIL");
  // The same models a second time, one level deeper and with their large-image names and kinds.
  for (const Model& m : kModels)
    b.hnd(2, m.largeControl, -1, m.largeCaption, m.largeCommand, m.largeKind).enabled =
        m.testOnly ? TestOnly : MenuEnabled::Always;
  b.sep(2);
  b.hnd(2, "mnuGeoRTAGenGroß", -1, "Projection engine (large-image generator)", "RTA-Generator/Groß", "NIL");
  b.hnd(2, "mnuGeoRTATranslatGroß", -1, "Projection engine (large-image translator)", "RTA-Translato/Groß", "NIL");
  b.hnd(2, "mnuGeoRTADirectGenGroß", -1, "Projection engine (large-image direct generator)", "RTA-DirGenera/Groß",
        "NIL");
  b.hnd(2, "mnuGeoRTADirectTranslatGroß", -1, "Projection engine (large-image direct translator)",
        "RTA-DirTransl/Groß", "NIL");
  // A submenu inside a submenu: its entries are at depth 3, and the separator at depth 2 after
  // them ends it.
  b.menu(2, "mnuZweibildIdle", -1, "2 generator images");
  b.hnd(3, "mnuGeoRTAGenZweibildGroß", -1, "Projection engine (large-image generator, 2 generator images)",
        "RTA-Generator/Zweibild/Groß", "NIL");
  b.hnd(3, "mnuGeoRTATranslatZweibildGroß", -1, "Projection engine (large-image translator, 2 generator images)",
        "RTA-Translato/Zweibild/Groß", "NIL");
  b.hnd(3, "mnuGeoRTADirectGenZweibildGroß", -1,
        "Projection engine (large-image direct generator, 2 generator images)", "RTA-DirGenera/Zweibild/Groß", "NIL");
  b.hnd(3, "mnuGeoRTADirectTranslatZweibildGroß", -1,
        "Projection engine (large-image direct translator, 2 generator images)", "RTA-DirTransl/Zweibild/Groß",
        "NIL");
  b.sep(2);
  b.hnd(2, "mnuGeoLeerbilddatei", -1, "Create an empty target file", "GeoDeleteFile", "NIL");
  b.sep(1);
  b.cmd(1, "mnuZFaktorierung", -1, "&Z factorsation", "ZFaktorierung", "UNI");
  b.hnd(1, "mnuZTranslation", -1, "Z &translation", "ZTranslation", "BIN");
  b.sep(1);
  b.hnd(1, "mnuGeoLeerbild", -1, "Create an empty target image in secondary operand", "GeoDeleteSOP", "NIL");
  b.cmd(1, "mnuGeoReset", -1, "Reset geo coordinates", "Georeset", "HD0");
}

void colorMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 631, "&Color");
  // The indices follow a scheme. The tens digit is the source, 2 MONO, 3 RGB, 4 CMYK and 5 XY; the
  // last digit is the target with the same meaning. So 134 is RGB into CMYK and 153 is XY into
  // RGB. An 8 at the end marks a special method, as in 128 and 158.
  const char* c = "mnuFarbe";
  b.cmd(1, c, 101, "Color separation into single bands", "Farbe trennen", "NIL");
  b.sep(1, c, 110);
  b.cmd(1, c, 113, "RGB color synthesis from single bands", "Farbe RGB-verbinden", "UNI");
  b.cmd(1, c, 114, "CMYK color synthesis from single bands", "Farbe CMYK-verbinden", "UNI");
  b.cmd(1, c, 115, "XY color synthesis from single bands", "Farbe XY-verbinden", "UNI");
  b.sep(1, c, 120);
  // Source and target are the same model, so there is nothing to convert. The entry fills its
  // place in the scheme and stays disabled.
  b.nothing(1, c, 122, "Copy MONO into MONO").enabled = Never;
  b.hnd(1, c, 123, "MONO into RGB", "MONO in RGB transfor", "UNI");
  b.hnd(1, c, 124, "MONO into CMYK", "MONO in CMYK transfo", "UNI");
  b.hnd(1, c, 125, "MONO into XY", "MONO in XY transformieren", "UNI");
  b.hnd(1, c, 128, "MONO into RGB (using color circle)", "MONO in RGB (Farbkreis)", "UNI");
  b.sep(1, c, 130);
  b.cmd(1, c, 132, "RGB into MONO", "RGB in MONO transfor", "UNI");
  b.nothing(1, c, 133, "Copy RGB into RGB").enabled = Never;
  b.hnd(1, c, 134, "RGB into CMYK", "RGB in CMYK transformieren", "UNI");
  b.cmd(1, c, 135, "RGB into XY", "RGB in XY transformieren", "UNI");
  b.sep(1, c, 140);
  b.cmd(1, c, 142, "CMYK into MONO", "CMYK in MONO transfo", "UNI");
  b.cmd(1, c, 143, "CMYK into RGB", "CMYK in RGB transformieren", "UNI");
  b.nothing(1, c, 144, "Copy CMYK into CMYK").enabled = Never;
  b.sep(1, c, 150);
  b.cmd(1, c, 152, "XY into MONO", "XY in MONO transformieren", "UNI");
  b.cmd(1, c, 153, "XY into RGB", "XY in RGB transformieren", "UNI");
  b.hnd(1, c, 158, "XY into RGB (using Brewer algorithm)", "XY in RGB (Brewer)", "UNI");
}

void modelMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 651, "&Model");
  const char* m = "mnuMorphologie";
  b.hnd(1, m, 11, "Interpolate from norme contours con&stant", "Norm2DHMKon", "UN0");
  b.hnd(1, m, 13, "Interpolate from norme contours &linear", "Norm2DHMLin", "UN0");
  b.hnd(1, m, 15, "Interpolate from norme contours &cubic", "Norm2DHMKub", "UN0");
  b.sep(1, m, 19);
  b.menu(1, m, 81, "Gap (-9999) &restauration");
  // Index and L1 are the same number here, and it is also the one in the caption. In the
  // interpolation group below, L1 is the reach to each side: 2 gives 5*5, 4 gives 9*9 and 16 gives
  // 33*33, that is 2 * L1 + 1.
  b.cmd(2, "mnuEinzelpunktrestauration", 8, "&Strong (G8)", "Fehlpixelrestauration", "UNI", {.L1 = 8});
  b.cmd(2, "mnuEinzelpunktrestauration", 32, "&Medium (G32)", "Fehlpixelrestauration", "UNI", {.L1 = 32});
  b.cmd(2, "mnuEinzelpunktrestauration", 128, "&Weak (G128)", "Fehlpixelrestauration", "UNI", {.L1 = 128});
  b.menu(1, m, 83, "Gap (-9999) &interpolation");
  b.cmd(2, "mnuFehlpixeljnterpolation", 2, "In &5*5 Environment", "Fehlpixelinterpolation", "UNI", {.L1 = 2});
  b.cmd(2, "mnuFehlpixeljnterpolation", 4, "In &9*9 Environment", "Fehlpixelinterpolation", "UNI", {.L1 = 4});
  b.cmd(2, "mnuFehlpixeljnterpolation", 8, "In &17*17 Environment", "Fehlpixelinterpolation", "UNI", {.L1 = 8});
  b.cmd(2, "mnuFehlpixeljnterpolation", 16, "In &33*33 Environment", "Fehlpixelinterpolation", "UNI", {.L1 = 16});
  b.menu(1, m, 85, "&Inside margin completition");
  // L1 is the index divided by 10. The outer margin items in the Extras menu use the same numbers
  // 2, 3 and 4 for the same three methods.
  b.cmd(2, "mnuInnenrandergänzung", 20, "Continue linear", "Innenrandergänzung", "UNI", {.L1 = 2});
  b.cmd(2, "mnuInnenrandergänzung", 30, "&Mirroring", "Innenrandergänzung", "UNI", {.L1 = 3});
  b.cmd(2, "mnuInnenrandergänzung", 40, "E&xtrapolieren", "Innenrandergänzung", "UNI", {.L1 = 4});
  b.sep(1, m, 99);
  b.hnd(1, m, 101, "Slope gradient (amount)", "Hangneigung", "UN0");
  b.hnd(1, m, 103, "Slope exposition", "Hangexposition", "UN0");
  b.hnd(1, m, 105, "Slope gradient (amount, rotating)", "HangneigungUmlaufend", "UN0");
  b.hnd(1, m, 107, "Slope exposition (rotating)", "HangexpositionUmlaufend", "UN0");
  b.hnd(1, m, 109, "Full slope gradient (amount and exposition)", "HangneigungUndExposition", "UN0");
  b.sep(1, m, 111);
  b.hnd(1, m, 121, "&Skeleton lines (ridges and valleys)", "Geripplinien", "UN0");
  b.hnd(1, m, 123, "&Skeleton lines 2th order (concave-convex)", "Wendelinien", "UN0");
  b.hnd(1, m, 125, "Skeleton lines 2nd order (divergent-convergent)", "Wechsellinien", "UN0");
}

void shadingMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 701, "&Shading");
  const char* s = "mnuShading";
  b.hnd(1, s, 10, "&Oblique hill shading (filter)", "Schräglichtschummerung", "UNI");
  b.hnd(1, s, 20, "&Vertical hill shading (filter)", "Böschungsschummerung", "UNI");
  b.hnd(1, s, 30, "&Light oblique hill shading (filter)", "Bergplatte", "UNI");
  b.hnd(1, s, 40, "&Combined hill shading (filter)", "Kombinations-Sch", "UNI");
  b.sep(1, s, 50);
  b.hnd(1, s, 60, "&Colored oblique hill shading (filter)", "Farb-Schräglicht", "UNI");
  b.hnd(1, s, 70, "&Colored combined hill shading (filter)", "Farb-Kombination", "UNI");
  b.sep(1, s, 80);
  b.hnd(1, s, 90, "&Lambert illumination", "Lambert-Beleuchtung", "UNI");
  b.hnd(1, s, 92, "Colored Lambert illumination", "Lambert-Farbbeleuchtung", "UNI");
  b.sep(1, s, 100);
  b.hnd(1, s, 102, "Brewer color shading", "Brewer-Farbschummerung", "UNI");
  b.sep(1, s, 109);
  b.menu(1, s, 112, "Aerial perspective");
  // These three are complete commands, but they share the control name with the effects below.
  // Once a handler is registered for "mnuAir" it receives their clicks too and must pass them back
  // to the default action.
  b.cmd(2, "mnuAir", 10, "Load DEM into Aux DEM image", "AirPrepareA", "NIL");
  b.cmd(2, "mnuAir", 12, "Load DEM into Aux DEM image from file", "AirPrepareF", "NIL");
  b.cmd(2, "mnuAir", 18, "Unload Aux DEM", "AirFree", "NIL");
  b.sep(2, "mnuAir", 19);
  b.hnd(2, "mnuAir", 20, "Aerial perspective by contrast, logarithmical", "AirContrastLog", "UNI");
  b.hnd(2, "mnuAir", 30, "Aerial perspective by contrast, linear", "AirContrastLin", "UNI");
  b.hnd(2, "mnuAir", 40, "Aerial perspective by brightness", "AirLuminance", "UNI");
  b.hnd(2, "mnuAir", 50, "Aerial perspective by color", "AirColor", "UNI");
}

void contourMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 801, "Contour &lines");
  const char* h = "mnuHöhenlinien";
  b.hnd(1, h, 10, "1 equidistance", "Höhenlinie", "UNI");
  b.hnd(1, h, 20, "2 equidistances", "Höhenlinien2Äq", "UNI");
  b.hnd(1, h, 30, "3 equidistances", "Höhenlinien3Äq", "UNI");
  b.hnd(1, h, 40, "4 equidistances", "Höhenlinien4Äq", "UNI");
  b.hnd(1, h, 50, "&Single contour lines", "Einzelhöhenlinien", "UNI");
  b.sep(1, h, 90);
  b.hnd(1, h, 110, "&Generate Norme Contours", "Normhöhenlinien", "UNI");
  b.sep(1, h, 190);
  b.hnd(1, h, 200, "Contour line numbers - font selection");
  b.hnd(1, h, 210, "Contour line numbers - configuration");
  b.hnd(1, h, 220, "Contour line numbers - position search algorithm", "HLZ-Positionieren", "NIL");
  b.hnd(1, h, 225, "Contour line numbers - typing", "HLZ-Setzen", "UNI");
  b.sep(1, h, 239);
  // This item and the colouring item below use commands that also appear in the Arithmetics and
  // Color menus. They sit under another control, so another handler can give them their own
  // parameters.
  b.hnd(1, h, 242, "Contour line numbers - copy into lines with skirts", "Freistellen/Farbe", "BIN");
  b.hnd(1, h, 244, "Contour line numbers - coloring", "MONO in RGB transfor", "UNI");
  b.sep(1, h, 269);
  b.hnd(1, h, 270, "Elevation colors", "Höhenschichten", "UNI");
  b.sep(1, h, 279);
  b.menu(1, h, 280, "Contour lines with shadow");
  b.hnd(2, "mnuHöhenlinienU", 11, "black-grey", "SHL-Schwarzgrau", "UNI");
  b.hnd(2, "mnuHöhenlinienU", 13, "black-white", "SHL-Schwarzweiss", "UNI");
  b.hnd(2, "mnuHöhenlinienU", 15, "black-white, by filter", "SHL-Gefiltert", "UNI");
  b.hnd(2, "mnuHöhenlinienU", 17, "thick and thin", "SHL-Dickdünn", "UNI");
  b.sep(1, h, 289);
  b.menu(1, h, 290, "Contour number position interface");
  // Apart from the help item, which is sent the same way, these work on the stored number
  // positions. They are plain commands, in contrast to most of this menu.
  const char* p = "mnuHLZposition";
  b.cmd(2, p, 2, "Display positions", "HLZ-Posit-Anzeigen", "NIL");
  b.cmd(2, p, 4, "Edit positions", "HLZ-Posit-Editieren", "NIL");
  b.cmd(2, p, 6, "Test positions", "HLZ-Posit-Testen", "UNI");
  b.cmd(2, p, 8, "Save positions", "HLZ-Posit-Sichern", "NIL");
  b.cmd(2, p, 10, "Load positions", "HLZ-Posit-Laden", "NIL");
  b.cmd(2, p, 12, "Delete positions", "HLZ-Posit-Löschen", "NIL");
  b.cmd(2, p, 19, "Contour number positions - help", "HLZ-Posit-Hilfe", "NIL");
}

// Adds entries from depth 2 on and no title of its own. It has to be called right after the title
// at depth 1, otherwise the entries would fall under whichever title came last.
void hugeImageMenu(Builder& b) {
  const char* r = "mnuRiesenbild";
  b.cmd(2, r, 17, "Import huge-image from Bmp", "BMP zu Riesenbild", "NIL");
  b.cmd(2, r, 19, "Export huge-image into Bmp", "Riesenbild zu BMP", "NIL");
  b.cmd(2, r, 25, "Import huge-image from Tiff", "Tiff zu Riesenbild", "NIL");
  b.cmd(2, r, 27, "Export huge-image into Tiff", "Riesenbild zu Tiff", "NIL");
  b.hnd(2, r, 31, "Split huge-image into tiles", "Riesenbild kache", "NIL");
  b.hnd(2, r, 33, "Rebuild huge-image from tiles", "Riesenbild aufba", "NIL");
  b.hnd(2, r, 51, "Reduce huge-image", "Riesenbild verkleinern", "NIL");
  b.hnd(2, r, 53, "Enlarge huge-image", "Riesenbild vergrößern", "NIL");
  b.hnd(2, r, 61, "Separate huge-image into single bands", "Riesenbild separieren", "NIL");
  b.hnd(2, r, 63, "Combine huge-image from single bands", "Riesenbild kombinieren", "NIL");
  b.hnd(2, r, 64, "Change huge-image size", "Riesenbildgröße ändern", "NIL");
  b.hnd(2, r, 71, "Observate huge-image header (copy into Accumulator)", "Riesenbild observieren", "NEW");
  b.hnd(2, r, 72, "Restore image header from accumulator back into huge-image", "Riesenbild kompromittieren", "NIL");
  b.menu(2, r, 81, "Combine 2 huge-images");
  // The operations on two huge images form a third level. The item with index 91 after them is at
  // depth 2 again, which closes the submenu.
  const char* a = "mnuRiesenbildA";
  b.hnd(3, a, 11, "Addition", "Riesenbild/Add", "NIL");
  b.hnd(3, a, 12, "Subtraction", "Riesenbild/Sub", "NIL");
  b.hnd(3, a, 13, "Multiplication", "Riesenbild/Mul", "NIL");
  b.hnd(3, a, 14, "Division", "Riesenbild/Div", "NIL");
  b.hnd(3, a, 21, "Image AND", "Riesenbild/And", "NIL");
  b.hnd(3, a, 22, "Image OR", "Riesenbild/Or", "NIL");
  b.hnd(3, a, 31, "Grey value maximum", "Riesenbild/Max", "NIL");
  b.hnd(3, a, 32, "Grey value minimum", "Riesenbild/Min", "NIL");
  b.hnd(3, a, 41, "Arithmetic mean value", "Riesenbild/MAdd", "NIL");
  b.hnd(2, r, 91, "Huge-image data type converting and grey value scaling", "Riesenbild konve", "NIL");
}

// Like hugeImageMenu it relies on the caller having just added the title.
void linearAlgebraMenu(Builder& b) {
  const char* l = "mnuLineareAlgebra";
  b.hnd(2, l, 10, "Matrix &addition", "MatAdd", "NIL");
  b.hnd(2, l, 20, "Matrix &multiplikation", "MatMul", "NIL");
  b.hnd(2, l, 30, "Matrix inver&sion", "MatInvers", "NIL");
  b.hnd(2, l, 40, "Matrix &dump", "MatDump", "NIL");
  b.hnd(2, l, 50, "Write image as &Matrix file", "MatFromRM", "NIL");
  b.hnd(2, l, 60, "Read Matrix file into image", "MatToRM", "NEW");
  b.cmd(2, l, 66, "4 channel 2x2 matrix inversion (special function)", "2x2MatInvers", "UNI");
  // The three table items have no command name. Without a handler a click on them ends in the "not
  // available" report.
  b.hnd(2, l, 70, "Generate CCT Table");
  b.hnd(2, l, 80, "Load CCT-Table from file");
  b.hnd(2, l, 90, "Unload CCT-Table");
}

// Entries without command names, so the whole submenu depends on registered handlers. The caller
// adds the title first.
void testMenu(Builder& b) {
  b.hnd(2, "mnuAktuellerTest", -1, "Actual test");
  b.hnd(2, "mnuEineFrage", -1, "A question (menu test)");
  b.hnd(2, "mnuXAbort", -1, "Reset Abort flag");
  b.hnd(2, "mnuSplinekoeffiziententest", -1, "Test cubic interpolation");
  b.hnd(2, "mnuCCTTest", -1, "Test general cubic polynomes");
  b.hnd(2, "mnuBezierTest", -1, "Test Bézier curves and elliptic arcs");
  b.hnd(2, "mnuTestReInit", -1, "Re-init of Quelba");
  b.hnd(2, "mnuTestEin", -1, "Test generation on");
  b.hnd(2, "mnuTestAus", -1, "Run generation on");
  b.hnd(2, "mnuTestUnterbrechen", -1, "Stop instruction (Generates a Quelba crash)");
}

void extrasMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", 901, "E&xtras");
  const char* e = "mnuExtras";
  b.hnd(1, e, 10, "&Register control table");
  b.hnd(1, e, 18, "Copy register");
  b.hnd(1, e, 20, "Change registers");
  b.hnd(1, e, 25, "Set image into printing norm and geo reset");
  b.menu(1, e, 30, "&Outer margin extrapolation");
  const char* o = "mnuAussenrandergänzung";
  const char* margin = "Aussenrandergänzung";
  // The first three items select black, grey or white through L1 = 5, 6 or 7. The next five share
  // L1 = 1 and give the fill value in D1, for example -9999 for empty cells. The last three choose
  // a method and need no value.
  b.cmd(2, o, 11, "Black", margin, "ACC", {.L1 = 5});
  b.cmd(2, o, 12, "Grey", margin, "ACC", {.L1 = 6});
  b.cmd(2, o, 13, "White", margin, "ACC", {.L1 = 7});
  b.cmd(2, o, 14, "Full tone (255.0000)", margin, "ACC", {.L1 = 1, .D1 = 255});
  b.cmd(2, o, 15, "Half tone (127.5000)", margin, "ACC", {.L1 = 1, .D1 = 127.5});
  b.cmd(2, o, 16, "Zero tone (0.0000)", margin, "ACC", {.L1 = 1, .D1 = 0});
  b.cmd(2, o, 17, "Negative half tone (-127.5000)", margin, "ACC", {.L1 = 1, .D1 = -127.5});
  b.cmd(2, o, 18, "Empty (-9999.0000)", margin, "ACC", {.L1 = 1, .D1 = -9999});
  b.cmd(2, o, 20, "Continue linear", margin, "ACC", {.L1 = 2});
  b.cmd(2, o, 30, "Mirroring", margin, "ACC", {.L1 = 3});
  b.cmd(2, o, 40, "E&xtrapolation", margin, "ACC", {.L1 = 4});
  b.menu(1, e, 62, "Huge-images");
  // The title just added at depth 1 and the entries from depth 2 on belong together, so nothing
  // may be put between the two calls.
  hugeImageMenu(b);
  b.menu(1, e, 64, "Fix-Parser");
  b.cmd(2, "mnuFixParser", -1, "Parse Fix image header", "Fix-Parser", "NIL");
  b.menu(1, e, 65, "Bmp-Parser");
  b.cmd(2, "mnuBmpParser", 10, "Parse Bmp image header", "Bmp-Parser", "NIL");
  b.menu(1, e, 66, "Tiff-Parser");
  b.cmd(2, "mnuTiffParser", 10, "Parse Tiff image header", "Tiff-Parser", "NIL");
  b.cmd(2, "mnuTiffParser", 20, "Parse and facsimile", "Tiff-Parser/Facsimile", "NIL");
  b.cmd(2, "mnuTiffParser", 30, "Display facsimile", "Tiff-Facs-Anzeigen", "NIL");
  b.hnd(2, "mnuTiffParser", 40, "Clear facsimile", "Tiff-Facs-Löschen", "NIL");
  b.menu(1, e, 67, "Dem-Parser");
  b.cmd(2, "mnuDemParser", 10, "Parse USGS Dem", "Dem-Parser", "NIL");
  // L1 tells the two items apart: 0 for values from 0 to 65535, 1 for values from -32768 to 32767.
  b.cmd(1, e, 77, "Byte change (0 ... 65535)", "Bytes tauschen", "UNI", {.L1 = 0});
  b.cmd(1, e, 78, "Byte change (-32768 ... 32767)", "Bytes tauschen", "UNI", {.L1 = 1});
  b.cmd(1, e, 80, "&Drawing tools", "Zeichenwerkzeuge", "UNI");
  b.hnd(1, e, 81, "&Draw rectangular graticule", "Netzlinien zeichnen", "UNI");
  b.menu(1, e, 83, "&VPA vector plot");
  b.hnd(2, "mnuVektorplot", 18, "Plot VPA single instruction");
  b.cmd(2, "mnuVektorplot", 20, "Plot VPA from file", "VPAAssembler", "UNI");
  b.hnd(2, "mnuVektorplot", 30, "VPA-Documentation");
  b.menu(1, e, 84, "&SVG map signature generator");
  // L1 is the mode, 0, 1 or 2. mnuSVG_Click sends the same command with the same numbers when its
  // handler is registered, so a change has to be made in both places.
  b.cmd(2, "mnuSVG", 10, "Produce SVG map signature", "SVGInterpreter", "NEW", {.L1 = 0});
  b.cmd(2, "mnuSVG", 15, "Produce SVG map signatur with skeleton graph", "SVGInterpreter", "NEW", {.L1 = 1});
  b.cmd(2, "mnuSVG", 20, "Produce SVG map signature with protocol", "SVGInterpreter", "NEW", {.L1 = 2});
  b.hnd(2, "mnuSVG", 25, "Set SVG file name prefix");
  b.hnd(2, "mnuSVG", 28, "Select SVG skeleton graph color");
  b.hnd(2, "mnuSVG", 30, "&SVG-Documentation");
  b.hnd(1, e, 85, "&RT debugger");
  b.cmd(1, e, 110, "Separate alpha channel from image", "Alphaseparation", "UNI");
  b.cmd(1, e, 112, "Alpha image test", "Alphavalidierung", "UNI");
  b.menu(1, e, 180, "Linear &algebra");
  linearAlgebraMenu(b);
  b.hnd(1, e, 190, "Htx file compiler (special function)");
  b.menu(1, e, 200, "&Test");
  testMenu(b);
}

void helpMenu(Builder& b) {
  b.menu(0, "mnuHauptmenü", kHelpMenuIndex, kHelpMenuCaption);
  // The items come from the help module's own list, so a new help topic appears here without a
  // change to this table. They all share one control, and the handler gets the topic's index.
  for (const HelpMenuItem& item : helpMenuItems()) b.hnd(1, "mnuHilfe", item.index, item.caption);
}

void popupMenus(Builder& b) {
  // Top-level like a main menu, but the popup mark keeps mainMenus from returning it, so it stays
  // out of the menu bar.
  b.menu(0, "mnuPasspunktPopup", -1, "PopupMenü control point input").popup = true;
  const char* p = "mnuPasspunkte2";
  // Adds an entry whose availability is asked from GeoPassItemEnabled by index. The items of this
  // popup have no command name, so each of them needs the handler.
  auto cp = [&](int32_t index, const char* caption) {
    b.hnd(1, p, index, caption).enabled = MenuEnabled::ControlPoint;
  };
  cp(40, "New pass point");
  cp(60, "Delete last pass point");
  cp(80, "Save pass point set in .pas file");
  cp(100, "Load pass point set from .pas file");
  cp(110, "Burn-in al pass points into image");
  cp(120, "Delete all pass points");
  b.sep(1, p, 139);
  cp(140, "Copy pass points into ground points");
  cp(145, "Change pass points and ground points");
  cp(150, "Restore ground points into pass points");
  b.sep(1, p, 152);
  cp(160, "Save ground point set in .paz file");
  cp(180, "Load ground point set from .paz-file");
  cp(200, "Delete all ground points");
  b.sep(1, p, 239);
  cp(240, "Delete the whole control point set (pass points and ground points)");
  b.sep(1, p, 499);
  cp(520, "Control point dialog exit");

  b.menu(0, "mnuRegisterHaupt", -1, "PopupMenü Register switches").popup = true;
  const char* r = "mnuRegister";
  b.hnd(1, r, 11, "&Display");
  b.sep(1, r, 19);
  b.hnd(1, r, 21, "Activate the menu");
  b.hnd(1, r, 22, "Deactivate the menu");
  b.sep(1, r, 29);
  b.hnd(1, r, 41, "Write into Accumulator (image RM00:)");
  b.hnd(1, r, 42, "Write into Secondary Operator (image RM08:)");
  b.hnd(1, r, 43, "Write into Tertiary operator (image RM09:)");
  b.hnd(1, r, 49, "Change with Accumulator (image RM00:)");
  b.hnd(1, r, 51, "Remove");
  b.sep(1, r, 59);
  b.menu(1, r, 61, "Write direct ...");
  // One item for each of the 32 registers with index 100 + register number, so the handler gets
  // the number back by subtracting 100. Register 5 becomes "in image RM05:" with index 105. The
  // numbers are padded to two digits, and 13 has no colon.
  for (int i = 0; i < 32; ++i) {
    std::string caption = "in image RM" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    if (i != 13) caption += ":";
    // hnd() is called with an empty caption, and the composed string is then assigned through the
    // returned reference.
    b.hnd(2, "mnuRegisterU", 100 + i, "").caption = caption;
  }
}

// The order of these calls is the order of the main menus. Each function starts with a title at
// depth 0, which also ends the menu before it.
std::vector<MenuItem> buildTable() {
  Builder b;
  fileMenu(b);
  imageParametersMenu(b);
  arithmeticsMenu(b);
  radiometryMenu(b);
  filterMenu(b);
  geometryMenu(b);
  colorMenu(b);
  modelMenu(b);
  shadingMenu(b);
  contourMenu(b);
  extrasMenu(b);
  helpMenu(b);
  popupMenus(b);
  // A member of a local object is not moved on its own when returned, so without std::move the
  // whole vector would be copied.
  return std::move(b.items);
}

// The map is created on first use, so registration works even if it runs before other global
// objects of this file would be ready.
std::map<std::string, MenuHandler>& handlers() {
  static std::map<std::string, MenuHandler> h;
  return h;
}

}  // namespace

// An element of a control array gives for example "mnuExtras(85)", a single control with index -1
// just its name, such as "mnuConPlus".
std::string MenuItem::id() const {
  if (index < 0) return control;
  return control + "(" + std::to_string(index) + ")";
}

// Built at the first call and not changed afterwards. The functions below hand out pointers into
// it, and these stay valid because the vector does not grow again.
const std::vector<MenuItem>& menuTable() {
  static const std::vector<MenuItem> table = buildTable();
  return table;
}

std::vector<const MenuItem*> mainMenus() {
  std::vector<const MenuItem*> r;
  for (const MenuItem& m : menuTable())
    if (m.depth == 0 && !m.popup) r.push_back(&m);
  return r;
}

// Searches from the start and returns the first match, or null when there is none. Many separators
// share an empty name and index -1, so they cannot be told apart this way.
const MenuItem* findMenuItem(const std::string& control, int32_t index) {
  for (const MenuItem& m : menuTable())
    if (m.control == control && m.index == index) return &m;
  return nullptr;
}

// Computes the index from the address. The item must therefore be an element of menuTable()
// itself; for a copy the subtraction has no meaning.
size_t menuPosition(const MenuItem& item) { return static_cast<size_t>(&item - menuTable().data()); }

std::vector<const MenuItem*> menuChildren(const MenuItem& parent) {
  const std::vector<MenuItem>& t = menuTable();
  std::vector<const MenuItem*> r;
  // Walks on from the parent until an entry is no deeper than the parent, which marks the end of
  // its submenu. Entries more than one level deeper are passed over, since they belong to a child.
  // For "&New" in the File menu this gives its four items and stops at "&Open".
  for (size_t i = menuPosition(parent) + 1; i < t.size() && t[i].depth > parent.depth; ++i)
    if (t[i].depth == parent.depth + 1) r.push_back(&t[i]);
  return r;
}

// Looking at the next entry is enough, because children follow their title directly. The size
// check covers the last entry of the table.
bool menuHasChildren(const MenuItem& item) {
  const std::vector<MenuItem>& t = menuTable();
  const size_t next = menuPosition(item) + 1;
  return next < t.size() && t[next].depth > item.depth;
}

std::string plainCaption(const std::string& caption) {
  std::string s;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A doubled ampersand stands for a real one, so "A && B" becomes "A & B"; the extra step
      // skips the second character. A single one marks the access key and is dropped, so "&File"
      // becomes "File", also when it is the last character.
      if (i + 1 < caption.size() && caption[i + 1] == '&') s += '&', ++i;
      continue;
    }
    s += caption[i];
  }
  return s;
}

std::string menuCaptionNow(const MenuItem& item) {
  // The index check keeps the access within the eight file slots. Other entries show the caption
  // from the table.
  if (item.enabled == MenuEnabled::RecentFile && item.index >= 1 && item.index <= 8)
    return mnuDateinameCaption[static_cast<size_t>(item.index)];
  return item.caption;
}

// Evaluated afresh at each call from the current program state, so the result should not be stored
// across changes to the file list, the test switch or the control points.
bool menuEnabledNow(const MenuItem& item) {
  switch (item.enabled) {
    case MenuEnabled::Always:
      return true;
    case MenuEnabled::Never:
      return false;
    case MenuEnabled::TestOnly:
      // The switch uses -1 for true, so a value of 1 would leave the test items disabled.
      return HFTestItemsEnabled == -1;
    case MenuEnabled::RecentFile:
      // A slot without a file name is disabled, and the range check comes first so that no index
      // outside 1 to 8 reaches the array.
      return item.index >= 1 && item.index <= 8 && !RecentFile[item.index].empty();
    case MenuEnabled::ControlPoint:
      return GeoPassItemEnabled(item.index);
  }
  return false;
}

// There is one handler for each control name, shared by all its indices. Registering again
// replaces the old one, and an empty handler removes the entry, after which the items fall back on
// their default action.
void registerMenuHandler(const std::string& control, MenuHandler handler) {
  if (handler)
    handlers()[control] = std::move(handler);
  else
    handlers().erase(control);
}

// Returns null when nothing is registered. The pointer stays valid while other controls are added,
// but not once this entry is removed or the list is replaced.
const MenuHandler* menuHandler(const std::string& control) {
  auto it = handlers().find(control);
  return it == handlers().end() ? nullptr : &it->second;
}

// Returns a copy of all registrations, in the order of the control names. Together with
// setMenuHandlers it allows a state to be saved and put back.
std::vector<std::pair<std::string, MenuHandler>> menuHandlers() {
  return {handlers().begin(), handlers().end()};
}

void setMenuHandlers(std::vector<std::pair<std::string, MenuHandler>> list) {
  // The old registrations go first, so controls that are not in the list end up without a handler.
  // If a name occurs twice, the later entry wins.
  handlers().clear();
  for (auto& [control, handler] : list) handlers()[control] = std::move(handler);
}

// Carries the entry's constants over into a new request and leaves the table untouched. It then
// calls the overload that takes a request, which is chosen by the argument type.
void sendMenuCommand(const MenuItem& item) {
  CommandRequest r;
  r.Command = item.command;
  r.Kind = item.kind;
  r.L1 = item.L1;
  r.L2 = item.L2;
  r.L3 = item.L3;
  r.L4 = item.L4;
  r.D1 = item.D1;
  r.D2 = item.D2;
  r.T1 = item.T1;
  r.T2 = item.T2;
  sendMenuCommand(std::move(r));
}

void menuItemDefaultClick(const MenuItem& item) {
  switch (item.action) {
    case MenuAction::None:
      return;
    case MenuAction::Command:
      sendMenuCommand(item);
      return;
    case MenuAction::Handler:
      // The parameters come from the handler; without it the engine may only be asked
      // for a command that it does not know yet, which it reports as not found.
      if (!item.command.empty() && !boundCommand(commandKey(item.command))) {
        sendMenuCommand(item);
        return;
      }
      // The caption is taken as currently shown and without access-key marks, so "Constant
      // &addition" is reported as "Constant addition".
      reportNotAvailable(plainCaption(menuCaptionNow(item)));
      return;
  }
}

void menuItemClick(const MenuItem& item) {
  // Separators, submenu titles and disabled items are filtered out before a handler is looked up,
  // so a handler reached from here does not have to check for them.
  if (item.isSeparator() || menuHasChildren(item) || !menuEnabledNow(item)) return;
  // A handler goes before the entry's own command, even for items that could be sent straight from
  // the table.
  if (const MenuHandler* h = menuHandler(item.control)) {
    (*h)(item.index);
    return;
  }
  menuItemDefaultClick(item);
}

// Takes a control name and index instead of a table entry. A registered handler is called at once,
// so the pair does not have to exist in the table. Unlike menuItemClick this path does not ask
// menuEnabledNow.
void menuDispatch(const std::string& control, int32_t index) {
  if (const MenuHandler* h = menuHandler(control)) {
    (*h)(index);
    return;
  }
  const MenuItem* item = findMenuItem(control, index);
  // An unknown pair, a separator or a submenu title is ignored without a message.
  if (item && !item->isSeparator() && !menuHasChildren(*item)) menuItemDefaultClick(*item);
}

}  // namespace qlb
