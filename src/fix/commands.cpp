/*
 * Binds the command name Fix-Parser to its handler EXCFixParser.
 */
#include "fix/commands.h"

#include "fix/header_protocol.h"
#include "registers/command_table.h"

namespace qlb::fix {

void registerCommands() { bindCommand("Fix-Parser", &EXCFixParser); }

}  // namespace qlb::fix
