/*
 * Keeps the earth figure in two globals that one call resets.
 */
#include "rta/earth.h"

namespace qlb {

double EarthRadius = 6371004.202957195;
double EarthFlattening = 0;

void resetEarthFigure() {
  EarthRadius = 6371004.202957195;
  EarthFlattening = 0 / EarthRadius;
}

}  // namespace qlb
