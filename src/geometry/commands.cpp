#include "geometry/commands.h"

#include "geometry/half_pixel.h"
#include "registers/command_table.h"

namespace qlb::geometry {

void registerCommands() { bindCommand("Pixel hälftig umsampeln", &SUBResHalfPixel); }

}  // namespace qlb::geometry
