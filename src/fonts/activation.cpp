/*
 * Maps a font name to an entry of a fixed table, refills the glyph table through that entry's
 * loader and records the family. rafFontOfName counts from 1, so the table index is one less.
 */
#include "fonts/activation.h"

#include "core/platform.h"
#include "core/text.h"
#include "fonts/glyph_sets.h"

namespace qlb {

std::string RAFFamily;

namespace {

constexpr const char* kDefaultFontName = "H70-Grotesk";

constexpr RAFFont kFonts[kRafFontCount] = {
    {"H70-G", "H70-Grotesk", SUBRafH70GroteskInit},
    {"H70-A", "H70-Antiqua", SUBRafH70AntiquaInit},
    {"MEDIU", "Medium", SUBRafMediumInit},
    {"BLOCK", "Block", SUBRafBlockInit},
    {"ZELVO", "Zelvor-Grotesk", SUBRafFont5Init},
    {"ANTIQ", "Antiqua", SUBRafAntiquaInit},
    {"LITHO", "Litho", SUBRafLithoInit},
    {"REDIS", "Redis", SUBRafRedisInit},
};

}  // namespace

const RAFFont* rafFonts() { return kFonts; }

int rafFontOfName(const std::string& name) {
  const std::string firstWord = name.substr(0, name.find(' '));
  // Example: "zelvor-grotesk bold" gives the first word "zelvor-grotesk", then "ZELVO", font 5.
  const std::string key = textLeft(toUpperText(firstWord), 5);
  for (int i = 0; i < kRafFontCount; ++i)
    if (key == kFonts[i].key) return i + 1;
  return 1;
}

void SUBRafPatriceActivate(std::string& name, RAFGlyphTable& table) {
  if (name.empty()) name = kDefaultFontName;
  const RAFFont& font = kFonts[rafFontOfName(name) - 1];
  platform().setStatusText(std::string("RAF original font patrice »") + font.family +
                           "« activating ...");
  for (int32_t code = RAFGlyphLo; code <= RAFGlyphHi; ++code)
    for (int32_t row = 1; row <= kRafLastRow; ++row) table.at(code, row).assign(kRafPlaceholderRow);
  font.load(table);
  // Set only after the loader returns, so a load that throws leaves the previous family name here
  // while the table is already reset.
  RAFFamily = font.family;
  platform().setStatusText("RAF original font patrice »" + RAFFamily + "« activated.");
}

}  // namespace qlb
