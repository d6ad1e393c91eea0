#pragma once
// The RT processor: one call runs the assembled program once, from code line 0 until `exit`,
// the end of the code table or an abort. Everything it reads and writes is global: the
// symbol values (kept from run to run, so that the projection engines hand over x, y and
// read back x', y' around each call), the counters of the code lines (accumulated over all
// runs since the last assembly), the run flags, FIXErrCode and FIXAbortFlag.
//
// Result in FIXErrCode: 90 or 91 when the run was aborted; otherwise the last error code of
// the highest-numbered line that has recorded one since the assembly, 0 when none has.
// Errors inside instructions never stop a run: the line records them, mode 1 halts after
// them, and the run goes on.

#include <cstdint>

namespace qlb {

// The largest magnitude of a result; the result check clips beyond it with error 101.
inline constexpr double kRtaMax = 9.999999999999E99;

void RTAProcessor();

// Decodes the code table into the processor's own operation codes. The processor does it
// by itself at its first run after an assembly; call it after changing the code table by
// other means.
void RTACodeDecode();

}  // namespace qlb
