#include "geometry/commands.h"

#include "geometry/empty_targets.h"
#include "geometry/enlarge.h"
#include "geometry/half_pixel.h"
#include "registers/command_table.h"

namespace qlb::geometry {

void registerCommands() {
  bindCommand("Pixel hälftig umsampeln", &SUBResHalfPixel);
  bindCommand("Vergrößerung", &SUBGeoEnlarge);
  bindCommand("VergrößerungXY", &SUBGeoEnlarge);
  bindCommand("Verkleinerung", &SUBGeoEnlarge);
  bindCommand("Georeset", &SUBGeoReset);
  bindCommand("GeoDeleteSOP", &SUBGeoNewSOP);
  bindCommand("GeoDeleteFile", &SUBGeoNewLargeFile);
}

}  // namespace qlb::geometry
