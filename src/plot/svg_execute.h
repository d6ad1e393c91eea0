#pragma once
// One pass of the SVG reader over the element directory (svg_tokenizer.h): the structural
// elements svg, g and their closings, the style state in three levels (document, inherited
// by the drawing elements, current) with the readers of fill, stroke, stroke-width and style,
// and the creation of the signature image. The drawing elements are handed to a hook.
//
// A colour is a grey vector of 32 channels (element 0 = channel 1) as SUBSvgColorParse gives
// it; the empty colour, -9999 in every channel, means "none".

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

// ---- style state -----------------------------------------------------------------------------
extern std::vector<float> SVGStrokeDefault, SVGStrokeDocument, SVGStrokeInherited, SVGStrokeCurrent;
extern std::vector<float> SVGFillDefault, SVGFillDocument, SVGFillInherited, SVGFillCurrent;
extern int32_t SVGPenDefault, SVGPenDocument, SVGPenInherited;  // the current pen is PENSIZE

// The signature's name (from the id of the last svg or g element) and the prefix of the file
// names given to signature images.
extern std::string SVGSignatureName;
extern std::string SVGFilePrefix;

// Draws one drawing element (line, rect, circle, ellipse, polyline, polygon or path) in a
// plotting pass: the target register's matrix and number and the element's number in the
// directory (1 = SVGElements[0]). Runs inside the pass's failure trap.
using SvgDrawElementHook = std::function<void(FIXMatrix& M, int32_t reg, int32_t element)>;
// Installs the hook; an empty one leaves the drawing elements undrawn.
void SUBSvgSetDrawHook(SvgDrawElementHook hook);

// One pass over the element directory into register reg (matrix M). create = -1 lets a svg
// element with width and height above 2 create the signature image: (width + 1) x
// (height + 1) pixels in 3 BYTE bands, all 0, geo corners -width / 2 .. width / 2 in unit
// "F", levels 255 and 0, named SVGFilePrefix + id + ".fix". plot = -1 hands the drawing
// elements to the hook. The style state and the plot parameters COORDMODE (1) and PENSIZE
// (10) are set up afresh at the start.
//
// A run-time failure ends the pass, trapped unless TestFlag is -1: code 86, or 50 for an
// image larger than the memory left, which is refused before anything of the register is
// touched.
void SUBSvgExecute(FIXMatrix& M, int32_t reg, int16_t create, int16_t plot);

// ---- attribute readers (they change the current level only) -------------------------------
// Fill colour; "none" in any case gives the empty colour.
void SUBSvgFillAttr(std::string_view text);
// Stroke colour; "none" switches the pen off (PENSIZE 0). Any other colour switches an off pen
// on again with the first pen size that is not 0 of the inherited, document and default level.
void SUBSvgStrokeAttr(std::string_view text);
// PENSIZE from the leading number of the text ("5mm" is 5).
void SUBSvgStrokeWidthAttr(std::string_view text);
// "key: value" pairs separated by ";", "," or blanks, keys "stroke:", "fill:" and
// "stroke-width:". FIXErrCode becomes 0 first and 87 at an unknown key; pairing goes on.
void SUBSvgStyleAttr(std::string_view text);
// The style reader followed by the warning W445 for element number `element` when it left an
// error code.
void svgStyleAttrWarned(std::string_view text, int32_t element);

// A colour as the protocol shows it: "----" without channels, "none" for the empty colour,
// else channels 1 to 3 as at least three digits, "255,255,255" for black.
std::string SUBSvgColorText(std::span<const float> colour);

// The empty colour ("none").
std::vector<float> svgEmptyColor();

// Start-up state: empty style state, name, prefix and lists, no hook change, and the skeleton
// colour of the plot library set to royalblue.
void resetSvgReader();

}  // namespace qlb
