#pragma once
// Binds the operations of every subsystem in the command table, in the order the program
// start-up does it; the start-up, the test programs and the benchmark runner call it once.

namespace qlb {

void registerEveryCommand();

}  // namespace qlb
