#include "exchange/commands.h"

#include "exchange/bmp.h"
#include "registers/command_table.h"

namespace qlb::exchange {

void registerCommands() {
  bindCommand("Bitmap-Import", &EXCBmpImport);
  bindCommand("Bitmap-SOP-Import", &EXCBmpImport);
  bindCommand("Bitmap-TOP-Import", &EXCBmpImport);
  bindCommand("BMP zu Riesenbild", &EXCBmpImport);
  bindCommand("Bitmap-Export", &EXCBmpExport);
  bindCommand("Riesenbild zu BMP", &EXCBmpExport);
  bindCommand("Bmp-Parser", &EXCBmpParser);
}

}  // namespace qlb::exchange
