/*
 * Ties command names to the projection engine functions by handing over their addresses; no engine
 * runs here. The bound functions do not share one parameter list, and some serve two names.
 */
#include "projection/commands.h"

#include "projection/differentiators.h"
#include "projection/direct_engines.h"
#include "projection/direct_translators.h"
#include "projection/large_direct_generator.h"
#include "projection/animator.h"
#include "projection/generator.h"
#include "projection/large_generator.h"
#include "projection/large_translator.h"
#include "projection/radio_engine.h"
#include "projection/transformator.h"
#include "projection/translator.h"
#include "registers/command_table.h"

namespace qlb::projection {

void registerCommands() {
  bindCommand("RTA-Transformator", &SUBRttTransformator);
  bindCommand("RTA-Radiometriet", &SUBRttRadioEngine);
  bindCommand("RTA-Directtransformator", &SUBRttDirectTransformator);
  bindCommand("RTA-Directgenerator", &SUBRttDirectGenerator);
  // Both differentiators take the distortion type by reference and write it back truncated, with
  // anything outside 1 to 6 turned into 6: 2.7 becomes 2, 7.9 becomes 6.
  bindCommand("RTA-Differentiator", &SUBRttDifferentiator);
  bindCommand("RTA-Directdifferentiator", &SUBRttDirectDifferentiator);
  bindCommand("RTA-Directtranslator", &SUBRttDirectTranslator);
  bindCommand("RTA-DirGenera/Gro\u00df", &SUBRttLargeDirectGenerator);
  bindCommand("RTA-DirGenera/Zweibild/Gro\u00df", &SUBRttLargeDirectGenerator);
  bindCommand("RTA-DirTransl/Gro\u00df", &SUBRttLargeDirectTranslator);
  bindCommand("RTA-DirTransl/Zweibild/Gro\u00df", &SUBRttLargeDirectTranslator);
  bindCommand("RTA-Generator", &SUBRttGenerator);
  bindCommand("RTA-Translator", &SUBRttTranslator);
  // One- and two-file forms: the two-file rows hand on the second generator file.
  bindCommand("RTA-Generator/Gr", &SUBRttLargeGenerator);
  bindCommand("RTA-Generator/Zw", &SUBRttLargeGenerator);
  bindCommand("RTA-Translato/Gr", &SUBRttLargeTranslator);
  bindCommand("RTA-Translato/Zw", &SUBRttLargeTranslator);
  // Unlike the differentiators, the animator takes no target register: its frames go through
  // scratch registers 26 and 27 into files.
  bindCommand("RTA-Animator", &SUBRttAnimator);
}

}  // namespace qlb::projection
