// The vector plot language: how a line is cut and read, which plot call each instruction
// makes (seen by a recorder in the plot library's place), the new image and header
// instructions, STOP and PAUSE, and whole file runs drawn by the plot library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "fix/image_io.h"
#include "plot/cross_labels.h"
#include "plot/parameters.h"
#include "plot/vpa.h"
#include "plot_fixture.h"
#include "support/fix_vrt.h"
#include "support/peak_memory.h"

namespace qlb {
namespace {

// The separator goes before each word but the first, so empty words at either end stay visible:
// LINE, 1,2 and an empty word give "LINE|1,2|". No words and one empty word both give an empty
// string, so callers that care must check the count as well.
std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (size_t i = 0; i < words.size(); ++i) s += (i ? "|" : "") + words[i];
  return s;
}

// A call in one line: routine, points, numbers, grey vectors (up to the last value that is
// not 0), text, whole numbers.
std::string describe(const VpaCall& c) {
  std::string s = c.routine;
  for (const PLTPt& p : c.points) s += " (" + formatGeneral(p[0]) + "," + formatGeneral(p[1]) + ")";
  for (double n : c.numbers) s += " " + formatGeneral(n);
  for (const std::vector<float>& z : c.greys) {
    // Plot routines get a grey value for every possible band, so a vector shorter than 32 counts
    // as an error even when the text matches.
    EXPECT_GE(z.size(), 32u) << s;
    // Starting at 1 keeps the first value of an all-zero vector, so grey 0 prints as "[0]" and not
    // as "[]". Later zeros before a non-zero value stay: 0,0,160 prints in full, while 5,0,0
    // prints as "[5]".
    size_t last = 1;
    for (size_t i = 0; i < z.size(); ++i)
      if (z[i] != 0) last = i + 1;
    s += " [";
    for (size_t i = 0; i < last; ++i) s += (i ? "," : "") + formatGeneralSingle(z[i]);
    s += "]";
  }
  // An empty text leaves no trace, so an expected line cannot tell a call with empty text from a
  // call without one.
  if (!c.text.empty()) s += " '" + c.text + "'";
  for (int32_t w : c.whole) s += " #" + std::to_string(w);
  return s;
}

// The interpreter takes its line, line number and error code from globals. This fixture therefore
// resets them around each test and offers two ways to execute a line: probe() records the plot
// calls and draws nothing, run() lets the plot library draw into register 0.
class VpaTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    resetVpa();
  }
  void TearDown() override {
    resetVpa();
    // Stores, memory limit and test flag are process-wide. A test that leaves a channel open,
    // lowers the memory or sets TestFlag would otherwise change the tests that run after it.
    resetCrossStores();
    setAvailableMemoryOverride(0);
    TestFlag = 0;
    PlotTest::TearDown();
  }

  // Executes one line with a recorder in the plot library's place; the calls it made.
  std::vector<std::string> probe(const std::string& line) {
    std::vector<std::string> calls;
    // The recorder holds a reference to the local vector, so it must be taken out again before
    // this method returns. The checks inside are EXPECTs, which do not leave early and so cannot
    // skip that step.
    setVpaExecutor([&](FIXMatrix& M, int32_t reg, const VpaCall& c) {
      EXPECT_EQ(&M, &RM00);
      EXPECT_EQ(reg, 0);
      calls.push_back(describe(c));
    });
    VpaLine = line;
    // The global is also the error parameter of the call, so an error left by an earlier line has
    // to be cleared first.
    FIXErrCode = 0;
    SUBVpaInterpretLine(RM00, 0, FIXErrCode);
    EXPECT_EQ(FIXErrCode, 0) << line;
    setVpaExecutor(nullptr);
    return calls;
  }

  // Returns the error code and does not check it, so failing lines can be tested too. The code is
  // cleared first, so the result belongs to this line alone.
  uint8_t run(const std::string& line) {
    VpaLine = line;
    FIXErrCode = 0;
    SUBVpaInterpretLine(RM00, 0, FIXErrCode);
    return FIXErrCode;
  }
};

TEST_F(VpaTest, LinesAreCutAtBlanksWithQuotesProtectingThem) {
  // A run of blanks and TABs is one cut, but a cut at the start or end still yields an empty word
  // there, so a single blank gives two words. Quotes disappear and each blank or TAB between them
  // becomes "~"; a quote that is not closed protects the rest of the line.
  const struct {
    const char* line;
    const char* words;  // joined by "|"
    size_t count;
  } cases[] = {
      {"", "", 0},
      {"LINE 1,2 3,4 5", "LINE|1,2|3,4|5", 4},
      {"LINE\t1,2  \t 3,4", "LINE|1,2|3,4", 3},
      {" LINE 1,2", "|LINE|1,2", 3},
      {"LINE 1,2 ", "LINE|1,2|", 3},
      {" ", "|", 2},
      {"STOP \"Layer 2\tdone\" x", "STOP|Layer~2~done|x", 3},
      {"STOP a\"b c\"d", "STOP|ab~cd", 2},
      {"STOP \"open  end", "STOP|open~~end", 2},
      {"STOP \"\"", "STOP|", 2},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> words = vpaCutLine(c.line);
    EXPECT_EQ(joined(words), c.words) << c.line;
    // Needed beside the joined text: the empty line (no word) and a line of one empty word would
    // look the same there.
    EXPECT_EQ(words.size(), c.count) << c.line;
  }
}

// Reading stops at the first character that cannot continue the number, and a word without leading
// digits is 0. A comma ends it, so "1,5" is 1. An exponent may use E or D ("1D2" is 100), and one
// without digits is dropped, so "4e" is 4.
TEST_F(VpaTest, NumberIsTheLeadingDecimalWithAPoint) {
  const struct {
    const char* word;
    double value;
  } cases[] = {{"3.5", 3.5},   {"1,5", 1},     {"-2.25x", -2.25}, {"+7", 7},   {".5", 0.5},
               {"12.", 12},    {"1e3", 1000},  {"2.5E-1", 0.25},  {"4e", 4},  {"", 0},
               {"abc", 0},     {"-", 0},       {".", 0},          {"x12", 0}, {"1D2", 100}};
  for (const auto& c : cases) EXPECT_EQ(vpaLeadingNumber(c.word), c.value) << c.word;
}

TEST_F(VpaTest, EachInstructionMakesItsPlotCall) {
  const struct {
    const char* line;
    const char* call;  // empty: no call
  } cases[] = {
      {"LINE 100,150 200,250 255", "PLTLine (100,150) (200,250) [255]"},
      {"line 100,150 200,250 255", "PLTLine (100,150) (200,250) [255]"},
      {"LiNe\t100,150   200,250\t255 ignored", "PLTLine (100,150) (200,250) [255]"},
      {" LINE 100,150 200,250 255", ""},
      {"LINE 100,150 200,250", ""},
      {"LINE 100,150 200,250 ", "PLTLine (100,150) (200,250) [0]"},
      {"LINE 100 x,1,5 1,2,3", "PLTLine (100,0) (0,1) [1,2,3]"},
      {"PIXEL 1,2 10,20,30", "PLTPixel (1,2) [10,20,30]"},
      {"FATPIXEL 1.5,2 5", "PLTFatPixel (1.5,2) [5]"},
      {"POINT 3 7", "PLTPoint (3,0) [7]"},
      {"BEZIER 0,0 1,1 2,2 3,3 9", "PLTBezier (0,0) (1,1) (2,2) (3,3) [9]"},
      {"QBEZIER 0,0 1,1 2,2 9", "PLTQBezier (0,0) (1,1) (2,2) [9]"},
      {"ARC 0,0 10 5 30 1 0 20,0 9", "PLTArc (0,0) (20,0) 10 5 30 1 0 [9]"},
      {"ARC 0,0 1,5 2.5x 30 1 0 20,0", ""},
      {"ARC 0,0 1,5 2.5x 30 1 0 20,0 9", "PLTArc (0,0) (20,0) 1 2.5 30 1 0 [9]"},
      {"CIRCLE 400,400 100 255", "PLTCircle (400,400) 100 [255] [-9999]"},
      {"CIRCLE 400,400 100 255 .", "PLTCircle (400,400) 100 [255] [-9999]"},
      {"CIRCLE 400,400 100,5 255 7,8", "PLTCircle (400,400) 100 [255] [7,8]"},
      {"CIRCLE 400,400 100", ""},
      {"ELLIPSE 5,5 3 2 1", "PLTEllipse (5,5) 3 2 [1] [-9999]"},
      {"RECT 1,1 9,9 1 2", "PLTRect (1,1) (9,9) [1] [2]"},
      {"POLYLINE 1,2,3,4,5 7", "PLTPolyline 1 2 3 4 5 [7]"},
      {"POLYGON 1,2,3,4 7", "PLTPolygon 1 2 3 4 [7]"},
      {"PATH \"M 10 10 L 20 20\" 255", "PLTPath [255] 'M 10 10 L 20 20'"},
      {"PATH M~1~1<9>z 1", "PLTPath [1] 'M 1 1\tz'"},
      {"FILL 5,5 255 100", "PLTFill (5,5) [255] [100]"},
      {"FILL 5,5 255", ""},
      {"PIXELSIGN 5,5 64.5", "PLTPixelSign (5,5) #64"},
      {"PIXELSIGN 5,5 65.5", "PLTPixelSign (5,5) #66"},
      {"PIXELSIGN 5,5 1,5", "PLTPixelSign (5,5) #1"},
      {"PIXELTEXT 10,10 Hello World", "PLTPixelText (10,10) ' Hello World'"},
      {"PIXELTEXT 10,10 \"Hello World\"", "PLTPixelText (10,10) ' Hello World'"},
      {"PIXELTEXT 10,10 a<126>b", "PLTPixelText (10,10) ' a~b'"},
      {"PIXELTEXT 10,10", ""},
      {"POINTSIGN 3,4", "PLTPointSign (3,4)"},
      {"BRUSH 3,4 9", "PLTBrush (3,4) [9]"},
      {"COPYBRUSH 10,10 50,50", "PLTCopyBrush (10,10) (50,50)"},
      {"COPYBRUSH 10,10", ""},
      {"FILTERBRUSH 3,4", "PLTFilterBrush (3,4)"},
      {"CROSSOPEN 1", "PLTCrossOpen #1"},
      {"CROSSOPEN 1,5", "PLTCrossOpen #2"},
      {"CROSSOPEN 3", ""},
      {"CROSSOPEN 0", ""},
      {"CROSSSET 5,6 7 2", "PLTCrossSet (5,6) #7 #2"},
      {"CROSSSET 5,6 7", ""},
      {"CROSSCLEAR 7 1", "PLTCrossClear #7 #1"},
      {"CROSSCLOSE 2", "PLTCrossClose #2"},
      {"CROSSABORT 1", "PLTCrossAbort #1"},
      {"SET PENSIZE 3", "PLTSet 3 'PENSIZE'"},
      {"SET textshift 4,5", "PLTSet 4 5 'textshift'"},
      {"SET \"pen size\" 3", "PLTSet 3 'pen~size'"},
      {"SET PENSIZE", ""},
      {"INIT", "PLTInit"},
      {"show", "QLBImageShow"},
      {"REM LINE 1,1 2,2 3", ""},
      {"FOO 1,1 2,2 3", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> calls = probe(c.line);
    // An empty expectation matches only when nothing was recorded, since every recorded call
    // starts with its routine's name.
    EXPECT_EQ(joined(calls), c.call) << c.line;
    EXPECT_LE(calls.size(), 1u) << c.line;
  }
}

TEST_F(VpaTest, ImageNewCreatesTheAccumulator) {
  // RGB, CMYK and MONO fix the bands at 3, 4 and 1 whatever number the line gives; for other modes
  // the number counts, raised to at least 1. Sizes round halves to even (80.5 to 80, 61.5 to 62)
  // and are also at least 1. The mode is stored in capitals and cut to eight characters.
  const struct {
    const char* line;
    int32_t x, y, bands;
    const char* radMode;
  } cases[] = {
      {"IMAGENEW 80 60 1 RGB", 80, 60, 3, "RGB"},
      {"imagenew 80 60 2 hsv", 80, 60, 2, "HSV"},
      {"IMAGENEW 80.5 61.5 5 cmyk", 80, 62, 4, "CMYK"},
      {"IMAGENEW 0 -3 0 X", 1, 1, 1, "X"},
      {"IMAGENEW 9 9 32 LONGMODEL", 9, 9, 32, "LONGMODE"},
      {"IMAGENEW 9 9 99 MONO", 9, 9, 1, "MONO"},
  };
  for (const auto& c : cases) {
    makeImage(0, 12, 8, 2);
    // Set to 0 so that the -1 checked below can only come from the instruction. The file name is
    // set for the opposite reason: it has to survive.
    RMUsed[0] = 0;
    RMFile[0] = "bound.fix";
    ASSERT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(RMHdr[0].ImgXXXX, c.x) << c.line;
    EXPECT_EQ(RMHdr[0].ImgYYYY, c.y) << c.line;
    EXPECT_EQ(RMHdr[0].ImgNofB, c.bands) << c.line;
    EXPECT_EQ(RMHdr[0].RadMode, c.radMode) << c.line;
    EXPECT_EQ(RMHdr[0].ImgDTyp, "FIXPOINT") << c.line;
    EXPECT_EQ(RMUsed[0], -1);
    EXPECT_EQ(RMFile[0], "bound.fix");
    // The matrix is 16 columns wider than the image, so its upper bound is not the image width: 80
    // columns give 96.
    EXPECT_EQ(RM00.ubound(1), c.x + 16);
    EXPECT_EQ(RM00.ubound(3), c.bands);
    EXPECT_EQ(RM00(1, 1, 1), 0);
    // The far corner in the last band shows that the new matrix is cleared to its end and has all
    // its bands.
    EXPECT_EQ(RM00(c.x, c.y, c.bands), 0);
  }
}

TEST_F(VpaTest, ImageNewRefusesWhatARegisterCannotHold) {
  // The whole header, a pixel and the matrix bound are compared after the refusals, so a change
  // made before a check failed would show up.
  const FIXHeader before = RMHdr[0];
  const float pixel = RM00(3, 3, 2);
  // Missing parameters do nothing; a grey value outside a byte is a trapped run-time failure;
  // more bands than a register holds and a matrix beyond the memory are refused before
  // anything changes.
  EXPECT_EQ(run("IMAGENEW 800 600 3"), 0);
  // 256 and -1 do not fit a byte and fail while the number is read. 255 does fit, so the next
  // refusal below comes from the band limit and gives 97; 33 is the first count over that limit.
  EXPECT_EQ(run("IMAGENEW 800 600 256 X"), err::Trapped);
  EXPECT_EQ(*FIXSysErrNumber, rt::Overflow);
  EXPECT_EQ(run("IMAGENEW 800 600 -1 X"), err::Trapped);
  EXPECT_EQ(run("IMAGENEW 262144 262144 255 HSV"), 97);
  EXPECT_EQ(run("IMAGENEW 8 8 33 HSV"), 97);
  // One MiB is far too little for 4000 x 4000 values, about 64 MB at four bytes each, but enough
  // for the 100 x 100 image made at the end, about 40 KB before its margin.
  setAvailableMemoryOverride(uint64_t{1} << 20);
  EXPECT_EQ(run("IMAGENEW 262144 262144 3 RGB"), err::OutOfMemory);
  EXPECT_EQ(run("IMAGENEW 4000 4000 1 MONO"), err::OutOfMemory);
  EXPECT_TRUE(RMHdr[0] == before);
  EXPECT_EQ(RM00.ubound(1), 12 + 16);
  EXPECT_EQ(RM00(3, 3, 2), pixel);
  // What fits is made.
  EXPECT_EQ(run("IMAGENEW 100 100 1 MONO"), 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 100);
}

TEST_F(VpaTest, ImageSetWritesOneHeaderField) {
  const float pixel = RM00(3, 3, 2);
  // Each case names the field to read back, so a value written to the wrong field fails. Unknown
  // units, data types and field names leave the header alone, which shows as the preset value.
  // Whole numbers are limited to the 32-bit range (3000000000 becomes 2147483647), and fixed
  // numbers keep four decimals (12.34567 becomes 12.3457). Short text fields are cut or padded to
  // eight characters.
  const struct {
    const char* line;
    std::string (*field)();
    const char* value;
  } cases[] = {
      {"IMAGESET REFUNIT m", [] { return RMHdr[0].GeoNUni.trimmed(); }, "M"},
      {"IMAGESET refunit Km", [] { return RMHdr[0].GeoNUni.trimmed(); }, "KM"},
      {"IMAGESET REFUNIT deg", [] { return RMHdr[0].GeoNUni.trimmed(); }, "DEGREE"},
      {"IMAGESET REFUNIT meter", [] { return RMHdr[0].GeoNUni.trimmed(); }, "E"},
      {"IMAGESET DATTYPE byt", [] { return RMHdr[0].ImgDTyp.trimmed(); }, "BYTE"},
      {"IMAGESET DATTYPE Tetra", [] { return RMHdr[0].ImgDTyp.trimmed(); }, "TETRABYT"},
      {"IMAGESET DATTYPE BIT", [] { return RMHdr[0].ImgDTyp.trimmed(); }, "FIXPOINT"},
      {"IMAGESET IMGDTYP BYTE", [] { return RMHdr[0].ImgDTyp.trimmed(); }, "FIXPOINT"},
      {"IMAGESET AUXPAR1 3000000000", [] { return formatFixed(RMHdr[0].AuxPar1); }, "2147483647"},
      {"IMAGESET AUXPAR2 -2,5", [] { return formatFixed(RMHdr[0].AuxPar2); }, "-2"},
      {"IMAGESET GEOSWPX 1,5", [] { return formatFixed(RMHdr[0].GeoSWPX); }, "1.5"},
      {"IMAGESET GEONEPY 12.34567", [] { return formatFixed(RMHdr[0].GeoNEPY); }, "12.3457"},
      {"IMAGESET MAPSCAL 25000", [] { return formatFixed(RMHdr[0].GeoScaX); }, "25000"},
      {"IMAGESET MAPSCXY 0,5", [] { return formatFixed(RMHdr[0].GeoScaY); }, "0.5"},
      {"IMAGESET RADBLEV 200.5", [] { return formatFixed(RMHdr[0].RadBLev); }, "200.5"},
      {"IMAGESET RADWLEV 7,25", [] { return formatFixed(RMHdr[0].RadWLev); }, "7.25"},
      {"IMAGESET GEOTYPE UTM~zone~32", [] { return RMHdr[0].GeoType.str(); }, "UTM zone"},
      {"IMAGESET GEOSTYP \"Gauss Kr\"", [] { return RMHdr[0].GeoTyp2.str(); }, "Gauss Kr"},
      {"IMAGESET RADTYPE Relief", [] { return RMHdr[0].RadType.str(); }, "Relief  "},
      {"IMAGESET RADSTYP x", [] { return RMHdr[0].RadTyp2.trimmed(); }, "x"},
      {"IMAGESET COMTITL \"Map of <34>Ulm<34>\"", [] { return RMHdr[0].ComTitl.trimmed(); }, "Map of \"Ulm\""},
      {"IMAGESET COMNOTE a\\b", [] { return RMHdr[0].ComNote.trimmed(); }, "a\r\nb"},
      {"IMAGESET comdesc Desc", [] { return RMHdr[0].ComDesc.trimmed(); }, "Desc"},
  };
  for (const auto& c : cases) {
    // The presets are renewed for each case, because "E" and "FIXPOINT" are what the cases with an
    // unknown value expect to find untouched. Other fields keep the values of earlier cases, and
    // the checks after the loop rely on that.
    RMHdr[0].GeoNUni = "E";
    RMHdr[0].ImgDTyp = "FIXPOINT";
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(c.field(), c.value) << c.line;
  }
  // A level that is no number fails; the header keeps the old level.
  EXPECT_EQ(run("IMAGESET RADBLEV dark"), err::Trapped);
  EXPECT_EQ(*FIXSysErrNumber, rt::TypeMismatch);
  EXPECT_EQ(formatFixed(RMHdr[0].RadBLev), "200.5");
  // The word is a valid number but far outside the range of the fixed-point field. It must fail
  // and leave the 1.5 from the table, as the line without a value does.
  EXPECT_EQ(run("IMAGESET GEOSWPX 1E300"), err::Trapped);
  EXPECT_EQ(run("IMAGESET GEOSWPX"), 0);
  EXPECT_EQ(formatFixed(RMHdr[0].GeoSWPX), "1.5");
  EXPECT_EQ(RM00(3, 3, 2), pixel);
}

TEST_F(VpaTest, StopAndPauseAskToGoOn) {
  const struct {
    const char* line;
    const char* message;
    const char* title;
  } cases[] = {
      {"STOP Layer~2~done", "Layer 2 done", "Vector plot assembler: STOP as line 7"},
      {"stop \"Layer 2 done\"", "Layer 2 done", "Vector plot assembler: STOP as line 7"},
      {"STOP Layer 2 done", "Layer", "Vector plot assembler: STOP as line 7"},
      {"STOP", "", "Vector plot assembler: STOP as line 7"},
      {"PAUSE Look<34>", "Look\"", "Vector plot assembler: PAUSE at line 7"},
  };
  // Set by hand because run() executes a single line and does not count; the box titles take their
  // number from here.
  VpaLineNumber = 7;
  for (const auto& c : cases) {
    ui.boxes.clear();
    ui.shownRegisters.clear();
    // The answer must be queued before the line runs, since the box is answered from this list.
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    EXPECT_EQ(run(c.line), 0) << c.line;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, c.title);
    EXPECT_EQ(ui.boxes[0].text, std::string(c.message) + "\r\n\r\nContinue ... ");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(ui.statusText(), c.message);
    // Character 23 is the first letter after "Vector plot assembler: ", so it tells PAUSE from
    // STOP. PAUSE is expected to show register 0 once, STOP to show no register.
    EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>(c.title[23] == 'P' ? 1 : 0, 0)) << c.line;
  }
  ui.boxAnswers.push_back(MsgAnswer::Cancel);
  EXPECT_EQ(run("PAUSE"), err::Abort);
}

TEST_F(VpaTest, AFailureIsTrappedOutsideTestModeOnly) {
  VpaLine = "IMAGESET RADWLEV none";
  // A variable of its own instead of the global, so the two checks below prove that both the
  // parameter and FIXErrCode receive the code.
  uint8_t code = 0;
  SUBVpaInterpretLine(RM00, 0, code);
  EXPECT_EQ(code, err::Trapped);
  EXPECT_EQ(FIXErrCode, err::Trapped);
  // With the flag set, the failure leaves the interpreter as an exception instead of a code.
  // TearDown() clears the flag again.
  TestFlag = -1;
  EXPECT_THROW(SUBVpaInterpretLine(RM00, 0, code), QlbFailure);
}

TEST_F(VpaTest, CrossLabelsOfTheTwoChannels) {
  makeImage(0, 60, 20, 2);
  PLTInit();  // the glyphs of the digits
  const auto run0 = [&](const char* line) { EXPECT_EQ(run(line), 0) << line; };
  // Switches to pixel coordinates, so that 10,10 in the lines below is column 10, row 10 of the
  // image.
  run0("SET COORDMODE 0");
  run0("CROSSOPEN 1");
  run0("CROSSOPEN 2");
  EXPECT_TRUE(PLTCrossStore1.isOpen());
  EXPECT_TRUE(PLTCrossStore2.isOpen());
  run0("CROSSSET 10,10 3 1");
  EXPECT_FALSE(changed(RM00).empty());
  EXPECT_EQ(PLTCrossStore1.header(3, 1), 0);  // set
  // The label's entry keeps the column it was set at, here the 10 of "10,10".
  EXPECT_EQ(PLTCrossStore1.header(3, 2), 10);
  run0("CROSSCLEAR 3 1");
  // Clearing puts back the pixels the label had covered: the image equals its starting pattern
  // again, not just a blank spot.
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_EQ(PLTCrossStore1.header(3, 1), kCrossFree);

  // Channel 2 keeps its own labels; closing takes them out, aborting leaves them.
  run0("CROSSSET 30,10 7 2");
  // Label 7 is still set at this point, so an unchanged image afterwards means that closing itself
  // removed it.
  run0("CROSSCLOSE 2");
  EXPECT_FALSE(PLTCrossStore2.isOpen());
  EXPECT_TRUE(changed(RM00).empty());
  run0("CROSSSET 20,10 1 1");
  run0("CROSSABORT 1");
  EXPECT_FALSE(PLTCrossStore1.isOpen());
  EXPECT_FALSE(changed(RM00).empty());
}

// ---- file runs drawn by the plot library ------------------------------------------------------

class VpaFileTest : public VpaTest {
 protected:
  // PLTInit() returns the plot parameters to their defaults, so a pen size set by one test does
  // not carry over into the next one's drawing.
  void SetUp() override {
    VpaTest::SetUp();
    PLTInit();
  }

  // Runs the file as the command does, answering the file dialog with it.
  uint8_t plot(const std::string& bytes, const std::string& name = "plot.vpa") {
    const std::string path = dir.file(name);
    test::writeAll(path, bytes);
    ui.fileAnswers.push_back(test::ScriptedPlatform::file(path));
    FIXErrCode = 0;
    SUBVpaPlotFile(RM04, 4, RM00, 0);
    return FIXErrCode;
  }

  // The end is added after every line, the last one included. A file whose last line has no end
  // needs that line appended by the caller.
  static std::string lines(const std::vector<std::string>& text, const std::string& end) {
    std::string s;
    for (const std::string& l : text) s += l + end;
    return s;
  }

  test::TempDir dir;
};

// A small drawing that uses every kind of parameter, in pixel coordinates.
const std::vector<std::string> kDrawing = {
    "REM a drawing in pixel coordinates",
    "IMAGENEW 64 48 0 RGB",
    "IMAGESET DATTYPE BYTE",
    "SET COORDMODE 0",
    "SET PENSIZE 3",
    "RECT 4,4 60,44 0,0,160",
    "FILL 30,24 0,0,160 \"230,230,255\"",
    "LINE 8,8 56,40 255,0,0",
    "SET PENSIZE 1",
    "CIRCLE 20,30 8 0,128,0 0,200,0",
    "\tREM a line that begins with a TAB does nothing: LINE 1,1 60,1 255",
    "BEZIER 8,40 24,8 40,8 56,40 0,0,255",
    "PIXELTEXT 30,12 \"A1\"",
    "FATPIXEL 58,6 90,90,90",
};

TEST_F(VpaFileTest, OneDrawingFromEveryLineEnd) {
  ASSERT_EQ(plot(lines(kDrawing, "\r\n")), 0);
  EXPECT_EQ(ui.statusText(), "Vector plot assembler: End of file detected. Finished.");
  EXPECT_EQ(VpaLineNumber, 14);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Open vector plot file");
  EXPECT_EQ(ui.fileDialogs[0].filter.substr(0, 23), "Vector plot files|*.vpa");
  const std::string out = dir.file("drawing.fix");
  FIXMatWrite(RMHdr[0], RM00, out);
  ASSERT_EQ(FIXErrCode, 0);

  // The drawing was looked at (converted to PNG); any change to it must be looked at again.
  const std::string golden = std::string(QUELBA_TEST_DATA_DIR) + "/plot/vpa_drawing.fix";
  // With the variable set, the golden file is replaced by the drawing just made, so the comparison
  // below then proves nothing about the picture. Use it only after looking at the new drawing.
  if (std::getenv("QUELBA_UPDATE_GOLDEN")) test::writeAll(golden, test::readAll(out));
  FIXHeader gh;
  FIXMatrix gm;
  FIXMatRead(gh, gm, golden);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(gh.ImgNofB, 3);
  EXPECT_EQ(gh.ImgDTyp, "BYTE");
  auto equalsGolden = [&] {
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t r = 1; r <= 48; ++r)
        for (int32_t c = 1; c <= 64; ++c)
          if (RM00(c, r, b) != gm(c, r, b)) return false;
    return true;
  };
  EXPECT_TRUE(equalsGolden());
  // Spot values worked out by hand: the filled rectangle's inside, its 3-pixel border, the
  // red diagonal and the filled circle.
  EXPECT_EQ(gm(12, 20, 3), 255);
  EXPECT_EQ(gm(4, 20, 3), 160);
  // The line from 8,8 to 56,40 rises 32 rows over 48 columns, so at column 32 it is at row 8 + 24
  // * 32 / 48 = 24.
  EXPECT_EQ(gm(32, 24, 1), 255);
  EXPECT_EQ(gm(20, 30, 2), 200);

  for (const char* end : {"\n", "\r"}) {
    // Replaces the picture of the previous run; otherwise a run that drew nothing would still
    // equal the golden file.
    makeImage(0, 12, 8, 2);
    ASSERT_EQ(plot(lines(kDrawing, end)), 0);
    EXPECT_EQ(VpaLineNumber, 14);
    EXPECT_TRUE(equalsGolden()) << (end[0] == '\n' ? "LF" : "CR");
  }
  // A last line without a line end is read too; a line in Windows-1252 as well.
  makeImage(0, 12, 8, 2);
  ASSERT_EQ(plot(lines(kDrawing, "\r\n") + "PIXEL 2,2 \xE4"), 0);
  EXPECT_EQ(VpaLineNumber, 15);

  // GDAL reads the same picture from the written file.
  if (!test::haveTool("gdallocationinfo")) GTEST_SKIP() << "gdallocationinfo (gdal-bin) is missing";
  const std::string vrt = dir.file("drawing.vrt");
  test::writeAll(vrt, test::fixVrt(out, 64, 48, 3, "Byte", 1));
  std::string value;
  // Column 32, row 24 counted from the south is pixel (31, 24) counted from the north-west.
  ASSERT_EQ(test::runTool("gdallocationinfo -valonly -b 1 " + vrt + " 31 24", &value), 0);
  // The tool counts from 0 at the top left: column 32 - 1 = 31 and row 48 - 24 = 24. The value is
  // the red of the diagonal checked above.
  EXPECT_EQ(value, "255\n");
}

// The file is run as it is read, one line at a time: a file of 30 MB needs about a line of
// memory, not the file and its lines.
TEST_F(VpaFileTest, AFileIsHeldOneLineAtATime) {
  if (!test::kPeakMemoryMeasurable) GTEST_SKIP() << "the sanitizer keeps freed memory";
  const std::string filler = "REM " + std::string(100000, 'x');
  std::string text = "SET COORDMODE 0\r\n";
  // 300 lines of about 100,000 bytes make the 30 MB. They end in CR LF and LF by turns, so mixed
  // ends within one file are read too.
  for (int i = 0; i < 300; ++i) text += filler + (i % 2 ? "\r\n" : "\n");
  text += "PIXEL 2,1 5";
  const std::string path = dir.file("long.vpa");
  test::writeAll(path, text);
  // The test's own copy is released before measuring, so that the text built here does not blur
  // the growth measured for the run.
  text.clear();
  text.shrink_to_fit();
  ui.fileAnswers.push_back(test::ScriptedPlatform::file(path));
  FIXErrCode = 0;
  const int64_t peak = test::peakGrowth([&] { SUBVpaPlotFile(RM04, 4, RM00, 0); });
  EXPECT_EQ(FIXErrCode, 0);
  // One SET line, 300 fillers and the last PIXEL line, which has no line end.
  EXPECT_EQ(VpaLineNumber, 302);
  EXPECT_EQ(RM00(2, 1, 1), 5);
  // The limit of 16 MiB is about half the file, so holding the whole file would exceed it, while
  // one line with its buffers stays well below.
  EXPECT_LT(peak, 16 << 20);
}

TEST_F(VpaFileTest, StopAndPauseInAFile) {
  const std::vector<std::string> text = {"SET COORDMODE 0", "PIXEL 1,1 5", "STOP first", "PIXEL 2,1 5",
                                         "PAUSE second", "PIXEL 3,1 5"};
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  EXPECT_EQ(plot(lines(text, "\r\n")), 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "Vector plot assembler: STOP as line 3");
  EXPECT_EQ(ui.boxes[1].title, "Vector plot assembler: PAUSE at line 5");
  EXPECT_EQ(RM00(3, 1, 1), 5);

  makeImage(0, 12, 8, 2);
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Cancel};
  EXPECT_EQ(plot(lines(text, "\n")), err::Abort);
  EXPECT_EQ(ui.statusText(), "Vector plot assembler: Aborted by operator.");
  EXPECT_EQ(RM00(2, 1, 1), 5);
  EXPECT_EQ(RM00(3, 1, 1), test::patternValue(3, 1, 1));
  EXPECT_EQ(VpaLineNumber, 5);
}

TEST_F(VpaFileTest, AbortAtLineForty) {
  std::vector<std::string> text = {"SET COORDMODE 0"};
  // Line i of the file writes the value i into column i % 12, so a pixel's value tells which line
  // drew it last.
  for (int i = 2; i <= 60; ++i) text.push_back("PIXEL " + std::to_string(i % 12) + ",1 " + std::to_string(i));
  ui.abortOnPoll = 2;
  EXPECT_EQ(plot(lines(text, "\r\n")), err::Cancelled);
  EXPECT_EQ(ui.statusText(), "Vector plot assembler: Abort by operator.");
  EXPECT_EQ(VpaLineNumber, 40);
  EXPECT_EQ(RM00(40 % 12, 1, 1), 40);  // line 40 was drawn, 41 .. 60 were not
  // Columns repeat every 12 lines: 41 % 12 is 5, and the last line before the abort to write
  // column 5 was 29.
  EXPECT_EQ(RM00(41 % 12, 1, 1), 29);
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Vector plot assembler: Address 20"),
            ui.statusHistory.end());
}

TEST_F(VpaFileTest, EmptyFileAndCancelledDialog) {
  EXPECT_EQ(plot(""), 0);
  EXPECT_EQ(ui.statusText(), "Vector plot assembler: End of file detected. Finished.");
  // The counter starts again with each file, and an empty file has no line, not one empty line.
  EXPECT_EQ(VpaLineNumber, 0);

  // An empty answer stands for a cancelled file dialog.
  ui.fileAnswers.push_back({});
  FIXErrCode = 0;
  SUBVpaPlotFile(RM04, 4, RM00, 0);
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  EXPECT_EQ(ui.statusText(), "VPA-Plot aborted");
  EXPECT_TRUE(changed(RM00).empty());
}

TEST_F(VpaFileTest, AFailingLineDoesNotStopTheFileButIsReported) {
  const std::vector<std::string> text = {"SET COORDMODE 0", "PIXEL 1,1 5", "IMAGESET RADBLEV dark", "PIXEL 2,1 5",
                                         "IMAGENEW 8 8 40 X", "PIXEL 3,1 5"};
  EXPECT_EQ(plot(lines(text, "\r\n")), err::Trapped);
  EXPECT_EQ(RM00(3, 1, 1), 5);
  EXPECT_EQ(*FIXSysErrNumber, rt::TypeMismatch);
  EXPECT_EQ(ErrSubtext, "Vector plot assembler: first failing line 3");
  EXPECT_EQ(ui.statusText(), "Vector plot assembler: End of file detected. Error in line 3.");

  // The refused image on line 5 is the first failure when it stands alone.
  makeImage(0, 12, 8, 2);
  // The lines are picked so that the refused image is the only failure. It is now the second line
  // of the file, and the reported number follows.
  EXPECT_EQ(plot(lines({text[0], text[4], text[5]}, "\n")), 97);
  EXPECT_EQ(ErrSubtext, "Vector plot assembler: first failing line 2");

  // An error a plot routine reports (a fill started outside the image) is its own message only.
  makeImage(0, 12, 8, 2);
  EXPECT_EQ(plot("SET COORDMODE 0\nFILL 500,500 1 2\nPIXEL 1,1 5\n"), 0);

  // A file that is gone after the dialog ends the run with a trapped failure.
  ui.fileAnswers.push_back(test::ScriptedPlatform::file(dir.file("gone.vpa")));
  SUBVpaPlotFile(RM04, 4, RM00, 0);
  EXPECT_EQ(FIXErrCode, err::Trapped);
}

// Parameters belong to the plot library and not to a file run, so a pen size set by one file still
// holds in the next until an INIT line restores the default of 1.
TEST_F(VpaFileTest, SetParametersLastUntilInit) {
  EXPECT_EQ(plot("SET PENSIZE 7\n"), 0);
  EXPECT_EQ(PENSIZE, 7);
  EXPECT_EQ(plot("REM nothing\n"), 0);
  EXPECT_EQ(PENSIZE, 7);
  EXPECT_EQ(plot("INIT\n"), 0);
  EXPECT_EQ(PENSIZE, 1);
  std::string doc;
  // The text comes back both as the return value and in the parameter, and both must equal the
  // plot library's own documentation.
  EXPECT_EQ(SUBVpaDocumentation(doc), PLTDocText);
  EXPECT_EQ(doc, PLTDocText);
}

}  // namespace
}  // namespace qlb
