/*
 * Ties command names to the functions that carry them out and does no geometry itself. Names that
 * differ only in the model or the direction share one function, and the binding hands over nothing
 * but the name and the function pointer.
 */
#include "geometry/commands.h"

#include "geometry/empty_targets.h"
#include "geometry/enlarge.h"
#include "geometry/half_pixel.h"
#include "geometry/hardy_transform.h"
#include "geometry/large_transform.h"
#include "geometry/pass_transform.h"
#include "geometry/rotate.h"
#include "geometry/z_commands.h"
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
  // Seven models, one function: a further model of this kind needs its name here and support in
  // SUBGeoPassTransform.
  for (const char* model : {"Helmert", "Rechteck", "Affin", "Perspektive", "Quad-Polynom", "Cub-Polynom", "Quart-Polynom"})
    bindCommand(model, &SUBGeoPassTransform);
  bindCommand("Drehung", &SUBGeoRotate);
  bindCommand("Drehstreckung", &SUBGeoRotStretch);
  bindCommand("ZFaktorierung", &SUBGeoZFactor);
  bindCommand("ZTranslation", &SUBGeoZTranslate);
  for (const char* model : {"Helmert/Groß", "Rechteck/Groß", "Achsparallel/Gro", "Affin/Groß", "Perspektive/Groß",
                            "Quad-Polynom/Groß", "Cub-Polynom/Groß", "Quart-Polynom/Groß"})
    bindCommand(model, &SUBGeoPassTransformLarge);
  // Rotation, rotation-stretch and Hardy have separate functions for their "/Groß" names, so a
  // change to one variant does not reach the other through this table.
  bindCommand("Drehung/Groß", &SUBGeoRotateLarge);
  bindCommand("Drehstreckung/Groß", &SUBGeoRotStretchLarge);
  bindCommand("Hardy", &SUBGeoHardy);
  bindCommand("Hardy/Groß", &SUBGeoHardyLarge);
}

}  // namespace qlb::geometry
