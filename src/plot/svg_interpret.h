#pragma once
// The SVG map-signature command: reads an SVG file, creates the signature image from its
// svg element and plots the signature into it; on request the skeleton (graticule, axes,
// construction drawing, legend) and the four-section parser protocol in the text window.

#include <cstdint>
#include <string>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

// The parser protocol of the last run in protocol mode (kept only in test mode).
extern std::string SVGProtocol;

// Mode from L1: 0 the signature only, 2 signature, skeleton and protocol, any other value
// signature and skeleton. The first register pair is not used; everything is drawn into
// register reg (matrix M). A cancelled file dialog leaves code 91; a file that cannot be
// read or holds no line is trapped unless TestFlag is -1 (code 86).
void SUBSvgInterpret(FIXMatrix& unusedM, int32_t unusedReg, FIXMatrix& M, int32_t reg, int32_t& L1);

// The lines of a file as the command reads them: a line ends at a CR, with or without a
// following LF; a lone LF stays in the line.
std::vector<std::string> svgSplitLines(const std::string& text);

// The protocol from the head to section 1, and sections 2 to 4, from the present lists.
std::string svgProtocolHead(const std::string& path, const std::vector<std::string>& lines);
std::string svgProtocolTail();

}  // namespace qlb
