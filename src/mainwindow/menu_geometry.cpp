/*
 * Turns clicks in the Geometry menu into engine commands, asking for numbers or files first where
 * an item needs them. A handler passes its remembered values to a dialog, stops if that was
 * aborted, and otherwise sends the command, mostly with the interpolation mode OptGeoIntMod. The
 * remembered values are variables of this unit, with separate sets for register items and
 * large-image items. Large-image items ask for both files before any number, and the shearing
 * angle travels outside the request in CmdParD1. The model items come from two tables and get
 * their handlers as lambdas at registration.
 */
#include "mainwindow/menu_geometry.h"

#include <utility>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/valuedialog.h"
#include "geometry/pass_window.h"
#include "core/globals.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"

namespace qlb {

namespace {

// Range and first value shared by the scaling items. The lower bound above 0 leaves 0 free to mean
// that a factor was not used yet.
constexpr double kFactorMin = 0.1, kFactorMax = 20, kFactorStart = 2;
constexpr int32_t kSideMin = 2, kSideMax = 262144;

// The factors of the three scaling items (0: not used yet).
double enlargement = 0, reduction = 0, enlargementX = 0, enlargementY = 0;

// Size and bands of the two empty-target items.
struct EmptyTarget {
  int32_t columns = 1000, lines = 500, bands = 1;
};
// Two separate memories: a size entered for the file does not turn up in the dialog for the
// secondary operand.
EmptyTarget emptyFile, emptyRegister;

// The angle of the rotation item; the three values of the rotation-stretch item.
double rotationAngle = 0;
// The start values describe no change at all: size kept, no turn, no shear. The enlargement is a
// plain factor here and becomes per cent only when it is sent.
struct RotationStretch {
  double enlargement = 1, rotation = 0, shear = 0;
};
RotationStretch rotationStretch;

// The Z translation's increasing factor in metres per kilometre.
constexpr double kZFactorStart = 10;
// Kept in the unit the user types; the division by 1000 happens at sending, so 10 goes out as
// 0.01.
double zTranslationFactor = kZFactorStart;

// The control-point model items and their commands.
constexpr std::pair<const char*, const char*> kModelItems[] = {
    {"mnuGeoHelmerttransformation", "Helmert"},         {"mnuGeorechtecktransformation", "Rechteck"},
    {"mnuGeoAffintransformation", "Affin"},             {"mnuGeoPerspektivtransformation", "Perspektive"},
    {"mnuGeoQuadPolynomtransformation", "Quad-Polynom"}, {"mnuGeoCubPolynomtransformation", "Cub-Polynom"},
    {"mnuGeoQuartPolynomtransformation", "Quart-Polynom"}, {"mnuGeoHardyTransformation", "Hardy"},
};

// A factor not set yet starts at 2.
void startFactor(double& f) {
  // Comparing with exactly 0 works because 0 is assigned as the mark and never computed.
  if (f == 0) f = kFactorStart;
}

// The large-image model items: control, command and the model word of the file dialogs.
struct LargeModelItem {
  const char* control;
  const char* command;
  const char* word;
  // Entries that leave the kind out are sent with "NIL"; the Hardy entry is the one that sets
  // "GEO".
  const char* kind = "NIL";
};
constexpr LargeModelItem kLargeModelItems[] = {
    {"mnuGeoHelmerttransformationGroß", "Helmert/Groß", "Helmert"},
    {"mnuGeoRechtecktransformationGroß", "Rechteck/Groß", "rectangle"},
    {"mnuGeoAffintransformationGroß", "Affin/Groß", "affine"},
    {"mnuGeoPerspektivtransformationGroß", "Perspektive/Groß", "perspective"},
    {"mnuGeoQuadPolynomtransformationGroß", "Quad-Polynom/Groß", "quadratic polynomial"},
    {"mnuGeoCubPolynomtransformationGroß", "Cub-Polynom/Groß", "cubic polynomial"},
    {"mnuGeoQuartPolynomtransformationGroß", "Quart-Polynom/Groß", "quadronic polynomial"},
    {"mnuGeoHardyTransformationGroß", "Hardy/Groß", "Hardy multiquadratic", "GEO"},
};

// The values of the two large-image rotation items.
double largeRotationAngle = 0;
// Kept apart from rotationStretch, so the register item and the large-image item do not change
// each other's values.
RotationStretch largeRotationStretch;

// Asks the source file (open dialog), then the target file (save dialog) of a large-image
// item; false when either dialog was cancelled or left empty.
bool askLargeFiles(const std::string& sourceTitle, const std::string& targetTitle, std::string& source,
                   std::string& target) {
  // Both dialogs report through FIXErrCode. It is cleared once, before the first, and is still 0
  // when the second opens, because any other value has returned by then. A refused source
  // therefore never leads to the question for the target.
  constexpr const char* kFilter = "Fiximages|*.fix";
  FIXErrCode = 0;
  source = SUBDatOpenDialog(sourceTitle, kFilter);
  if (FIXErrCode != 0) return false;
  target = SUBDatSaveDialog(targetTitle, kFilter);
  return FIXErrCode == 0;
}

// Common end of the large-image items: the mode goes in L1, the source in T1 and the target in T2.
// Items without numbers leave D1 and D2 at 0.
void sendLarge(const char* command, const std::string& source, const std::string& target, double D1 = 0,
               double D2 = 0, const char* kind = "NIL") {
  CommandRequest r;
  r.Command = command;
  r.Kind = kind;
  r.L1 = OptGeoIntMod;
  r.D1 = D1;
  r.D2 = D2;
  r.T1 = source;
  r.T2 = target;
  sendMenuCommand(r);
}

// Asks the three values of a rotation-stretch item; false when aborted.
bool askRotationStretch(const char* caption, RotationStretch& v) {
  // The fourth field of the dialog is not needed; an empty label, a range of 0 to 0 and a
  // throwaway variable fill its place.
  double unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption, "", "Enlargement", kFactorMin, kFactorMax, v.enlargement, "Rotation angle (degree)", 0, 360,
                v.rotation, "Shearing angle (degree)", -89.99, 89.99, v.shear, "", 0, 0, unused, abortFlag);
  // The dialog is handed the fields of v themselves, not copies, so the caller must not send
  // anything from v after a false result.
  return abortFlag != -1;
}

// Asks one or two factors; false when aborted. The factors take what the dialog gives back.
bool askFactors(const std::string& caption, const char* label1, double& f1, const char* label2 = "",
                double* f2 = nullptr) {
  // Stands in for the second factor when there is none. It has to stay a plain double variable
  // like *f2: the conditional below then yields the variable itself, and the dialog can write the
  // second factor back through it.
  double none = 0, unused = 0;
  const bool two = f2 != nullptr;
  int16_t abortFlag = 0;
  // The caption ends with the name of the interpolation mode, for example "Enlargement: Bilinear
  // interpolation" for mode 2; a mode outside 1 to 4 adds nothing.
  QLBDialogDbl4(caption + geometryModeCaption(OptGeoIntMod), "", label1, kFactorMin, kFactorMax, f1, label2,
                two ? kFactorMin : 0, two ? kFactorMax : 0, two ? *f2 : none, "", 0, 0, unused, "", 0, 0, unused,
                abortFlag);
  return abortFlag != -1;
}

// Columns and lines share the range 2 to 262144; bands may be 1 to 32.
bool askSize(const char* caption, EmptyTarget& t) {
  int32_t fourth = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4(caption, "", "Number of columns", kSideMin, kSideMax, t.columns, "Number of lines", kSideMin,
                kSideMax, t.lines, "Number of bands", 1, 32, t.bands, "", 0, 0, fourth, abortFlag);
  return abortFlag != -1;
}

void sendScaling(const char* command, double D1, double D2 = 0) {
  sendMenuCommand(command, "GEO", OptGeoIntMod, 0, D1, D2);
}

// The file name stays empty for the secondary operand, which is the target of the other command.
void sendEmptyTarget(const char* command, const EmptyTarget& t, const std::string& file = "") {
  CommandRequest r;
  r.Command = command;
  r.Kind = "NIL";
  r.L1 = t.columns;
  r.L2 = t.lines;
  r.L3 = t.bands;
  r.L4 = 1;
  r.T1 = file;
  sendMenuCommand(r);
}

}  // namespace

std::string geometryModeCaption(int32_t mode) {
  switch (mode) {
    case 1: return "Interpolation with next neighbour";
    case 2: return "Bilinear interpolation";
    case 3: return "Bicubic interpolation";
    case 4: return "Bicubic Hermite (spline) interpolation";
  }
  return "";
}

// The factor goes out as entered, and the next click offers it again.
void mnuGeoVergrößern_Click() {
  startFactor(enlargement);
  if (askFactors("Enlargement: ", "Enlargement", enlargement)) sendScaling("Vergrößerung", enlargement);
}

// Only the value sent is inverted: an entry of 4 is remembered as 4 and sent as 0.25. Entries
// below 1 enlarge, as 0.5 is sent as 2. The start value of 2 also keeps the divisor from being 0
// on first use.
void mnuGeoVerkleinern_Click() {
  startFactor(reduction);
  if (askFactors("Reduction: ", "Reduction", reduction)) sendScaling("Verkleinerung", 1 / reduction);
}

void mnuGeoVergrößernXY_Click() {
  startFactor(enlargementX);
  startFactor(enlargementY);
  if (askFactors("Different enlargement X and Y: ", "Enlargement X", enlargementX, "Enlargement Y", &enlargementY))
    sendScaling("VergrößerungXY", enlargementX, enlargementY);
}

// The size is asked only once a file name is there, and an abort in either dialog sends nothing.
void mnuGeoLeerbilddatei_Click() {
  FIXErrCode = 0;
  const std::string file = SUBDatSaveDialog("Target image", "Fiximages|*.fix");
  if (FIXErrCode != 0) return;
  if (askSize("Create an empty target image file", emptyFile)) sendEmptyTarget("GeoDeleteFile", emptyFile, file);
}

void mnuGeoLeerbild_Click() {
  if (askSize("Create an empty target image in the secondary operand", emptyRegister))
    sendEmptyTarget("GeoDeleteSOP", emptyRegister);
}

// The one angle that may be negative: both rotation-stretch items and the large-image rotation
// start their range at 0.
void mnuGeoDrehung_Click() {
  double unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Rotation", "", "Rotation angle (degree)", -360, 360, rotationAngle, "", 0, 0, unused, "", 0, 0,
                unused, "", 0, 0, unused, abortFlag);
  if (abortFlag != -1) sendMenuCommand("Drehung", "GEO", OptGeoIntMod, 0, rotationAngle);
}

void mnuGeoDrehStreckung_Click() {
  RotationStretch& v = rotationStretch;
  if (!askRotationStretch("Enlargement, rotation, shearing", v)) return;
  // The two numbers of the call are taken by enlargement and rotation, so the shear goes through
  // this global. It must be set before the command is sent, and after the abort test so that an
  // aborted dialog leaves it alone. An enlargement of 1.5 is sent as 150.
  CmdParD1 = v.shear;
  sendMenuCommand("Drehstreckung", "GEO", OptGeoIntMod, 0, v.enlargement * 100, v.rotation);
}

// Unlike the other items with the interpolation mode here, this one is sent with the kind "BIN".
void mnuZTranslation_Click() {
  double unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Z translation", "", "Increasing factor in m per km", 0, 10000, zTranslationFactor, "", 0, 0, unused,
                "", 0, 0, unused, "", 0, 0, unused, abortFlag);
  // The command takes metres per metre.
  if (abortFlag != -1) sendMenuCommand("ZTranslation", "BIN", OptGeoIntMod, 0, zTranslationFactor / 1000);
}

// When the number dialog is aborted the chosen file names are dropped, and the next click asks for
// them again.
void mnuGeoDrehungGroß_Click() {
  std::string source, target;
  if (!askLargeFiles("Large-image rotation source image", "Large-image rotation target image", source, target))
    return;
  double unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Large-image rotation", "", "Rotaion angle (degree)", 0, 360, largeRotationAngle, "", 0, 0, unused,
                "", 0, 0, unused, "", 0, 0, unused, abortFlag);
  if (abortFlag != -1) sendLarge("Drehung/Groß", source, target, largeRotationAngle);
}

void mnuGeoDrehStreckungGroß_Click() {
  std::string source, target;
  if (!askLargeFiles("Large-image enlargement-rotation-shearing source image",
                     "Large-image enlargement-rotation-shearing target image", source, target))
    return;
  RotationStretch& v = largeRotationStretch;
  if (!askRotationStretch("Large-image rotation-enlargement-shearing", v)) return;
  // Same path as in the register item: set right before sending, since sendLarge has no parameter
  // for the shear.
  CmdParD1 = v.shear;
  // The operation reads the enlargement in per cent and then the rotation, as the register
  // item sends them.
  sendLarge("Drehstreckung/Groß", source, target, v.enlargement * 100, v.rotation);
}

void registerGeometryMenuHandlers() {
  // Handlers that take no index. The last two open the pass-point windows and come from the
  // geometry part, not from this unit.
  const std::pair<const char*, void (*)()> handlers[] = {
      {"mnuGeoVergrößern", mnuGeoVergrößern_Click},
      {"mnuGeoVerkleinern", mnuGeoVerkleinern_Click},
      {"mnuGeoVergrößernXY", mnuGeoVergrößernXY_Click},
      {"mnuGeoLeerbilddatei", mnuGeoLeerbilddatei_Click},
      {"mnuGeoLeerbild", mnuGeoLeerbild_Click},
      {"mnuGeoDrehung", mnuGeoDrehung_Click},
      {"mnuGeoDrehStreckung", mnuGeoDrehStreckung_Click},
      {"mnuZTranslation", mnuZTranslation_Click},
      {"mnuGeoDrehungGroß", mnuGeoDrehungGroß_Click},
      {"mnuGeoDrehStreckungGroß", mnuGeoDrehStreckungGroß_Click},
      {"mnuPasspunktdialog", GeoPasspointDialogInit},
      {"mnuPasspunktanzeige", GeoPassPointShowInit},
  };
  // The copy in the capture is needed because this table ends with the function, while the menu
  // keeps the lambda.
  for (const auto& [control, handler] : handlers)
    registerMenuHandler(control, [handler = handler](int32_t) { handler(); });
  // Here the index matters: it is narrowed to 16 bits and handed on as the code of the menu
  // action.
  registerMenuHandler("mnuPasspunkte2", [](int32_t index) {
    int16_t code = static_cast<int16_t>(index);
    GeoPasspointMenüDo(code);
  });
  // The model items ask nothing: they send their command with the interpolation mode.
  for (const auto& [control, command] : kModelItems)
    registerMenuHandler(control, [command = command](int32_t) { sendMenuCommand(command, "GEO", OptGeoIntMod); });
  // Their large-image forms ask the source and the target file first.
  for (const LargeModelItem& item : kLargeModelItems)
    registerMenuHandler(item.control, [item](int32_t) {
      // Example: the affine entry gives "Large-image affine transformation source image file" and
      // the same with "target".
      const std::string title = std::string("Large-image ") + item.word + " transformation ";
      std::string source, target;
      if (askLargeFiles(title + "source image file", title + "target image file", source, target))
        sendLarge(item.command, source, target, 0, 0, item.kind);
    });
}

// The four factors go back to 0, not 2, and startFactor sets them at the next click. A newly
// remembered value needs its line here too, or it survives the reset.
void resetGeometryMenuMemory() {
  enlargement = reduction = enlargementX = enlargementY = 0;
  emptyFile = emptyRegister = EmptyTarget{};
  rotationAngle = 0;
  rotationStretch = RotationStretch{};
  zTranslationFactor = kZFactorStart;
  largeRotationAngle = 0;
  largeRotationStretch = RotationStretch{};
}

}  // namespace qlb
