/*
 * Holds the search settings, initialised to the defaults used until overwritten.
 */
#include "contours/search_config.h"

namespace qlb {

double MaxAngle = 15;
int32_t MaxNumbCounter = 100;
int32_t MinDigitDistance = 6;
int32_t Timeout = 5;
int32_t ThreadMode = 1;
int32_t ProtocolMode = 0;

}  // namespace qlb
