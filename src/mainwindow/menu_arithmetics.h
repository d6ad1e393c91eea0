#pragma once
// The Arithmetics menu's handlers that ask for numbers. The items without parameters send
// their table entries' commands and need no handler here.

namespace qlb {

// Asks for the two weights in per cent (75 and 25 at first, afterwards the values the
// dialog gave back last) and sends "AriGAdd2" with them as fractions, unless cancelled.
void mnuAriGAdd2_Click();

// Installs the handlers above under their menu controls.
void registerArithmeticsMenuHandlers();
// The remembered values start from the first-use values again.
void resetArithmeticsMenuMemory();

}  // namespace qlb
