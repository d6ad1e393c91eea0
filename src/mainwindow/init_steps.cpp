// The resets of the program initialisation, by step. A subsystem adds its start-up values by
// adding its reset here under the step it belongs to.

#include "core/errors.h"
#include "mainwindow/globals.h"
#include "mainwindow/init.h"
#include "mainwindow/settings.h"
#include "registers/registers.h"

namespace qlb {

namespace {

void resetTestFlagValues() {
  DefaultImageX = 800;
  DefaultImageY = 600;
  HFStatusInterval = (TestFlag == -1) ? 5000 : 2000;
}

// At program start the accumulator has no file name. A re-initialisation discards the image
// but would leave the name of its file; the blank image must not be saved over that file.
void resetAccumulatorName() {
  RMFile[0] = programInitCount() == 0 ? std::string() : std::string(kNoFileYet);
}

void resetTestMenuItems() { HFTestItemsEnabled = (TestFlag == -1) ? -1 : 0; }

}  // namespace

void registerStandardResets() {
  registerReset(InitStep::TestFlagValues, "main window globals", resetMainWindowGlobals);
  registerReset(InitStep::TestFlagValues, "test flag values", resetTestFlagValues);
  registerReset(InitStep::BandVectors, "slot tables and band vectors", resetSlotTables);
  registerReset(InitStep::RegisterMatrices, "registers", resetRegisters);
  registerReset(InitStep::RegisterTables, "accumulator name", resetAccumulatorName);
  registerReset(InitStep::Settings, "settings", SUBSettingsRead);
  registerReset(InitStep::TestMenuItems, "test menu items", resetTestMenuItems);
}

}  // namespace qlb
