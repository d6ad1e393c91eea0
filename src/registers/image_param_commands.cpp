#include "registers/image_param_commands.h"

#include "registers/bands_clip.h"
#include "registers/command_table.h"
#include "registers/header_commands.h"
#include "registers/invert2x2.h"
#include "registers/registers.h"
#include "registers/size_change.h"
#include "registers/transpose.h"

namespace qlb::registers {

void registerImageParamCommands() {
  bindCommand("Bildmatrixgröße ändern", &SUBGeoMatrixSize);
  // The row hands on the accumulator with its number; the operation takes the matrix and
  // the band count, which it writes back into L1. The header follows the matrix at once,
  // so that no save writes a stale band count.
  bindCommandRaw("Bandanzahl ändern", [](CommandCall& c) {
    FIXMatrix& m = c.get<FIXMatrix>(0);
    DIPBandCount(m, c.get<int32_t>(2));
    const int32_t n = c.get<int32_t>(1);
    if (m.hasDims() && n >= 0 && n < kRegisterCount) RMHdr[n].ImgNofB = m.ubound(3);
  });
  bindCommand("Transponieren", &DIPTranspose);
  bindCommand("Rückgängig", &SUBBilUndo);
  bindCommand("Dump", &SUBBilDump);
  bindCommand("Dump/Edit", &SUBBilDumpEdit);
  bindCommand("SWPegelSetzen", &SUBBilLevelsSet);
  bindCommand("SetDatatype", &SUBBilDataTypeSet);
  bindCommand("Bildauflösung umstellen", &SUBBilResolutionSet);
  bindCommand("2x2MatInvers", &DIPInvert2x2);
}

}  // namespace qlb::registers
