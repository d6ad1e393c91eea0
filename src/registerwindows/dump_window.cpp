#include "registerwindows/dump_window.h"

#include <utility>

#include "core/platform.h"

namespace qlb {

int32_t DMPCentreX = 1;
int32_t DMPCentreY = 1;
int32_t DMPBand = 1;
int16_t DMPEditMode = 0;
std::string DMPResult;

namespace {
std::function<void()>& opener() {
  static std::function<void()> o;
  return o;
}
}  // namespace

void resetDumpGlobals() {
  DMPCentreX = 1;
  DMPCentreY = 1;
  DMPBand = 1;
  DMPEditMode = 0;
  DMPResult.clear();
}

void QFSHODMPShow() {
  if (opener())
    opener()();
  else
    platform().showWindow(kFormDump, false);
}

void QFSHODMPShowModal() {
  // A modeless window already open is closed (keeping its changes): the modal one starts
  // afresh at the centre its caller has set.
  platform().closeWindow(kFormDump);
  platform().showWindow(kFormDump, true);
}

void setDumpWindowOpener(std::function<void()> o) { opener() = std::move(o); }

}  // namespace qlb
