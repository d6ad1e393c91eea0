/*
 * Walks the element directory from first to last, turns its svg and g elements into style state
 * and a signature image, and hands drawing elements to the installed hook by number. Each pass
 * begins by setting the style vectors and pens afresh. After that an attribute is read into the
 * current level, which for the pen is PENSIZE, and copied from there into the level of its
 * element: document for svg, inherited for g. The levels are globals, so the attribute readers
 * work on the same state as the pass. Closing elements copy a higher level back down.
 */
#include "plot/svg_execute.h"

#include <algorithm>
#include <new>

#include "core/errors.h"
#include "core/memory.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/text.h"
#include "fix/constants.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "plot/primitives.h"
#include "plot/svg_color.h"
#include "plot/svg_tokenizer.h"
#include "registers/registers.h"

namespace qlb {

std::vector<float> SVGStrokeDefault, SVGStrokeDocument, SVGStrokeInherited, SVGStrokeCurrent;
std::vector<float> SVGFillDefault, SVGFillDocument, SVGFillInherited, SVGFillCurrent;
int32_t SVGPenDefault = 0, SVGPenDocument = 0, SVGPenInherited = 0;
std::string SVGSignatureName;
std::string SVGFilePrefix;

namespace {

constexpr size_t kChannels = 32;
constexpr int32_t kStartPen = 10;
constexpr int32_t kSmallestSize = 2;  // a width or height must be above it

// The function-local static is built at the first call, so a hook can be installed even from the
// start-up code of another source file.
SvgDrawElementHook& drawHook() {
  static SvgDrawElementHook hook;
  return hook;
}

bool isDrawingElement(const std::string& name) {
  static const char* const kNames[] = {"line", "rect", "circle", "ellipse", "polyline", "polygon", "path"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; });
}

// Copies the channels both vectors have.
void copyColor(const std::vector<float>& from, std::vector<float>& to) {
  // The target is never resized: a cleared vector stays empty, so startPass has to give the levels
  // their channels before a copy has any effect.
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

std::vector<float> parsedColor(std::string_view text) {
  std::vector<float> c;
  SUBSvgColorParse(text, "RGB", c);
  return c;
}

void setPen(int32_t size) { PLTSet("PENSIZE", static_cast<double>(size)); }

// The state of one pass besides the style levels.
struct Pass {
  FIXMatrix& M;
  int32_t reg;
  bool create;
  bool plot;
  std::string name;  // of the last svg or g element; the svg element empties it
};

std::string imageFileName(const std::string& name) {
  return name.empty() ? std::string("<SVG image>") : SVGFilePrefix + name + ".fix";
}

void startPass() {
  if (PLTInitDone == 0) PLTInit();
  PLTSet("COORDMODE", 1.0);
  const std::vector<float> black = parsedColor("black");
  SVGStrokeDefault = SVGStrokeDocument = SVGStrokeInherited = black;
  SVGFillDefault = SVGFillDocument = SVGFillInherited = svgEmptyColor();
  // The default pen keeps this value for the whole pass, so the search for a pen size in
  // SUBSvgStrokeAttr ends at a size other than 0 even when both other levels are off.
  SVGPenDefault = SVGPenDocument = SVGPenInherited = kStartPen;
  setPen(kStartPen);
  SVGStrokeCurrent.assign(kChannels, 0.0f);
  SVGFillCurrent.assign(kChannels, 0.0f);
}

// A width or height: the leading number rounded half to even; valid above 2.
bool readSize(const std::string& text, int32_t& size) {
  // "2.5" rounds to 2 and is refused, "2.6" rounds to 3 and is accepted. The size is written in
  // both cases, so callers must go by the result.
  size = vbCLng(QLBStrToDbl(text));
  return size > kSmallestSize;
}

// The signature image in the target register. Its size is held against the memory left before
// anything of the register changes.
void createImage(Pass& p, int32_t width, int32_t height) {
  // A size beyond the largest image is refused like one beyond the memory left, before the
  // frame is added to it.
  if (width >= FIXMAXCOREX || height >= FIXMAXCOREY) throw std::bad_alloc();
  FIXHeader hdr;
  // One pixel more than the size each way: a width of 100 gives 101 columns for the corners -50 to
  // 50. The check above keeps width below FIXMAXCOREX, so the addition cannot overflow.
  int32_t x = width + 1, y = height + 1;
  uint8_t bands = 3;
  FIXHdrInit(hdr, x, y, bands, 0, "BYTE");
  // The factors are widened to 64 bits before they are multiplied, as the product can pass 32
  // bits. The frame counts on both sides, and a pixel takes a float although the header says BYTE.
  requireMemory((static_cast<uint64_t>(x) + 2 * kFrame) * (static_cast<uint64_t>(y) + 2 * kFrame) * bands *
                sizeof(float));
  // Dividing by 2.0 keeps the half of an odd size: a width of 5 runs from -2.5 to 2.5.
  hdr.GeoSWPX = Fixed4::fromDouble(-width / 2.0);
  hdr.GeoSWPY = Fixed4::fromDouble(-height / 2.0);
  hdr.GeoNEPX = Fixed4::fromDouble(width / 2.0);
  hdr.GeoNEPY = Fixed4::fromDouble(height / 2.0);
  hdr.GeoNUni = "F";
  hdr.RadMode = "RGB";
  hdr.RadBLev = Fixed4::fromInt(255);
  hdr.RadWLev = Fixed4::fromInt(0);
  RMUsed[p.reg] = -1;
  RMFile[p.reg] = imageFileName(p.name);
  // The header must be in the register before the clearing, which works from the register's copy.
  RMHdr[p.reg] = hdr;
  FIXMatClear(RMHdr[p.reg], p.M, std::span<const float>(BandZero + 1, kMaxBands), FixUi::StatusAndProgress);
}

// The level that the style attributes of an svg (document) or g (inherited) element set.
struct Level {
  // References to the globals of one level, so that readStyle serves svg and g alike and writes
  // straight into the level it is given.
  std::vector<float>& stroke;
  std::vector<float>& fill;
  int32_t& pen;
};

// A fill, stroke, stroke-width or style attribute: read into the current level, then what it
// set into the element's level. Other attributes are ignored.
void readStyle(const std::string& key, const std::string& value, int32_t number, Level level) {
  if (key == "fill") {
    SUBSvgFillAttr(value);
    copyColor(SVGFillCurrent, level.fill);
  } else if (key == "stroke") {
    SUBSvgStrokeAttr(value);
    // A stroke colour can change the pen too: "none" sets it to 0 and another colour may switch it
    // on again. The level therefore takes both.
    level.pen = PENSIZE;
    copyColor(SVGStrokeCurrent, level.stroke);
  } else if (key == "stroke-width") {
    SUBSvgStrokeWidthAttr(value);
    level.pen = PENSIZE;
  } else if (key == "style") {
    svgStyleAttrWarned(value, number);
    // One style text may set fill, stroke and pen together, so all three go to the level.
    copyColor(SVGFillCurrent, level.fill);
    level.pen = PENSIZE;
    copyColor(SVGStrokeCurrent, level.stroke);
  }
}

void svgElement(Pass& p, const SVGElement& e, int32_t number) {
  p.name.clear();
  bool widthValid = false, heightValid = false;
  int32_t width = 0, height = 0;
  setPen(SVGPenDefault);
  for (size_t a = 0; a < e.AttrCount(); ++a) {
    const std::string key = e.AttrName(a);
    const std::string value = e.AttrValue(a);
    if (key == "width") {
      widthValid = readSize(value, width);
    } else if (key == "height") {
      heightValid = readSize(value, height);
    } else if (key == "id") {
      p.name = toLowerAscii(value);
    } else {
      readStyle(key, value, number, {SVGStrokeDocument, SVGFillDocument, SVGPenDocument});
    }
  }
  SVGSignatureName = p.name;
  // Waits until the loop is over because width, height and id may come in any order, and the image
  // needs both sizes and the name.
  if (widthValid && heightValid && p.create) createImage(p, width, height);
  // Drawing elements outside a group use the inherited level, so it has to start out equal to the
  // document level.
  copyColor(SVGFillDocument, SVGFillInherited);
  copyColor(SVGStrokeDocument, SVGStrokeInherited);
  SVGPenInherited = SVGPenDocument;
}

void groupElement(Pass& p, const SVGElement& e, int32_t number) {
  for (size_t a = 0; a < e.AttrCount(); ++a) {
    const std::string key = e.AttrName(a);
    const std::string value = e.AttrValue(a);
    if (key == "id") {
      p.name = toLowerAscii(value);
    } else {
      // Writes to the inherited level and leaves the document level alone, which groupEnd needs to
      // restore the style.
      readStyle(key, value, number, {SVGStrokeInherited, SVGFillInherited, SVGPenInherited});
    }
  }
  // Without an id the group keeps the name set before it. With the prefix "sig_" an id "Tree"
  // gives "sig_tree.fix".
  RMFile[p.reg] = imageFileName(p.name);
  SVGSignatureName = p.name;
}

// Groups do not nest: a closing g goes back to the document level.
void groupEnd() {
  copyColor(SVGStrokeDocument, SVGStrokeInherited);
  copyColor(SVGFillDocument, SVGFillInherited);
  SVGPenInherited = SVGPenDocument;
}

void svgEnd() {
  // Puts the levels back to the defaults, so a further svg element in the same file does not take
  // over the style of the one before.
  for (std::vector<float>* c : {&SVGStrokeDocument, &SVGStrokeInherited, &SVGStrokeCurrent})
    copyColor(SVGStrokeDefault, *c);
  for (std::vector<float>* c : {&SVGFillDocument, &SVGFillInherited, &SVGFillCurrent}) copyColor(SVGFillDefault, *c);
  SVGPenDocument = SVGPenInherited = SVGPenDefault;
}

void runPass(Pass& p) {
  startPass();
  for (size_t i = 0; i < SVGElements.size(); ++i) {
    const SVGElement& e = SVGElements[i];
    const int32_t number = static_cast<int32_t>(i + 1);
    const std::string name = e.Name();
    if (name == "svg") {
      svgElement(p, e, number);
    } else if (name == "g") {
      groupElement(p, e, number);
    } else if (name == "/g") {
      groupEnd();
    } else if (name == "/svg") {
      svgEnd();
    } else if (p.plot && isDrawingElement(name) && drawHook()) {
      // The condition above also tests the hook, since calling an empty std::function throws.
      drawHook()(p.M, p.reg, number);
    }
  }
}

}  // namespace

std::vector<float> svgEmptyColor() { return std::vector<float>(kChannels, kEmptyPixel); }

void SUBSvgSetDrawHook(SvgDrawElementHook hook) { drawHook() = std::move(hook); }

void SUBSvgExecute(FIXMatrix& M, int32_t reg, int16_t create, int16_t plot) {
  // Only -1 switches a flag on; 1 counts as off like 0.
  Pass p{M, reg, create == -1, plot == -1, {}};
  qlbTrap([&] { runPass(p); });
}

void SUBSvgFillAttr(std::string_view text) {
  std::vector<float> c = parsedColor(text);
  // The text is parsed for "none" as well, but the result is then dropped for the empty colour.
  SVGFillCurrent = toLowerAscii(text) == "none" ? svgEmptyColor() : std::move(c);
}

void SUBSvgStrokeAttr(std::string_view text) {
  std::vector<float> c = parsedColor(text);
  if (toLowerAscii(text) == "none") {
    SVGStrokeCurrent = svgEmptyColor();
    setPen(0);
    return;
  }
  SVGStrokeCurrent = std::move(c);
  // Stops as soon as the pen is on. After "none", with inherited 0 and document 4, the colour
  // "red" sets PENSIZE to 4 and the default is not reached; a pen already on is left as it is.
  for (int32_t size : {SVGPenInherited, SVGPenDocument, SVGPenDefault}) {
    if (PENSIZE != 0) break;
    if (size != 0) setPen(size);
  }
}

void SUBSvgStrokeWidthAttr(std::string_view text) { PLTSet("PENSIZE", QLBStrToDbl(text)); }

void SUBSvgStyleAttr(std::string_view text) {
  FIXErrCode = 0;
  std::string s = toLowerAscii(text);
  // The blank after the colon parts key from value, and the key keeps its colon:
  // "fill:red;stroke-width:2" becomes the parts "fill:", "red", "stroke-width:" and "2".
  s = replaceAll(s, ":", ": ");
  s = replaceAll(s, ";", " ");
  s = replaceAll(s, ",", " ");
  const std::vector<std::string> parts = splitAt(trimBlanks(s), ' ');
  // Takes the parts in pairs; a last key without a value is ignored.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string& key = parts[i];
    const std::string& value = parts[i + 1];
    if (key == "stroke-width:") {
      SUBSvgStrokeWidthAttr(value);
    } else if (key == "stroke:") {
      SUBSvgStrokeAttr(value);
    } else if (key == "fill:") {
      SUBSvgFillAttr(value);
    } else {
      // The value of an unknown key is skipped with it, so the pairs after it stay aligned.
      FIXErrCode = err::UnknownStyleAttribute;
    }
  }
}

void svgStyleAttrWarned(std::string_view text, int32_t element) {
  // The reader sets FIXErrCode to 0 first, so an older error cannot cause the warning.
  SUBSvgStyleAttr(text);
  if (FIXErrCode != 0) SUBSvgMessage(-element, "W445", "Unknown argument in style attribute");
}

std::string SUBSvgColorText(std::span<const float> colour) {
  if (colour.empty()) return "----";
  // Channel 1 alone decides, as the empty colour has the same value in every channel.
  if (colour[0] == kEmptyPixel) return "none";
  std::string text = formatPattern(colour[0], "#####000");
  for (size_t i = 1; i < 3 && i < colour.size(); ++i) text += "," + formatPattern(colour[i], "#####000");
  return text;
}

void resetSvgReader() {
  resetSvgTokenizer();
  for (std::vector<float>* c : {&SVGStrokeDefault, &SVGStrokeDocument, &SVGStrokeInherited, &SVGStrokeCurrent,
                                &SVGFillDefault, &SVGFillDocument, &SVGFillInherited, &SVGFillCurrent})
    c->clear();
  SVGPenDefault = SVGPenDocument = SVGPenInherited = 0;
  SVGSignatureName.clear();
  SVGFilePrefix.clear();
  PLTSkeletonMode = 0;
  std::fill(std::begin(PLTSkeletonGrey), std::end(PLTSkeletonGrey), 0.0f);
  const std::vector<float> royalblue = parsedColor("royalblue");
  // The target counts from 1 and the parsed colour from 0, hence the shift by one.
  std::copy_n(royalblue.begin(), 4, PLTSkeletonGrey + 1);
}

}  // namespace qlb
