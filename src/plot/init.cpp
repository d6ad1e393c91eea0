/*
 * Puts the plot library's shared state to its defaults through PLTInit, which resetPlotLibrary
 * wraps in the resets of the other modules and then partly overrides.
 */
#include "plot/init.h"

#include "plot/busy_flags.h"
#include "plot/cross_labels.h"
#include "plot/doctext.h"
#include "plot/fill.h"
#include "plot/globals.h"
#include "plot/glyphs.h"
#include "plot/journal.h"
#include "plot/parameters.h"
#include "plot/path.h"
#include "plot/point_sign.h"
#include "registers/registers.h"

namespace qlb {

void PLTInit() {
  PLTInitDone = -1;
  // PLTJournalOpen returns at once on an open journal, so without this close the old strokes and
  // table would stay.
  PLTJournalClose();
  PLTJournalOpen(RM00);
  PLTSet("BRUSHMODE", 1);
  PLTSet("BRUSHSIZE", 1);
  PLTSet("BRUSHSTRENGTH", 100);
  PLTSet("BRUSHOPACITY", 100);
  PLTSet("COORDMODE", 1);
  PLTSet("PENSIZE", 1);
  PLTSet("STRAIN", 50);
  PLTSet("TEXTMODE", 0);
  const double shift[2] = {5, 5};
  PLTSet("TEXTSHIFT", shift);
  PLTSet("TEXTSIZE", 1);
  double grey[kPlotBands];
  for (double& g : grey) g = 255;
  PLTSet("TEXTVALUE", grey);
  PLTInitPixelGlyphs();
  PLTDocText = PLTDocBuild();
}

void resetPlotLibrary() {
  resetPlotGlobals();
  resetPlotJournal();
  resetPlotBusyFlags();
  resetPixelGlyphs();
  resetPlotFill();
  PLTInit();
  PLTCursor = {0, 0};
  PLTLastControl = {0, 0};
  resetPlotPath();
  resetPointSign();
  resetCrossStores();
  // Has to follow PLTInit, which sets -1; PLTPath, for one, runs PLTInit again when it finds 0
  // here.
  PLTInitDone = 0;
  PLTPenDisc.assign(1, PLTPenOffset{0, 0});
  PLTPenRim.assign(1, PLTPenOffset{0, 0});
  PLTBrushTable.assign(1, PLTBrushPoint{0, 0, 100});
  PLTBrushRegen = 0;
}

}  // namespace qlb
