#include "registerwindows/dump_window.h"

#include <utility>

namespace qlb {

int16_t DMPEditMode = 0;

namespace {
std::function<void()>& opener() {
  static std::function<void()> o;
  return o;
}
}  // namespace

void resetDumpGlobals() { DMPEditMode = 0; }

void QFSHODMPShow() {
  if (opener()) opener()();
}

void setDumpWindowOpener(std::function<void()> o) { opener() = std::move(o); }

}  // namespace qlb
