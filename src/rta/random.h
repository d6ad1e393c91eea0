#pragma once
// The pseudo-random source of the RTA instruction `random`. Every successful assembly
// restarts it at one fixed state, so that each run of an assembled program draws the same
// sequence.

namespace qlb {

// Restarts the sequence at its fixed state.
void RTARandomRestart();
// The next value of the sequence, uniform in [0, 1).
double RTARandomNext();

}  // namespace qlb
