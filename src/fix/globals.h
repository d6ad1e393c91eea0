#pragma once
// State of the Fix image library that lives for the whole run.

#include <cstdint>
#include <string>

namespace qlb {

// Grey value of the frame of matrices and row buffers made or read by the library:
// 0 at start-up; the huge-image split, rebuild and band separation set it to -9999.
extern float FIXDefaultValue;

// Raw mode of the whole-image reader and writer: "RAWIMAGE" while a raw grid is read or
// written, empty otherwise; FIXRawOffset is the number of bytes before the grid's first row.
extern std::string FIXRawFlag;
extern int32_t FIXRawOffset;

inline constexpr const char* kFixRawFlagOn = "RAWIMAGE";

// Restores the start-up values of the library's globals.
void resetFixGlobals();

}  // namespace qlb
