/*
 * Connects lower layers to the main window by assigning functions to hook variables they own, so
 * calls can go upwards without an include in that direction. One function binds a command and sets
 * the window hooks, the other sets the picture's locate and drag hooks and its mouse handlers.
 */
#include "mainwindow/commands.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/options.h"
#include "mainwindow/settings.h"
#include "mainwindow/shutdown.h"
#include "mainwindow/startup.h"
#include "painting/mouse_tools.h"
#include "registers/command_table.h"
#include "registers/engine.h"
#include "registers/files.h"
#include "registers/header_commands.h"
#include "registers/recent_files.h"
#include "registers/registers.h"
#include "registers/user_action.h"
#include "registerwindows/dump_window.h"

namespace qlb::mainwindow {

void registerCommands() {
  bindCommand("SetOptGeoTarMod", &SUBOptSetGeoTarMod);
  // What the lower layers ask of the main window, which they may not include.
  SqueezeGeoTargetMode = [] { return OptGeoTarMod; };
  // Rewrites the eight captions, 1 to 8, from the current list.
  RecentFilesChanged = [] {
    for (int k = 1; k <= 8; ++k) mnuDateinameCaption[k] = SUBDatRecentCaption(k, RecentFile[k]);
  };
  DatExitSaveDecision = HFExitSaveDecision;
  DatExitSaveDecisionDone = HFExitSaveDecisionDone;
  // The first user action takes the start-up's load error out of the status field.
  HFUserActionStarts = [] { HFStartupLoadError.clear(); };
  // The mode is stored before the window is shown.
  HFDumpWindowOpen = [](int16_t editMode) {
    DMPEditMode = editMode;
    QFSHODMPShow();
  };
}

}  // namespace qlb::mainwindow

namespace qlb {

void installPaintMouseTools() {
  PaintPicture.locate = [](float X, float Y, PLTPt& pixel, PLTPt& geo, PLTPt& map) {
    QLBScreenToImage(RMHdr[0], X, Y, pixel[0], pixel[1], geo[0], geo[1], &map[0], &map[1]);
  };
  // Moves the view's target against the drag in X and along it in Y: from (100, 200) to (130, 210)
  // changes DSPTargetX by -30 and DSPTargetY by +10. The new target is set before the redraw.
  PaintPicture.drag = [](const PLTPt& from, const PLTPt& to) {
    DSPTargetX = vbCLng(DSPTargetX + from[0] - to[0]);
    DSPTargetY = vbCLng(DSPTargetY - from[1] + to[1]);
    DSPRecentre = -1;
    QLBImageShow(0, false);
  };
  PictureMouseTool tool;
  tool.MouseMove = SUBHfmMouseMove;
  tool.MouseDown = SUBHfmMouseDown;
  tool.MouseUp = SUBHfmMouseUp;
  tool.DblClick = SUBHfmDblClick;
  setPictureMouseTool(std::move(tool));
}

}  // namespace qlb
