#include "mainwindow/menu_geometry.h"

#include <utility>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/valuedialog.h"
#include "mainwindow/globals.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"

namespace qlb {

namespace {

constexpr double kFactorMin = 0.1, kFactorMax = 20, kFactorStart = 2;
constexpr int32_t kSideMin = 2, kSideMax = 262144;

// The factors of the three scaling items (0: not used yet).
double enlargement = 0, reduction = 0, enlargementX = 0, enlargementY = 0;

// Size and bands of the two empty-target items.
struct EmptyTarget {
  int32_t columns = 1000, lines = 500, bands = 1;
};
EmptyTarget emptyFile, emptyRegister;

// The angle of the rotation item; the three values of the rotation-stretch item.
double rotationAngle = 0;
struct RotationStretch {
  double enlargement = 1, rotation = 0, shear = 0;
};
RotationStretch rotationStretch;

// The Z translation's increasing factor in metres per kilometre.
constexpr double kZFactorStart = 10;
double zTranslationFactor = kZFactorStart;

// The control-point model items and their commands.
constexpr std::pair<const char*, const char*> kModelItems[] = {
    {"mnuGeoHelmerttransformation", "Helmert"},         {"mnuGeorechtecktransformation", "Rechteck"},
    {"mnuGeoAffintransformation", "Affin"},             {"mnuGeoPerspektivtransformation", "Perspektive"},
    {"mnuGeoQuadPolynomtransformation", "Quad-Polynom"}, {"mnuGeoCubPolynomtransformation", "Cub-Polynom"},
    {"mnuGeoQuartPolynomtransformation", "Quart-Polynom"},
};

// A factor not set yet starts at 2.
void startFactor(double& f) {
  if (f == 0) f = kFactorStart;
}

// Asks one or two factors; false when aborted. The factors take what the dialog gives back.
bool askFactors(const std::string& caption, const char* label1, double& f1, const char* label2 = "",
                double* f2 = nullptr) {
  double none = 0, unused = 0;
  const bool two = f2 != nullptr;
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption + geometryModeCaption(OptGeoIntMod), "", label1, kFactorMin, kFactorMax, f1, label2,
                two ? kFactorMin : 0, two ? kFactorMax : 0, two ? *f2 : none, "", 0, 0, unused, "", 0, 0, unused,
                abortFlag);
  return abortFlag != -1;
}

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

void mnuGeoVergrößern_Click() {
  startFactor(enlargement);
  if (askFactors("Enlargement: ", "Enlargement", enlargement)) sendScaling("Vergrößerung", enlargement);
}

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

void mnuGeoDrehung_Click() {
  double unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Rotation", "", "Rotation angle (degree)", -360, 360, rotationAngle, "", 0, 0, unused, "", 0, 0,
                unused, "", 0, 0, unused, abortFlag);
  if (abortFlag != -1) sendMenuCommand("Drehung", "GEO", OptGeoIntMod, 0, rotationAngle);
}

void mnuGeoDrehStreckung_Click() {
  RotationStretch& v = rotationStretch;
  double unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Enlargement, rotation, shearing", "", "Enlargement", kFactorMin, kFactorMax, v.enlargement,
                "Rotation angle (degree)", 0, 360, v.rotation, "Shearing angle (degree)", -89.99, 89.99, v.shear, "",
                0, 0, unused, abortFlag);
  if (abortFlag == -1) return;
  CmdParD1 = v.shear;
  sendMenuCommand("Drehstreckung", "GEO", OptGeoIntMod, 0, v.enlargement * 100, v.rotation);
}

void mnuZTranslation_Click() {
  double unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Z translation", "", "Increasing factor in m per km", 0, 10000, zTranslationFactor, "", 0, 0, unused,
                "", 0, 0, unused, "", 0, 0, unused, abortFlag);
  // The command takes metres per metre.
  if (abortFlag != -1) sendMenuCommand("ZTranslation", "BIN", OptGeoIntMod, 0, zTranslationFactor / 1000);
}

void registerGeometryMenuHandlers() {
  const std::pair<const char*, void (*)()> handlers[] = {
      {"mnuGeoVergrößern", mnuGeoVergrößern_Click},
      {"mnuGeoVerkleinern", mnuGeoVerkleinern_Click},
      {"mnuGeoVergrößernXY", mnuGeoVergrößernXY_Click},
      {"mnuGeoLeerbilddatei", mnuGeoLeerbilddatei_Click},
      {"mnuGeoLeerbild", mnuGeoLeerbild_Click},
      {"mnuGeoDrehung", mnuGeoDrehung_Click},
      {"mnuGeoDrehStreckung", mnuGeoDrehStreckung_Click},
      {"mnuZTranslation", mnuZTranslation_Click},
  };
  for (const auto& [control, handler] : handlers)
    registerMenuHandler(control, [handler = handler](int32_t) { handler(); });
  // The model items ask nothing: they send their command with the interpolation mode.
  for (const auto& [control, command] : kModelItems)
    registerMenuHandler(control, [command = command](int32_t) { sendMenuCommand(command, "GEO", OptGeoIntMod); });
}

void resetGeometryMenuMemory() {
  enlargement = reduction = enlargementX = enlargementY = 0;
  emptyFile = emptyRegister = EmptyTarget{};
  rotationAngle = 0;
  rotationStretch = RotationStretch{};
  zTranslationFactor = kZFactorStart;
}

}  // namespace qlb
