// The workbench: the main window runs the start-up before it is shown, then the event loop.

#include <QApplication>

#include "app/startup.h"
#include "contours/ui/config_window.h"
#include "fonts/ui/font_window.h"
#include "geometry/ui/kernel_test_window.h"
#include "geometry/ui/pass_point_window.h"
#include "help/ui/help_window.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/options_window.h"
#include "numerics/ui/bezier_window.h"
#include "painting/ui/paint_tools_window.h"
#include "radiometry/ui/statistics_window.h"
#include "registerwindows/ui/dump_window.h"
#include "registerwindows/ui/header_param_dialogs.h"
#include "registerwindows/ui/image_main_params_dialog.h"
#include "registerwindows/ui/register_control_window.h"
#include "rta/ui/rta_windows.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quelba");

  // Declared before the inner block, so it outlives the window that is attached to it there.
  qlb::MainWindowPlatform platform;
  qlb::setPlatform(&platform);
  qlb::registerHelpWindow();
  qlb::registerOptionsWindow();
  qlb::registerNumericsWindows();
  qlb::registerGeometryWindows();
  qlb::registerRadiometryWindows();
  qlb::registerPaintingWindows();
  qlb::registerDumpWindow();
  qlb::registerRegisterControlWindow();
  qlb::registerImageMainParamsDialog();
  qlb::registerHeaderParamDialogs();
  qlb::registerPassPointWindow();
  qlb::registerRtaWindows();
  qlb::registerFontWindow();
  qlb::registerContourWindows();
  // Kept outside the block because the event loop's result is returned after the window is gone.
  int rc = 0;
  {
    // The block destroys the window before setPlatform(nullptr) below, so its destructor still
    // runs with the platform installed.
    qlb::MainWindow window;
    // Comes before quelbaStartup, so that whatever the start-up does through the platform finds
    // the window attached.
    window.attachPlatform(platform);
    // QApplication has taken its own options out of argv.
    qlb::quelbaStartup(qlb::commandLineText(argc, argv), window);
    window.show();
    rc = app.exec();
  }
  // The platform is a local of main; clearing the pointer here keeps it from dangling once main
  // returns.
  qlb::setPlatform(nullptr);
  return rc;
}
