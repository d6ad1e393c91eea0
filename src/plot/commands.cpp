/*
 * Binds three command names to the functions that carry them out, then installs the drawing
 * elements of the SVG part.
 */
#include "plot/commands.h"

#include "plot/graticule.h"
#include "plot/svg_elements.h"
#include "plot/svg_interpret.h"
#include "plot/vpa.h"
#include "registers/command_table.h"

namespace qlb::plot {

void registerCommands() {
  bindCommand("Netzlinien zeichnen", &DIPGraticuleOp);
  bindCommand("SVGInterpreter", &SUBSvgInterpret);
  bindCommand("VPAAssembler", &SUBVpaPlotFile);
  installSvgDrawingElements();
}

}  // namespace qlb::plot
