#pragma once
// The user documentation of the SVG subset that map signatures are written in: 135 lines,
// each ended by CR LF, the same on every call.

#include <string>

namespace qlb {

// Replaces the text with the documentation.
void SUBSvgDocumentation(std::string& text);

}  // namespace qlb
