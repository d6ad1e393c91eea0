/*
 * Builds the format's help text as one string, section by section from top to bottom. A Doc
 * collects the lines: running text is added directly, while header fields, data types, function
 * groups and constants stand in tables whose rows pad and fieldRow lay out in columns. Only the
 * values of the constants come from the program; offsets, ranges and argument lists are typed text
 * and have to be edited by hand when the format changes. The result is moved into the caller's
 * string at the very end.
 */
#include "fix/formatdoc.h"

#include <vector>

#include "core/numbers.h"
#include "core/text.h"
#include "fix/constants.h"

namespace qlb {

namespace {

// Counted in characters without the CR LF. Padded lines and rules share it, so both end in the
// same column.
constexpr size_t kWidth = 77;

// Pads with blanks to n characters (code points: the guillemets take two bytes).
std::string pad(const std::string& s, size_t n) {
  // »BYTE« is 8 bytes but 6 characters, so a width of 13 gets 7 blanks; counting bytes would add
  // only 5 and shift the column.
  const size_t len = textLength(s);
  // A text of n or more characters comes back whole, never cut, and n - len cannot wrap. The
  // CURRENCY row of kTypeLines, for one, is printed with 82 characters and overruns the width.
  return len >= n ? s : s + std::string(n - len, ' ');
}

// Collects the text in the order of the calls; what has been added is not changed again. An empty
// line stays a bare CR LF instead of 77 blanks.
class Doc {
 public:
  // A line of the body: padded with blanks to the documentation's width.
  void line(const std::string& s = {}) { text_ += (s.empty() ? s : pad(s, kWidth)) + "\r\n"; }
  // A line exactly as given.
  void raw(const std::string& s) { text_ += s + "\r\n"; }
  // The text must begin with its one-column indent and must not be empty, since the length minus
  // one is unsigned. The underline repeats the indent and covers the rest: " 1. GENERAL" has 11
  // characters and gets one blank and 10 dashes.
  void heading(const std::string& s, char under = '-') {
    line(s);
    line(" " + std::string(textLength(s) - 1, under));
  }
  void rule() { raw(std::string(kWidth, '-')); }
  // The explicit move hands over the buffer without a copy, which a plain return of a member would
  // make. Call it last: the content of text_ is unspecified afterwards.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// One printed row of the header tables. The type is only shown and does not steer how a field is
// read or written; the mark is X, O or a dot, as the legend below the tables explains.
struct FieldRow {
  int offset;
  const char* name;
  const char* type;
  char mark;
  const char* meaning;
};

// The offsets repeat those of visitFields in fix/header.cpp and nothing ties the two together, so
// a moved field has to be changed in both. Steps of 8 from 0 to 248 give the 32 words named in the
// text. A number that header.cpp handles as two 32-bit halves is one word here.
constexpr FieldRow kWords[] = {
    {0, "ImgType", "String*8", 'X', "Must be FIXIMAGE"},
    {8, "ImgTyp2", "String*8", 'O', "(Fixlib-Version. 8 chars)"},
    {16, "ImgXXXX", "Long", 'X', "Number of columns"},
    {24, "ImgYYYY", "Long", 'X', "Number of rows"},
    {32, "ImgNofB", "Long", 'X', "Number of bands or channels"},
    {40, "ImgNofL", "Long", 'O', "Number of layers (Should be 1)"},
    {48, "ImgDTyp", "String*8", 'X', "Data type. BINARY ... BYTE ... COMPLEX"},
    {56, "ImgDefL", "Long", 'O', "Default layer (Should be 1)"},
    {64, "GeoType", "String*8", '.', "[not used]"},
    {72, "GeoTyp2", "String*8", '.', "[not used]"},
    {80, "GeoNUni", "String*8", 'X', "Reference unit: KM, M, CM, MM ..."},
    {88, "GeoMUni", "Currency", 'O', "Map unit. (Should be MM)"},
    {96, "GeoSWPX", "Currency", 'X', "SW pixel centre geo coordinate X"},
    {104, "GeoSWPY", "Currency", 'X', "SW pixel centre geo coordinate Y"},
    {112, "GeoNEPX", "Currency", 'X', "NE pixel centre geo coordinate X"},
    {120, "GeoNEPY", "Currency", 'X', "NE pixel centre geo coordinate Y"},
    {128, "RadMode", "String*8", 'X', "Color model: MONO, XY, RGB or CMYK"},
    {136, "RadUnit", "String*8", 'O', "Vertical unit. Should be M"},
    {144, "RadType", "String*8", '.', "[not used]"},
    {152, "RadTyp2", "String*8", '.', "[not used]"},
    {160, "RadBLev", "Currency", 'X', "Black level"},
    {168, "RadWLev", "Currency", 'X', "White level"},
    {176, "GeoScaX", "Currency", 'X', "Reference scale number X"},
    {184, "GeoScaY", "Currency", 'X', "Reference scale number Y"},
    {192, "AuxPar1", "Long", '.', "[not used]"},
    {200, "AuxPar2", "Long", '.', "[not used]"},
    {208, "AuxPar3", "Long", '.', "[not used]"},
    {216, "AuxPar4", "Long", '.', "[not used]"},
    {224, "AuxPar5", "Long", '.', "[not used]"},
    {232, "AuxPar6", "Long", '.', "[not used]"},
    {240, "HdrGene", "Long", 'O', "(Header generation, actual: 2)"},
    {248, "HdrLeng", "Long", 'O', "(Header length. Should be 512)"},
};
// The texts fill the second half of the header without a gap: 256 + 64 = 320, 320 + 64 = 384 and
// 384 + 128 = 512, where the image data begin.
constexpr FieldRow kComments[] = {
    {256, "ComTitl", "String*64", '.', "Title"},
    {320, "ComNote", "String*64", '.', "Note"},
    {384, "ComDesc", "String*128", '.', "Description"},
};


// The columns before the meaning add up to 29 characters, which leaves 48 for the meaning before a
// row exceeds the page width.
std::string fieldRow(const FieldRow& f) {
  // At least two digits, then right-aligned in three columns: 8 becomes " 08", 16 becomes " 16"
  // and 128 stays "128". Offsets must stay below 1000, or the unsigned 3 - off.size() wraps.
  std::string off = f.offset < 10 ? "0" + std::to_string(f.offset) : std::to_string(f.offset);
  off = std::string(3 - off.size(), ' ') + off;
  return off + "   " + pad(f.name, 8) + " " + pad(f.type, 10) + " " + f.mark + "  " + f.meaning;
}

struct TypeLine {
  const char* name;
  const char* text;
};
// One row for each FixType value, in the order of the enum. The names are display text and are not
// used to look up a type.
constexpr TypeLine kTypeLines[] = {
    {"VOID", "0 bit/value. All values are zero."},
    {"BINARY", "1 bit/value. 2 values, 0 or 255"},
    {"NONARY", "3.2 bit/value. 9 values 0, 31.8, 63.7, 95.6, 127.5 ... 255"},
    {"BYTE", "8 bit integers 0 ... 255"},
    {"CHAR", "16 bit integers 0 ... 65535"},
    {"SHORT", "16 bit integers -32768 ... +32767"},
    {"RELIEF", "16 bit numbers -10268 ... +10267 (in range ±2500 0.1 precision)"},
    {"TETRABYTE", "32 bit integers 0 ... 4294967295"},
    {"INTEGER", "32 bit integers -2147483648 ... +2147483647"},
    {"FIXPOINT", "32 bit fixpoint numbers -214748.3648 ... 214748.3647"},
    {"SINGLE", "32 bit single float. Up to 10E38, 7 digits precision"},
    {"OCTABYTEG", "64 bit integers 0 ... 18446744073709551615"},
    {"LONG", "64 bit integers  -9223372036854775808 ... 9223372036854775807"},
    {"CURRENCY", "64 bit-fixpoint numbers, -922337203685477.5808-922337203685477.5807"},
    {"DOUBLE", "64 bit double float. Up to 10E308, 14 digits precision"},
    {"COMPLEX", "64 bit complex. Two 32 bit float numbers (real and imaginary)"},
};

}  // namespace

// Replaces the old content of dokText, which stays untouched until the last statement. The order
// of the calls is the order of the printed text.
void FIXDescFormatDoc(std::string& dokText) {
  Doc d;
  d.heading(" FIXIMAGE FILE FORMAT DOCUMENTATION", '=');
  d.line();
  d.line(" (Fixlib Documentation)");
  d.line();

  d.heading(" 1. GENERAL");
  d.line(" The FIXIMAGE format is a highly precise raster format for raw image data.");
  d.line(" The first 512 bytes of a file hold a header with the control parameters.");
  d.line(" The image data matrix starts at byte 512 (0-based) with one grey value");
  d.line(" per pixel and band. It is stored line by line, band sequential (one band");
  d.line(" after the other).");
  d.line();

  d.heading(" 2. HEADER DATA");
  d.line(" The first 256 file bytes contains 32 8-byte words.");
  d.line(" The next 256 file bytes contains 3 text or comment strings.");
  d.rule();
  for (const auto& f : kWords) d.line(fieldRow(f));
  d.rule();
  for (const auto& f : kComments) d.line(fieldRow(f));
  d.rule();
  d.line(" Long:     64 bit signed integer.");
  d.line(" Currency: 64 bit signed integer multiplied with 10000 (Fixpoint).");
  d.line(" String*n: Fixed length strings, length n.");
  d.line();
  d.line(" X  ...    Must be set.");
  d.line(" O  ...    Should be set to future use.");
  d.line(" .  ...    Not in use or comment");
  d.line();

  // The addresses follow the row slots of fix/datatypes.h: a BYTE row of 100 columns has 100 bytes
  // in a slot of 128, so row 1 starts at 512, row 2 at 640, and 28 bytes lie between them.
  d.heading(" 3. IMAGE DATA");
  d.line(" The image data contain one grey value per pixel and band. The first pixel");
  d.line(" of the first line of the first band is stored at file address 512. The");
  d.line(" values follow line by line (the first line is the southern line), then");
  d.line(" band after band (band sequential). Every line starts on a 32-byte");
  d.line(" boundary of the file; the bytes between lines are zero.");
  d.line(" The supported data types are:");
  // The guillemets are joined to the name before padding, so that the blanks fall outside them.
  // The longest names have 9 letters and take 11 of the 13 columns.
  for (const auto& t : kTypeLines)
    d.line(" " + pad(std::string("»") + t.name + "«", 13) + " " + t.text);
  d.line();
  // Ten digits fit because 9^10 = 3486784401 is below 2^32 = 4294967296; an eleventh digit would
  // not fit. This also gives the 3.2 bits per value of the table: 32 bits shared by ten digits.
  d.line(" NONARY: The nine values are coded as nonary digits 0 ... 8. Ten digits are");
  d.line(" taken as one word and stored in a 32 bit integer. A compact data type for");
  d.line(" maps and drawings.");
  d.line();
  // The two ranges meet at 2500, stored as 25000 tenths. Above it each whole unit adds one: 10267
  // becomes 25000 + (10267 - 2500) = 32767, the largest signed 16-bit value, and -10268 likewise
  // becomes -32768.
  d.line(" RELIEF: Values 0 ... ±2500 are stored as 0 ... ±25000 with one decimal,");
  d.line(" larger values as integers shifted into ±25000 ... ±32767. So the elevation");
  d.line(" range is -10268 ... +10267. Experimental.");
  d.line();
  // Four decimals mean that the limits in the table are the integer limits divided by 10000:
  // 2147483647 gives 214748.3647.
  d.line(" FIXPOINT and CURRENCY: Fixed point numbers with four decimals. FIXPOINT is");
  d.line(" recommended for elevation models.");
  d.line();

  d.heading(" 4. COORDINATES");
  d.line(" • Image coordinates: The SW corner pixel has the image coordinate (1, 1).");
  d.line("   Every pixel adds 1.");
  d.line(" • Geo coordinates: Unitless, defined by GeoSWPX, GeoSWPY, GeoNEPX and");
  d.line("   GeoNEPY as pixel centres. Add half a pixel size for corner coordinates.");
  d.line(" • Output coordinates: Millimetres on an output medium, derived from the geo");
  d.line("   coordinates by the reference unit and the reference scale numbers,");
  d.line("   shifted so that (0, 0) is the lower left corner of the lower left pixel.");
  d.line(" • All coordinates are Cartesian: x to the right, y upwards.");
  d.line();

  d.heading(" 5. THE FIXLIB");
  d.line(" The FIXLIB Library supportes the Fiximage access. The most important");
  d.line(" program groups are:");
  d.line();
  const std::pair<const char*, const char*> groups[] = {
      {"FIXHdr...", "Header functions"},
      {"FIXFil...", "File functions (without image access)"},
      {"FIXMat...", "Read/write image matrices"},
      {"FIXByt...", "Read/write image matrices (into byte buffers)"},
      {"FIXRaw...", "Read/write raw data matrices"},
      {"FIXLin...", "Read/write single image lines"},
      {"FIXCoord...", "Coordinate transformation functions"},
      {"FIXDesc...", "Documentation functions"},
  };
  for (const auto& [g, t] : groups) d.line(" " + pad(g, 13) + t);
  d.line();
  d.line(" The most important subroutines are:");
  d.line();
  struct Sub {
    const char* name;
    const char* args;
    const char* purpose;
  };
  // Each inner list is one block of related routines, printed without blank lines inside.
  const std::vector<std::vector<Sub>> subs = {
      {{"FIXHdrInit", "(Hdr, X,Y, NoB, DeB, Typ)", "Generate a fiximage header Hdr"},
       {"FIXHdrRead", "(Hdr, Fil)", "Read header Hdr from file Fil"},
       {"FIXHdrWrite", "(Hdr, Fil)", "Write header Hdr into file Fil"}},
      {{"FIXFilInit", "(Hdr, Fil)", "Generate an empty fiximage file Fil"},
       {"FIXFilClear", "(Hdr, Fil, Val, Band)", "Clear a full band in a fiximage file Fil"},
       {"FIXFilKill", "(Hdr, Fil)", "Delete fiximage file Fil"}},
      {{"FIXMatClear", "(Hdr, Mat, Val)", "Clear matrix Mat (value Val)"},
       {"FIXMatRead", "(Hdr, Mat, Fil)", "Read matrix Mat from fiximage file Fil"},
       {"FIXMatWrite", "(Hdr, Mat, Fil)", "Write matrix Mat into fiximage Fil"}},
      {{"FIXDescErrorText", "(Errcode, Errtext)", "Convert an error code in a error text"},
       {"FIXDescFormatDoc", "(DokText)", "Generate this documentation text"}},
  };
  for (size_t g = 0; g < subs.size(); ++g) {
    // Only between blocks: the blank line before the first one has already been added above.
    if (g > 0) d.line();
    // The widths leave a single blank at the tightest spots: the longest name has 16 characters
    // and the longest argument list 25. A longer entry needs a wider column, or it runs into the
    // next one.
    for (const auto& s : subs[g]) d.line(" " + pad(s.name, 17) + pad(s.args, 26) + s.purpose);
  }
  d.line();

  d.heading(" 7. OTHER REMARKS");
  d.line(" • The internal number format by default is single.");
  d.line(" • Grey value -9999.0000 often means »empty«.");
  d.line(" • The internal image matrices have 16 outer margin.");
  d.line();

  d.heading(" 8. FIXLIB CONSTANTS");
  // Values are formatted from the constants themselves, so the list follows a change in
  // fix/constants.h. The labels bring their own blanks for alignment, since no padding is added
  // between label and value.
  const std::pair<const char*, std::string> constants[] = {
      {" FIXLIB_COMMENT  [Fixlib comment      ]   (String) ", FIXLIB_COMMENT},
      {" FIXLIB_VERSION  [Fixlib version      ]   (String) ", FIXLIB_VERSION},
      {" FIXLIB_GENERATION [Fixlib subversion ]   (Long)   ", formatGeneral(FIXLIB_GENERATION)},
      {" FIXMAXINTEGER   [Largest 32 bit int  ]   (Long)   ", formatGeneral(FIXMAXINTEGER)},
      {" FIXMININTEGER   [Smallest 32 bit int ]   (Long)   ",
       formatGeneral(static_cast<double>(FIXMININTEGER))},
      {" FIXMAXUINTEGER  [Largest 32 bit uint ]   (Double) ", formatGeneral(FIXMAXUINTEGER)},
      {" FIXMAX          [Largest fixpoint    ]   (Double) ", formatGeneral(FIXMAX)},
      {" FIXMIN          [Smallest fixpoint   ]   (Double) ", formatGeneral(FIXMIN)},
      {" FIXMAXCOREX     [Max numb of columns ]   (Long)   ", formatGeneral(FIXMAXCOREX)},
      {" FIXMAXCOREY     [Max numb of lines   ]   (Long)   ", formatGeneral(FIXMAXCOREY)},
      {" FIXDIV          [Fixpoint divisor    ]   (Long)   ", formatGeneral(FIXDIV)},
      {" FIX_EARTH_RADIUS        [Earth radius]   (Long)   ", formatGeneral(FIX_EARTH_RADIUS)},
      {" FIX_EARTH_RADIUS_POLE                    (Long)   ",
       formatGeneral(FIX_EARTH_RADIUS_POLE)},
      {" FIX_EARTH_RADIUS_EQUATOR                 (Long)   ",
       formatGeneral(FIX_EARTH_RADIUS_EQUATOR)},
      {" FIX_DEGREE_IN_M [Earth degree length ]   (Double) ", formatGeneral(FIX_DEGREE_IN_M)},
      {" FIX_NAUTICAL_MILE_IN_M  [Nautical mil]   (Double) ",
       formatGeneral(FIX_NAUTICAL_MILE_IN_M)},
  };
  for (const auto& [label, value] : constants) d.line(std::string(label) + value);
  // The tail goes through raw, so the end mark is not padded to the page width.
  d.raw("");
  d.raw("");
  d.raw("");
  d.raw("[End of Fixlib documentation]");
  d.raw("");
  dokText = d.take();
}

}  // namespace qlb
