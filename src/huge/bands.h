#pragma once
// Splitting a multi-band huge image into one single-band file per band and joining such
// band files again, streamed row by row.

#include <string>

namespace qlb::huge {

// Name of band file b of a source: stem + "_#" + b with four digits + "." + extension.
std::string hugeBandName(const std::string& source, int32_t b);

// "Riesenbild separieren": writes the first 32 bands of T1 into band files.
void SUBTilBandSeparate(std::string& T1);
// "Riesenbild kombinieren": joins the band files 1 .. n, T1 being band file n, into
// stem + "_combi" + rest.
void SUBTilBandCombine(std::string& T1);

}  // namespace qlb::huge
