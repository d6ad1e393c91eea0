#pragma once
// A header as one line of 32 space-separated words beginning with "FIXHEADER", as the
// contour-number position files keep it: size, data type, geo reference, radiometry and
// auxiliary values (no identification, version, generation, length or comments).

#include <string>

#include "fix/header.h"

namespace qlb {

// Checks (and so normalises) the header first; the line is built whatever the check
// reported, and FIXErrCode holds the check's code.
void FIXHdrToText(FIXHeader& hdr, std::string& text);
// Accepts any text: missing words keep the defaults of a 2 x 2 BYTE header, numbers are
// limited to their ranges; FIXErrCode is the code of the final header check.
void FIXHdrFromText(FIXHeader& hdr, const std::string& text);

}  // namespace qlb
