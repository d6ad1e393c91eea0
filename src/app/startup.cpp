#include "app/startup.h"

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "fix/header.h"
#include "registers/registers.h"

namespace qlb {

void quelbaStartup(const std::string& commandLine) {
  resetErrorGlobals();
  resetProgressGlobals();
  workFolder();  // fixed while the start-up directory is still current
  resetSlotTables();
  resetRegisters();
  std::string name = commandLine;
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  if (name.empty()) return;
  FIXHeader hdr;
  FIXHdrRead(hdr, name);
  if (FIXErrCode != 0)
    platform().setStatusText("");
  else
    platform().setStatusText("File " + name + " header read: Finished.");
}

}  // namespace qlb
