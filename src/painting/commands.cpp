/*
 * Binds one handler by address under its command name, without calling it.
 */
#include "painting/commands.h"

#include "painting/palette.h"
#include "registers/command_table.h"

namespace qlb::painting {

void registerCommands() { bindCommand("Zeichenwerkzeuge", &ZeichenwerkzeugDialogInit); }

}  // namespace qlb::painting
