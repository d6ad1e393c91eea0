#pragma once
// Copy of a huge image with margins added on or cut from its four sides; the geo corners
// move so that every kept pixel keeps its geo position.

#include <cstdint>
#include <string>

namespace qlb::huge {

// "Riesenbildgröße ändern": columns added at the west (left, L1) and east (right, L3),
// rows at the south (below, L2) and north (above, L4); negative values cut. Added
// margins hold the grey value 0.
void SUBTilResize(std::string& source, std::string& target, int32_t& L1, int32_t& L2, int32_t& L3,
                  int32_t& L4);

}  // namespace qlb::huge
