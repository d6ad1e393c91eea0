// "HLZ-Positionieren", "HLZ-Setzen" and "HLZ-Posit-Testen" through the command engine: the
// driver's completion of the equidistances, its ratios, boxes and warnings (seen in the
// test-mode analysis box), the values written back, an abort in the preparation; the
// curvature levels, weights, empty texts, missing records, labels and the refusal of an
// image the memory cannot hold; and, end to end on a cone, every placed character within
// 1.5 pixels of gdal_contour's line of its height.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "contour_fixture.h"
#include "contours/pos_store.h"
#include "contours/position_search.h"
#include "contours/positioning.h"
#include "contours/search_config.h"
#include "contours/search_protocol.h"
#include "contours/typesetting.h"
#include "core/memory.h"
#include "fix/headerline.h"
#include "fonts/font_settings.h"
#include "fonts/glyph_table.h"
#include "registers/engine.h"

namespace qlb::test {
namespace {

// Fixture for the command tests. The number store, the protocol, the glyph table and the search
// settings are process-wide, so they are reset before every test and the changed ones again
// afterwards. The helpers send requests through `squeeze`, as a menu would, and the tests then
// read the store, the accumulator and the recorded boxes and status texts.
class ContourNumbers : public ContourTest {
 protected:
  // Tests that loop over a table call this again for each case, so it has to bring back the full
  // starting state however often it runs.
  void SetUp() override {
    ContourTest::SetUp();
    resetHlzPosStore();
    resetHlzProtocol();
    resetHlzSearchSources();
    resetRafGlyphTable();
    MaxAngle = 15;
    MaxNumbCounter = 100;
    MinDigitDistance = 6;
    Timeout = 5;
    ThreadMode = 1;
    ProtocolMode = 0;
    FontName = "H70-Grotesk";
    FontSize = 20;
    FontSpacing = 105;
    // The grey values are indexed from 1 to 32. All of them are at full 255, so the ink checks can
    // look for values above 200.
    for (int b = 1; b <= 32; ++b) FontValue[b] = 255;
  }
  void TearDown() override {
    resetHlzPosStore();
    resetHlzProtocol();
    resetRafGlyphTable();
    MinDigitDistance = 6;
    // Ends the memory limit set by the test that refuses a huge image, so that it cannot reach the
    // tests run after it.
    setAvailableMemoryOverride(0);
    ContourTest::TearDown();
  }

  // A cone of the given top falling by `slope` per pixel from the image's centre.
  static void cone(int32_t W, int32_t H, double top, double slope) {
    // Pixels count from 1, so the centre of an even-sized image lies between pixels: at a width of
    // 200 it is 100.5, and the four innermost pixels are about 0.71 away from the peak. With a
    // slope of 5 they already lie about 3.5 below `top`.
    image(0, W, H, 1, [=](int32_t x, int32_t y, int32_t) {
      return top - slope * std::hypot(x - (W + 1) / 2.0, y - (H + 1) / 2.0);
    });
  }
  // "HLZ-Positionieren" as the menu sends it; the request holds what the driver wrote back.
  static CommandRequest position(double e1, double e2, double e3, double e4) {
    // The request has room for two real parameters only. The third and fourth equidistance travel
    // in these globals, which must be set before `squeeze`; the driver writes its completed values
    // back to the same places, so callers read D1 and D2 from the result and the other two from
    // the globals.
    CmdParD1 = e3;
    CmdParD2 = e4;
    CommandRequest r{"HLZ-Positionieren", "NIL", 0, 0, 0, 0, e1, e2, "", ""};
    squeeze(r);
    return r;
  }
  static void typeset(int32_t level) {
    CommandRequest r{"HLZ-Setzen", "UNI", level, 0, 0, 0, 0, 0, "", ""};
    squeeze(r);
  }
  static void typingTest() {
    CommandRequest r{"HLZ-Posit-Testen", "UNI", 0, 0, 0, 0, 0, 0, "", ""};
    squeeze(r);
  }
  // Gives the first recorded box with this title, or null if none was shown. The pointer goes into
  // `ui.boxes` and is void once that list is cleared or grows.
  const MessageRequest* box(const std::string& title) const {
    for (const MessageRequest& b : ui.boxes)
      if (b.title == title) return &b;
    return nullptr;
  }
};

// ---- the driver -------------------------------------------------------------------------------

TEST_F(ContourNumbers, DriverCompletesEquidistancesAndFindsTheBase) {
  struct Case {
    const char* name;
    // A zero takes over the value before it, a negative first value loses its sign, and a zero
    // first value becomes 1. Values that a warning calls ignored are still written back: {100, 30,
    // 10, 0} returns as {100, 30, 10, 10}, although the search uses 100 alone.
    double in[4], back[4];
    const char* boxTitle;  // the warning box, or none
    const char* boxText;
    const char* warning;   // a status text of the run
    // A ratio that is refused gives the divisor 1 and so do those after it. For 100, 50, 20 the
    // ratio 100 / 50 = 2 stands, 50 / 20 = 2.5 is refused, and the divisors are 2, 1, 1.
    const char* divisors;  // the analysis box's lines
    // The base is the first equidistance divided by all the divisors, and the row climbs back from
    // it: 100 / (5 * 2 * 2) = 5, then 5 * 2 = 10, 10 * 2 = 20 and 20 * 5 = 100. Both this text and
    // the divisors are looked up as parts of the box text, so an entry may hold just the beginning
    // of the lines.
    const char* base;
  } cases[] = {
      {"one equidistance", {100, 0, 0, 0}, {100, 100, 100, 100}, nullptr, nullptr, nullptr,
       "Divisor 1 / 2: 1\r\nDivisor 2 / 3: 1\r\nDivisor 3 / 4: 1", "Base equidistance: 100\r\nEquidistance row:  100 - 100 - 100 - 100"},
      {"four", {100, 20, 10, 5}, {100, 20, 10, 5}, nullptr, nullptr, nullptr,
       "Divisor 1 / 2: 5\r\nDivisor 2 / 3: 2\r\nDivisor 3 / 4: 2", "Base equidistance: 5\r\nEquidistance row:  5 - 10 - 20 - 100"},
      {"secondary not whole", {100, 30, 10, 0}, {100, 30, 10, 10}, "Illegal secondary equidistance",
       "Ratio 1st / 2nd equidistance (3.33333333333333) is not an integer. Ignoring 2nd (30), 3rd (10) and 4th "
       "equidistance (10).",
       "Contour line number positioning: Warning - rational equdistance ratio.",
       "Divisor 1 / 2: 1\r\nDivisor 2 / 3: 1\r\nDivisor 3 / 4: 1", "Base equidistance: 100\r\n"},
      {"tertiary not whole", {100, 50, 20, 0}, {100, 50, 20, 20}, "Illegal tertiary equidistance",
       "Ratio 1st / 2nd equidistance 2.5) is not an interger. Ignoring 3rd (20) and 4th equidistance (20).",
       "Contour line number positioning: Warning - rational equdistance ratio.",
       "Divisor 1 / 2: 2\r\nDivisor 2 / 3: 1\r\nDivisor 3 / 4: 1", "Base equidistance: 50\r\nEquidistance row:  50 - 50 - 50 - 100"},
      {"quartery not whole", {100, 20, 10, 3}, {100, 20, 10, 3}, "Illegal quartery equidistance",
       "Ratio 1st / 2nd equidistance (3.33333333333333) is not an integer ratio. Ignoring 4th equidistance (3).",
       "Contour line number positioning: Warning - rational equdistance ratio.",
       "Divisor 1 / 2: 5\r\nDivisor 2 / 3: 2\r\nDivisor 3 / 4: 1", "Base equidistance: 10\r\nEquidistance row:  10 - 10 - 20 - 100"},
      {"negative first", {-100, 0, 0, 0}, {100, 100, 100, 100}, nullptr, nullptr, nullptr,
       "Divisor 1 / 2: 1", "Base equidistance: 100\r\n"},
      {"zero first", {0, 0, 0, 0}, {1, 1, 1, 1}, nullptr, nullptr, nullptr, "Divisor 1 / 2: 1",
       "Base equidistance: 1\r\n"},
      {"ratio too large", {20000, 1, 1, 1}, {20000, 1, 1, 1}, nullptr, nullptr,
       "Contour line number - positioning: Warning - equidistance difference 1/2 very large.",
       "Divisor 1 / 2: 1\r\nDivisor 2 / 3: 1\r\nDivisor 3 / 4: 1", "Base equidistance: 20000\r\n"},
      // 0.3 / 0.1 is 2.9999999999999996: whole within 1e-9, so no box and the ratio 3.
      {"decimal ratio", {0.3, 0.1, 0, 0}, {0.3, 0.1, 0.1, 0.1}, nullptr, nullptr, nullptr,
       "Divisor 1 / 2: 3\r\nDivisor 2 / 3: 1\r\nDivisor 3 / 4: 1", "Base equidistance: 0.1\r\nEquidistance row:  0.1 - 0.1 - 0.1 - 0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own set-up and tear-down inside the one test, in addition to those the
    // framework runs around it. Without them the store, the settings and the box count of one case
    // would run into the next.
    SetUp();
    constant(0, 40, 30, 1, 500);  // flat: nothing to find, the search ends with its box
    // Switches on test mode, the only mode in which the driver shows the analysis box. The flag is
    // global, so it goes back to 0 straight after the command.
    TestFlag = -1;
    ui.allowUnexpectedBoxes = true;
    const CommandRequest r = position(c.in[0], c.in[1], c.in[2], c.in[3]);
    TestFlag = 0;
    EXPECT_EQ(r.D1, c.back[0]);
    EXPECT_EQ(r.D2, c.back[1]);
    EXPECT_EQ(CmdParD1, c.back[2]);
    EXPECT_EQ(CmdParD2, c.back[3]);
    if (c.boxTitle) {
      // Has to stop the test when the box is absent, because the next line dereferences the
      // pointer.
      ASSERT_NE(box(c.boxTitle), nullptr);
      EXPECT_EQ(box(c.boxTitle)->text, c.boxText);
    }
    // The very large ratio is reported as a status text only, so that case also counts two boxes
    // even though it has a warning.
    EXPECT_EQ(ui.boxes.size(), c.boxTitle ? 3u : 2u);  // warning, analysis, nothing found
    if (c.warning) {
      EXPECT_TRUE(statusSeen(c.warning));
    }
    const MessageRequest* analysis = box("Equidistance analysis");
    ASSERT_NE(analysis, nullptr);
    EXPECT_NE(analysis->text.find(c.divisors), std::string::npos) << analysis->text;
    EXPECT_NE(analysis->text.find(c.base), std::string::npos) << analysis->text;
    ui.boxes.clear();
    TearDown();
  }
}

TEST_F(ContourNumbers, AnalysisBoxInFull) {
  constant(0, 40, 30, 1, 500);
  TestFlag = -1;
  ui.allowUnexpectedBoxes = true;
  position(100, 20, 10, 5);
  TestFlag = 0;
  ASSERT_GE(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Equidistance analysis");
  EXPECT_EQ(ui.boxes[0].text,
            "Given:\r\n\r\n1st equidistance: 100\r\n2nd equidistance: 20\r\n3rd equidistance: 10\r\n"
            "4th equidistance: 5\r\n\r\nComputed:\r\n\r\nDivisor 1 / 2: 5\r\nDivisor 2 / 3: 2\r\nDivisor 3 / 4: 2\r\n"
            "\r\nDetected: \r\n\r\nBase equidistance: 5\r\nEquidistance row:  5 - 10 - 20 - 100");
  // Outside test mode no analysis box.
  ui.boxes.clear();
  // The same values once more with the flag at 0; the box that reports an empty search may still
  // appear, so only the analysis box is asked for.
  position(100, 20, 10, 5);
  EXPECT_EQ(box("Equidistance analysis"), nullptr);
}

TEST_F(ContourNumbers, AbortInThePreparationRunsNoSearch) {
  cone(60, 60, 1000, 10);
  // A marker that no search with an equidistance of 100 would store; finding it unchanged
  // afterwards shows that the store was not touched.
  HlzPosStore.HlzPosEquidistance = 77;
  // The abort comes at the first poll, which falls into the preparation.
  ui.abortOnPoll = 1;
  position(100, 0, 0, 0);
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(HlzPosStore.HlzPosEquidistance, 77);  // the search never started
  EXPECT_TRUE(ui.boxes.empty());
}

// ---- typesetting ------------------------------------------------------------------------------

TEST(HlzKappaLevel, FactorAndLimit) {
  struct Case {
    int32_t level;
    // The curvature is first multiplied by the factor and then cut to the limit: 30 degrees become
    // 7.5 at level 1, 15 at level 2, 18 instead of 22.5 at level 3 and 20 at level 4. Levels
    // outside 0 to 4 are treated as level 2, which the rows for 7 and -1 pin down.
    double factor, limit;
  } cases[] = {{0, 0, 0}, {1, 0.25, 10}, {2, 0.5, 15}, {3, 0.75, 18}, {4, 1, 20}, {7, 0.5, 15}, {-1, 0.5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(hlzKappaLevel(c.level).factor, c.factor);
    EXPECT_EQ(hlzKappaLevel(c.level).limit, c.limit);
  }
}

// A store of numbers on a 90 x 50 image with geo corners: each number a text, a weight and
// its characters 12 pixels apart along row 25 from column x0, turned by 10 degrees and
// curved by kappa.
class Typesetting : public ContourNumbers {
 protected:
  void SetUp() override {
    ContourNumbers::SetUp();
    FIXHeader h;
    int32_t X = 90, Y = 50;
    uint8_t one = 1;
    // The stored header says SINGLE while the typeset image must come out as BYTE, so a test can
    // tell that size and corners are taken from the store but the data type is not.
    FIXHdrInit(h, X, Y, one, 0, "SINGLE");
    h.GeoSWPX = Fixed4::fromInt(3000);
    h.GeoNEPY = Fixed4::fromInt(4049);
    HlzPosRecord& s = HlzPosStore;
    FIXHdrToText(h, s.HlzPosImageHeader);
    s.HlzPosImageX = X;
    s.HlzPosImageY = Y;
    s.HlzPosFontName = "H70-Grotesk";
    s.HlzPosFontSize = 20;
    s.HlzPosFontSpacing = 105;
  }
  // Appends one number to the parallel lists of the store, which must stay equally long. `percent`
  // counts in millionths, so 1000000 is full weight and 500000 half. An empty text gives a number
  // without characters that still counts as a record.
  static void number(const std::string& text, int32_t percent, int32_t x0, double kappa) {
    HlzPosRecord& s = HlzPosStore;
    s.HlzPosPercent.push_back(percent);
    s.HlzPosText.push_back(text);
    HlzDigitSet d;
    d.resize(text.size());
    for (size_t k = 1; k <= text.size(); ++k) {
      // The digit arrays start at index 1. With `x0` = 30 the text "35" has its characters at
      // columns 30 and 42.
      d.DigitX[k] = x0 + 12 * static_cast<int32_t>(k - 1);
      d.DigitY[k] = 25;
      d.DigitRotation[k] = 10;
      d.DigitKappa[k] = kappa;
    }
    s.HlzPosDigits.push_back(d);
  }
  // The accumulator after typesetting one number "35" with this curvature at this level.
  FIXMatrix typesetOne(double kappa, int32_t level, int32_t percent = 1000000) {
    resetHlzPosStore();
    // Refills the header and font fields that the reset has emptied, and leaves this number as the
    // only one in the store. The result is returned by value, because the next call overwrites the
    // accumulator and the tests compare several results.
    SetUp();
    number("35", percent, 30, kappa);
    typeset(level);
    EXPECT_EQ(FIXErrCode, 0);
    return RM00;
  }
};

TEST_F(Typesetting, ResultImageFromTheStoredHeader) {
  number("120", 1000000, 20, 0);
  // An empty number draws nothing but is counted, which is why the status text speaks of 2
  // numbers. The characters of "120" stand at columns 20, 32 and 44, so everything right of column
  // 60 has to stay blank.
  number("", 1000000, 60, 0);
  typeset(2);
  EXPECT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 90);
  EXPECT_EQ(h.ImgYYYY, 50);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(h.RadMode.trimmed(), "MONO");
  EXPECT_EQ(h.RadBLev, Fixed4::fromInt(255));
  EXPECT_EQ(h.RadWLev, Fixed4::fromInt(0));
  EXPECT_EQ(h.GeoSWPX, Fixed4::fromInt(3000));
  EXPECT_EQ(h.GeoNEPY, Fixed4::fromInt(4049));
  EXPECT_EQ(RMFile[0], "<Contour line number image>");
  EXPECT_EQ(ui.statusText(), "Contour line number typing: 2 numbers typed.");
  EXPECT_EQ(ui.auxHistory.back(), "2");
  // Ink around the first number only.
  float most = 0;
  for (int32_t y = 1; y <= 50; ++y)
    for (int32_t x = 1; x <= 90; ++x) {
      most = std::max(most, RM00(x, y, 1));
      if (x > 60) {
        EXPECT_EQ(RM00(x, y, 1), 0) << x << ", " << y;
      }
    }
  EXPECT_GT(most, 200);
  // The type setter's adjustments stay in the store: the font name in capitals.
  EXPECT_EQ(HlzPosStore.HlzPosFontName, "H70-GROTESK");
}

TEST_F(Typesetting, CurvatureLevels) {
  // 30 degrees: level 4 sets it as 20 (its limit), level 1 as 7.5; level 7 as level 2.
  EXPECT_TRUE(typesetOne(30, 4) == typesetOne(20, 4));
  EXPECT_TRUE(typesetOne(30, 1) == typesetOne(7.5, 4));
  EXPECT_TRUE(typesetOne(30, 7) == typesetOne(30, 2));
  EXPECT_TRUE(typesetOne(30, 0) == typesetOne(0, 4));
  // Shows that curvature changes the picture at all; if it did not, the four equalities above
  // would hold for any level table.
  EXPECT_FALSE(typesetOne(30, 4) == typesetOne(0, 4));
}

TEST_F(Typesetting, WeightScalesTheGreyValues) {
  const FIXMatrix full = typesetOne(0, 0, 1000000);
  const FIXMatrix half = typesetOne(0, 0, 500000);
  const FIXMatrix none = typesetOne(0, 0, 0);
  int inked = 0;
  for (int32_t y = 1; y <= 50; ++y)
    for (int32_t x = 1; x <= 90; ++x) {
      if (full(x, y, 1) != 0) ++inked;
      // The comparison is exact because halving loses nothing in floating point. It also means
      // that the weighted values are not rounded: a grey of 255 has to become 127.5, although the
      // header names the type BYTE.
      EXPECT_EQ(half(x, y, 1), full(x, y, 1) / 2) << x << ", " << y;
      EXPECT_EQ(none(x, y, 1), 0) << x << ", " << y;
    }
  // Without enough ink the comparisons above would pass on a blank image.
  EXPECT_GT(inked, 50);
}

TEST_F(Typesetting, MissingRecordsLeaveTheAccumulator) {
  struct Case {
    bool test;
    const char* title;
    const char* text;
  } cases[] = {
      {false, "Contour line number typing error",
       "Contour line number typing: Missing position records. Please execute first position search algorithm."},
      {true, "Contour line number typing: Error",
       "Contour line number typing impossible: No position records available. First execute positioning, please!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Leaves a valid header and font in the store but no numbers, so it is the empty list of
    // numbers that leads to the refusal.
    SetUp();
    // A small image with a value of its own serves as witness: size 7 and grey 42 must still be
    // there after the refusal.
    constant(0, 7, 5, 1, 42);
    ui.boxes.clear();
    // Queues the reply to the one box each case is expected to show.
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    c.test ? typingTest() : typeset(2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, c.title);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_TRUE(statusSeen(c.text));
    EXPECT_EQ(RMHdr[0].ImgXXXX, 7);
    EXPECT_EQ(RM00(3, 3, 1), 42);
  }
}

TEST_F(Typesetting, HeaderBeyondTheMemoryIsRefusedBeforeTheAccumulatorChanges) {
  FIXHeader h;
  // 262144 is 2 to the 18th, so the image has 2 to the 36th pixels. Even one byte for each would
  // take 64 GiB against the 256 MiB allowed below, and the pixel count does not fit into 32 bits.
  int32_t X = 262144, Y = 262144;
  uint8_t one = 1;
  FIXHdrInit(h, X, Y, one, 0, "BYTE");
  FIXHdrToText(h, HlzPosStore.HlzPosImageHeader);
  // One number is needed, since an empty store would already be refused for its missing records
  // and the memory check would not be reached.
  number("5", 1000000, 10, 0);
  constant(0, 7, 5, 1, 42);
  // A copy taken before the command, so that the whole header can be compared and not just its
  // size.
  const FIXHeader before = RMHdr[0];
  setAvailableMemoryOverride(uint64_t{256} << 20);
  ui.allowUnexpectedBoxes = true;  // the engine's error report
  typeset(2);
  EXPECT_EQ(RMHdr[0], before);
  EXPECT_EQ(RM00(3, 3, 1), 42);
  EXPECT_NE(RMFile[0], "<Contour line number image>");
  EXPECT_EQ(FIXErrCode, err::OutOfMemory);
}

TEST_F(Typesetting, TypingTestLabelsEveryNumberInBandOne) {
  // The last character of this number stands at 20 + 12 = 32, which is where its label is
  // expected.
  number("35", 1000000, 20, 30);
  number("", 1000000, 50, 0);
  number("7", 500000, 70, 0);
  typingTest();
  EXPECT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgNofB, 2);
  EXPECT_EQ(h.RadMode.trimmed(), "XY");
  EXPECT_EQ(RMFile[0], "<Contour line number typing test image>");
  EXPECT_EQ(ui.statusText(), "Contour line number typing test: 3 numbers typed.");
  // The label sets band 1 towards 255 and band 2 towards 0 around each last character:
  // band 1 is nowhere darker than band 2 and brighter around (32, 25) and (70, 25).
  int brighter[2] = {0, 0};
  for (int32_t y = 1; y <= 50; ++y)
    for (int32_t x = 1; x <= 90; ++x) {
      EXPECT_GE(RM00(x, y, 1), RM00(x, y, 2)) << x << ", " << y;
      // Column 50 separates the two labels, around columns 32 and 70, so each can be shown to
      // exist by itself.
      if (RM00(x, y, 1) > RM00(x, y, 2)) ++brighter[x < 50 ? 0 : 1];
    }
  EXPECT_GT(brighter[0], 5);
  EXPECT_GT(brighter[1], 5);
}

TEST_F(Typesetting, AbortKeepsTheNumbersSetSoFar) {
  // Enough numbers to get past the twentieth, where the abort is raised. They are empty, so any
  // ink found later comes from the one number filled in below.
  for (int i = 0; i < 25; ++i) number("", 1000000, 10, 0);
  HlzPosStore.HlzPosText[3] = "9";
  // The digit set has to grow along with the text, because the number was stored without
  // characters.
  HlzPosStore.HlzPosDigits[3].resize(1);
  HlzPosStore.HlzPosDigits[3].DigitX[1] = 30;
  HlzPosStore.HlzPosDigits[3].DigitY[1] = 25;
  // Raises the abort flag once the status line announces number 20. That number is not set any
  // more, so the count shown at the end is 19, while the third number, set long before, must
  // remain in the image.
  ui.onPoll = [](int) {
    if (platform().statusText().rfind("Contour line number typing, number 20", 0) == 0) FIXAbortFlag = -1;
  };
  typeset(2);
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_TRUE(statusSeen("Contour line number typing, number 20: Aborted."));
  EXPECT_EQ(ui.auxHistory.back(), "19");
  float most = 0;
  for (int32_t y = 1; y <= 50; ++y)
    for (int32_t x = 1; x <= 90; ++x) most = std::max(most, RM00(x, y, 1));
  EXPECT_GT(most, 200);
}

// ---- end to end -------------------------------------------------------------------------------

// The line strings of a CSV of WKT geometries with their ELEV attribute, in pixel units
// (pixel (x, y) has its centre at (x - 0.5, y - 0.5)).
std::multimap<double, std::vector<std::pair<double, double>>> contourLines(const std::string& csv) {
  // Keyed by height; a multimap because several separate lines can share one height.
  std::multimap<double, std::vector<std::pair<double, double>>> lines;
  size_t at = 0;
  while ((at = csv.find("\"LINESTRING (", at)) != std::string::npos) {
    // Steps over the 13 characters of the search text, from the quote to the opening bracket, so
    // that parsing starts on the first digit.
    at += 13;
    const size_t end = csv.find(')', at);
    std::vector<std::pair<double, double>> points;
    const char* p = csv.data() + at;
    const char* stop = csv.data() + end;
    while (p < stop) {
      double gx = 0, gy = 0;
      // `from_chars` does not skip blanks, so the pointer is moved past the space between x and y
      // here and past the comma between two points below.
      p = std::from_chars(p, stop, gx).ptr + 1;
      p = std::from_chars(p, stop, gy).ptr;
      if (p < stop && *p == ',') ++p;
      points.emplace_back(gx, gy);
    }
    // The fields after the geometry: ID, ELEV.
    const size_t lineEnd = csv.find('\n', end);
    // Starts behind the closing bracket and the quote. From `)",7,1900` it leaves `,7,1900`, and
    // the text after the last comma gives the height 1900. If the last row has no line break, the
    // length becomes huge and `substr` stops at the end of the text.
    const std::string rest = csv.substr(end + 2, lineEnd - end - 2);
    const size_t comma = rest.rfind(',');
    lines.emplace(std::stod(rest.substr(comma + 1)), points);
    at = end;
  }
  return lines;
}

// Shortest distance from a point to a polyline, taken over its segments. A line with fewer than
// two points returns 1e300 and so cannot be the nearest.
double distanceToLine(double px, double py, const std::vector<std::pair<double, double>>& line) {
  double best = 1e300;
  for (size_t i = 1; i < line.size(); ++i) {
    const auto [ax, ay] = line[i - 1];
    const auto [bx, by] = line[i];
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // The position of the foot of the perpendicular along the segment, 0 at its start and 1 at its
    // end. Repeated points would divide by zero, so they get 0 and are measured as a single point.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    // Keeps the foot on the segment. For the segment from (0, 0) to (10, 0) and the point (13, 4),
    // t is 1.3 and becomes 1, so the distance is measured to the end point and is 5.
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(ax + t * dx - px, ay + t * dy - py));
  }
  return best;
}

TEST_F(ContourNumbers, ConeEndToEndAgainstGdalContour) {
  if (!haveTool("gdal_contour")) GTEST_SKIP() << "gdal_contour not installed";
  constexpr int32_t W = 200, H = 200;
  // The line at 1900 has a radius of 100.3 / 5 = 20.06 pixels, and those at 1800, 1700 and 1600
  // follow at 40.06, 60.06 and 80.06, all closed within the image. The highest pixel is about
  // 1996.8, so there is no line at 2000.
  cone(W, H, 2000.3, 5);  // levels 100 apart every 20 pixels, the top off the levels
  TempDir dir;
  writeFloatRasterForGdal(dir, 0, W, H);
  std::string log;
  ASSERT_EQ(runTool("gdal_contour -q -a ELEV -i 100 -f CSV -lco GEOMETRY=AS_WKT " + dir.file("in.vrt") + " " +
                        dir.file("lines.csv") + " 2>&1",
                    &log),
            0)
      << log;
  const auto lines = contourLines(readAll(dir.file("lines.csv")));
  ASSERT_FALSE(lines.empty());

  MinDigitDistance = 2;
  ui.allowUnexpectedBoxes = true;
  position(100, 0, 0, 0);
  EXPECT_EQ(FIXErrCode, 0);
  const HlzPosRecord& s = HlzPosStore;
  ASSERT_GE(s.count(), 3u);
  int characters = 0;
  for (size_t g = 1; g <= s.count(); ++g) {
    SCOPED_TRACE(s.HlzPosText[g]);
    EXPECT_EQ(s.HlzPosPercent[g], 1000000);  // one equidistance: every number 100 %
    // The text of a number is its height, and it serves directly as the key. The lookup needs
    // exactly equal doubles, which holds here because the levels are whole hundreds on both sides.
    const double height = std::stod(s.HlzPosText[g]);
    const auto [first, last] = lines.equal_range(height);
    ASSERT_NE(first, last) << "no gdal_contour line at " << height;
    const HlzDigitSet& d = s.HlzPosDigits[g];
    for (size_t k = 1; k <= d.length(); ++k) {
      double best = 1e300;
      for (auto it = first; it != last; ++it)
        best = std::min(best, distanceToLine(d.DigitX[k] - 0.5, d.DigitY[k] - 0.5, it->second));
      EXPECT_LE(best, 1.5) << "character " << k << " at (" << d.DigitX[k] << ", " << d.DigitY[k] << ")";
      ++characters;
    }
  }
  // Keeps the test from passing on a handful of characters.
  EXPECT_GT(characters, 10);

  // The numbers set: a new image of the cone's size with ink.
  typeset(2);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, W);
  // Typesetting has to count every number the search has stored, so the two commands are checked
  // against each other through the store.
  EXPECT_EQ(ui.statusText(), "Contour line number typing: " + std::to_string(s.count()) + " numbers typed.");
  float most = 0;
  for (int32_t y = 1; y <= H; ++y)
    for (int32_t x = 1; x <= W; ++x) most = std::max(most, RM00(x, y, 1));
  EXPECT_GT(most, 200);
}

}  // namespace
}  // namespace qlb::test
