#pragma once
// Pixel-by-pixel combination of two huge images of the same geometry into a third file,
// one row of each in memory at a time.

#include <string>

namespace qlb::huge {

// "Riesenbild/Add" .. "Riesenbild/MAdd": combines the files source1 and source2 into target
// by the operation (ADD, MADD, SUB, MUL, DIV, INTDIV, MOD, GEOADD, ARCTAN, AND, OR, MIN or
// MAX, in any case). The target gets the first source's header and data type.
void SUBTilCombine2(std::string& source1, std::string& source2, std::string& target,
                    std::string& operation);

}  // namespace qlb::huge
