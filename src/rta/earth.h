#pragma once
// The earth figure handed to the RT assembler as its predefined radius and flattening.

namespace qlb {

extern double EarthRadius;      // metres
extern double EarthFlattening;

// Start-up values: radius 6371004.202957195 m, flattening 0.
void resetEarthFigure();

}  // namespace qlb
