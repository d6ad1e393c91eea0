/*
 * Gives the plot library's shared state its storage, zero or empty from the start, and returns it
 * there in one call that also resets the skeleton state.
 */
#include "plot/globals.h"

#include "plot/primitives.h"

namespace qlb {

int32_t BRUSHMODE = 0;
int32_t BRUSHOPACITY = 0;
int32_t BRUSHSIZE = 0;
int32_t BRUSHSTRENGTH = 0;
int32_t COORDMODE = 0;
int32_t PENSIZE = 0;
int32_t STRAIN = 0;
int32_t TEXTMODE = 0;
int32_t TEXTSIZE = 0;
int32_t TEXTSHIFT[3] = {0, 0, 0};
float TEXTVALUE[kPlotBands + 1] = {};

int16_t PLTInitDone = 0;
int16_t PLTPenRegen = 0;
int16_t PLTBrushRegen = 0;
std::string PLTDocText;

std::vector<PLTPenOffset> PLTPenDisc;
std::vector<PLTPenOffset> PLTPenRim;
std::vector<PLTBrushPoint> PLTBrushTable;

void resetPlotGlobals() {
  BRUSHMODE = BRUSHOPACITY = BRUSHSIZE = BRUSHSTRENGTH = 0;
  COORDMODE = PENSIZE = STRAIN = TEXTMODE = TEXTSIZE = 0;
  TEXTSHIFT[1] = TEXTSHIFT[2] = 0;
  for (float& v : TEXTVALUE) v = 0;
  // With PLTInitDone back at 0, the next PLTFill or DIPGraticule runs PLTInit again before
  // drawing.
  PLTInitDone = PLTPenRegen = PLTBrushRegen = 0;
  PLTDocText.clear();
  PLTPenDisc.clear();
  PLTPenRim.clear();
  PLTBrushTable.clear();
  resetPlotSkeleton();
}

}  // namespace qlb
