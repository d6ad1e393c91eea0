// The resets of the program initialisation, by step. A subsystem adds its start-up values by
// adding its reset here under the step it belongs to.

#include "contours/pos_store.h"
#include "contours/position_search.h"
#include "contours/search_protocol.h"
#include "core/errors.h"
#include "exchange/tif.h"
#include "fix/globals.h"
#include "fonts/font_settings.h"
#include "fonts/glyph_table.h"
#include "geometry/control_points.h"
#include "core/jitter.h"
#include "geometry/kernels.h"
#include "geometry/pass_window.h"
#include "geometry/resample.h"
#include "help/help_store.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "mainwindow/init.h"
#include "mainwindow/options.h"
#include "mainwindow/register_panel.h"
#include "mainwindow/settings.h"
#include "numerics/cct.h"
#include "painting/mouse_tools.h"
#include "painting/palette.h"
#include "painting/tool_state.h"
#include "plot/init.h"
#include "plot/svg_execute.h"
#include "projection/units.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "relief/shade_kernel.h"
#include "rta/debugger.h"
#include "rta/earth.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb {

namespace {

// Runs after resetMainWindowGlobals in the same step, so the values set here are the ones that
// stand if both touch the same global.
void resetTestFlagValues() {
  DefaultImageX = 800;
  DefaultImageY = 600;
  // With TestFlag at -1 the interval is 5000 ms, with any other value 2000 ms.
  HFStatusInterval = (TestFlag == -1) ? 5000 : 2000;
}

// The accumulator keeps its file name through the initialisation (empty at program start).
// A re-initialisation discards the image; were the name of its file kept, a later save would
// write the blank image over that file.
std::string accumulatorName;
// Takes the copy in the first step, ahead of resetRegisters. The matching restoreAccumulatorName
// runs in the RegisterTables step and overwrites whatever the resets in between have put into
// RMFile[0].
void rememberAccumulatorName() { accumulatorName = RMFile[0]; }
void restoreAccumulatorName() {
  // A leading '<' marks a placeholder text rather than a file. So "map.tif" is replaced by
  // kNoFileYet, while an empty name or one such as "<...>" goes back unchanged. The test for empty
  // comes first because the second test reads the first character.
  const bool namesFile = !accumulatorName.empty() && accumulatorName[0] != '<';
  RMFile[0] = namesFile ? std::string(kNoFileYet) : accumulatorName;
}

// Writes the flag in both cases, so running the initialisation again with another TestFlag also
// switches the items off. The values are -1 for on and 0 for off.
void resetTestMenuItems() { HFTestItemsEnabled = (TestFlag == -1) ? -1 : 0; }

}  // namespace

// The entries stand in the order of the InitStep values, so reading down the list gives the order
// in which they run. Within a step that order comes from the order of these calls alone, so moving
// a line inside its group changes the run. The names are keys: a second entry with a name already
// used would replace the first instead of adding a reset.
void registerStandardResets() {
  // Has to stay ahead of the resets that may change RMFile[0], since the name can't be recovered
  // once it is overwritten.
  registerReset(InitStep::TestFlagValues, "accumulator name kept", rememberAccumulatorName);
  registerReset(InitStep::TestFlagValues, "main window globals", resetMainWindowGlobals);
  registerReset(InitStep::TestFlagValues, "test flag values", resetTestFlagValues);
  registerReset(InitStep::TestFlagValues, "option texts", HPOptTextsInit);
  registerReset(InitStep::Constants, "earth figure", resetEarthFigure);
  registerReset(InitStep::Constants, "fix library", resetFixGlobals);
  registerReset(InitStep::BandVectors, "slot tables and band vectors", resetSlotTables);
  registerReset(InitStep::PictureAndJitter, "picture mouse", resetPictureMouse);
  registerReset(InitStep::PictureAndJitter, "control-point jitter", resetGeoJitter);
  registerReset(InitStep::RegisterMatrices, "registers", resetRegisters);
  // Belongs to a step after RegisterMatrices; put before resetRegisters, the restored name would
  // be exposed to that reset.
  registerReset(InitStep::RegisterTables, "accumulator name", restoreAccumulatorName);
  registerReset(InitStep::RegisterTables, "register popup lock", resetRegisterPopupLock);
  registerReset(InitStep::RegisterTables, "cubic coefficient table state", resetCctGlobals);
  registerReset(InitStep::Display, "display", initDisplayTable);
  // Resets of earlier steps run before the stored settings are read, those of later steps after
  // it. A reset that depends on a setting therefore needs a step behind this one.
  registerReset(InitStep::Settings, "settings", SUBSettingsRead);
  // Shares the step with SUBSettingsRead and must be registered after it, so that the check sees
  // the values just read and not the earlier ones.
  registerReset(InitStep::Settings, "options in range", HPOptRangeCheck);
  registerReset(InitStep::ProjectionConstants, "projection units", resetProjectionUnits);
  registerReset(InitStep::ShadeKernel, "shade kernel", resetShadeKernel);
  registerReset(InitStep::HelpStore, "help store", HLPStoreRefill);
  registerReset(InitStep::ContourNumbers, "contour-number position store", resetHlzPosStore);
  registerReset(InitStep::ContourNumbers, "position search sources", resetHlzSearchSources);
  registerReset(InitStep::ContourNumbers, "position search protocol", resetHlzProtocol);
  registerReset(InitStep::Geometry, "control-point table", resetControlPointTable);
  registerReset(InitStep::Geometry, "control-point window", resetPassPointWindow);
  registerReset(InitStep::Geometry, "interpolation kernels", resetGeometryKernels);
  registerReset(InitStep::Geometry, "target margin", resetGeometryResample);
  // Runs when the options have been read and range-checked, and ahead of resetPlotLibrary in the
  // same step.
  registerReset(InitStep::PlotLibrary, "plot journal size", HPOptJournalSizeSet);
  registerReset(InitStep::PlotLibrary, "plot library", resetPlotLibrary);
  registerReset(InitStep::PlotLibrary, "SVG reader and skeleton colour", resetSvgReader);
  registerReset(InitStep::FontsAndAssembler, "raster font glyph table", resetRafGlyphTable);
  registerReset(InitStep::FontsAndAssembler, "raster font test cells", resetRafTestCells);
  registerReset(InitStep::FontsAndAssembler, "RT processor state", resetRtaProcessorState);
  registerReset(InitStep::FontsAndAssembler, "RT assembler tables", resetRtaTables);
  registerReset(InitStep::FontsAndAssembler, "RT debugger", resetRtaDebuggerGlobals);
  registerReset(InitStep::Tiff, "tiff state", EXCTifReset);
  registerReset(InitStep::Tiff, "tiff facsimile records", EXCTifFacsimileClear);
  registerReset(InitStep::Tools, "mouse tools", resetToolState);
  registerReset(InitStep::Tools, "painting-tools window", resetPaintPalette);
  registerReset(InitStep::Tools, "painting mouse tools", resetPaintMouseTools);
  registerReset(InitStep::TestMenuItems, "test menu items", resetTestMenuItems);
}

}  // namespace qlb
