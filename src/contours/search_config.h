#pragma once
// Program-wide configuration of the contour-number position search; kept in the settings
// store (section "HConf") and read at every program initialisation.

#include <cstdint>

namespace qlb {

extern double MaxAngle;          // largest bend between two digits, degrees
extern int32_t MaxNumbCounter;   // number of contour numbers wanted
extern int32_t MinDigitDistance; // distance between two numbers in digit heights
extern int32_t Timeout;          // attempts per 100 pixels
extern int32_t ThreadMode;       // 0 off, otherwise on
extern int32_t ProtocolMode;     // 0 off, 1 short, 2 long, 3 long with image

}  // namespace qlb
