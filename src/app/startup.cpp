#include "app/startup.h"

#include "core/errors.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "mainwindow/all_commands.h"
#include "mainwindow/commands.h"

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
  registerEveryCommand();
  installPaintMouseTools();  // the picture's mouse events go to the painting tools
  HFFormLoad(commandLine, window);
}

}  // namespace qlb
