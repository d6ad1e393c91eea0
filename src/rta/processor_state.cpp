/*
 * Holds the processor's run flags and three replaceable hooks, whose defaults can be called before
 * a window installs its own; resetting clears the flags and leaves the hooks.
 */
#include "rta/processor_state.h"

namespace qlb {

int16_t RTABusy = 0;
int16_t RTAHalt = 0;
uint8_t RTAAnswer = 0;
std::function<void(int16_t)> RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
std::function<void()> RTADebuggerRefresh = [] {};
std::function<std::string()> RTADebuggerProgramText = [] { return std::string(); };

void resetRtaProcessorState() {
  RTABusy = 0;
  RTAHalt = 0;
  RTAAnswer = 0;
}

}  // namespace qlb
