#include "mainwindow/commands.h"

#include "mainwindow/globals.h"
#include "mainwindow/options.h"
#include "mainwindow/settings.h"
#include "mainwindow/shutdown.h"
#include "registers/command_table.h"
#include "registers/engine.h"
#include "registers/files.h"
#include "registers/recent_files.h"

namespace qlb::mainwindow {

void registerCommands() {
  bindCommand("SetOptGeoTarMod", &SUBOptSetGeoTarMod);
  // What the lower layers ask of the main window, which they may not include.
  SqueezeGeoTargetMode = [] { return OptGeoTarMod; };
  RecentFilesChanged = [] {
    for (int k = 1; k <= 8; ++k) mnuDateinameCaption[k] = SUBDatRecentCaption(k, RecentFile[k]);
  };
  DatExitSaveDecision = HFExitSaveDecision;
  DatExitSaveDecisionDone = HFExitSaveDecisionDone;
}

}  // namespace qlb::mainwindow
