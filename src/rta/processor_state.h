#pragma once
// The state of the RT processor that the main window's abort keys consult: whether a program
// runs, its halt flag, and the debugger's safety question with its answer.

#include <cstdint>
#include <functional>
#include <string>

namespace qlb {

extern int16_t RTABusy;   // -1 while the RT processor or the assembler runs
extern int16_t RTAHalt;   // -1: halt the running program
extern uint8_t RTAAnswer; // answer of the safety question: 2 abort, 1 halt, 0 continue

// The safety question (halt allowed -1 offers the "Stop" button); it leaves its answer in
// RTAAnswer. The main window installs the abort question RTAAbortQuestion here at start-up, so
// that every caller asks the same question; without it the answer is 0.
extern std::function<void(int16_t haltAllowed)> RTASicherheitsabfrage;

// Repaints the RT debugger window; the running processor calls it every 1000 steps. The
// debugger window installs it; without one it does nothing.
extern std::function<void()> RTADebuggerRefresh;

// The program text of the RT debugger window, which the halt window's "Program" view shows.
// The debugger window installs it; without one the text is empty.
extern std::function<std::string()> RTADebuggerProgramText;

void resetRtaProcessorState();

}  // namespace qlb
