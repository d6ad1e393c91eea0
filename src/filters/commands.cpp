/*
 * Connects command names to the filter routines by storing function pointers under fixed texts,
 * and publishes the address of the shared kernel beside them. The texts are lookup keys, so they
 * have to stay exactly as the command's users spell them.
 */
#include "filters/commands.h"

#include "filters/anti_aliasing.h"
#include "filters/fir_cascade.h"
#include "filters/fir_filter.h"
#include "filters/gradient_filter.h"
#include "filters/kernel.h"
#include "filters/line_filters.h"
#include "filters/rank_order.h"
#include "filters/restoration.h"
#include "filters/thread_erosion.h"
#include "registers/command_table.h"

namespace qlb::filters {

void registerCommands() {
  registerCommandGlobal("FIRMatrix", &FIRMatrix);
  using FirFilter = void (*)(FIXMatrix&, int32_t, FIXMatrix&, int32_t, const FilterKernel&, int32_t, int32_t&,
                             float, float);
  // The cast settles which signature is bound: it selects the overload with this parameter list,
  // and compilation stops here if none matches any more.
  bindCommand("FIR-Filter", static_cast<FirFilter>(&DIPFirFilter));
  bindCommand("FIR-Filter, kaskadiert", &DIPFirCascade);
  bindCommand("Gradientenfilter", &DIPGradientFilter);
  bindCommand("Rangordnungsfilter", &SUBFilRankOrder);
  bindCommand("Fadenerosion", &SUBFilThreadErosion);
  bindCommand("Fadenfilter", &SUBFilThread);
  bindCommand("Staubfilter", &SUBFilDust);
  bindCommand("Nachbarnzähler", &SUBFilNeighbourCount);
  bindCommand("AntialiasingI", &SUBFilAntiAliasing1);
  bindCommand("AntialiasingII", &SUBFilAntiAliasing2);
  bindCommand("Innenrandergänzung", &SUBResInnerMargin);
  bindCommand("Fehlpixelrestauration", &SUBResGapRestore);
  bindCommand("Fehlpixelinterpolation", &SUBResGapInterpolate);
}

}  // namespace qlb::filters
