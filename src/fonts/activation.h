#pragma once
// Font activation: makes one of the eight raster fonts the content of the glyph-row table.
//
// The first word of the font name (the part before the first blank; empty when the name
// begins with a blank), in capitals and cut to five characters, is the key. It is compared
// by equality, in the order of the font list, with "H70-G", "H70-A", "MEDIU", "BLOCK",
// "ZELVO", "ANTIQ", "LITHO" and "REDIS"; no match chooses font 1. The words after the first
// blank (weight, slant) are left to the matrice build and the type setter.
//
// Every call resets rows 1..60 of every code to the placeholder row and loads the chosen
// font anew, also when that font is already active, and reports both steps in the status
// field:  "RAF original font patrice »<family>« activating ..." and "... activated.".

#include <cstdint>
#include <string>

#include "fonts/glyph_table.h"

namespace qlb {

// Family name of the font activated last; empty before the first activation.
extern std::string RAFFamily;

struct RAFFont {
  const char* key;     // the five-character selection key
  const char* family;  // the family name RAFFamily takes
  void (*load)(RAFGlyphTable&);
};
// The eight fonts in the order their keys are compared (font n at index n - 1).
const RAFFont* rafFonts();
inline constexpr int kRafFontCount = 8;

// Font number (1..8) a font name selects.
int rafFontOfName(const std::string& name);

// name: in and out, an empty name becomes "H70-Grotesk". Traps nothing: a failure while the
// table is filled reaches the caller, the cells written before it keep their content.
void SUBRafPatriceActivate(std::string& name, RAFGlyphTable& table);

}  // namespace qlb
