/*
 * Fills the command table with the contour subsystem's operations, pairing the name of each
 * command with the address of the function that carries it out. Nothing is computed here. It has
 * to run before a contour command is called by its name.
 */
#include "contours/commands.h"

#include "contours/contour_lines.h"
#include "contours/elevation_colors.h"
#include "contours/pos_commands.h"
#include "contours/positioning.h"
#include "contours/shadow_contours.h"
#include "contours/typesetting.h"
#include "registers/command_table.h"

namespace qlb::contours {

void registerCommands() {
  bindCommand("Höhenlinie", &SUBRelContours1Eq);
  bindCommand("Höhenlinien2Äq", &SUBRelContours2Eq);
  bindCommand("Höhenlinien3Äq", &SUBRelContours3Eq);
  bindCommand("Höhenlinien4Äq", &SUBRelContours4Eq);
  bindCommand("Einzelhöhenlinien", &SUBRelSingleContours);
  // The bound functions differ in their parameters: this one takes a single equidistance,
  // SUBRelSingleContours a line value, a mode and four heights. A changed parameter list therefore
  // also changes what is bound here.
  bindCommand("Normhöhenlinien", &SUBRelNormContours);
  bindCommand("Höhenschichten", &SUBRelElevationColors);
  bindCommand("SHL-Dickdünn", &SUBRelShadowContoursThickThin);
  bindCommand("SHL-Schwarzgrau", &SUBRelShadowContoursBlackGrey);
  bindCommand("SHL-Schwarzweiss", &SUBRelShadowContoursBlackWhite);
  bindCommand("SHL-Gefiltert", &SUBRelShadowContoursFiltered);
  bindCommand("HLZ-Posit-Sichern", &SUBHlzPosSave);
  bindCommand("HLZ-Posit-Laden", &SUBHlzPosLoad);
  bindCommand("HLZ-Posit-Anzeigen", &SUBHlzPosShow);
  bindCommand("HLZ-Posit-Editieren", &SUBHlzPosEdit);
  bindCommand("HLZ-Posit-Löschen", &SUBHlzPosDelete);
  bindCommand("HLZ-Posit-Hilfe", &SUBHlzHelp);
  bindCommand("HLZ-Positionieren", &SUBHlzPositioningCommand);
  bindCommand("HLZ-Setzen", &SUBHlzTypeset);
  bindCommand("HLZ-Posit-Testen", &SUBHlzTypesetTest);
}

}  // namespace qlb::contours
