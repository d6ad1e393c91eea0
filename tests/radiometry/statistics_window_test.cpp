// The statistics and histogram window without a window system: the fields after loading,
// the full column height and the column heights, the zoom and shift buttons with their
// limits, the value labels, the dump table and the help text.

#include "radiometry/statistics_window.h"

#include <string>
#include <vector>

#include "filters/filter_fixture.h"
#include "radiometry/statistics.h"

namespace qlb::test {
namespace {

// GoogleTest builds a new fixture for each test, so the model m starts fresh, but load() works on
// globals that outlive a test. The step width has to be set back to 1 here because loading can
// change it: the last test leaves 16 behind.
class StatisticsWindow : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    resetStatisticsGlobals();
    DefaultStepWidth = 1;
  }
  static void levels(double black, double white) {
    RMHdr[0].RadBLev = Fixed4::fromDouble(black);
    RMHdr[0].RadWLev = Fixed4::fromDouble(white);
  }
  // Takes only lines that end in CR LF. An unterminated rest is not returned but fails the check
  // on p, so a text that lacks its last line break is noticed although the lines found before it
  // still compare equal.
  static std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    size_t p = 0, e;
    while ((e = text.find("\r\n", p)) != std::string::npos) {
      out.push_back(text.substr(p, e - p));
      p = e + 2;
    }
    EXPECT_EQ(p, text.size()) << "text ends without CR LF";
    return out;
  }
  StatisticsWindowModel m;
};

TEST_F(StatisticsWindow, FieldsOfTheTwoByTwoBand) {
  // The lambda is also asked for coordinates outside 1 .. 2. The 5 returned there would change the
  // sum and the pixel count if the margin were measured.
  image(0, 2, 2, 1, [](int32_t x, int32_t y, int32_t) {
    const float v[4] = {0, 0, 10, -9999};
    return x >= 1 && x <= 2 && y >= 1 && y <= 2 ? v[(y - 1) * 2 + x - 1] : 5.0f;
  });
  levels(0, 255);
  m.load();
  // One pixel of four lies below black level 0, which gives 25 %, and three lie in 0 .. 255, which
  // gives 75 %. 3.3333 is 10 / 3, the sum without -9999 over the three filled pixels, whereas
  // -2497.25 is -9989 / 4. The last two texts carry a decimal comma and the others a point; the
  // comparison is literal, so both forms count.
  const std::pair<const char*, const char*> want[] = {
      {"Text1", "-9999.0000"},   {"Text2", "10.0000"},      {"Text11", "-9999.0000"}, {"Text10", "10.0000"},
      {"Text19", "-9999.0000"},  {"Text16", "10.0000"},     {"Text13", "0.0000"},     {"TextSumWithoutEmpty", "10.00"},
      {"TextSum", "-9989.00"},   {"Text22", "0.0000"},      {"Text23", "2"},          {"Text3", "4"},
      {"Text4", "-2497.2500"},   {"Text12", "5001.1689"},   {"Text17", "3"},          {"Text18", "3.3333"},
      {"Text15", "1"},           {"Text5", "0.0000"},       {"Text6", "255.0000"},    {"Text7", "25.0000 %"},
      {"Text8", "75.0000 %"},    {"Text9", "0.0000 %"},     {"Text14", "2"},          {"Text21", "75.0000 %"},
      {"Text20", "25.0000 %"},   {"TextMeanEmpty", "-9999,0000"}, {"TextPercentSum", "100,0000 %"},
  };
  for (const auto& [control, text] : want) EXPECT_EQ(m.text(control), text) << control;
  EXPECT_EQ(ui.statusText(), "Radiometric statistics: Finished.");
  EXPECT_EQ(ui.progress().Value, ui.progress().Min);
  EXPECT_TRUE(ui.boxes.empty());
  // Every field of the window has a text.
  for (const StaFieldSpec& f : StatisticsWindowModel::fields()) EXPECT_FALSE(m.text(f.control).empty()) << f.control;
}

TEST_F(StatisticsWindow, ConstantImageColumnHeight) {
  constant(0, 1000, 1000, 1, 10);
  levels(255, 0);
  m.load();
  EXPECT_EQ(STAResults.ModeCount, 1000000);
  EXPECT_EQ(m.fullHeight(), 1100100);
  EXPECT_EQ(m.columnSum(10), 1000000);
  EXPECT_EQ(m.columnSum(9), 0);
  // With start 0 and one grey value per column, the index into lines() equals the grey value.
  const StaLine& col = m.lines()[10];
  EXPECT_EQ(col.x1, 10);
  EXPECT_EQ(col.y1, 164);
  // y grows downward from the base line at 164, so the height is 164 - y2. The expected value
  // follows from the full height: 164 * 1000000 / 1100100 = 149.077.
  EXPECT_NEAR(164 - col.y2, 149.08, 0.005);
  EXPECT_EQ(col.colour, (StaColour{128, 0, 255}));
  // An empty column keeps its entry with no height, so the markers can be found at a fixed index
  // behind the columns.
  EXPECT_EQ(m.lines()[11].y2, 164);
  EXPECT_EQ(m.text("Text8"), "100.0000 %");
  EXPECT_EQ(m.histooben(),
            "1100100      (Histogram height: 1 x inclined, histogramm width: 1 column = 1 grey value(s))");
  // Markers after the 768 columns: black level 255, white level 0 (column limited to 1),
  // maximum and minimum 10.
  const StaLine* mk = &m.lines()[768];
  EXPECT_EQ(mk[0].x1, 255);
  EXPECT_EQ(mk[0].colour, (StaColour{0, 0, 0}));
  EXPECT_EQ(mk[1].x1, 1);
  EXPECT_EQ(mk[1].colour, (StaColour{255, 255, 255}));
  EXPECT_EQ(mk[2].x1, 10);
  EXPECT_EQ(mk[2].y1, 40);
  EXPECT_EQ(mk[2].colour, (StaColour{255, 128, 0}));
  EXPECT_EQ(mk[3].colour, (StaColour{128, 128, 255}));
  // Ticks: 8 + 16 + 77.
  EXPECT_EQ(m.lines().size(), 768u + 4 + 8 + 16 + 77);
}

TEST_F(StatisticsWindow, ZoomButtonsAndTheirLimits) {
  constant(0, 4, 4, 1, 10);
  m.load();
  m.widthMul10();  // width 1: nothing
  EXPECT_EQ(m.HistoWidth, 1);
  // Each click makes a column ten times as wide in grey values and divides the height factor by
  // ten: width 1, 10, 100, 1000 and factor 1, 0.1, 0.01, 0.001.
  for (int i = 0; i < 3; ++i) m.widthDiv10();
  EXPECT_EQ(m.HistoWidth, 1000);
  EXPECT_NEAR(m.HistoFac, 0.001, 1e-15);
  // At width 1000 the 768 columns span 768000 grey values, from -300000 to 468000. That covers the
  // whole histogram of -220000 .. 220000, so the shifts below have nothing to reveal and must
  // leave the start alone.
  EXPECT_EQ(m.HistoStart, -300000);
  m.widthDiv10();
  EXPECT_EQ(m.HistoWidth, 1000);
  m.shiftLeft();
  m.shiftRight();
  EXPECT_EQ(m.HistoStart, -300000);
  // Width 1000 takes every cell: the 16 pixels of value 10 lie in column 300.
  EXPECT_EQ(m.columnSum(300), 16);
  EXPECT_EQ(m.historechts(), "468000");
  // Zooming back in takes a tenth of the start as well, -300000 to -30000, and does not return to
  // 0.
  m.widthMul10();
  EXPECT_EQ(m.HistoWidth, 100);
  EXPECT_EQ(m.HistoStart, -30000);
  EXPECT_NEAR(m.HistoFac, 0.01, 1e-15);

  // Puts the factor back to 1, so that the loop below meets its limit after three steps; the two
  // remaining clicks must have no effect.
  m.reset();
  EXPECT_EQ(m.HistoFac, 1);
  for (int i = 0; i < 5; ++i) m.heightDiv10();  // 0.1, 0.01, 0.001, then nothing
  EXPECT_NEAR(m.HistoFac, 0.001, 1e-15);
  m.reset();
  for (int i = 0; i < 5; ++i) m.heightMul10();  // 10, 100, 1000, then nothing
  EXPECT_EQ(m.HistoFac, 1000);
  m.widthDiv10();  // factor above 100: nothing
  EXPECT_EQ(m.HistoWidth, 1);
}

TEST_F(StatisticsWindow, ShiftButtonsSnapAndStop) {
  constant(0, 4, 4, 1, 10);
  m.load();
  // Shifting left moves the picture, so the start value rises: by 100 columns, here 100 grey
  // values. The seven labels stand 100 columns apart, and the right end is 100 + 768 = 868.
  m.shiftLeft();
  EXPECT_EQ(m.HistoStart, 100);
  EXPECT_EQ(m.histolinks(), (std::array<std::string, 7>{"100", "200", "300", "400", "500", "600", "700"}));
  EXPECT_EQ(m.historechts(), "868");
  // Without a limit the 3001 clicks would reach 300100. The start stops at 229200 instead, and in
  // the other direction at -220000.
  for (int i = 0; i < 3000; ++i) m.shiftLeft();
  EXPECT_EQ(m.HistoStart, 229200);
  m.reset();
  m.shiftRight();
  EXPECT_EQ(m.HistoStart, -100);
  for (int i = 0; i < 3000; ++i) m.shiftRight();
  EXPECT_EQ(m.HistoStart, -220000);
  // At width 10 a shift moves 1000 grey values.
  m.reset();
  m.widthDiv10();
  m.shiftLeft();
  EXPECT_EQ(m.HistoStart, 1000);
  EXPECT_EQ(m.histolinks()[1], "2000");
  // The right end scales with the width: 1000 + 768 * 10 = 8680.
  EXPECT_EQ(m.historechts(), "8680");
}

TEST_F(StatisticsWindow, AllEmptyImage) {
  constant(0, 3, 3, 1, -9999);
  m.load();
  EXPECT_EQ(m.text("Text21"), "0.0000 %");
  EXPECT_EQ(m.text("Text20"), "100.0000 %");
  // There is no filled pixel to divide by, so the mean of the filled pixels must show 0 and not
  // the result of 0 / 0.
  EXPECT_EQ(m.text("Text18"), "0.0000");
  // The view starts at 0, so the cell of -9999 lies left of it and no column may pick up the nine
  // pixels.
  for (int c = 0; c < 768; ++c) ASSERT_EQ(m.columnSum(c), 0) << c;
  m.widthDiv10();
  m.widthDiv10();
  m.shiftRight();  // start -100 x 100 = -10000: -9999 in column 0
  EXPECT_EQ(m.columnSum(0), 9);
}

TEST_F(StatisticsWindow, DumpTable) {
  constant(0, 2, 2, 1, 1);
  m.load();
  m.dump();
  ASSERT_EQ(ui.textWindows.size(), 1u);
  const TextWindowRequest& r = ui.textWindows[0];
  EXPECT_EQ(r.title, "Dump des Histogramms");
  EXPECT_FALSE(r.editable);
  EXPECT_FALSE(r.modal);
  EXPECT_TRUE(r.monospaced);
  const std::vector<std::string> lines = split(r.text);
  // Six heading lines, then 772 rows: the 768 columns and two more on either side, for grey values
  // -2 .. 769.
  ASSERT_EQ(lines.size(), 6u + 772);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "  Histogram start value:              0");
  EXPECT_EQ(lines[2], "  Histogram end value:              768");
  EXPECT_EQ(lines[3], "  Histogram call size:                1");
  EXPECT_EQ(lines[4], "  =====================================");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "  >     -002.5 ...     -001.5:       0");
  // A row reaches half a grey value to both sides, as values are rounded into their cells. Row 6
  // is grey value -2, so row 9 is 1, where all four pixels lie.
  EXPECT_EQ(lines[9], "  >      000.5 ...      001.5:       4");
  EXPECT_EQ(lines.back(), "  >      768.5 ...      769.5:       0");
}

TEST_F(StatisticsWindow, HelpText) {
  // The scripted platform needs its answer before help() opens the box.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  m.help();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Radiometric statistics and histogram: Help");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  const std::vector<std::string> lines = split(ui.boxes[0].text);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[1], "Some remarks:" + std::string(51, ' '));
  // "±" is one character of two bytes.
  EXPECT_EQ(lines[4], "  Values >< \xC2\xB1" "220000 are lost." + std::string(35, ' '));
  // Lines are padded to 64 characters, while size() counts bytes, so the line with the two-byte
  // character measures 65.
  for (const std::string& l : lines) EXPECT_EQ(l.size(), l.find("\xC2\xB1") == std::string::npos ? 64u : 65u) << l;
}

TEST_F(StatisticsWindow, AbortedFirstPassIsReported) {
  constant(0, 2, 40, 1, 3);
  // The first poll that acts comes at row 20, so the first pass ends after 2 * 20 = 40 of the 80
  // pixels. That is the count shown in Text3, and its mismatch with width * height brings up the
  // box.
  ui.abortOnPoll = 1;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  m.load();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Programming error: Total number of pixels <> Width * Height!");
  EXPECT_EQ(m.text("Text3"), "40");
}

TEST_F(StatisticsWindow, StepWidthIsWrittenBackAndRebuildResetsTheView) {
  constant(0, 4, 4, 1, 7);
  // 40 is above the largest step width of 16, and load() has to store the limited value in the
  // global itself.
  DefaultStepWidth = 40;
  m.load();
  EXPECT_EQ(DefaultStepWidth, 16);
  // Moves the start to 100 and the factor to 10, so that rebuild() has both to set back.
  m.shiftLeft();
  m.heightMul10();
  m.rebuild();
  EXPECT_EQ(m.HistoStart, 0);
  EXPECT_EQ(m.HistoFac, 1);
}

}  // namespace
}  // namespace qlb::test
