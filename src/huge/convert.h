#pragma once
// Copy of a huge image into a new file, optionally of another data type, with every grey
// value mapped through a linear function on the way.

#include <string>

namespace qlb::huge {

// "Riesenbild konve": copies source into target mapping grey value 0 to a and Q to b. type
// names the target's data type by its first three letters (empty or unknown: the source's)
// and receives the full name or the empty text. Q = 0 asks for the identity: a, Q and b
// then read 0, 255 and 255.
void SUBTilConvert(std::string& source, std::string& target, double& a, double& Q, double& b,
                   std::string& type);

}  // namespace qlb::huge
