/*
 * Turns an SVG colour text into a 32-channel grey vector holding inverted red, green and blue. The
 * text is lower-cased, reduced to an eight-character key and looked up in the keyword table. A hit
 * replaces the text by its "#rrggbb" form, so keywords and hexadecimal input share one parser,
 * while texts starting with "rgb" take another. Both parsers write into a vector zeroed
 * beforehand, which is why an unrecognised text needs no branch of its own.
 */
#include "plot/svg_color.h"

#include <algorithm>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/text.h"

namespace qlb {

// The colour keywords of SVG 1.1. Grey shades only in the one spelling listed; the key of
// lightslategray also takes lightslategrey, as both begin with "lightsla".
const SvgColorKey SVGColorTable[kSvgColorKeys] = {
    {"black~~~", "#000000"},
    {"maroon~~", "#800000"},
    {"green~~~", "#008000"},
    {"olive~~~", "#808000"},
    {"navy~~~~", "#000080"},
    {"purple~~", "#800080"},
    {"teal~~~~", "#008080"},
    {"silver~~", "#c0c0c0"},
    {"gray~~~~", "#808080"},
    {"red~~~~~", "#ff0000"},
    {"lime~~~~", "#00ff00"},
    {"yellow~~", "#ffff00"},
    {"blue~~~~", "#0000ff"},
    {"fuchsia~", "#ff00ff"},
    {"aqua~~~~", "#00ffff"},
    {"white~~~", "#ffffff"},
    {"cyan~~~~", "#00ffff"},
    {"magenta~", "#ff00ff"},
    {"aliceblu", "#f0f8ff"},
    {"antiquew", "#faebd7"},
    {"aquamari", "#7fffd4"},
    {"azure~~~", "#f0ffff"},
    {"beige~~~", "#f5f5dc"},
    {"blueviol", "#8a2be2"},
    {"brown~~~", "#a52a2a"},
    {"burlywoo", "#deb887"},
    {"cadetblu", "#5f9ea0"},
    {"chartreu", "#7fff00"},
    {"chocolat", "#d2691e"},
    {"coral~~~", "#ff7f50"},
    {"cornflow", "#6495ed"},
    {"cornsilk", "#fff8dc"},
    {"crimson~", "#dc143c"},
    {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"},
    {"darkgold", "#b8860b"},
    {"darkgrey", "#a9a9a9"},
    {"darkgree", "#006400"},
    {"darkkhak", "#bdb76b"},
    {"darkmage", "#8b008b"},
    {"darkoliv", "#556b2f"},
    {"darkoran", "#ff8c00"},
    {"darkorch", "#9932cc"},
    {"darkred~", "#8b0000"},
    {"darksalm", "#e9967a"},
    {"darkseag", "#8fbc8f"},
    {"d.slateb", "#483d8b"},
    {"d.slateg", "#2f4f4f"},
    {"darkturq", "#00ced1"},
    {"darkviol", "#9400d3"},
    {"deeppink", "#ff1493"},
    {"deepskyb", "#00bfff"},
    {"dimgray~", "#696969"},
    {"dodgerbl", "#1e90ff"},
    {"firebric", "#b22222"},
    {"floralwh", "#fffaf0"},
    {"forestgr", "#228b22"},
    {"gainsbor", "#dcdcdc"},
    {"ghostwhi", "#f8f8ff"},
    {"gold~~~~", "#ffd700"},
    {"goldenro", "#daa520"},
    {"greenyel", "#adff2f"},
    {"honeydew", "#f0fff0"},
    {"hotpink~", "#ff69b4"},
    {"indianre", "#cd5c5c"},
    {"indigo~~", "#4b0082"},
    {"ivory~~~", "#fffff0"},
    {"khaki~~~", "#f0e68c"},
    {"lavender", "#e6e6fa"},
    {"lav.blus", "#fff0f5"},
    {"lemonchi", "#fffacd"},
    {"lightblu", "#add8e6"},
    {"lightcor", "#f08080"},
    {"lightcya", "#e0ffff"},
    {"lightgol", "#fafad2"},
    {"lig.gree", "#90ee90"},
    {"lig.grey", "#d3d3d3"},
    {"lightpin", "#ffb6c1"},
    {"lightsal", "#ffa07a"},
    {"lightsea", "#20b2aa"},
    {"lightsky", "#87cefa"},
    {"lightsla", "#778899"},
    {"lightste", "#b0c4de"},
    {"lightyel", "#ffffe0"},
    {"limegree", "#32cd32"},
    {"linen~~~", "#faf0e6"},
    {"mediumaq", "#66cdaa"},
    {"mediumbl", "#0000cd"},
    {"mediumor", "#ba55d3"},
    {"mediumpu", "#9370db"},
    {"mediumse", "#3cb371"},
    {"mediumsl", "#7b68ee"},
    {"mediumsp", "#00fa9a"},
    {"mediumtu", "#48d1cc"},
    {"mediumvi", "#c71585"},
    {"midnight", "#191970"},
    {"mintcrea", "#f5fffa"},
    {"mistyros", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},
    {"navajowh", "#ffdead"},
    {"oldlace~", "#fdf5e6"},
    {"olivedra", "#6b8e23"},
    {"orange~~", "#ffa500"},
    {"orangere", "#ff4500"},
    {"orchid~~", "#da70d6"},
    {"palegold", "#eee8aa"},
    {"palegree", "#98fb98"},
    {"paleturq", "#afeeee"},
    {"paleviol", "#db7093"},
    {"papayawh", "#ffefd5"},
    {"peachpuf", "#ffdab9"},
    {"peru~~~~", "#cd853f"},
    {"pink~~~~", "#ffc0cb"},
    {"plum~~~~", "#dda0dd"},
    {"powderbl", "#b0e0e6"},
    {"rosybrow", "#bc8f8f"},
    {"royalblu", "#4169e1"},
    {"saddlebr", "#8b4513"},
    {"salmon~~", "#fa8072"},
    {"sandybro", "#f4a460"},
    {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"},
    {"sienna~~", "#a0522d"},
    {"skyblue~", "#87ceeb"},
    {"slateblu", "#6a5acd"},
    {"slategra", "#708090"},
    {"snow~~~~", "#fffafa"},
    {"springgr", "#00ff7f"},
    {"steelblu", "#4682b4"},
    {"tan~~~~~", "#d2b48c"},
    {"thistle~", "#d8bfd8"},
    {"tomato~~", "#ff6347"},
    {"turquois", "#40e0d0"},
    {"violet~~", "#ee82ee"},
    {"wheat~~~", "#f5deb3"},
    {"whitesmo", "#f5f5f5"},
    {"yellowgr", "#9acd32"},
};

namespace {

// Table keys have exactly this length, short keywords being filled up with "~", so a change here
// means rewriting the table.
constexpr size_t kKeyLength = 8;
constexpr size_t kChannels = 32;

// Keywords whose first 8 letters another keyword shares.
struct LongKey {
  // Compared in full with the lower-cased text, so entries must be in lower case.
  const char* keyword;
  const char* key;
};
// "lightgreen" and "lightgrey" would both shorten to "lightgre", so each gets a dotted key
// instead. A further colliding keyword needs an entry here and the same key in the colour table.
constexpr LongKey kLongKeys[] = {
    {"lavenderblush", "lav.blus"}, {"lightgreen", "lig.gree"}, {"lightgrey", "lig.grey"},
    {"darkslateblue", "d.slateb"}, {"darkslategrey", "d.slateg"},
};

// The exceptions are tried first, because "lavenderblush" cut to eight letters would be taken for
// "lavender".
std::string colorKey(const std::string& t) {
  for (const LongKey& k : kLongKeys)
    if (t == k.keyword) return k.key;
  // Padding before cutting keeps short names exact: "red" becomes "red~~~~~", while "redder"
  // becomes "redder~~" and finds nothing. Longer names match on their first eight letters alone.
  return textLeft(t + std::string(kKeyLength, '~'), kKeyLength);
}

// The result -1 marks a character that is no hexadecimal digit; hexPair stops on it.
int hexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

// A pair of characters read as far as its hexadecimal digits go.
int hexPair(char32_t a, char32_t b) {
  const int hi = hexDigit(a);
  // A bad first character voids the pair, a bad second one leaves the first digit as a units
  // value: "g5" gives 0, "5g" gives 5, "a0" gives 10 * 16 + 0 = 160.
  if (hi < 0) return 0;
  const int lo = hexDigit(b);
  return lo < 0 ? hi : hi * 16 + lo;
}

// Strips the name and parentheses, so "rgb(255 0 128)" becomes "255 0 128" and is stored as 0,
// 255, 127.
void parseRgb(const std::string& t, std::vector<float>& result) {
  std::string rest = replaceAll(t, "rgb", "");
  rest = replaceAll(rest, "(", "");
  rest = replaceAll(rest, ")", "");
  const std::vector<std::string> pieces = splitAt(rest, ' ');
  // With fewer than three pieces the zeros set by the caller stay; pieces after the third are
  // ignored.
  if (pieces.size() < 3) return;
  for (size_t i = 0; i < 3; ++i) result[i] = static_cast<float>(255.0 - textToNumber(pieces[i]));
}

void parseHex(const std::string& t, std::vector<float>& result) {
  // The six leading zeros guarantee that at least six characters exist, so the erase below stays
  // in range even for a bare "#".
  std::vector<char32_t> digits = toCodePoints("000000" + replaceAll(t, "#", ""));
  digits.erase(digits.begin(), digits.end() - 6);
  // For "#fff" the kept digits are "000fff"; the pairs 0, 15 and 255 are stored as 255, 240 and 0.
  for (size_t i = 0; i < 3; ++i) result[i] = static_cast<float>(255 - hexPair(digits[2 * i], digits[2 * i + 1]));
}

}  // namespace

void SUBSvgColorParse(std::string_view text, std::string_view /*model*/, std::vector<float>& result) {
  // Sizing comes first, since the parsers index the vector directly and may return without
  // writing.
  result.assign(kChannels, 0.0f);
  std::string t = toLowerAscii(text);
  const std::string key = colorKey(t);
  const auto hit = std::find_if(std::begin(SVGColorTable), std::end(SVGColorTable),
                                [&](const SvgColorKey& k) { return key == k.key; });
  // The hexadecimal text replaces the keyword before the prefix tests, so a hit continues into
  // parseHex.
  if (hit != std::end(SVGColorTable)) t = hit->hex;
  if (t.starts_with("rgb"))
    parseRgb(t, result);
  else if (t.starts_with("#"))
    parseHex(t, result);
}

}  // namespace qlb
