#include "geometry/control_points.h"

namespace qlb {

MATMatrix GEOPassPointTable(kPassPointRows, kPassPointColumns);
int32_t GEOPassCount = 0;

void resetControlPointTable() {
  MATZeroSet(kPassPointRows, kPassPointColumns, GEOPassPointTable);
  GEOPassCount = 0;
}

}  // namespace qlb
