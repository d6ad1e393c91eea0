// One pass of the SVG reader: the signature image, names, the style levels and their readers.
#include <gtest/gtest.h>

#include "core/memory.h"
#include "plot/globals.h"
#include "plot/parameters.h"
#include "plot/path.h"
#include "plot/primitives.h"
#include "plot/svg_color.h"
#include "plot/svg_execute.h"
#include "plot/svg_tokenizer.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using Colour = std::vector<float>;

// Expected colours come from the parser itself, so these tests check which colour arrives at a
// level, not how a text is converted.
Colour colour(const char* text) {
  Colour c;
  SUBSvgColorParse(text, "RGB", c);
  return c;
}

// What a drawing element finds when the hook is called.
struct Seen {
  // Counts from 1, so the entry in SVGElements is at element - 1.
  int32_t element = 0;
  std::string name;
  Colour stroke, fill;
  int32_t pen = 0;
};

// Drives one pass at a time and records what the drawing hook sees. SetUp resets the reader before
// it installs the hook; each hook call copies the inherited stroke, fill and pen into seen,
// because the levels change as the pass goes on.
class SvgExecuteTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    resetSvgReader();
    SUBSvgSetDrawHook([this](FIXMatrix& M, int32_t reg, int32_t element) {
      // Compares addresses: the hook must get the accumulator itself, not a copy of it.
      EXPECT_EQ(&M, &RM00);
      EXPECT_EQ(reg, 0);
      seen.push_back({element, SVGElements[element - 1].Name(), SVGStrokeInherited, SVGFillInherited, SVGPenInherited});
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    SUBSvgSetDrawHook({});
    resetSvgReader();
    // Takes back the limit a test may have set, so that it does not reach the tests that follow.
    setAvailableMemoryOverride(0);
    PlotTest::TearDown();
  }

  // The flags are -1 for yes and 0 for no. Tokenizing must come before executing, which works on
  // the elements it leaves. The style levels are not reset here, so a test that needs fresh ones
  // calls resetSvgReader itself.
  void run(std::vector<std::string> lines, int16_t create, int16_t plot) {
    SVGLines = std::move(lines);
    SVGExecProtocol.clear();
    SUBSvgTokenize();
    seen.clear();
    SUBSvgExecute(RM00, 0, create, plot);
  }

  std::vector<Seen> seen;
};

TEST_F(SvgExecuteTest, TheCreatingPassMakesTheSignatureImage) {
  run({"<svg width=\"800\" height=\"800\"></svg>"}, -1, 0);
  EXPECT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  // The image has one pixel more than the size: 800 gives 801 columns, with geo coordinates from
  // -400 to 400.
  EXPECT_EQ(h.ImgXXXX, 801);
  EXPECT_EQ(h.ImgYYYY, 801);
  EXPECT_EQ(h.ImgNofB, 3);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(h.GeoSWPX, Fixed4::fromInt(-400));
  EXPECT_EQ(h.GeoSWPY, Fixed4::fromInt(-400));
  EXPECT_EQ(h.GeoNEPX, Fixed4::fromInt(400));
  EXPECT_EQ(h.GeoNEPY, Fixed4::fromInt(400));
  EXPECT_EQ(h.GeoNUni.trimmed(), "F");
  EXPECT_EQ(h.RadMode.trimmed(), "RGB");
  // Black is 255 and white 0, in line with the inverted colour channels, so an image of zeros is a
  // white one.
  EXPECT_EQ(h.RadBLev, Fixed4::fromInt(255));
  EXPECT_EQ(h.RadWLev, Fixed4::fromInt(0));
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RMFile[0], "<SVG image>");
  const FIXMatrix& m = RM00;
  // Columns and rows carry a frame of 16 beyond the image, so the upper bound is 817; bands have
  // none.
  EXPECT_EQ(m.ubound(1), 801 + 16);
  EXPECT_EQ(m.ubound(2), 801 + 16);
  EXPECT_EQ(m.ubound(3), 3);
  // Samples columns and rows 1, 101 and so on to 801, both edges included, instead of reading all
  // the pixels.
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t r = 1; r <= 801; r += 100)
      for (int32_t c = 1; c <= 801; c += 100) ASSERT_EQ(m(c, r, b), 0.0f);
  EXPECT_EQ(COORDMODE, 1);
}

// The size is rounded first and then tested: 3.5 becomes 4 and gives 5 pixels, 4.5 also becomes 4,
// and 2.5 becomes 2, which is not above 2 and makes no image.
TEST_F(SvgExecuteTest, SizesAreLeadingNumbersRoundedHalfToEvenAndValidAbove2) {
  struct Case {
    const char* width;
    const char* height;
    int32_t x, y;  // 0: no image
  };
  // The tokenizer turns a comma inside a value into a blank, which the number reader skips:
  // 1000,4 is 10004.
  const Case cases[] = {
      {"100mm", "50px", 101, 51}, {"2.6", "3", 4, 4}, {"3.5", "4.5", 5, 5}, {"1000,4", "7", 10005, 8},
      {"2", "800", 0, 0},         {"800", "2.5", 0, 0}, {"abc", "800", 0, 0}, {"-800", "800", 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh 12 column image and an old file name for each case make it visible when no image is
    // created.
    makeImage(0, 12, 8, 2);
    RMFile[0] = "old.fix";
    run({std::string("<svg width=\"") + c.width + "\" height=\"" + c.height + "\"/>"}, -1, 0);
    EXPECT_EQ(FIXErrCode, 0) << c.width;
    // A size that is not valid is no error: the code stays 0 and the old image and name remain.
    if (c.x == 0) {
      EXPECT_EQ(RMHdr[0].ImgXXXX, 12) << c.width << " " << c.height;
      EXPECT_EQ(RMFile[0], "old.fix");
    } else {
      EXPECT_EQ(RMHdr[0].ImgXXXX, c.x) << c.width;
      EXPECT_EQ(RMHdr[0].ImgYYYY, c.y) << c.height;
      EXPECT_EQ(RMHdr[0].GeoNEPX.toDouble(), (c.x - 1) / 2.0) << c.width;
    }
  }
}

TEST_F(SvgExecuteTest, OnlyTheCreatingPassCreatesAndTheLastValidSvgWins) {
  run({"<svg width=\"40\" height=\"40\"/>"}, 0, -1);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 12);
  // The second svg replaces the first with 21 by 31 pixels; the third, with width 1 and no height,
  // is passed over.
  run({"<svg width=\"40\" height=\"40\"/><svg width=\"20\" height=\"30\"/><svg width=\"1\"/>"}, -1, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 21);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 31);
}

TEST_F(SvgExecuteTest, AnImageLargerThanTheMemoryLeftIsRefusedAndTheAccumulatorStays) {
  const FIXHeader before = RMHdr[0];
  RMFile[0] = "kept.fix";
  setAvailableMemoryOverride(uint64_t{1} << 30);
  // 200001 x 200001 x 3 is about 1.2e11 values, far beyond the limit of 2^30 bytes even at one
  // byte each.
  run({"<svg width=\"200000\" height=\"200000\" id=\"big\"/>", "<g id=\"later\"/>"}, -1, 0);
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_EQ(RMHdr[0], before);
  EXPECT_EQ(RMFile[0], "kept.fix");
  EXPECT_EQ(RM00.ubound(1), 12 + 16);
  // Header, name, bounds and a pixel are all checked, so the refusal must come before anything of
  // the old image is given up.
  EXPECT_EQ(RM00(1, 1, 1), test::patternValue(1, 1, 1));
}

TEST_F(SvgExecuteTest, NamesComeFromTheIdOfTheLastSvgOrGroupInEveryPass) {
  struct Case {
    const char* prefix;
    int16_t create;
    std::vector<std::string> lines;
    const char* file;
    const char* name;
  };
  // Names are put in lower case, and the prefix goes into the file name only. The case without an
  // id expects an empty signature name although the one before it left abc, so a name does not
  // carry over into the next pass.
  const Case cases[] = {
      {"", -1, {"<svg width=\"10\" height=\"10\" id=\"ABC\">", "<g stroke=\"red\">", "</g></svg>"}, "abc.fix", "abc"},
      {"sig_", -1, {"<svg width=\"10\" height=\"10\" id=\"abc\"><g></g></svg>"}, "sig_abc.fix", "abc"},
      {"sig_", -1, {"<svg width=\"10\" height=\"10\" id=\"abc\"></svg>"}, "sig_abc.fix", "abc"},
      {"", -1, {"<svg width=\"10\" height=\"10\"><g></g></svg>"}, "<SVG image>", ""},
      {"", 0, {"<svg width=\"10\" height=\"10\" id=\"abc\"><g id=\"Tree\"/><g/></svg>"}, "tree.fix", "tree"},
      // A plotting pass names only through its groups.
      {"", 0, {"<svg width=\"10\" height=\"10\" id=\"abc\"></svg>"}, "untouched", "abc"},
  };
  for (const Case& c : cases) {
    makeImage(0, 12, 8, 2);
    RMFile[0] = "untouched";
    SVGFilePrefix = c.prefix;
    // Each case runs exactly one kind of pass: creating if create is -1, otherwise plotting.
    run(c.lines, c.create, c.create == -1 ? 0 : -1);
    EXPECT_EQ(RMFile[0], c.file) << c.lines[0];
    EXPECT_EQ(SVGSignatureName, c.name) << c.lines[0];
  }
}

TEST_F(SvgExecuteTest, DrawingElementsReachTheHookInPlottingPassesOnly) {
  const std::vector<std::string> doc = {
      "<svg width=\"10\" height=\"10\"><line/><rect/><circle/><ellipse/><polyline/><polygon/><path/>",
      "<text/><use/></svg>"};
  run(doc, -1, 0);
  EXPECT_TRUE(seen.empty());
  run(doc, 0, -1);
  std::vector<std::string> names;
  std::vector<int32_t> numbers;
  for (const Seen& s : seen) {
    names.push_back(s.name);
    numbers.push_back(s.element);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"line", "rect", "circle", "ellipse", "polyline", "polygon", "path"}));
  // A self-closed element takes two entries, itself and its closing one. With svg as 1, line is 2,
  // its end 3 and rect 4, hence the even numbers.
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 4, 6, 8, 10, 12, 14}));
}

TEST_F(SvgExecuteTest, StyleLevelsSeenByTheDrawingElements) {
  run({"<svg width=\"10\" height=\"10\" stroke=\"blue\" stroke-width=\"3\">",
       "<line/>",
       "<g stroke=\"red\" fill=\"yellow\" stroke-width=\"5\">",
       "  <line/>",
       "  <g fill=\"green\"><line/></g>",
       "  <line/>",
       "</g>",
       "<line/>",
       "</svg>",
       "<line/>"},
      0, -1);
  // Six lines are drawn, including the one after the closing svg; the checks below index all six.
  ASSERT_EQ(seen.size(), 6u);
  const Colour none = svgEmptyColor();
  // Document level.
  EXPECT_EQ(seen[0].stroke, colour("blue"));
  EXPECT_EQ(seen[0].fill, none);
  EXPECT_EQ(seen[0].pen, 3);
  // The group's level.
  EXPECT_EQ(seen[1].stroke, colour("red"));
  EXPECT_EQ(seen[1].fill, colour("yellow"));
  EXPECT_EQ(seen[1].pen, 5);
  // The inner group changes the one group level.
  EXPECT_EQ(seen[2].fill, colour("green"));
  EXPECT_EQ(seen[2].stroke, colour("red"));
  // After the inner group's end: the document level, not the outer group's.
  EXPECT_EQ(seen[3].stroke, colour("blue"));
  EXPECT_EQ(seen[3].fill, none);
  EXPECT_EQ(seen[3].pen, 3);
  EXPECT_EQ(seen[4].stroke, colour("blue"));
  // After the end of svg: the defaults.
  EXPECT_EQ(seen[5].stroke, colour("black"));
  EXPECT_EQ(seen[5].fill, none);
  EXPECT_EQ(seen[5].pen, 10);
  EXPECT_EQ(SVGStrokeCurrent, colour("black"));
  EXPECT_EQ(SVGFillCurrent, none);
}

TEST_F(SvgExecuteTest, AStrokeAfterNoneTakesThePenBackFromTheFirstLevelThatHasOne) {
  struct Case {
    int32_t inherited, document, expected;
  };
  // A pen of 0 counts as having none. The search goes from inherited to document to default: 7 and
  // 8 give 7, 0 and 8 give 8, 0 and 0 give 10.
  const Case cases[] = {{7, 8, 7}, {0, 8, 8}, {0, 0, 10}};
  for (const Case& c : cases) {
    resetSvgReader();
    SVGPenDefault = 10;
    SVGPenInherited = c.inherited;
    SVGPenDocument = c.document;
    // The pen starts above 0, so the check after None proves that a stroke of none switches it
    // off.
    PLTSet("PENSIZE", 4.0);
    SUBSvgStrokeAttr("None");
    EXPECT_EQ(PENSIZE, 0);
    EXPECT_EQ(SVGStrokeCurrent, svgEmptyColor());
    SUBSvgStrokeAttr("red");
    EXPECT_EQ(PENSIZE, c.expected) << c.inherited << " " << c.document;
    EXPECT_EQ(SVGStrokeCurrent, colour("red"));
    // A pen that is on stays as it is.
    PLTSet("PENSIZE", 4.0);
    SUBSvgStrokeAttr("blue");
    EXPECT_EQ(PENSIZE, 4);
  }
  // Through a document: a group's stroke of none, then red on a drawing element.
  run({"<svg width=\"10\" height=\"10\" stroke-width=\"6\"><g stroke=\"none\"><line/></g></svg>"}, 0, -1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].pen, 0);
  SUBSvgStrokeAttr("red");
  EXPECT_EQ(PENSIZE, 10);  // the closing svg left the default in every level
}

TEST_F(SvgExecuteTest, FillAndStrokeWidthReaders) {
  SUBSvgFillAttr("NONE");
  EXPECT_EQ(SVGFillCurrent, svgEmptyColor());
  SUBSvgFillAttr("#ff8040");
  EXPECT_EQ(SVGFillCurrent, colour("#ff8040"));
  SUBSvgFillAttr("nonsense");
  // An unknown word is not treated as none: it becomes 32 zeros, as white does.
  EXPECT_EQ(SVGFillCurrent, Colour(32, 0.0f));
  // The width is rounded and held between 0 and 50: 3.5 gives 4, 80 gives 50 and -3 gives 0.
  const std::pair<const char*, int32_t> widths[] = {{"5mm", 5}, {"2,5", 2}, {"3.5", 4}, {"80", 50}, {"-3", 0}, {"", 0}};
  for (const auto& [text, pen] : widths) {
    PLTSet("PENSIZE", 9.0);
    SUBSvgStrokeWidthAttr(text);
    EXPECT_EQ(PENSIZE, pen) << text;
  }
}

TEST_F(SvgExecuteTest, StyleSpellings) {
  struct Case {
    const char* style;
    Colour stroke, fill;
    int32_t pen;
    uint8_t code;
  };
  const Colour zero(32, 0.0f);
  // The text is cut at colon, semicolon and comma alike, and the parts are taken in pairs.
  // "stroke: red; fill: blue" pairs stroke, red and fill each with an empty part and leaves blue
  // alone; red is no key, hence code 87.
  const Case cases[] = {
      {"stroke:red;fill:blue", colour("red"), colour("blue"), 9, 0},
      {"STROKE:Red;Fill:Blue;stroke-width:3", colour("red"), colour("blue"), 3, 0},
      {"fill:none,stroke:none", svgEmptyColor(), svgEmptyColor(), 0, 0},
      {"stroke: red", zero, zero, 9, 0},             // "stroke:" meets an empty value
      {"stroke: red; fill: blue", zero, zero, 9, 87},  // ... and red meets an empty value
      {"opacity:1;fill:blue", zero, colour("blue"), 9, 87},
      {"fill:blue;stroke", zero, colour("blue"), 9, 0},  // a last part without partner
  };
  for (const Case& c : cases) {
    SVGStrokeCurrent = zero;
    SVGFillCurrent = zero;
    PLTSet("PENSIZE", 9.0);
    // A code left over from before, so that an expected 0 proves the reader clears it.
    FIXErrCode = 5;
    SUBSvgStyleAttr(c.style);
    EXPECT_EQ(SVGStrokeCurrent, c.stroke) << c.style;
    EXPECT_EQ(SVGFillCurrent, c.fill) << c.style;
    EXPECT_EQ(PENSIZE, c.pen) << c.style;
    EXPECT_EQ(FIXErrCode, c.code) << c.style;
  }
}

TEST_F(SvgExecuteTest, AnUnknownStyleKeyWarnsWithW445AndLeavesCode87) {
  run({"<svg width=\"10\" height=\"10\" style=\"stroke: red; fill: blue\">",
       "<g style=\"stroke:green\"/><g style=\"x:1\"/><line/></svg>"},
      0, -1);
  EXPECT_EQ(FIXErrCode, 87);
  // Self-closed groups count twice: svg is 1, the first group 2 and 3, the second group 4.
  EXPECT_EQ(SVGExecProtocol,
            "W445/EXEC/Element 01: Unknown argument in style attribute\r\n"
            "W445/EXEC/Element 04: Unknown argument in style attribute\r\n");
  ASSERT_EQ(seen.size(), 1u);
  // The document's stroke came from "stroke:" with an empty value; each self-closed group
  // went back to it.
  EXPECT_EQ(seen[0].stroke, Colour(32, 0.0f));
}

TEST_F(SvgExecuteTest, ARunTimeFailureEndsThePassWithCode86) {
  // Both flags are on, so the missing image and the empty hook list come from the failure and not
  // from the kind of pass. The bad fill stands before the id, and the name stays empty.
  run({"<svg width=\"10\" height=\"10\" fill=\"rgb( 1 2 3)\" id=\"a\"/><g id=\"b\"/><line/>"}, -1, -1);
  EXPECT_EQ(FIXErrCode, 86);
  ASSERT_TRUE(FIXSysErrNumber.has_value());
  // The number of the failure is kept here, while FIXErrCode holds the reader's own code 86.
  EXPECT_EQ(*FIXSysErrNumber, 13);
  EXPECT_EQ(SVGSignatureName, "");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 12);
  EXPECT_TRUE(seen.empty());
}

TEST(SvgColorText, ProtocolTextsOfColours) {
  // At most three channels are shown, each filled up to three digits with the sign in front; 1234
  // keeps its four digits. Here 2.5 becomes 003, whereas an image size of 2.5 is rounded to 2.
  const std::pair<Colour, const char*> cases[] = {
      {{}, "----"},
      {svgEmptyColor(), "none"},
      {colour("black"), "255,255,255"},
      {colour("red"), "000,255,255"},
      {{7.0f}, "007"},
      {{1234.0f, 2.5f}, "1234,003"},
      {{-5.0f, 0, 0, 9}, "-005,000,000"},
  };
  for (const auto& [c, text] : cases) EXPECT_EQ(SUBSvgColorText(c), text);
}

TEST(SvgReaderReset, TheSkeletonColourIsRoyalblueAtStart) {
  PLTSkeletonMode = -1;
  // Filled with another value first, so that the reset must write each channel from 1 to 32 to
  // pass.
  std::fill(std::begin(PLTSkeletonGrey), std::end(PLTSkeletonGrey), 3.0f);
  SVGFilePrefix = "p";
  resetSvgReader();
  EXPECT_EQ(PLTSkeletonMode, 0);
  // Royalblue is 65, 105, 225, which inverted gives 190, 150, 30. The channels are counted from 1.
  EXPECT_EQ(PLTSkeletonGrey[1], 190.0f);
  EXPECT_EQ(PLTSkeletonGrey[2], 150.0f);
  EXPECT_EQ(PLTSkeletonGrey[3], 30.0f);
  for (int i = 4; i <= 32; ++i) EXPECT_EQ(PLTSkeletonGrey[i], 0.0f) << i;
  EXPECT_EQ(SVGFilePrefix, "");
}

}  // namespace
}  // namespace qlb
