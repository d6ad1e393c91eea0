#include "plot/glyphs.h"

namespace qlb {

std::array<PLTGlyph, kGlyphCodes> PLTPixelGlyphs;

void resetPixelGlyphs() {
  for (PLTGlyph& g : PLTPixelGlyphs)
    for (std::string& row : g) row.clear();
}

}  // namespace qlb
