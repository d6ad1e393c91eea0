#pragma once
// Splitting a huge image into a grid of tile files and joining the tiles again, streamed
// row by row with one zone (row of tiles) open at a time.

#include <cstdint>
#include <string>

namespace qlb::huge {

// Zone z (1 .. 250, numbered from the north) as two letters: chr(96 + z div 27),
// chr(96 + z mod 27), the grave accent written as "%".
std::string hugeZoneLetters(int32_t z);
// The zone number of two letters (either case, "%" for the grave accent); 0 for letters
// outside "%", "`" and a .. z.
int32_t hugeZoneNumber(const std::string& letters);

// Name of tile (zone z, column k) of the source file.
std::string hugeTileName(const std::string& source, int32_t z, int32_t k);

// "Riesenbild kache": splits T1 into L1 x L2 tiles.
void SUBTilSplit(std::string& T1, int32_t& L1, int32_t& L2);
// "Riesenbild aufba": rebuilds the grid whose south-east tile T1 would be.
void SUBTilRebuild(std::string& T1);

}  // namespace qlb::huge
