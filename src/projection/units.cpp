/*
 * Holds the engines' changeable unit constants; the reset repeats their initial values, so edit
 * both together.
 */
#include "projection/units.h"

namespace qlb {

double PRJEarthRadius = 6371004.202957195;
double PRJSeaMile = 1853.25;
double PRJFlattening = 0;

void resetProjectionUnits() {
  PRJEarthRadius = 6371004.202957195;
  PRJSeaMile = 1853.25;
  PRJFlattening = 0;
}

}  // namespace qlb
