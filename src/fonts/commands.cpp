/*
 * Hands the command table the addresses, not the values, of the font settings and test cells,
 * which exist for the whole program run, then binds RAFTest to SUBRafTypeTextSettings.
 */
#include "fonts/commands.h"

#include "fonts/font_settings.h"
#include "fonts/type_setting.h"
#include "registers/command_table.h"

namespace qlb::fonts {

void registerCommands() {
  registerCommandGlobal("FontName", &FontName);
  registerCommandGlobal("FontSize", &FontSize);
  registerCommandGlobal("FontSpacing", &FontSpacing);
  registerCommandGlobal("FontValue", &FontValue);
  registerCommandGlobal("RAFTestPosition", &RAFTestPosition);
  registerCommandGlobal("RAFTestRotation", &RAFTestRotation);
  registerCommandGlobal("RAFTestKappa", &RAFTestKappa);
  bindCommand("RAFTest", &SUBRafTypeTextSettings);
}

}  // namespace qlb::fonts
