/*
 * Ties command names to the relief functions by handing the command table each name with a
 * function's address; no image work happens here.
 */
#include "relief/commands.h"

#include "registers/command_table.h"
#include "relief/aerial.h"
#include "relief/brewer_shading.h"
#include "relief/filter_shading.h"
#include "relief/lambert.h"
#include "relief/morphometry.h"
#include "relief/norm_contours.h"

namespace qlb::relief {

void registerCommands() {
  bindCommand("Böschungsschummerung", &SUBRelShadeVertical);
  bindCommand("Schräglichtschummerung", &SUBRelShadeOblique);
  bindCommand("Bergplatte", &SUBRelShadeLightOblique);
  // This one and Farb-Kombination refuse source register 0 with an error code before any
  // filtering.
  bindCommand("Kombinations-Sch", &SUBRelShadeCombined);
  bindCommand("Farb-Schräglicht", &SUBRelShadeColorOblique);
  bindCommand("Farb-Kombination", &SUBRelShadeColorCombined);
  // Takes k by reference and writes the clamped value back: 25 returns as 20.
  bindCommand("Brewer-Farbschummerung", &SUBRelBrewerShade);
  bindCommand("Hangneigung", &SUBMorSlope);
  bindCommand("HangneigungUmlaufend", &SUBMorSlopeRotating);
  bindCommand("Hangexposition", &SUBMorExposition);
  bindCommand("HangexpositionUmlaufend", &SUBMorExpositionRotating);
  bindCommand("HangneigungUndExposition", &SUBMorSlopeFull);
  bindCommand("Geripplinien", &SUBMorSkeletonLines);
  bindCommand("Wendelinien", &SUBMorSkeleton2ConcaveConvex);
  bindCommand("Wechsellinien", &SUBMorSkeleton2ConvergentDivergent);
  bindCommand("Norm2DHMKon", &SUBDhmNormGenConst);
  bindCommand("Norm2DHMLin", &SUBDhmNormGenLin);
  bindCommand("Norm2DHMKub", &SUBDhmNormGenCub);
  bindCommand("Lambert-Beleuchtung", &SUBRelLambert);
  bindCommand("Lambert-Farbbeleuchtung", &SUBRelLambertColor);
  // This or AirPrepareF must fill RM19 before the four effects bound below, which otherwise stop
  // with code 73 and leave the target untouched.
  bindCommand("AirPrepareA", &SUBAirPrepareA);
  bindCommand("AirPrepareF", &SUBAirPrepareF);
  bindCommand("AirFree", &SUBAirFree);
  bindCommand("AirContrastLog", &SUBAirContrastLog);
  bindCommand("AirContrastLin", &SUBAirContrastLin);
  bindCommand("AirLuminance", &SUBAirLuminance);
  // Just the sign of the complement flag counts: -3 turns the offsets as -1 does, and 0 makes them
  // zero, so no colour shift results.
  bindCommand("AirColor", &SUBAirColor);
}

}  // namespace qlb::relief
