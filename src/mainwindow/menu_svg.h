#pragma once
// The "&SVG map signature generator" submenu of the Extras menu: the three generator items
// (10, 15, 20 send "SVGInterpreter" with L1 = 0, 1, 2), the file-name prefix (25), the
// colour of the skeleton graph (28) and the documentation, shown modally (30). Also hands
// the documentation to the Help menu's "&SVG documentation" item.

#include <cstdint>

namespace qlb {

void mnuSVG_Click(int Index);

// The colour number the skeleton colour dialog starts at (1 royalblue .. 10 black).
extern int32_t SVGSkeletonColorNumber;
void resetSvgMenu();

void registerSvgMenuHandlers();

}  // namespace qlb
