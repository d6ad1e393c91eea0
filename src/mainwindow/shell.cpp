/*
 * Connects menu control names to the functions that handle their clicks, so that a menu choice
 * reaches its code through one table. Handlers named here are entered directly, while the larger
 * menus add their own entries through one registration call each. It also links the
 * write-protection text to the register panel. Nothing is executed here beyond the registration
 * itself.
 */
#include "mainwindow/shell.h"

#include "core/errors.h"
#include "help/help_menu.h"
#include "help/htx_compiler.h"
#include "mainwindow/menu_arithmetics.h"
#include "mainwindow/menu_color.h"
#include "mainwindow/menu_contours.h"
#include "mainwindow/menu_huge.h"
#include "mainwindow/menu_extras.h"
#include "mainwindow/menu_file.h"
#include "mainwindow/menu_filter.h"
#include "mainwindow/menu_geometry.h"
#include "mainwindow/menu_image.h"
#include "mainwindow/menu_linalg.h"
#include "mainwindow/menu_overlay.h"
#include "mainwindow/menu_projection.h"
#include "mainwindow/menu_radiometry.h"
#include "mainwindow/menu_model.h"
#include "mainwindow/menu_shading.h"
#include "mainwindow/menu_svg.h"
#include "mainwindow/menu_rta.h"
#include "mainwindow/menu_vpa.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/menu_test.h"
#include "mainwindow/register_panel.h"

namespace qlb {

void registerMainWindowMenuHandlers() {
  // Every entry has the same signature, taking the index of the clicked item, so plain function
  // pointers are enough. A new handler of this form needs just one more line here.
  const std::pair<const char*, void (*)(int)> handlers[] = {
      {"mnuDatei", mnuDatei_Click},
      {"mnuNeu", mnuNeu_Click},
      {"mnuHgtBilDatei", mnuHgtBilDatei_Click},
      {"mnuDTEDDatei", mnuDTEDDatei_Click},
      {"mnuWeitereDatei", mnuWeitereDatei_Click},
      {"mnuDateiname", mnuDateiname_Click},
      {"mnuDateiExit", mnuDateiExit_Click},
      {"mnuBildverwaltung", mnuBildverwaltung_Click},
      {"mnuRückgängigvormerkung", mnuRückgängigvormerkung_Click},
      {"mnuBildmatrixgröße", mnuBildmatrixgröße_Click},
      {"mnuPixelverortung", mnuPixelverortung_Click},
      {"mnuSchwarzWeissPegel", mnuSchwarzWeissPegel_Click},
      {"mnuSOp", mnuSOp_Click},
      {"mnuTOp", mnuTOp_Click},
      {"mnuExtras", mnuExtras_Click},
      {"mnuTiffParser", mnuTiffParser_Click},
      {"mnuHilfe", mnuHilfe_Click},
      {"mnuBezierTest", mnuBezierTest_Click},
      {"mnuEineFrage", mnuEineFrage_Click},
      {"mnuXAbort", mnuXAbort_Click},
      {"mnuSplinekoeffiziententest", mnuSplinekoeffiziententest_Click},
      {"mnuCCTTest", mnuCCTTest_Click},
      {"mnuTestReInit", mnuTestReInit_Click},
      {"mnuTestEin", mnuTestEin_Click},
      {"mnuTestAus", mnuTestAus_Click},
      {"mnuTestUnterbrechen", mnuTestUnterbrechen_Click},
      {"mnuLineareAlgebra", mnuLineareAlgebra_Click},
      {"mnuAktuellerTest", mnuAktuellerTest_Click},
  };
  // The pointer is copied into the lambda, because the local table is gone when this function
  // returns while the registered handler lives on.
  for (const auto& [control, handler] : handlers) registerMenuHandler(control, [h = handler](int32_t i) { h(i); });
  registerRegisterExtrasItems();
  // Extras items are registered one by one under their item number, here 81 and 190, and not by
  // control name.
  registerExtrasItem(81, extrasGraticule);
  registerExtrasItem(190, SUBHelpCompileHTXFile);
  registerFilterMenuHandlers();
  registerRadiometryMenuHandlers();
  registerArithmeticsMenuHandlers();
  registerColorMenuHandlers();
  registerHugeMenuHandlers();
  registerGeometryMenuHandlers();
  registerProjectionMenuHandlers();
  registerShadingMenuHandlers();
  registerModelMenuHandlers();
  registerContourMenuHandlers();
  registerOverlayMenuHandlers();
  registerSvgMenuHandlers();
  registerVpaMenuHandlers();
  registerRtaMenuHandlers();
  // These two act on RMSelected, which ShowReg_MouseUp sets before the popup opens.
  registerMenuHandler("mnuRegister", mnuRegister_Click);
  registerMenuHandler("mnuRegisterU", mnuRegisterU_Click);
  // Lets other code change this one label without filling the whole panel. The text lasts until
  // the next QLBRegisterInfoShow that fills the panel, which sets the label anew for register 0
  // and clears it for others. The observer is looked up at each call, so it may be installed after
  // this registration.
  setWriteProtectionLabelSink([](const std::string& text) {
    HFPanel.LabGeschützt = text;
    if (HFPanelObserver) HFPanelObserver();
  });
}

}  // namespace qlb
