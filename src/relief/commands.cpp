#include "relief/commands.h"

#include "registers/command_table.h"
#include "relief/brewer_shading.h"
#include "relief/filter_shading.h"
#include "relief/morphometry.h"

namespace qlb::relief {

void registerCommands() {
  bindCommand("Böschungsschummerung", &SUBRelShadeVertical);
  bindCommand("Schräglichtschummerung", &SUBRelShadeOblique);
  bindCommand("Bergplatte", &SUBRelShadeLightOblique);
  bindCommand("Kombinations-Sch", &SUBRelShadeCombined);
  bindCommand("Farb-Schräglicht", &SUBRelShadeColorOblique);
  bindCommand("Farb-Kombination", &SUBRelShadeColorCombined);
  bindCommand("Brewer-Farbschummerung", &SUBRelBrewerShade);
  bindCommand("Hangneigung", &SUBMorSlope);
  bindCommand("HangneigungUmlaufend", &SUBMorSlopeRotating);
  bindCommand("Hangexposition", &SUBMorExposition);
  bindCommand("HangexpositionUmlaufend", &SUBMorExpositionRotating);
  bindCommand("HangneigungUndExposition", &SUBMorSlopeFull);
  bindCommand("Geripplinien", &SUBMorSkeletonLines);
  bindCommand("Wendelinien", &SUBMorSkeleton2ConcaveConvex);
  bindCommand("Wechsellinien", &SUBMorSkeleton2ConvergentDivergent);
}

}  // namespace qlb::relief
