/*
 * Runs the SVG command from the file dialog to the finished plot. The file text is split into
 * SVGLines, the tokenizer is run, and SUBSvgExecute then goes over the resulting elements up to
 * three times: to create the image, to draw the signature and, if asked for, to draw the skeleton.
 * The order matters, because graticules and axes need the size of the created image and have to
 * lie below the signature. The protocol is put together from a head written before tokenizing and
 * a tail written after the last pass. Failures raised on the way end the run in the trap of
 * SUBSvgInterpret.
 */
#include "plot/svg_interpret.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/errors.h"
#include "core/fault_hook.h"
#include "core/fileio.h"
#include "core/filedialogs.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/textwindow.h"
#include "plot/graticule.h"
#include "plot/parameters.h"
#include "plot/path.h"
#include "plot/primitives.h"
#include "plot/svg_execute.h"
#include "plot/svg_tokenizer.h"
#include "plot/tips.h"
#include "registers/registers.h"

namespace qlb {

std::string SVGProtocol;

namespace {

const char* const kCrLf = "\r\n";
constexpr int kLastLabel = 50;          // axis labels -50 .. 50 mm
constexpr double kLabelStep = 100;      // pixels per millimetre
constexpr double kLabelOffset = 6;      // from the axis
constexpr double kNegativeShift = 10;   // room for the minus sign
constexpr double kAxisEnd = 10000;      // 100 mm each way
constexpr size_t kTokenShown = 99;

std::vector<float> grey3(float r, float g, float b) {
  std::vector<float> z(32, 0.0f);
  z[0] = r;
  z[1] = g;
  z[2] = b;
  return z;
}

std::string line(const std::string& s) { return s + kCrLf; }

std::string four(size_t i) { return formatPattern(static_cast<double>(i), "0000"); }

std::string readFile(const std::string& path) {
  // Binary mode keeps CR and LF as they stand in the file, which svgSplitLines depends on.
  std::ifstream in(path, std::ios::binary);
  // Asked before the stream is tested, so an injected fault takes effect even for a file that
  // opened well.
  if (int e = injectedFault(FaultPoint::Open, path)) raiseIoFailure(e, path);
  if (!in) raiseFailure(rt::FileNotFound, "File not found");
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) raiseFailure(rt::PathFileAccess, "Path/File access error");
  return decodeTextFile(bytes);
}

// Graticules every 0.1, 0.5 and 1 mm, the two axes and their millimetre labels.
void drawDecorations(FIXMatrix& M, int32_t reg) {
  PLTSkeletonMode = 0;
  // Goes from fine to coarse with rising grey values, so where lines coincide, as every tenth 0.1
  // mm line does with a 1 mm line, the coarser one is drawn last.
  DIPGraticule(M, reg, 1, 10, 10, grey3(14, 18, 22));
  DIPGraticule(M, reg, 1, 50, 50, grey3(28, 36, 44));
  DIPGraticule(M, reg, 1, 100, 100, grey3(42, 54, 66));
  const std::vector<float> axis = grey3(84, 108, 132);
  PLTLine(M, reg, PLTPt{-kAxisEnd, 0}, PLTPt{kAxisEnd, 0}, axis);
  PLTLine(M, reg, PLTPt{0, -kAxisEnd}, PLTPt{0, kAxisEnd}, axis);
  // The labels are placed in pixels from the image centre, while the axes above are given in
  // coordinates around 0.
  const double cx = RMHdr[reg].ImgXXXX / 2.0, cy = RMHdr[reg].ImgYYYY / 2.0;
  for (int k = -kLastLabel; k <= kLastLabel; ++k) {
    const std::string text = std::to_string(k);
    const double shift = k < 0 ? kNegativeShift : 0;
    // The first call labels the vertical axis, the second the horizontal one. For k = -3 the
    // second puts its text at cx - 300 + 6 - 10, which is cx - 304. At k = 0 both write "0" in the
    // same place.
    PLTTipLabel(M, cx + kLabelOffset - shift, cy + kLabelStep * k + kLabelOffset, text, axis);
    PLTTipLabel(M, cx + kLabelStep * k + kLabelOffset - shift, cy + kLabelOffset, text, axis);
  }
}

void drawLegend(FIXMatrix& M) {
  const std::span<const float> z = PLTSkeletonGreySpan();
  // The name comes from the passes before, so the legend can only be drawn after one of them.
  PLTTipLabel(M, 16, 86, toUpperText(SVGSignatureName), z);
  PLTTipLabel(M, 16, 66, std::string(1, kSignPoint) + " REGULAR POINT", z);
  PLTTipLabel(M, 16, 56, std::string(1, kSignCentre) + " CENTER OF THE CIRCLE/ELLIPSE", z);
  PLTTipLabel(M, 16, 46, std::string(1, kSignControl) + " B\xC3\x89ZIER CONTROL POINT", z);
  PLTTipLabel(M, 16, 36, std::string(1, '\x08') + " FILL INITIATOR", z);
  PLTTipLabel(M, 16, 16,
              "QUELBA SVG (SCALABLE VECTOR GRAPHICS (SVG) 1.1 SPECIFICATION, W3C RECOMMENDATION 14 JANUARY "
              "2003) SUBSET IMPLEMENTATION",
              z);
}

void run(FIXMatrix& M, int32_t reg, int32_t mode) {
  const bool skeleton = mode != 0;
  const bool protocol = mode == 2;
  Platform& p = platform();
  const std::string path =
      SUBDatOpenDialog("Open Scalable Vector Graphics file", "SVG files|*.svg");
  // A cancelled dialog is reported in the status line; any other error code ends the run without a
  // text.
  if (FIXErrCode == err::Cancelled) {
    p.setStatusText("SVG-Interpretation: aborted");
    return;
  }
  if (FIXErrCode != 0) return;
  p.setStatusText("Plot from SVG file ...");
  std::vector<std::string> lines = svgSplitLines(readFile(path));
  for (size_t i = 1; i <= lines.size(); ++i)
    p.setStatusText("SVG browser: file \xC2\xBB" + path + "\xC2\xAB, pass 1, line " + std::to_string(i));
  // An empty file gives no lines and ends here, before SVGLines and the protocol of an earlier run
  // are changed.
  if (lines.empty()) raiseSubscriptOutOfRange();
  // Has to come before the move below, which takes the lines away.
  if (protocol) SVGProtocol = svgProtocolHead(path, lines);
  SVGLines = std::move(lines);

  SVGExecProtocol.clear();
  SUBSvgTokenize();

  PLTSkeletonMode = 0;
  // Creates the image without drawing, so that the decorations can be put in before the signature.
  // It also sets the signature name used in the status texts.
  SUBSvgExecute(M, reg, -1, 0);
  // A signature image that could not be had ends the run: drawing on would go into the
  // image the accumulator held before.
  if (FIXErrCode == err::OutOfMemory) {
    // Test mode keeps the texts for inspection; otherwise the protocol head already written is
    // thrown away.
    if (TestFlag != -1) {
      SVGProtocol.clear();
      SVGExecProtocol.clear();
    }
    p.setStatusText("Signature plot " + SVGSignatureName + ": failed.");
    return;
  }

  if (skeleton) drawDecorations(M, reg);

  PLTSkeletonMode = 0;
  // The image is not created again, as that would clear the decorations. The style state is built
  // anew from the same elements.
  SUBSvgExecute(M, reg, 0, -1);
  p.setStatusText("Signature " + SVGSignatureName + " plotted.");

  if (skeleton) {
    // The skeleton pass goes through the same drawing elements again and would add their records a
    // second time. Putting the saved text back keeps those of the signature pass only.
    const std::string saved = SVGExecProtocol;
    PLTSkeletonMode = -1;
    SUBSvgExecute(M, reg, 0, -1);
    drawLegend(M);
    PLTSkeletonMode = 0;
    SVGExecProtocol = saved;
    p.setStatusText("Signature skeleton " + SVGSignatureName + " plotted.");
  }

  // Comes after the passes because section 4 prints the records they left.
  if (protocol) SVGProtocol += svgProtocolTail();
  p.showRegister(reg);
  if (protocol) {
    TextWindowRequest request;
    request.title = "SVG protocol";
    request.text = SVGProtocol;
    request.monospaced = true;
    request.modal = true;
    QLBTextWindowShow(request);
  }
  if (TestFlag != -1) {
    SVGProtocol.clear();
    SVGExecProtocol.clear();
    PLTPathErrors.clear();
  }
  p.setStatusText("Signature plot " + SVGSignatureName + ": finished.");
}

}  // namespace

std::vector<std::string> svgSplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\r\nb\rc\nd\r" gives "a", "b" and "c\nd". A CR at the very end adds no empty line, while two
  // CRs in a row give one between them. Empty text gives no lines at all.
  while (start < text.size()) {
    const size_t cr = text.find('\r', start);
    if (cr == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string svgProtocolHead(const std::string& path, const std::vector<std::string>& lines) {
  std::string s = line("") + line("QUELBA -- SVG-INTERPRETATION: PARSER PROTOCOL") + line(std::string(45, '=')) +
                  line("") + line("Filename:               " + path) + line("");
  s += line("1. THE READEN FILE") + line(std::string(18, '-')) + line("");
  for (size_t i = 0; i < lines.size(); ++i) s += line(four(i + 1) + " " + lines[i]);
  return s;
}

std::string svgProtocolTail() {
  const std::string rule(126, '-');
  std::string s = line("") + line("2. THE TOKEN LIST") + line(std::string(17, '-')) + line("");
  s += line("Number of Token: " + std::to_string(SVGTokens.size())) + line("");
  s += line("INDEX   LENGTH  TYPE    TOKEN") + line(rule);
  for (size_t i = 0; i < SVGTokens.size(); ++i) {
    const std::string_view t = SVGTokens[i];
    const size_t length = textLength(t);
    // A token of length 99 is shown whole, one of length 100 as its first 99 and "...". The LENGTH
    // column still gives the full length.
    std::string shown = length > kTokenShown ? textLeft(t, kTokenShown) + "..." : std::string(t);
    // If the list of types is shorter than that of the tokens, the column stays blank instead of
    // being read past its end.
    const std::string type(i < SVGTokenTypes.size() ? SVGTokenTypes[i] : std::string_view());
    s += line(four(i + 1) + "\t" + std::to_string(length) + "\t" + type + "\t" + shown);
  }
  s += line(rule) + line("");
  s += line("3. THE ELEMENT DIRECTORY") + line(std::string(24, '-')) + line("");
  for (size_t i = 0; i < SVGElements.size(); ++i) {
    const SVGElement& e = SVGElements[i];
    // Counts from 1 like the element numbers that the passes give to the hook and the warnings.
    // The first attribute of the second element is thus "2.1".
    const std::string n = std::to_string(i + 1);
    s += line("Element " + n + ": " + e.Name());
    for (size_t j = 0; j < e.AttrCount(); ++j) {
      s += line("  Attribut " + n + "." + std::to_string(j + 1) + " " + e.AttrName(j) + "=\"" + e.AttrValue(j) + "\"");
    }
  }
  s += line("");
  s += line("4. THE EXECUTION PROTOCOL") + line(std::string(25, '-')) + line("");
  s += SVGExecProtocol + kCrLf + line("") + line("[Protocol End]");
  return s;
}

void SUBSvgInterpret(FIXMatrix&, int32_t, FIXMatrix& M, int32_t reg, int32_t& L1) {
  // The mode is copied, so L1 itself is left unchanged.
  const int32_t mode = L1;
  qlbTrap([&] { run(M, reg, mode); });
}

}  // namespace qlb
