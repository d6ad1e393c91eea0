#pragma once
// Constants of the projection engines' conversion between degrees and metric units.

namespace qlb {

extern double PRJEarthRadius;  // metres
extern double PRJSeaMile;      // metres per minute of arc
extern double PRJFlattening;

// Start-up values: 6371004.202957195, 1853.25 and 0.
void resetProjectionUnits();

}  // namespace qlb
