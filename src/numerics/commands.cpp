/*
 * Registers eight matrix command names with one shared handler, SUBMatCommand, which is therefore
 * bound to each of them.
 */
#include "numerics/commands.h"

#include "numerics/matcommands.h"
#include "registers/command_table.h"

namespace qlb::numerics {

void registerCommands() {
  for (const char* name :
       {"MatAdd", "MatMul", "MatInvers", "MatRead", "MatWrite", "MatDump", "MatFromRM", "MatToRM"})
    bindCommand(name, &SUBMatCommand);
}

}  // namespace qlb::numerics
