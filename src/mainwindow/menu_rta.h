#pragma once
// What the main window offers of the RT assembler: the Extras item "&RT debugger" (85), the
// Help items with the RTA documentation and the execution protocol of the last program run,
// and the one abort question that every caller of RTASicherheitsabfrage gets.

namespace qlb {

void registerRtaMenuHandlers();

}  // namespace qlb
