// The map-signature command: drawing elements with their records and warnings, the image
// they leave, the passes of the three modes and the parser protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <tuple>
#include <fstream>

#include "core/jitter.h"
#include "core/memory.h"
#include "plot/path.h"
#include "plot/primitives.h"
#include "plot/svg_elements.h"
#include "plot/svg_execute.h"
#include "plot/svg_interpret.h"
#include "plot/svg_tokenizer.h"
#include "plot_fixture.h"
#include "support/peak_memory.h"

namespace qlb {
namespace {

namespace fs = std::filesystem;

class SvgInterpretTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    resetGeoJitter();
    resetSvgReader();
    installSvgDrawingElements();
    dir = fs::temp_directory_path() / ("quelba_svg_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    TestFlag = 0;
    SUBSvgSetDrawHook({});
    resetSvgReader();
    fs::remove_all(dir);
    PlotTest::TearDown();
  }

  std::string write(const std::string& text, const std::string& name = "sign.svg") {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  // Runs the command on the text in test mode, so that the protocols are kept.
  void interpret(const std::string& text, int32_t mode, int16_t testFlag = -1) {
    const std::string path = write(text);
    ui.fileAnswers.push_back({true, {path}, false});
    if (mode == 2) ui.textAnswers.push_back({});
    TestFlag = testFlag;
    FIXErrCode = 0;
    int32_t L1 = mode;
    SUBSvgInterpret(RMMatrix(4), 4, RM00, 0, L1);
    TestFlag = 0;
    lastPath = path;
  }

  std::vector<float> pixel(int32_t c, int32_t r) const {
    return {RM00(c, r, 1), RM00(c, r, 2), RM00(c, r, 3)};
  }

  fs::path dir;
  std::string lastPath;
};

const std::string kHead = "<svg width=\"40\" height=\"40\" id=\"sq\">\r\n";
const std::string kTail = "</svg>\r\n";

// Each element between the svg tags of a 40 x 40 signature, the execution protocol it
// leaves (CR LF written as "|") and the error code at the end of the command.
struct ElementCase {
  const char* element;
  const char* protocol;
  int code;
};

std::string bars(std::string s) {
  for (size_t p; (p = s.find("\r\n")) != std::string::npos;) s.replace(p, 2, "|");
  return s;
}

TEST_F(SvgInterpretTest, EveryElementLeavesItsRecordOrWarning) {
  const ElementCase cases[] = {
      {R"(<line x1="0" y1="0" x2="5" y2="5"/>)", "P001/LINE/Stroke :  255,255,255|", 0},
      {R"(<line x1="0" y1="0" x2="5"/>)",
       "W401/EXEC/Element 02: Missing x1, y1, x2 oder y2: <line>-element not plotted. |", 0},
      {R"(<rect x="0" y="0" width="5" height="5" fill="blue"/>)", "P002/RECT/Str/F  :  255,255,255 / 255,255,000|",
       0},
      {R"(<rect x="0" width="5" height="5"/>)",
       "W402/EXEC/Element 02: Missing , y, width or height: <rect>-element not plotted|", 0},
      {R"(<circle cx="0" cy="0" r="5" stroke="none" fill="#ff8040"/>)", "P003/CIRCLE/Str/F:  none / 000,127,191|", 0},
      {R"(<circle cx="0" cy="0"/>)", "W403/EXEC/Element 02: Missing cx, cy, or r: <circle>-element not plotted|", 0},
      {R"(<ellipse cx="0" cy="0" rx="5" ry="3"/>)", "P004/ELLIPS/Str/F:  255,255,255 / none|", 0},
      {R"(<ellipse cx="0" cy="0" rx="5"/>)",
       "W404/EXEC/Element 02: Missing cx, cy, rx or ry: <ellipse>-element not plotted|", 0},
      {R"(<polyline points="0,0 5,5 10,0 15" stroke="red"/>)", "P005/PLIN/Stroke :  3.5 Points, 000,255,255|", 0},
      {R"(<polyline stroke="red"/>)",
       "W405/EXEC/Element 02: Missing points-attribute: <polyline>-element not plotted|", 0},
      {R"(<polygon points="0,0 5,5 10,0" fill="none"/>)", "P008/PGON/Stroke :  3 Points, 255,255,255|", 0},
      {R"(<polygon points="0,0 5,5 10,0" fill="red" zx="5"/>)",
       "P008/PGON/Stroke :  3 Points, 255,255,255|"
       "W447/EXEC/Element 02: Missing zx or zy: <polygon>-element not filled|",
       0},
      {R"(<polygon fill="red" zx="5" zy="1"/>)",
       "W406/EXEC/Element 02: Missing points-attribute: <polygon>-element not plotted|", 0},
      // A fill start outside the image: code 97, and the stroke is still drawn.
      {R"(<polygon points="-5,-5 -5,5 5,5 5,-5" fill="red" zx="50" zy="50"/>)",
       "P006/PGON/Contour:  4 Points |P007/PGON/Fill   :  000,255,255|"
       "W442/EXEC/Element 02: Error in filling <polygon>-elemente. Error code 97|"
       "P008/PGON/Stroke :  4 Points, 255,255,255|",
       97},
      {R"(<path d="M -5,-5 L 5,-5 L 5,5 Z" fill="red" zx="50" zy="50"/>)",
       "P009/PATH/Contour:M -5 -5 L 5 -5 L 5 5 Z|P010/PATH/Fill   :  000,255,255|"
       "W442/EXEC/Element 02: Erroro infilling <path>-element. Error code 97|"
       "P011/PATH/Data   :M -5 -5 L 5 -5 L 5 5 Z|",
       0},
      {R"(<path d="M -5,-5 L 5,-5 L 5,5 Z" fill="red" stroke="none" zx="3" zy="-3"/>)",
       "P009/PATH/Contour:M -5 -5 L 5 -5 L 5 5 Z|P010/PATH/Fill   :  000,255,255|"
       "P011/PATH/Data   :M -5 -5 L 5 -5 L 5 5 Z|",
       0},
      {R"(<path d="M 0,0 X 5,5"/>)",
       "P011/PATH/Data   :M 0 0 X 5 5|W444/EXEC/Element 02: Error in plotting <path>-element. Error code 88|"
       "  [POS004-E.UNK]: Unknown command \xC2\xBBX\xC2\xAB|  [POS005-E.UNK]: Unknown command \xC2\xBB"
       "5\xC2\xAB|  [POS006-E.UNK]: Unknown command \xC2\xBB"
       "5\xC2\xAB|",
       88},
      {R"(<path fill="red"/>)",
       "W406/EXEC/Element 02: Missing d-attribute: <path>-element not plotted|"
       "W447/EXEC/Element 02: Missing zx or zy: <path>-element not filled|",
       0},
      {R"(<path d="M 0,0 L 5,5" fill="red" zy="1"/>)",
       "P011/PATH/Data   :M 0 0 L 5 5|W447/EXEC/Element 02: Missing zx or zy: <path>-element not filled|", 0},
      // The style warning's code survives the plotting of its element.
      {R"(<line x1="0" y1="0" x2="5" y2="5" style="stroke:red;fill:blue;color:x"/>)",
       "W445/EXEC/Element 02: Unknown argument in style attribute|P001/LINE/Stroke :  000,255,255|", 87},
  };
  for (const ElementCase& c : cases) {
    SCOPED_TRACE(c.element);
    interpret(kHead + c.element + "\r\n" + kTail, 0);
    EXPECT_EQ(bars(SVGExecProtocol), c.protocol);
    EXPECT_EQ(FIXErrCode, c.code);
  }
}

// Pixel classes of the 41 x 41 signature image: '.' empty, 'R' red, 'B' black.
char classOf(const std::vector<float>& v) {
  if (v == std::vector<float>{0, 0, 0}) return '.';
  if (v == std::vector<float>{0, 255, 255}) return 'R';
  if (v == std::vector<float>{255, 255, 255}) return 'B';
  return '?';
}

// The pixels of the image whose class is not the one `expected` gives for its column and
// row (in the frame too); at most a few, for the message.
template <class F>
std::string wrongPixels(const FIXMatrix& m, F&& expected) {
  std::string out;
  int n = 0;
  for (int r = m.lbound(2); r <= m.ubound(2); ++r)
    for (int c = m.lbound(1); c <= m.ubound(1); ++c) {
      const char got = classOf({m(c, r, 1), m(c, r, 2), m(c, r, 3)});
      if (got != expected(c, r) && n++ < 5)
        out += "(" + std::to_string(c) + "," + std::to_string(r) + ")=" + got + " ";
    }
  return out;
}

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

TEST_F(SvgInterpretTest, RedSquareWithBlackStroke) {
  interpret(kHead +
                R"(<polygon points="-10,-10 -10,10 10,10 10,-10" fill="red" stroke="black" stroke-width="3")"
                R"( zx="0" zy="0"/>)" "\r\n" + kTail,
            0);
  EXPECT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 41);
  EXPECT_EQ(h.ImgYYYY, 41);
  EXPECT_EQ(h.ImgNofB, 3);
  EXPECT_EQ(h.GeoSWPX, Fixed4::fromInt(-20));
  EXPECT_EQ(h.GeoNEPY, Fixed4::fromInt(20));
  EXPECT_EQ(h.GeoNUni.trimmed(), "F");
  EXPECT_EQ(RMFile[0], "sq.fix");
  // Geo x = column - 21: the square's edges lie on columns and rows 11 and 31, and the
  // pen of 3 pixels covers them and one pixel on each side.
  EXPECT_EQ(wrongPixels(RM00,
                        [](int c, int r) {
                          if (within(c, 13, 29) && within(r, 13, 29)) return 'R';
                          if (within(c, 10, 32) && within(r, 10, 32)) return 'B';
                          return '.';
                        }),
            "");
  EXPECT_EQ(bars(SVGExecProtocol),
            "P006/PGON/Contour:  4 Points |P007/PGON/Fill   :  000,255,255|P008/PGON/Stroke :  4 Points, "
            "255,255,255|");
}

// Without a stroke the one-pixel contour is all that bounds the fill; it takes the fill
// colour, so nothing outside the byte range stays. A fill start one pixel below the top
// edge still fills only the inside.
TEST_F(SvgInterpretTest, FilledShapeWithoutStrokeLeavesNoBorderGrey) {
  const char* shapes[] = {
      R"(<polygon points="-10,-10 -10,10 10,10 10,-10" fill="red" stroke="none" zx="0" zy="0"/>)",
      R"(<polygon points="-10,-10 -10,10 10,10 10,-10" fill="red" stroke="none" zx="0" zy="9"/>)",
      R"(<path d="M -10,-10 V 10 H 10 V -10 Z" fill="red" stroke="none" zx="0" zy="9"/>)",
  };
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    interpret(kHead + shape + "\r\n" + kTail, 0);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(wrongPixels(RM00, [](int c, int r) { return within(c, 11, 31) && within(r, 11, 31) ? 'R' : '.'; }),
              "");
  }
}

TEST_F(SvgInterpretTest, RectIsPlacedAlikeWhateverTheOrderOfItsAttributes) {
  interpret(kHead + R"(<rect x="-5" y="-3" width="9" height="7" fill="red"/>)" "\r\n" + kTail, 0);
  const FIXMatrix first = RM00;
  interpret(kHead + R"(<rect height="7" width="9" y="-3" x="-5" fill="red"/>)" "\r\n" + kTail, 0);
  EXPECT_TRUE(RM00 == first);
  EXPECT_NE(wrongPixels(RM00, [](int, int) { return '.'; }), "");
}

std::vector<float> skeletonGrey() { return {PLTSkeletonGrey[1], PLTSkeletonGrey[2], PLTSkeletonGrey[3]}; }

// A 200 x 200 signature: a line with its warning-free record and a line without y2.
const std::string kModeFile =
    "<svg width=\"200\" height=\"200\" id=\"Mark\">\r\n<line x1=\"0\" y1=\"0\" x2=\"50\" y2=\"50\"/>\r\n"
    "<line x1=\"0\" y1=\"0\" x2=\"50\"/>\r\n</svg>\r\n";

TEST_F(SvgInterpretTest, ModesDrawSkeletonAndShowProtocolOnRequest) {
  const std::vector<float> black{255, 255, 255}, empty{0, 0, 0}, fine{14, 18, 22}, axis{84, 108, 132};
  const std::string expectedExec =
      "P001/LINE/Stroke :  255,255,255|W401/EXEC/Element 04: Missing x1, y1, x2 oder y2: <line>-element not "
      "plotted. |";  // element 3 is the closing entry of the first line
  struct Mode {
    int32_t L1;
    bool skeleton, window;
  };
  for (Mode m : {Mode{0, false, false}, Mode{1, true, false}, Mode{2, true, true}}) {
    SCOPED_TRACE(m.L1);
    ui.textWindows.clear();
    ui.statusHistory.clear();
    interpret(kModeFile, m.L1);
    EXPECT_EQ(FIXErrCode, 0);
    // Geo (x, y) lies in column x + 101, row y + 101.
    EXPECT_EQ(pixel(126, 126), m.skeleton ? skeletonGrey() : black);     // the line's middle
    EXPECT_EQ(pixel(11, 195), m.skeleton ? fine : empty);                // graticule every 0.1 mm
    EXPECT_EQ(pixel(101, 150), m.skeleton ? axis : empty);               // the vertical axis
    // The skeleton pass leaves no messages of its own.
    EXPECT_EQ(bars(SVGExecProtocol), expectedExec);
    ASSERT_EQ(ui.textWindows.size(), m.window ? 1u : 0u);
    if (m.window) {
      EXPECT_EQ(ui.textWindows[0].title, "SVG protocol");
      EXPECT_TRUE(ui.textWindows[0].modal);
      EXPECT_TRUE(ui.textWindows[0].monospaced);
      EXPECT_EQ(ui.textWindows[0].text, SVGProtocol);
    }
    const std::vector<std::string>& st = ui.statusHistory;
    EXPECT_NE(std::find(st.begin(), st.end(), "Signature mark plotted."), st.end());
    EXPECT_EQ(std::find(st.begin(), st.end(), "Signature skeleton mark plotted.") != st.end(), m.skeleton);
    EXPECT_NE(std::find(st.begin(), st.end(), "SVG browser: file \xC2\xBB" + lastPath + "\xC2\xAB, pass 1, line 4"),
              st.end());
    EXPECT_EQ(ui.statusText(), "Signature plot mark: finished.");
  }
}

TEST_F(SvgInterpretTest, ProtocolHasItsFourSections) {
  std::string longPath = "M 0 0";
  for (int i = 0; i < 20; ++i) longPath += " L 1 1";
  interpret("<svg width=\"20\" height=\"20\"><path d=\"" + longPath + "\"/></svg>", 2);
  const std::string longToken = "\"" + longPath + "\"";  // 127 characters with the quotes
  const std::string expected =
      "|QUELBA -- SVG-INTERPRETATION: PARSER PROTOCOL|" + std::string(45, '=') + "||Filename:               " +
      lastPath +
      "||1. THE READEN FILE|------------------||0001 <svg width=\"20\" height=\"20\"><path d=\"" + longPath +
      "\"/></svg>|"
      "|2. THE TOKEN LIST|-----------------||Number of Token: 18||INDEX   LENGTH  TYPE    TOKEN|" +
      std::string(126, '-') +
      "|0001\t1\tfix\t<|0002\t3\tnam\tsvg|0003\t5\tnam\twidth|0004\t1\tfix\t=|0005\t4\tdat\t\"20\""
      "|0006\t6\tnam\theight|0007\t1\tfix\t=|0008\t4\tdat\t\"20\"|0009\t1\tfix\t>|0010\t1\tfix\t<"
      "|0011\t4\tnam\tpath|0012\t1\tnam\td|0013\t1\tfix\t=|0014\t127\tdat\t" +
      longToken.substr(0, 99) +
      "...|0015\t2\tfix\t/>|0016\t2\tfix\t</|0017\t3\tnam\tsvg|0018\t1\tfix\t>|" + std::string(126, '-') +
      "||3. THE ELEMENT DIRECTORY|------------------------||Element 1: svg|  Attribut 1.1 width=\"20\""
      "|  Attribut 1.2 height=\"20\"|Element 2: path|  Attribut 2.1 d=\"" + longPath +
      "\"|Element 3: /path|Element 4: /svg||4. THE EXECUTION PROTOCOL|-------------------------||"
      "P011/PATH/Data   :" + longPath + "|||[Protocol End]|";
  EXPECT_EQ(bars(SVGProtocol), expected);
}

TEST_F(SvgInterpretTest, ProtocolsAreEmptiedAtTheEndOutsideTestMode) {
  interpret(kModeFile, 2, 0);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_NE(ui.textWindows[0].text.find("[Protocol End]"), std::string::npos);
  EXPECT_EQ(SVGProtocol, "");
  EXPECT_EQ(SVGExecProtocol, "");
  EXPECT_EQ(PLTPathErrors, "");
}

TEST_F(SvgInterpretTest, CancelledDialogAndEmptyFile) {
  ui.fileAnswers.push_back({false, {}, false});
  int32_t L1 = 0;
  SUBSvgInterpret(RMMatrix(4), 4, RM00, 0, L1);
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "SVG-Interpretation: aborted");
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Open Scalable Vector Graphics file");

  interpret("", 0, 0);
  EXPECT_EQ(FIXErrCode, 86);
}

// A signature image that cannot be had (beyond the memory left, or beyond the largest image,
// where the frame added to the width would no longer fit a whole number) ends the command:
// nothing is drawn into the image the accumulator held, no decoration either, and the code
// stays for the engine.
TEST_F(SvgInterpretTest, ARefusedImageSizeStopsEveryPass) {
  const std::string body = "<line x1=\"-6\" y1=\"0\" x2=\"6\" y2=\"0\"/>\r\n<circle cx=\"0\" cy=\"0\" r=\"4\" fill=\"red\"/>\r\n</svg>\r\n";
  const char* heads[] = {"<svg width=\"200000\" height=\"200000\" id=\"big\">\r\n",
                         "<svg width=\"2147483647\" height=\"3\" id=\"big\">\r\n",
                         "<svg width=\"3\" height=\"262144\" id=\"big\">\r\n"};
  setAvailableMemoryOverride(uint64_t{1} << 30);
  for (const char* head : heads) {
    for (int32_t mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(head) + " mode " + std::to_string(mode));
      makeImage(0, 12, 8, 3);
      const FIXHeader before = RMHdr[0];
      ui.textWindows.clear();
      interpret(head + body, mode, 0);
      EXPECT_EQ(FIXErrCode, 50);
      EXPECT_EQ(RMHdr[0], before);
      EXPECT_TRUE(changed(RM00, 1).empty());
      EXPECT_TRUE(changed(RM00, 3).empty());
      EXPECT_TRUE(ui.textWindows.empty());
      EXPECT_EQ(ui.statusText(), "Signature plot big: failed.");
      ui.textAnswers.clear();
    }
  }
  setAvailableMemoryOverride(0);
}

// A large signature of many small groups: the reader holds a small multiple of the file, and
// its time grows with the number of groups, not with its square.
TEST_F(SvgInterpretTest, ManySmallGroupsCostASmallMultipleOfTheFile) {
  ui.keepStatusHistory = false;
  auto signature = [](int groups) {
    std::string text = kHead;
    for (int i = 0; i < groups; ++i) text += "<g id=\"a\" fill=\"red\"></g>\r\n<g>";
    return text + kTail;
  };
  auto run = [&](int groups) {
    const std::string text = signature(groups);
    FIXErrCode = 0;
    double seconds = 0;
    const int64_t peak = test::peakGrowth([&] {
      const auto start = std::chrono::steady_clock::now();
      interpret(text, 0, 0);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(SVGElements.size(), 2 + 3 * static_cast<size_t>(groups));
    std::printf("%d groups, %zu bytes: peak %.1f times the file, %.2f s\n", groups, text.size(),
                static_cast<double>(peak) / static_cast<double>(text.size()), seconds);
    return std::make_tuple(peak, seconds, static_cast<int64_t>(text.size()));
  };
  const auto [smallPeak, smallSeconds, smallSize] = run(50000);
  const auto [peak, seconds, size] = run(200000);
  if (test::kPeakMemoryMeasurable) {
    EXPECT_LT(peak, 12 * size);
  }
  // Four times the groups: four times the time, with room for a busy machine.
  EXPECT_LT(seconds, 8 * smallSeconds + 0.5);
}

TEST(SvgLines, LinesEndAtCarriageReturns) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb\r\n\r\nc", {"a\nb", "", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(svgSplitLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace qlb
