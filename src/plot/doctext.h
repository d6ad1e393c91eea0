#pragma once
// The plot library's documentation text: the VPA language, its instructions, the plot
// parameters, the plotting tips and the special sign codes. Lines end with CR LF, columns
// are separated by TABs.

#include <string>

namespace qlb {

// The text PLTInit keeps in PLTDocText; the same on every call.
std::string PLTDocBuild();

}  // namespace qlb
