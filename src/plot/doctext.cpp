/*
 * Builds the whole manual as one string, from literals plus one constant of the plot library.
 * PLTDocBuild creates a single Doc and passes it by reference through the section functions, and
 * each of them appends its lines at the end, so the order of the calls is the order of the text.
 * Doc alone knows the line ending, the indents and the TAB columns; the sections supply only
 * words. Nothing wraps or checks the text: line breaks are chosen by hand, and each section counts
 * on the empty lines left by the one before it.
 */
#include "plot/doctext.h"

#include <initializer_list>
#include <string_view>

#include "core/text.h"
#include "plot/globals.h"

namespace qlb {

namespace {

// Four blanks here and six in kExample, so an example stands two columns deeper than the text that
// introduces it.
constexpr std::string_view kBody = "    ";     // indent of body lines
constexpr std::string_view kExample = "      ";  // indent of the examples of the parameter kinds

class Doc {
 public:
  // Every other method ends up here, so this is the one place that writes a line ending. Called
  // without an argument it adds just CR LF, an empty line.
  void line(std::string_view s = {}) {
    text_ += s;
    text_ += "\r\n";
  }
  // A count of 0 or less adds nothing.
  void blank(int n = 1) {
    for (int i = 0; i < n; ++i) line();
  }
  // Both views are copied into strings first because two string_views cannot be joined with +.
  void body(std::string_view s) { line(std::string(kBody) + std::string(s)); }
  // One element becomes one output line. Long text has to be split by the caller, as there is no
  // wrapping.
  void bodyLines(std::initializer_list<std::string_view> lines) {
    for (std::string_view s : lines) body(s);
  }
  void example(std::string_view s) { line(std::string(kExample) + std::string(s)); }
  void heading(std::string_view s) {
    line(s);
    // The underline takes its length from textLength rather than s.size(), because size() counts
    // bytes and a character outside ASCII can take more than one.
    line(std::string(textLength(s), '-'));
  }
  // A signature line: the mnemonic and its operands, separated by TABs.
  void signature(std::initializer_list<std::string_view> words) {
    // The indent goes in before the loop and gets no TAB after it: {"PIXEL", "p()", "z()"} becomes
    // four blanks, PIXEL, TAB, p(), TAB, z().
    std::string s(kBody);
    bool first = true;
    for (std::string_view w : words) {
      if (!first) s += '\t';
      s += w;
      first = false;
    }
    line(s);
  }
  // A list line: name TAB description.
  void item(std::string_view name, std::string_view description) {
    // An empty name still yields the indent and the TAB, which puts a continuation line into the
    // description column.
    body(std::string(name) + "\t" + std::string(description));
  }
  // Moves the text out instead of copying it, so it has to be the last call on a Doc; the content
  // of text_ is unspecified afterwards.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

void titleAndIntroduction(Doc& d) {
  d.blank();
  d.line("VECTOR PLOT ASSEMBLER (VPA) DOCUMENTATION");
  // 41 is the length of the title line above. It is a literal, so a changed title needs a new
  // count here. heading() is not used because it underlines with '-'.
  d.line(std::string(41, '='));
  d.blank();
  d.line("(Plotlib Documentation)");
  d.blank(2);
  d.line("The VPA plot is a tool collection to plot vector graphics in an image.");
  d.blank();
  d.line("A VPA instruction is a mnemonic, optionally followed by parameters, for example:");
  d.line("    LINE    100,150 200,250 255");
  // These two empty lines separate the introduction from section 1, which starts directly with its
  // heading.
  d.blank(2);
}

void parameterKinds(Doc& d) {
  d.heading("1. KINDS OF PARAMETERS");
  d.blank();
  d.body("NUMBERS p: Common decimal numbers. Example:");
  d.example("3.1415926535");
  d.blank();
  d.bodyLines({
      "VECTORS p(): Numeric lists with the comma as element separator, for instance a",
      "colour with red, green and blue values or a coordinate x,y. A blank separates",
      "the parameters of an instruction, so a vector holds no blanks. Example:",
  });
  d.example("0,128,127.5,255,0");
  d.bodyLines({
      "The vector \u00bb,\u00ab is equivalent to \u00bb-9999\u00ab and means empty, for instance a",
      "colour for no filling.",
  });
  d.blank();
  // The doubled backslash prints as a single one, and codes such as <9> are printed literally, not
  // turned into the characters they stand for.
  d.bodyLines({
      "Strings \u00bbp\u00ab: Marked by double quotes. The characters NUL, TAB, LF, CR, SP, double",
      "quote, apostrophe, <, >, \\ and ~ are written as <0>, <9>, <10>, <13>, <32>, <34>,",
      "<39>, <60>, <62>, <92> and <126>; the blank may also be written as \"~\". Example:",
  });
  d.example("\"Scale:<9>1 : 25000\"");
  d.blank();
  d.body("VARIANTS p*: Numbers, vectors or strings.");
  d.blank(2);
}

// One entry of the directory: empty line, signature, empty line, description.
void entry(Doc& d, std::initializer_list<std::string_view> signature,
           std::initializer_list<std::string_view> description) {
  // The empty line comes first, so entries can follow a heading or one another without the caller
  // adding space. None is added at the end, which is why tables and groups placed after an entry
  // open with their own blank().
  d.blank();
  d.signature(signature);
  d.blank();
  d.bodyLines(description);
}

// Instructions with one signature go through entry(). Groups that share a description are laid out
// by hand in the same pattern: empty line, signatures, empty line, text.
void instructionDirectory(Doc& d) {
  d.heading("2. PLOT INSTRUCTION DIRECTORY");
  entry(d, {"PIXEL", "p()", "z()"},
        {"A simple single pixel at (p(1),p(2)) with the grey value z()."});
  entry(d, {"FATPIXEL", "p()", "z()"}, {"A 3*3 pixel square at p with the grey value z()."});
  entry(d, {"POINT", "p()", "z()"}, {"A point by pen at p with the grey value z()."});
  entry(d, {"LINE", "p()", "q()", "z()"}, {"A straight line from p to q by pen."});
  entry(d, {"BEZIER", "p()", "q()", "r()", "s()", "z()"},
        {"A cubic B\u00e9zier curve from p to s with the tangent control points q and r,",
         "by pen."});
  entry(d, {"QBEZIER", "p()", "q()", "r()", "z()"},
        {"A quadratic B\u00e9zier curve from p to r with the tangent control point q, by pen."});
  entry(d, {"ARC", "p()", "r", "s", "a", "f1", "f2", "q()", "z()"},
        {"An elliptical arc from p to q by pen. The other parameters are those of the",
         "SVG path command A:"});
  // The table of ARC operands belongs to the entry just written, whose description ends with a
  // colon.
  d.blank();
  d.item("r", "1st semi-axis");
  d.item("s", "2nd semi-axis");
  d.item("a", "angle between the 1st semi-axis and the x-axis");
  d.item("f1", "large-arc flag");
  d.item("f2", "sweep flag");
  entry(d, {"CIRCLE", "m()", "r", "zs()", "zf()"},
        {"A circle with the centre m and the radius r, stroke grey value zs() and fill",
         "grey value zf(). The empty value \".\" as zf() means no filling."});
  entry(d, {"ELLIPSE", "m()", "h1", "h2", "zs()", "zf()"},
        {"An axis-parallel ellipse with the centre m and the semi-axes h1 and h2, stroke",
         "and fill as for CIRCLE."});
  entry(d, {"RECT", "p()", "q()", "zs()", "zf()"},
        {"An axis-parallel rectangle with the corners p and q, stroke and fill as for",
         "CIRCLE."});
  entry(d, {"POLYLINE", "p()", "z()"},
        {"A polyline through (p(1),p(2)), (p(3),p(4)) ... (p(n-1),p(n)) by pen."});
  entry(d, {"POLYGON", "p()", "z()"},
        {"A polygon through (p(1),p(2)), (p(3),p(4)) ... (p(n-1),p(n)) by pen. No filling;",
         "use FILL."});
  entry(d, {"PATH", "\u00bbpd\u00ab", "z()"},
        {"A path given by SVG path data, by pen, for example:",
         "\"M 200,300 L 220,300 220,350 200,250 Z\"", "No filling; use FILL."});
  entry(d, {"FILL", "p()", "zb()", "zf()"},
        {"A flood fill from p up to the border value zb() with the colour zf(). The border",
         "must be closed, or the whole image is filled."});
  entry(d, {"PIXELSIGN", "p()", "cod"},
        {"One character or sign with the code cod at p, grey value TEXTVALUE, tip by",
         "TEXTMODE (pixel or fatpixel)."});
  entry(d, {"PIXELTEXT", "p()", "\u00bbstring\u00ab"},
        {"An ASCII pixel text at p with TEXTVALUE, TEXTSIZE, TEXTMODE and TEXTSHIFT."});
  entry(d, {"BRUSH", "p()", "z()"}, {"A point by brush at p."});
  entry(d, {"COPYBRUSH", "p1()", "p0()"},
        {"A brush point at p1 whose value is read at p0 of the same image, to copy image",
         "areas."});
  entry(d, {"FILTERBRUSH", "p()"},
        {"A brush point at p whose value is read at the same place, filtered by a 5*5",
         "Gaussian filter: a local smoother."});
  entry(d, {"POINTSIGN", "p()"}, {"A point signature from the secondary operand at p."});

  // Five signatures share one description here, and entry() takes only one signature, so its steps
  // are spelled out.
  d.blank();
  d.signature({"CROSSOPEN", "channel"});
  d.signature({"CROSSSET", "p()", "n", "channel"});
  d.signature({"CROSSCLEAR", "n", "channel"});
  d.signature({"CROSSCLOSE", "channel"});
  d.signature({"CROSSABORT", "channel"});
  d.blank();
  d.body("A small cross label, especially to mark control points.");
  d.blank();
  d.item("p()", "the label position");
  d.item("n", "the label number (1 ... 800)");
  d.item("channel", "a label channel number (1 or 2)");

  d.blank();
  d.signature({"IMAGENEW", "x", "y", "z", "\u00bbRadMode\u00ab"});
  d.signature({"IMAGESET", "\u00bbname\u00ab", "v*"});
  d.blank();
  d.bodyLines({"IMAGENEW creates a new image of x columns, y lines and z bands with the colour",
               "mode RGB, CMYK or MONO. IMAGESET writes one parameter of the Fix image header."});
  d.blank();
  d.item("x", "number of columns");
  d.item("y", "number of lines");
  d.item("z", "number of bands");
  d.item("\u00bbradtype\u00ab", "colour mode: MONO, XY, RGB, CMYK");
  d.item("\u00bbname\u00ab", "an upper-case header parameter name (see the Fixlib documentation),");
  // With an empty name this line and the next continue the description of the header parameter
  // name above.
  d.item("", "e.g. IMGDTYP, GEOSWPX, GEOSWPY, GEONEPX, GEONEPY, GEONUNI, GEOSCAX,");
  d.item("", "GEOSCAY, RADMODE, RADWLEV, RADBLEV");
  d.item("v*", "the value to write");

  entry(d, {"INIT"}, {"Plotlib initialisation."});
  entry(d, {"SET", "\u00bbname\u00ab", "val"},
        {"Writes val into the parameter \u00bbname\u00ab, for example SET PENSIZE 10 for a pen",
         "of 10 pixels."});
  entry(d, {"SHOW"}, {"Image visualisation."});
  entry(d, {"STOP", "\u00bbmessage\u00ab"}, {"Output of the message to the user."});
  entry(d, {"REM", "Comment"}, {"A comment."});
}

void parameterSet(Doc& d) {
  struct Row {
    std::string_view name;
    // A string and not a view, because two of the descriptions are joined with the limit at run
    // time and need an owner.
    std::string description;
  };
  // Taken from kPlotSizeLimit, so the printed ranges of BRUSHSIZE and PENSIZE, now "0 ... 50",
  // follow the constant.
  const std::string limit = std::to_string(kPlotSizeLimit);
  // Rows are printed in this order, which is alphabetical by name.
  const Row rows[] = {
      {"BRUSHMODE", "Brush mode. 0=quadratic, 1=round."},
      {"BRUSHOPACITY", "Brush opacity. 1 ... 100"},
      {"BRUSHSIZE", "Brush size. 0 ... " + limit + " (see also generation information)"},
      {"BRUSHSTRENGTH", "Brush strength. 1 ... 100"},
      {"COORDMODE", "Coordinate mode. 0=image, 1=geo-, 2=output"},
      {"PENSIZE", "Pen size. 0 ... " + limit + " (see also generation information)"},
      {"STRAIN", "B\u00e9zier curve default tension"},
      {"TEXTMODE", "Text plotting tool. 0=pixel 1*1, 1=fatpixel 3*3."},
      {"TEXTSHIFT", "Text shift. (vector with 2 values: x/y)"},
      {"TEXTSIZE", "Text size. 1 ... 10."},
      {"TEXTVALUE", "Text and sign grey value (vector)."},
  };
  d.blank(2);
  d.heading("PARAMETER SET");
  d.blank();
  d.body("In the Set the Plotlib stores some background parameters:");
  d.blank();
  for (const Row& r : rows) {
    std::string name(r.name);
    // Pads each name to 17 characters so that the TAB falls in the same column on every row.
    // BRUSHSTRENGTH, the longest with 13, gets four blanks. resize would also cut a name longer
    // than 17.
    name.resize(17, ' ');
    d.body(name + "\t" + r.description);
  }
}

void plottingTips(Doc& d) {
  d.blank(2);
  d.heading("3. DIE PLOTTING TIPS");
  d.blank();
  d.bodyLines({"A plotting tip is a generalised pen of the driver of the Plotlib. There are",
               "4 tips: pixel, fatpixel, pen and brush."});
  d.blank();
  d.body("The pixel is a single pixel, the fatpixel a square of 3*3 pixels.");
  d.blank();
  d.bodyLines({"The pen is a small circle whose diameter is set by PENSIZE. It is the base",
               "plotting tip."});
  d.blank();
  d.body("The brush has an opacity, a smoothness (strength) and a round or square form.");
}

void specialCodes(Doc& d) {
  struct Sign {
    int code;
    std::string_view name;
  };
  // Each code is stored with its name because the list has a gap: 7 is followed by 16, so the
  // position in the array is not the code.
  static constexpr Sign kSigns[] = {
      {0, "Space"},  {1, "Small point"}, {2, "Medium point"}, {3, "Fat point"},
      {4, "Cross label"}, {5, "X-cross"}, {6, "Circle"},      {7, "Square"},
      {16, "Diamond"}, {17, "Triangle"}, {18, "Mire"},
  };
  d.blank(2);
  d.heading("4. SPECIAL TEXT AND SIGN ASCII CODES");
  d.blank();
  d.body("Some of the ASCII-codes 0 ... 31 can be used to plot some special signs:");
  d.blank();
  for (const Sign& s : kSigns) {
    std::string code = std::to_string(s.code);
    // Right-aligns the code in five columns: 7 gets four blanks and 16 gets three. A code may have
    // five digits at most; with more, the unsigned subtraction would wrap to a huge count and
    // insert would throw.
    code.insert(0, 5 - code.size(), ' ');
    // Uses line() and not body(), since the padding already serves as the indent.
    d.line(code + " ... " + std::string(s.name));
  }
}

}  // namespace

std::string PLTDocBuild() {
  Doc d;
  // The numbers 1 to 4 are part of the heading texts, so moving a section means renumbering by
  // hand. Spacing depends on the order too: the first two sections end with two empty lines, while
  // those after the directory begin with them.
  titleAndIntroduction(d);
  parameterKinds(d);
  instructionDirectory(d);
  parameterSet(d);
  plottingTips(d);
  specialCodes(d);
  d.blank();
  d.line("[End of Documentation Vector Plot Assembler VPA]");
  return d.take();
}

}  // namespace qlb
