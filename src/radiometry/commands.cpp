/*
 * Ties the text names of the radiometry commands to the functions that carry them out.
 * registerCommands makes one pass of bindCommand calls, and a command is reachable under exactly
 * the text given here. The bound functions differ in their parameter lists (Einkopieren takes one
 * parameter by reference, Freistellen/Farbe three), so bindCommand has to accept pointers of
 * different types.
 */
#include "radiometry/commands.h"

#include "radiometry/alpha.h"
#include "radiometry/arithmetic.h"
#include "radiometry/broaden_intelligent.h"
#include "radiometry/colour.h"
#include "radiometry/knockout.h"
#include "radiometry/overlay.h"
#include "radiometry/point_ops.h"
#include "registers/command_table.h"

namespace qlb::radiometry {

void registerCommands() {
  bindCommand("Negativ", &SUBRadNegate);
  bindCommand("Invertieren", &SUBRadInvert);
  bindCommand("ConOperator", &SUBRadConstOperator);
  bindCommand("GrauwertExpo2", &SUBRadGamma);
  bindCommand("GrauwertExpo3", &SUBRadExpo3);
  bindCommand("Grauwertersetzung", &SUBRadChangeRange);
  bindCommand("Grauwerte linear transformieren", &SUBRadLinear);
  bindCommand("Grauwertbereich beschneiden", &SUBRadClipRange);
  bindCommand("Bytes tauschen", &SUBRadByteSwap);
  bindCommand("RadNormieren", &SUBRadNormalize);
  // Thirteen operator names lead to the same function. The bound pointer is therefore equal for
  // them all and does not itself say which operator was called.
  for (const char* name : {"Add", "Sub", "Mul", "Div", "IntDiv", "Mod", "GeoAdd", "ArctanQ", "And", "Or", "Max",
                           "Min", "MAdd"})
    bindCommand(name, &SUBAriOperate);
  bindCommand("AGAD", &SUBAriAgad);
  bindCommand("AriGAdd2", &SUBAriWeightedAdd);
  bindCommand("Einkopieren", &SUBAriForegroundCopy);
  bindCommand("Unterlegen", &SUBAriBackgroundCopy);
  // The first two variants run the same course in knockout.cpp and differ in their mask and pixel
  // rule.
  bindCommand("Freistellen/Farbe", &SUBAriBroadenMulticolor);
  // The ß is part of the key, so its bytes depend on the encoding this source is saved in.
  bindCommand("Freistellen/Schwarz-weiß", &SUBAriBroadenBlackWhite);
  bindCommand("Freistellen/Pro", &SUBAriBroadenIntelligent);
  bindCommand("Alphaseparation", &SUBAriAlphaSeparate);
  bindCommand("Alphavalidierung", &SUBAriAlphaSepValidate);
  bindCommand("Farbe trennen", &SUBChrColorSeparate);
  bindCommand("Farbe RGB-verbinden", &SUBChrRgbSynthesis);
  bindCommand("Farbe CMYK-verbinden", &SUBChrCmykSynthesis);
  bindCommand("Farbe XY-verbinden", &SUBChrXySynthesis);
  // Some names stop in mid-word after 20 characters, others are written out. They are keys as they
  // stand: completing one would bind a different name.
  bindCommand("MONO in RGB transfor", &SUBChrMono2Rgb);
  bindCommand("MONO in CMYK transfo", &SUBChrMono2Cmyk);
  bindCommand("MONO in XY transformieren", &SUBChrMono2Xy);
  bindCommand("RGB in MONO transfor", &SUBChrRgb2Mono);
  bindCommand("RGB in CMYK transformieren", &SUBChrRgb2Cmyk);
  bindCommand("RGB in XY transformieren", &SUBChrRgb2Xy);
  bindCommand("CMYK in MONO transfo", &SUBChrCmyk2Mono);
  bindCommand("CMYK in RGB transformieren", &SUBChrCmyk2Rgb);
  bindCommand("XY in MONO transformieren", &SUBChrXy2Mono);
  bindCommand("XY in RGB transformieren", &SUBChrXy2Rgb);
  bindCommand("MONO in RGB (Farbkreis)", &SUBChrMono2RgbCircle);
  bindCommand("XY in RGB (Brewer)", &SUBChrXy2RgbBrewer);
}

}  // namespace qlb::radiometry
