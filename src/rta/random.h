#pragma once
// The pseudo-random source of the RTA instruction `random`. Every successful assembly
// restarts it at one fixed state, so that each run of an assembled program draws the same
// sequence. The generator is a formula of our own (splitmix64), not a standard-library
// distribution, so the sequence is the same whatever library the program is built with.

namespace qlb {

// Restarts the sequence at its fixed state.
void RTARandomRestart();
// The next value of the sequence: a single-precision value uniform in [0, 1) on the grid
// 2^-24.
float RTARandomNext();

}  // namespace qlb
