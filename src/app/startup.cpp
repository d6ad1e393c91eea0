#include "app/startup.h"

#include "core/errors.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "exchange/commands.h"
#include "numerics/commands.h"
#include "painting/commands.h"
#include "plot/commands.h"
#include "filters/commands.h"
#include "radiometry/commands.h"
#include "fix/commands.h"
#include "geometry/commands.h"
#include "huge/commands.h"
#include "mainwindow/commands.h"
#include "registers/command_table.h"
#include "registers/commands.h"
#include "relief/commands.h"

namespace qlb {

std::string commandLineText(int argc, char** argv) {
  // The shell has split the text at blanks; joined again, a name with blanks that was not
  // quoted still arrives whole.
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

void quelbaStartup(const std::string& commandLine, StartupWindow& window) {
  resetErrorGlobals();
  resetProgressGlobals();
  workFolder();  // fixed while the start-up directory is still current
  // Every subsystem binds its operations in the command table.
  fix::registerCommands(commandBinder);
  registers::registerCommands();
  filters::registerCommands();
  radiometry::registerCommands();
  mainwindow::registerCommands();
  geometry::registerCommands();
  exchange::registerCommands();
  numerics::registerCommands();
  plot::registerCommands();
  painting::registerCommands();
  installPaintMouseTools();  // the picture's mouse events go to the painting tools
  huge::registerCommands();
  relief::registerCommands();
  HFFormLoad(commandLine, window);
}

}  // namespace qlb
