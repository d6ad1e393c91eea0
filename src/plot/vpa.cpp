/*
 * Runs vector plot scripts, either a single line held in VpaLine or a whole file chosen in a
 * dialog. A line is cut into words, its mnemonic is looked up, and the parameters are read into a
 * VpaCall, which goes to the installed executor or to vpaExecute and from there to the plotting
 * routine of that name. The image and stop instructions are carried out on the spot instead.
 * SUBVpaInterpretLine traps failures line by line, so plotFile can go on after a bad line and
 * report the first failure at the end.
 */
#include "plot/vpa.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>

#include "core/errors.h"
#include "core/fault_hook.h"
#include "core/fileio.h"
#include "core/filedialogs.h"
#include "core/memory.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "plot/brush_dabs.h"
#include "plot/cross_labels.h"
#include "plot/curves.h"
#include "plot/fill.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "plot/path.h"
#include "plot/pixeltext.h"
#include "plot/point_sign.h"
#include "plot/shapes.h"
#include "registers/registers.h"

namespace qlb {

// The input of SUBVpaInterpretLine, which takes no text of its own: the line has to be stored here
// before the call, as plotFile does.
std::string VpaLine;
int32_t VpaLineNumber = 0;

namespace {

constexpr const char* kPollText = "Vector plot assembler";

// An empty executor stands for vpaExecute. As a local static it is built at first use, so setting
// it does not depend on the start-up order of other globals.
VpaExecutor& executor() {
  static VpaExecutor e;
  return e;
}

// ---- parameter kinds -----------------------------------------------------------------------

// The parameters of a line (the words after the mnemonic), each read only when present.
class Params {
 public:
  explicit Params(std::vector<std::string> words) : w_(std::move(words)) {}
  // Word 0 is the mnemonic, so parameters count from 1 and word(n) is parameter n. word() throws
  // when the parameter is missing, so has() must be asked first.
  size_t count() const { return w_.empty() ? 0 : w_.size() - 1; }
  bool has(size_t n) const { return n <= count(); }
  const std::string& word(size_t n) const { return w_.at(n); }

  // x,y; an empty word (a trailing blank) reads 0, 0 like any text that is no number.
  PLTPt point(size_t n) const {
    std::array<double, 2> v{0, 0};
    if (!word(n).empty()) QLBPairToDbl(word(n), v);
    return PLTPt{v[0], v[1]};
  }
  std::vector<float> grey(size_t n) const {
    std::vector<float> z;
    QLBListToSng32(word(n), z);
    return z;
  }
  // The optional fill: missing is "no fill".
  std::vector<float> fill(size_t n) const {
    if (has(n)) return grey(n);
    // A vector is returned even without a fill, so a call with an optional fill has its second
    // grey entry in any case and vpaExecute can read it unasked.
    std::vector<float> z(kPlotBands, 0.0f);
    z[0] = kPLTNoGrey;
    return z;
  }
  std::vector<double> list(size_t n) const {
    std::vector<double> v;
    QLBListToDbl(word(n), v);
    return v;
  }
  // Takes the number at the start of the word and ignores the rest, so "12px" is 12 and "px" is 0.
  // whole() instead hands the entire word to the conversion.
  double number(size_t n) const { return vpaLeadingNumber(word(n)); }
  int32_t whole(size_t n) const { return vbCLng(QLBStrToDbl(word(n))); }
  std::string text(size_t n) const {
    std::string w = word(n), decoded;
    QLBUnquote(w, decoded);
    return decoded;
  }

 private:
  std::vector<std::string> w_;
};

// The single way out for drawing, SET, INIT and SHOW lines. IMAGENEW, IMAGESET, STOP and PAUSE do
// not pass here, so an installed executor does not see them.
void execute(FIXMatrix& M, int32_t reg, const VpaCall& call) {
  if (executor())
    executor()(M, reg, call);
  else
    vpaExecute(M, reg, call);
}

// ---- IMAGENEW and IMAGESET -------------------------------------------------------------------

// The band count of a colour model; 0 for any other model text.
int32_t modelBands(const std::string& model) {
  static const std::map<std::string, int32_t> bands = {{"MONO", 1}, {"XY", 2}, {"RGB", 3}, {"CMYK", 4}};
  const auto it = bands.find(model);
  return it == bands.end() ? 0 : it->second;
}

// A new accumulator image, or a refusal code before anything of register 0 changes.
uint8_t imageNew(const Params& p) {
  int32_t x = vbCLng(p.number(1));
  int32_t y = vbCLng(p.number(2));
  const double z = roundHalfEven(p.number(3));
  // Tested after rounding and before the value is narrowed to one byte: 255.4 passes as 255, while
  // 256 raises an overflow instead of wrapping to 0.
  if (!(z >= 0 && z <= 255)) raiseFailure(rt::Overflow, "Overflow");
  const std::string model = toUpperText(p.text(4));
  const int32_t known = modelBands(model);
  // A known model overrules the third parameter: "RGB" with 7 gives 3 bands. With another model
  // text the number counts.
  uint8_t bands = static_cast<uint8_t>(known != 0 ? known : static_cast<int32_t>(z));
  // A register holds at most 32 bands; the header would take 255 and the matrix terabytes.
  if (bands > kMaxBands) return err::IllegalSubroutineParameter;
  FIXHeader hdr;
  FIXHdrInit(hdr, x, y, bands, 1, "FIXPOINT");
  // The frame is counted on both sides of each axis. The sizes are widened to 64 bits before they
  // are multiplied, because the product for a large image does not fit 32 bits.
  requireMemory((static_cast<uint64_t>(x) + 2 * kFrame) * (static_cast<uint64_t>(y) + 2 * kFrame) * bands *
                sizeof(float));
  hdr.RadMode = model;
  // Register 0 is changed from here on. A further check belongs above this line, or a refused
  // instruction would leave the register half altered.
  RMUsed[0] = -1;
  RMHdr[0] = hdr;
  FIXMatClear(RMHdr[0], RM00, std::span<const float>(BandZero + 1, kMaxBands), FixUi::StatusAndProgress);
  return FIXErrCode;
}

std::optional<std::string> dataTypeName(const std::string& text) {
  static const std::map<std::string, const char*> names = {
      {"VOI", "VOID"},     {"BIN", "BINARY"}, {"NON", "NONARY"},   {"BYT", "BYTE"},
      {"CHA", "CHAR"},     {"SHO", "SHORT"},  {"REL", "RELIEF"},   {"TET", "TETRABYT"},
      {"INT", "INTEGER"},  {"FIX", "FIXPOINT"}, {"SIN", "SINGLE"}, {"OCT", "OCTABYTE"},
      {"LON", "LONG"},     {"CUR", "CURRENCY"}, {"DOU", "DOUBLE"}, {"COM", "COMPLEX"}};
  // Only the first three letters count, in either case: "short" and "Shore" both give SHORT.
  // Without a match the header field keeps its old value.
  const auto it = names.find(textLeft(toUpperText(text), 3));
  if (it == names.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> unitName(const std::string& text) {
  static const std::map<std::string, const char*> units = {
      {"KM", "KM"}, {"DE", "DEGREE"}, {"M~", "M"},  {"CM", "CM"}, {"MM", "MM"},
      {"IN", "INCH"}, {"MY", "MY"},   {"E~", "E"},  {"F~", "F"}};
  // The added "~" lets units of one letter take part in a comparison of two: "m" becomes "M~" and
  // gives M, "mm" becomes "MM~", is cut to "MM" and gives MM, and "mx" finds nothing.
  const auto it = units.find(textLeft(toUpperText(text) + "~", 2));
  if (it == units.end()) return std::nullopt;
  return it->second;
}

void imageSet(const Params& p) {
  const std::string key = toUpperText(p.text(1));
  const std::string text = p.text(2);
  const double number = QLBStrToDbl(p.word(2));
  // Clamped to the 32-bit range before the conversion, since converting a double that does not fit
  // the integer type is undefined: 3e9 becomes 2147483647.
  const int64_t whole = static_cast<int64_t>(roundHalfEven(std::clamp(number, -2147483648.0, 2147483647.0)));
  // The header of register 0 is changed whichever register the plot is drawn in. A key that
  // matches none of the cases below is passed over without a failure.
  FIXHeader& h = RMHdr[0];
  std::map<std::string, Fixed4*> numbers = {{"GEOSWPX", &h.GeoSWPX}, {"GEOSWPY", &h.GeoSWPY},
                                            {"GEONEPX", &h.GeoNEPX}, {"GEONEPY", &h.GeoNEPY},
                                            {"MAPSCAL", &h.GeoScaX}, {"MAPSCXY", &h.GeoScaY}};
  if (const auto it = numbers.find(key); it != numbers.end()) {
    *it->second = Fixed4::fromDouble(number);
  } else if (key == "DATTYPE") {
    if (const auto name = dataTypeName(text)) h.ImgDTyp = *name;
  } else if (key == "REFUNIT") {
    if (const auto name = unitName(text)) h.GeoNUni = *name;
  } else if (key == "GEOTYPE") {
    h.GeoType = text;
  } else if (key == "GEOSTYP") {
    h.GeoTyp2 = text;
  } else if (key == "RADTYPE") {
    h.RadType = text;
  } else if (key == "RADSTYP") {
    h.RadTyp2 = text;
  } else if (key == "RADBLEV") {
    h.RadBLev = Fixed4::fromDouble(textToNumber(text));
  } else if (key == "RADWLEV") {
    h.RadWLev = Fixed4::fromDouble(textToNumber(text));
  } else if (key == "AUXPAR1") {
    h.AuxPar1 = Fixed4::fromInt(whole);
  } else if (key == "AUXPAR2") {
    h.AuxPar2 = Fixed4::fromInt(whole);
  } else if (key == "COMTITL") {
    h.ComTitl = text;
  } else if (key == "COMNOTE") {
    h.ComNote = text;
  } else if (key == "COMDESC") {
    h.ComDesc = text;
  }
}

// ---- STOP and PAUSE --------------------------------------------------------------------------

uint8_t stopBox(const Params& p, bool pause, int32_t reg) {
  Platform& ui = platform();
  if (pause) ui.showRegister(reg);
  const std::string message = p.has(1) ? QLBTextUnescape(p.word(1)) : std::string();
  ui.setStatusText(message);
  // Cancel becomes err::Abort, the one line code at which plotFile stops reading; with OK the line
  // ends normally and the file goes on.
  return ui.showMessage(message + "\r\n\r\nContinue ... ",
                        std::string("Vector plot assembler: ") + (pause ? "PAUSE at line " : "STOP as line ") +
                            std::to_string(VpaLineNumber),
                        MsgButtons::OkCancel) == MsgAnswer::Cancel
             ? err::Abort
             : 0;
}

// ---- the instruction table -------------------------------------------------------------------

// Kinds of the parameters a drawing instruction lists without brackets, in order, then the
// optional fill: 'p' point, 'z' grey vector, 'n' number, 'l' coordinate list, 't' text,
// 'w' whole number, 'f' optional fill.
struct Drawing {
  // vpaExecute selects by this very text and does nothing for a name it does not know, so a new
  // table row needs a branch there as well.
  const char* routine;
  const char* kinds;
};

const std::map<std::string, Drawing>& drawings() {
  // Letter i of the kinds describes parameter i + 1. With "pnzf" the line CIRCLE 10,20 5 1 gives
  // the point (10, 20), the number 5, the grey vector of "1" and, the fourth parameter being
  // absent, the vector for no fill.
  static const std::map<std::string, Drawing> table = {
      {"PIXEL", {"PLTPixel", "pz"}},
      {"FATPIXEL", {"PLTFatPixel", "pz"}},
      {"POINT", {"PLTPoint", "pz"}},
      {"LINE", {"PLTLine", "ppz"}},
      {"BEZIER", {"PLTBezier", "ppppz"}},
      {"QBEZIER", {"PLTQBezier", "pppz"}},
      {"ARC", {"PLTArc", "pnnnnnpz"}},
      {"CIRCLE", {"PLTCircle", "pnzf"}},
      {"ELLIPSE", {"PLTEllipse", "pnnzf"}},
      {"RECT", {"PLTRect", "ppzf"}},
      {"POLYLINE", {"PLTPolyline", "lz"}},
      {"POLYGON", {"PLTPolygon", "lz"}},
      {"PATH", {"PLTPath", "tz"}},
      {"FILL", {"PLTFill", "pzz"}},
      {"PIXELSIGN", {"PLTPixelSign", "pr"}},
      {"POINTSIGN", {"PLTPointSign", "p"}},
      {"BRUSH", {"PLTBrush", "pz"}},
      {"COPYBRUSH", {"PLTCopyBrush", "pp"}},
      {"FILTERBRUSH", {"PLTFilterBrush", "p"}},
      {"CROSSOPEN", {"PLTCrossOpen", "c"}},
      {"CROSSSET", {"PLTCrossSet", "pwc"}},
      {"CROSSCLEAR", {"PLTCrossClear", "wc"}},
      {"CROSSCLOSE", {"PLTCrossClose", "c"}},
      {"CROSSABORT", {"PLTCrossAbort", "c"}},
  };
  return table;
}

// Reads the call of a drawing instruction; nothing when a required parameter is missing or
// the cross-label channel is not 1 or 2. ('r' a number rounded to a whole number, 'c' the
// channel, a whole number.)
std::optional<VpaCall> readDrawing(const Drawing& d, const Params& p) {
  const std::string kinds = d.kinds;
  // Counting the letters without 'f' gives the last required position only because 'f' stands at
  // the end of the kinds. Surplus parameters are ignored, and a line that is too short is skipped
  // without a failure code.
  const size_t required = kinds.size() - std::count(kinds.begin(), kinds.end(), 'f');
  if (!p.has(required)) return std::nullopt;
  VpaCall call;
  call.routine = d.routine;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const size_t n = i + 1;
    switch (kinds[i]) {
      // Values are gathered by kind, not by position: for ARC parameters 2 to 6 become numbers 0
      // to 4, and parameter 7 becomes point 1.
      case 'p': call.points.push_back(p.point(n)); break;
      case 'z': call.greys.push_back(p.grey(n)); break;
      case 'f': call.greys.push_back(p.fill(n)); break;
      case 'n': call.numbers.push_back(p.number(n)); break;
      // Replaces the whole number list, so kinds that mix 'l' with an earlier 'n' would lose that
      // number.
      case 'l': call.numbers = p.list(n); break;
      case 't': call.text = p.text(n); break;
      case 'w': call.whole.push_back(p.whole(n)); break;
      case 'r': call.whole.push_back(vbCLng(p.number(n))); break;
      case 'c': {
        const int32_t channel = p.whole(n);
        if (channel != 1 && channel != 2) return std::nullopt;
        // The channel has to be the last whole number, because vpaExecute takes it with back();
        // for CROSSSET the list is the value of parameter 2, then the channel.
        call.whole.push_back(channel);
        break;
      }
      default: break;
    }
  }
  return call;
}

// The instruction of the line; returns the code the line leaves (0 on an ordinary end).
uint8_t interpret(FIXMatrix& M, int32_t reg) {
  std::vector<std::string> words = vpaCutLine(VpaLine);
  if (words.empty()) return 0;
  // Taken before the words are moved into Params on the next line.
  const std::string mnemonic = toUpperAscii(words[0]);
  const Params p(std::move(words));
  if (const auto it = drawings().find(mnemonic); it != drawings().end()) {
    if (const auto call = readDrawing(it->second, p)) execute(M, reg, *call);
    return 0;
  }
  if (mnemonic == "PIXELTEXT") {
    if (!p.has(2)) return 0;
    VpaCall call;
    call.routine = "PLTPixelText";
    call.points.push_back(p.point(1));
    std::string text;
    // Each word gets a blank in front, the first one too: PIXELTEXT 5,5 AB CD gives " AB CD".
    // Blanks that were quoted arrive as "~" and become blanks again when the escapes are undone.
    for (size_t n = 2; n <= p.count(); ++n) text += " " + p.word(n);
    call.text = QLBTextUnescape(text);
    execute(M, reg, call);
  } else if (mnemonic == "SET") {
    if (!p.has(2)) return 0;
    VpaCall call;
    call.routine = "PLTSet";
    call.text = p.word(1);
    call.numbers = p.list(2);
    execute(M, reg, call);
  } else if (mnemonic == "INIT" || mnemonic == "SHOW") {
    VpaCall call;
    call.routine = mnemonic == "INIT" ? "PLTInit" : "QLBImageShow";
    execute(M, reg, call);
  } else if (mnemonic == "IMAGENEW") {
    if (p.has(4)) return imageNew(p);
  } else if (mnemonic == "IMAGESET") {
    if (p.has(2)) imageSet(p);
  } else if (mnemonic == "STOP" || mnemonic == "PAUSE") {
    return stopBox(p, mnemonic == "PAUSE", reg);
  }
  // An unknown mnemonic ends here as well and counts as an ordinary line, not as a failure.
  return 0;
}

// ---- the file ------------------------------------------------------------------------------

// The lines of a file, read one at a time. Lines end at CR LF, LF or CR; the text is UTF-8
// when the whole file is, else Windows-1252. A line end is never part of a UTF-8 sequence, so
// the file is UTF-8 exactly when each of its lines is: a first reading decides that line by
// line, and only one line is held at any time.
class FileLines {
 public:
  explicit FileLines(const std::string& path) : path_(path) {
    open();
    while (next()) utf8_ = utf8_ && isValidUtf8(raw_);
    // Must be saved before the second open(), which sets the byte position back to 0.
    length_ = end_;
    open();
  }
  uint64_t length() const { return length_; }
  // The next line; false at the end of the file.
  bool next(std::string& text) {
    if (!next()) return false;
    text = utf8_ ? raw_ : cp1252ToUtf8(raw_);
    return true;
  }
  uint64_t end() const { return end_; }  // byte position after the line and its line end

 private:
  void open() {
    in_ = std::ifstream(path_, std::ios::binary);
    if (int e = injectedFault(FaultPoint::Open, path_)) raiseIoFailure(e, path_);
    if (!in_) raiseFailure(rt::FileNotFound, "File not found");
    end_ = 0;
  }
  bool next() {
    raw_.clear();
    std::streambuf& buf = *in_.rdbuf();
    int c = buf.sbumpc();
    // The end of the file counts as a line only when bytes were read before it: "A\n" is one line,
    // "A\nB" is two.
    if (c == std::char_traits<char>::eof()) return false;
    for (; c != std::char_traits<char>::eof(); c = buf.sbumpc()) {
      ++end_;
      if (c == '\n') break;
      if (c == '\r') {
        // Looks ahead without consuming, so CR LF is one line end of two bytes and a lone CR
        // leaves the next character to the next line.
        if (buf.sgetc() == '\n') {
          buf.sbumpc();
          ++end_;
        }
        break;
      }
      raw_ += static_cast<char>(c);
    }
    return true;
  }

  std::string path_;
  std::ifstream in_;
  std::string raw_;
  uint64_t end_ = 0, length_ = 0;
  bool utf8_ = true;
};

// The first line that ended with a code, with its code and its failure.
struct FirstFailure {
  // 0 means that no line has failed yet, since line numbers start at 1.
  int32_t line = 0;
  uint8_t code = 0;
  std::optional<int32_t> number;
  std::optional<std::string> text;
};

void plotFile(FIXMatrix& M, int32_t reg) {
  if (PLTInitDone == 0) PLTInit();
  Platform& ui = platform();
  const std::string path = SUBDatOpenDialog("Open vector plot file", "Vector plot files|*.vpa");
  if (FIXErrCode == err::Cancelled) {
    ui.setStatusText("VPA-Plot aborted");
    return;
  }
  if (FIXErrCode != 0) return;
  FileLines lines(path);
  ui.setStatusText("Vector plot from file ...");
  VpaLineNumber = 0;
  // The position below is the bytes read divided by 1000 and rounded, and at least 1. The extra 10
  // keeps it inside the range: 25,600 bytes give an upper end of 35 and a last position of 26.
  ui.setProgressRange(1, static_cast<float>(lines.length() / 1000 + 10));
  ui.setProgressValue(1);
  FirstFailure first;
  std::string text;
  while (lines.next(text)) {
    ++VpaLineNumber;
    ui.setStatusText("Vector plot assembler: File \xC2\xBB" + path + "\xC2\xAB, line " + std::to_string(VpaLineNumber));
    VpaLine = text;
    ui.setProgressValue(static_cast<float>(std::max(1.0, roundHalfEven(static_cast<double>(lines.end()) / 1000))));
    // The code goes straight into the global FIXErrCode, so a line that ends well also wipes a
    // code left there before.
    SUBVpaInterpretLine(M, reg, FIXErrCode);
    if (FIXErrCode == err::Abort) {
      ui.setStatusText("Vector plot assembler: Aborted by operator.");
      return;
    }
    // A failing line does not stop the file, but its code must not be lost to the next line.
    if (FIXErrCode != 0 && first.line == 0) first = {VpaLineNumber, FIXErrCode, FIXSysErrNumber, FIXSysErrText};
    FIXErrCode = 0;
    if (DIPProgress(VpaLineNumber, kPollText) != 0) {
      ui.setStatusText("Vector plot assembler: Abort by operator.");
      FIXErrCode = err::Cancelled;
      return;
    }
  }
  if (first.line != 0) {
    // The code was cleared after each line and later lines may have replaced the system error, so
    // the details kept from the first failure are put back.
    FIXErrCode = first.code;
    FIXSysErrNumber = first.number;
    FIXSysErrText = first.text;
    HPErrSubtextSet("Vector plot assembler: first failing line " + std::to_string(first.line));
    ui.setStatusText("Vector plot assembler: End of file detected. Error in line " + std::to_string(first.line) +
                     ".");
    return;
  }
  ui.setStatusText("Vector plot assembler: End of file detected. Finished.");
}

}  // namespace

void resetVpa() {
  VpaLine.clear();
  VpaLineNumber = 0;
  executor() = nullptr;
}

void setVpaExecutor(VpaExecutor e) { executor() = std::move(e); }

// Chooses the routine by name and reads its arguments by position within their kind. The at()
// calls throw when a call holds too few values; calls built by readDrawing have been checked
// against the required parameters.
void vpaExecute(FIXMatrix& M, int32_t reg, const VpaCall& c) {
  const std::string& r = c.routine;
  auto grey = [&](size_t i) { return std::span<const float>(c.greys.at(i)); };
  auto pt = [&](size_t i) { return c.points.at(i); };
  if (r == "PLTPixel") {
    PLTPixel(M, reg, pt(0), grey(0));
  } else if (r == "PLTFatPixel") {
    PLTFatPixel(M, reg, pt(0), grey(0));
  } else if (r == "PLTPoint") {
    PLTPoint(M, reg, pt(0), grey(0));
  } else if (r == "PLTLine") {
    PLTLine(M, reg, pt(0), pt(1), grey(0), false);
  } else if (r == "PLTBezier") {
    PLTBezier(M, reg, pt(0), pt(1), pt(2), pt(3), grey(0));
  } else if (r == "PLTQBezier") {
    PLTQBezier(M, reg, pt(0), pt(1), pt(2), grey(0));
  } else if (r == "PLTArc") {
    const std::vector<double>& n = c.numbers;
    PLTArc(M, reg, pt(0), n.at(0), n.at(1), n.at(2), n.at(3), n.at(4), pt(1), grey(0));
  } else if (r == "PLTCircle") {
    PLTCircle(M, reg, pt(0), c.numbers.at(0), grey(0), grey(1));
  } else if (r == "PLTEllipse") {
    PLTEllipse(M, reg, pt(0), c.numbers.at(0), c.numbers.at(1), grey(0), grey(1));
  } else if (r == "PLTRect") {
    PLTRect(M, reg, pt(0), pt(1), grey(0), grey(1));
  } else if (r == "PLTPolyline") {
    PLTPolyline(M, reg, c.numbers, grey(0));
  } else if (r == "PLTPolygon") {
    PLTPolygon(M, reg, c.numbers, grey(0));
  } else if (r == "PLTPath") {
    PLTPath(M, reg, c.text, grey(0));
  } else if (r == "PLTFill") {
    PLTFill(M, reg, pt(0), grey(0), grey(1));
  } else if (r == "PLTPixelSign") {
    int32_t code = c.whole.at(0);
    PLTPixelSign(M, reg, pt(0), code);
  } else if (r == "PLTPixelText") {
    PLTPixelText(M, reg, pt(0), c.text);
  } else if (r == "PLTPointSign") {
    // Matrix RM08 and its number 8 are fixed here; the line supplies only the position.
    PLTPointSign(M, reg, RM08, 8, pt(0)[0], pt(0)[1]);
  } else if (r == "PLTBrush") {
    PLTBrush(M, reg, pt(0), grey(0));
  } else if (r == "PLTCopyBrush") {
    PLTCopyBrush(M, reg, pt(0), pt(1));
  } else if (r == "PLTFilterBrush") {
    PLTFilterBrush(M, reg, pt(0));
  } else if (r.starts_with("PLTCross")) {
    PLTCrossStore* channel = PLTCrossChannel(c.whole.back());
    // Without a store for this channel the call ends quietly and nothing is drawn.
    if (!channel) return;
    PLTCrossStore& store = *channel;
    if (r == "PLTCrossOpen")
      PLTCrossOpen(M, reg, store);
    else if (r == "PLTCrossSet")
      PLTCrossSet(M, reg, pt(0), c.whole.at(0), store);
    else if (r == "PLTCrossClear")
      PLTCrossClear(M, reg, c.whole.at(0), store);
    else if (r == "PLTCrossClose")
      PLTCrossClose(M, reg, store);
    else if (r == "PLTCrossAbort")
      PLTCrossAbort(M, reg, store);
  } else if (r == "PLTSet") {
    PLTSet(c.text, std::span<const double>(c.numbers));
  } else if (r == "PLTInit") {
    PLTInit();
  } else if (r == "QLBImageShow") {
    platform().showRegister(reg);
  }
}

std::vector<std::string> vpaCutLine(std::string_view line) {
  // Quotes are dropped, and blanks or tabs between them become "~", which neither the shrinking
  // nor the cutting below touches: PIXELTEXT 5,5 "A  B" gives the words PIXELTEXT, 5,5 and A~~B.
  // An unclosed quote holds to the end of the line.
  std::string cut;
  bool quoted = false;
  for (const char ch : line) {
    if (ch == '"')
      quoted = !quoted;
    else if (quoted && (ch == ' ' || ch == '\t'))
      cut += '~';
    else
      cut += ch == '\t' ? ' ' : ch;
  }
  std::string collapsed;
  for (const char ch : cut)
    if (!(ch == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += ch;
  return splitAt(collapsed, ' ');
}

// Reads as far as the text makes a number: "12.5E2abc" gives 1250, "1D2" gives 100, "+.5" gives
// 0.5 and "x" gives 0.
double vpaLeadingNumber(std::string_view word) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
    return i - from;
  };
  const bool negative = i < word.size() && word[i] == '-';
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
  const size_t start = i;
  size_t count = digits();
  if (i < word.size() && word[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return 0;
  // The sign is left out and applied at the end, because std::from_chars does not accept a leading
  // plus.
  std::string number(word.substr(start, i - start));
  if (i < word.size() && (word[i] == 'E' || word[i] == 'e' || word[i] == 'D' || word[i] == 'd')) {
    // The exponent is read on trial with an index of its own and counts only when a digit follows:
    // "1E" and "1E+" both stay 1.
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < word.size() && (word[j] == '-' || word[j] == '+')) exponent += word[j++];
    const size_t from = j;
    while (j < word.size() && word[j] >= '0' && word[j] <= '9') exponent += word[j++];
    if (j > from) number += exponent;
  }
  double v = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), v);
  if (res.ec == std::errc::result_out_of_range) raiseFailure(rt::Overflow, "Overflow");
  return negative ? -v : v;
}

void SUBVpaInterpretLine(FIXMatrix& M, int32_t reg, uint8_t& code) {
  uint8_t result = 0;
  const bool trapped = qlbTrap([&] { result = interpret(M, reg); });
  // When the line was trapped, result was never set and the trap's code in FIXErrCode is the
  // answer. The caller may pass FIXErrCode itself as code, so it is read before it is written.
  code = trapped ? FIXErrCode : result;
}

void SUBVpaPlotFile(FIXMatrix& /*unusedM*/, int32_t /*unusedReg*/, FIXMatrix& M, int32_t reg) {
  // Catches what is raised outside the single lines, such as a file that cannot be opened.
  qlbTrap([&] { plotFile(M, reg); });
}

std::string SUBVpaDocumentation(std::string& text) {
  if (PLTInitDone == 0) PLTInit();
  text = PLTDocText;
  return text;
}

}  // namespace qlb
