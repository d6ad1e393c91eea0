#pragma once
// Colour texts of the SVG reader (fill and stroke values) as grey vectors of the plot library.

#include <string>
#include <string_view>
#include <vector>

namespace qlb {

// A colour as a grey vector of 32 channels; element 0 holds channel 1. Channels 1 to 3 are
// 255 minus red, green and blue (white 0, 0, 0; black 255, 255, 255: the printing norm of an
// RGB image), the others 0. A text that is no colour gives 0 in every channel, "none" too.
//
// The text is a colour keyword (the 137 keys of the keyword table, compared on the first 8
// letters), "#" with hexadecimal digits read right-aligned ("#fff" is "#000fff"), or "rgb"
// with three blank-separated numbers in parentheses. A piece of the rgb form that is no
// number raises the run-time failure 13 for the caller's trap. The colour model is not read.
void SUBSvgColorParse(std::string_view text, std::string_view model, std::vector<float>& result);

// The keyword table, in table order: the 8-character key and its "#rrggbb" text.
struct SvgColorKey {
  const char* key;
  const char* hex;
};
inline constexpr size_t kSvgColorKeys = 137;
extern const SvgColorKey SVGColorTable[kSvgColorKeys];

}  // namespace qlb
