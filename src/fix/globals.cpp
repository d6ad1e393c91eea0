/*
 * Holds the library's shared state; the reset repeats the start values and must match them.
 */
#include "fix/globals.h"

namespace qlb {

float FIXDefaultValue = 0.0f;
std::string FIXRawFlag;
int32_t FIXRawOffset = 0;

void resetFixGlobals() {
  FIXDefaultValue = 0.0f;
  FIXRawFlag.clear();
  FIXRawOffset = 0;
}

}  // namespace qlb
