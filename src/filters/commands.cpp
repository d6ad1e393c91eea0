#include "filters/commands.h"

#include "filters/fir_cascade.h"
#include "filters/fir_filter.h"
#include "filters/gradient_filter.h"
#include "filters/kernel.h"
#include "filters/rank_order.h"
#include "registers/command_table.h"

namespace qlb::filters {

void registerCommands() {
  registerCommandGlobal("FIRMatrix", &FIRMatrix);
  using FirFilter = void (*)(FIXMatrix&, int32_t, FIXMatrix&, int32_t, const FilterKernel&, int32_t, int32_t&,
                             float, float);
  bindCommand("FIR-Filter", static_cast<FirFilter>(&DIPFirFilter));
  bindCommand("FIR-Filter, kaskadiert", &DIPFirCascade);
  bindCommand("Gradientenfilter", &DIPGradientFilter);
  bindCommand("Rangordnungsfilter", &SUBFilRankOrder);
}

}  // namespace qlb::filters
