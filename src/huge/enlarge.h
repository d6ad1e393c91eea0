#pragma once
// Bilinear enlargement of a huge image by an integer factor: every source pixel centre
// becomes every f-th target pixel centre, the geo extent stays.

#include <cstdint>
#include <string>

namespace qlb::huge {

// "Riesenbild vergrößern": T1 enlarged by the factor L1 (2 .. 20) into T2.
void SUBTilEnlarge(std::string& T1, std::string& T2, int32_t& L1);

}  // namespace qlb::huge
