#pragma once
// The "&VPA vector plot" submenu of the Extras menu: 18 a single instruction typed into an
// input box and executed on the accumulator, 20 a ".vpa" file through the command
// "VPAAssembler", 30 the documentation after a fresh initialisation of the plot library,
// shown modally; 10 (the toolbar's painting-tools button only) sends "Zeichenwerkzeuge".
// Also hands the documentation to the Help menu's "&VPA documentation" item.

namespace qlb {

void mnuVektorplot_Click(int Index);

void registerVpaMenuHandlers();

}  // namespace qlb
