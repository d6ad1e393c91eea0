#include "contours/commands.h"

#include "contours/contour_lines.h"
#include "registers/command_table.h"

namespace qlb::contours {

void registerCommands() {
  bindCommand("Höhenlinie", &SUBRelContours1Eq);
  bindCommand("Höhenlinien2Äq", &SUBRelContours2Eq);
  bindCommand("Höhenlinien3Äq", &SUBRelContours3Eq);
  bindCommand("Höhenlinien4Äq", &SUBRelContours4Eq);
  bindCommand("Einzelhöhenlinien", &SUBRelSingleContours);
  bindCommand("Normhöhenlinien", &SUBRelNormContours);
}

}  // namespace qlb::contours
