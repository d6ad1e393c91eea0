#pragma once
// The status text of the main picture's mouse tools: where the mouse is, in geo units, output
// millimetres and pixels, and the grey values of the pixel under it.

#include <span>
#include <string>

#include "plot/primitives.h"

namespace qlb {

// "<Gx>,<Gy> <unit> (<Mx>,<My> mm) <column>,<row>:  Grey value" and, per band, a blank, the
// value and a blank. Geo coordinates with four decimals, millimetres with two, the pixel
// whole, grey values with two decimals and at least three digits before the point
// (127.5 reads 127.50, 5 reads 005.00); a point is the decimal separator throughout.
std::string SUBHfmPositionText(const std::string& unit, const PLTPt& G, const PLTPt& M, const PLTPt& P,
                               std::span<const float> values);

}  // namespace qlb
