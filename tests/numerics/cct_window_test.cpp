// The cubic polynomial test window as a model: what it computes, shows and draws, its
// sliders, the mouse, and the table buttons.

#include "numerics/cct_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "registers/user_action.h"
#include "numerics/cct.h"
#include "numerics/matlib.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

constexpr BezColour kPoint{32, 0, 255};
constexpr BezColour kRed{255, 0, 0};
constexpr BezColour kCurve{255, 128, 0};

// The window at 15 twips per pixel with its picture of 805 x 245 pixels: one pixel is 1.25
// diagram units, the picture 306 units high.
class CubicWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder = workFolder();
    setWorkFolder(dir.path());
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetMatlibGlobals();
    resetCctGlobals();
    m.setPicture(15, 15, 805, 245);
    m.Repaint = [this] { ++repaints; };
    m.load();
  }
  void TearDown() override {
    resetRegisters();
    resetCctGlobals();
    setWorkFolder(savedFolder);
  }

  // Register 23 as a ready table whose cells for the given gaps hold their solutions (the
  // other cells stay 0).
  static void table(std::initializer_list<std::array<int32_t, 3>> gaps) {
    FIXMatrix& t = RMMatrix(kCctRegister);
    t.redimImage(kCctSize, kCctRows, 3);
    RMUsed[kCctRegister] = -1;
    RMHdr[kCctRegister].ComNote = kCctIdentification;
    CCTReady = -1;
    for (const auto& g : gaps) {
      double A, B, C, D;
      SUBCctSolveCubic(0, 1, 2, 3, 0, g[0], g[0] + g[1], g[0] + g[1] + g[2], A, B, C, D);
      const int32_t row = g[2] * 100 + g[1];
      t(g[0], row, 1) = static_cast<float>(B);
      t(g[0], row, 2) = static_cast<float>(C);
      t(g[0], row, 3) = static_cast<float>(D);
    }
  }
  void points(std::array<float, 4> x, std::array<float, 4> h) {
    m.X = x;
    m.Hi = h;
    m.berechnenClick();
  }
  size_t count(BezColour c) const {
    return static_cast<size_t>(
        std::count_if(m.lines.begin(), m.lines.end(), [&](const CctLine& l) { return l.colour == c; }));
  }
  // Mouse position (pixels) of a diagram point.
  static double mx(double u) { return u / 1.25; }
  static double my(double v) { return 245 - v / 1.25; }

  ScriptedPlatform ui;
  TempDir dir;
  std::string savedFolder;
  CubicTestModel m;
  int repaints = 0;
};

TEST_F(CubicWindow, OpensWithTheDefaultLineAndNoTable) {
  EXPECT_EQ(repaints, 1);
  EXPECT_TRUE(m.guard);
  EXPECT_EQ(m.H, 306);  // 245 pixels = 306.25 units
  EXPECT_NEAR(m.A, -40, 1e-9);
  EXPECT_NEAR(m.B, 0.4, 1e-12);
  EXPECT_NEAR(m.C, 0, 1e-14);
  EXPECT_NEAR(m.D, 0, 1e-16);
  EXPECT_EQ(m.h, 160);
  EXPECT_EQ(m.Text4, "160.0");
  EXPECT_EQ(m.Text5[0], "-40.000000");
  EXPECT_EQ(m.Text5[1], "0.400000000000");
  EXPECT_EQ(m.Text5[2], "0.000000000000");
  EXPECT_EQ(m.Text5[3], "0.000000000000");
  EXPECT_FALSE(m.Text6Visible);
  EXPECT_EQ(m.Text6, (std::array<std::string, 4>{"", "", "", ""}));
  EXPECT_EQ(m.Label11, "CCT-Code -19: Table not loaded. CCT not ready");
  EXPECT_EQ(m.Text1, (std::array<std::string, 4>{"300", "350", "400", "450"}));
  EXPECT_EQ(m.Text2, (std::array<std::string, 4>{"80", "100", "120", "140"}));
  EXPECT_EQ(m.Text3, "500");
  EXPECT_EQ(m.HScroll1[0].value, 300);
  EXPECT_EQ(m.HScroll1[0].min, -5);
  EXPECT_EQ(m.HScroll2[1].value, 200);
  EXPECT_EQ(m.HScroll3.value, 500);

  // 248 grid lines, 8 cross strokes, 9 numeral strokes, 1006 curve segments, 4 red lines.
  EXPECT_EQ(m.lines.size(), 248u + 8 + 9 + 1006 + 4);
  // The grid lies at 1, 21, 41 ... and runs 2000 units from the edge.
  const CctLine& first = m.lines[0];
  EXPECT_EQ(first.colour, (BezColour{216, 216, 216}));
  EXPECT_EQ((std::array<double, 4>{first.x1, first.y1, first.x2, first.y2}), (std::array<double, 4>{1, 0, 1, 2000}));
  const CctLine& across = m.lines[1];
  EXPECT_EQ((std::array<double, 4>{across.x1, across.y1, across.x2, across.y2}),
            (std::array<double, 4>{0, 305, 2000, 305}));
  EXPECT_EQ(m.lines[2].x1, 21);
  EXPECT_EQ(m.lines[200].colour, (BezColour{232, 232, 232}));
  EXPECT_EQ(m.lines[240].colour, (BezColour{255, 255, 255}));
  EXPECT_EQ(m.lines[246].x1, 1501);
  // Point 1's cross at (300, 80) and its numeral I, point 4's V.
  const CctLine& cross = m.lines[248];
  EXPECT_EQ(cross.colour, kPoint);
  EXPECT_EQ((std::array<double, 4>{cross.x1, cross.y1, cross.x2, cross.y2}),
            (std::array<double, 4>{300, 306 - 55, 300, 306 - 105}));
  const CctLine& numeral = m.lines[250];
  EXPECT_EQ((std::array<double, 4>{numeral.x1, numeral.y1, numeral.x2, numeral.y2}),
            (std::array<double, 4>{305, 306 - 75, 305, 306 - 69}));
  const CctLine& vDown = m.lines[263];
  EXPECT_EQ((std::array<double, 4>{vDown.x1, vDown.y1, vDown.x2, vDown.y2}),
            (std::array<double, 4>{459, 306 - 135, 461, 306 - 129}));
  // The curve starts at (-5, 0) and its first real segment joins u = -5 and u = -4.
  const CctLine& start = m.lines[267];
  EXPECT_EQ(start.colour, kCurve);
  EXPECT_EQ((std::array<double, 2>{start.x1, start.y1}), (std::array<double, 2>{-5, 306}));
  EXPECT_NEAR(start.y2, 306 - (-42), 1e-4);
  EXPECT_EQ(m.lines[268].x2, -4);
  // The cross-hair on top: vertical through x = 500, horizontal through h = 160.
  const CctLine& hair = m.lines.back();
  EXPECT_EQ(hair.colour, kRed);
  EXPECT_EQ((std::array<double, 4>{hair.x1, hair.y1, hair.x2, hair.y2}),
            (std::array<double, 4>{-500, 146, 1500, 146}));
  // In pixels a unit is 0.8 pixel.
  const auto px = m.pixelLines();
  EXPECT_EQ((std::array<int32_t, 4>{px[0].x1, px[0].y1, px[0].x2, px[0].y2}), (std::array<int32_t, 4>{1, 0, 1, 1600}));
  EXPECT_EQ(px[248].x1, 240);
  EXPECT_EQ(px[248].y1, 201);  // 251 units
}

TEST_F(CubicWindow, TableColumnFollowsTheCode) {
  table({{50, 50, 50}});
  m.berechnenClick();
  EXPECT_EQ(m.Label11, "CCT-Code 1: CCT ready.");
  EXPECT_TRUE(m.Text6Visible);
  EXPECT_NEAR(m.tA, m.A, 1e-4);
  EXPECT_NEAR(m.tB, m.B, 1e-7);
  EXPECT_NEAR(m.tC, m.C, 1e-9);
  EXPECT_NEAR(m.tD, m.D, 1e-11);
  // The table's float coefficients, moved to x1 = 300, shown with 6 and 12 decimals.
  EXPECT_EQ(m.Text6[0], formatPattern(m.tA, "###0.000000"));
  EXPECT_EQ(m.Text6[0].substr(0, 8), "-39.9999");
  EXPECT_EQ(m.Text6[1], formatPattern(m.tB, "###0.000000000000"));

  points({300, 350, 400, 450}, {100, 100, 100, 100});
  EXPECT_EQ(m.Label11, "CCT-Code 2: h1 = h2 = h3 = h4. Trivial solution.");
  EXPECT_EQ(m.Text6, (std::array<std::string, 4>{"100.000000", "0.000000000000", "0.000000000000", "0.000000000000"}));

  points({300, 350, 400, 450}, {100, 120, 140, 170});
  EXPECT_EQ(m.Label11, "CCT-Code -10: (h4-h3) <> (h3-h2). CCT not ready");
  EXPECT_FALSE(m.Text6Visible);
  EXPECT_EQ(m.Text6[0], "");

  // Without a table the code stays -19 whatever the points.
  CCTReady = 0;
  points({300, 350, 400, 450}, {100, 100, 100, 100});
  EXPECT_EQ(m.Label11, "CCT-Code -19: Table not loaded. CCT not ready");
  EXPECT_FALSE(m.Text6Visible);
}

TEST_F(CubicWindow, SlidersSetPointsAndClampAfterOneRecompute) {
  const int before = repaints;
  m.hScroll1Change(0, -5);
  EXPECT_EQ(repaints, before + 1);
  // The recompute used x1 = -5 (the line through (-5, 80) and the other points), then the
  // point and its slider went to 0.
  double A, B, C, D;
  SUBCctSolveCubic(80, 100, 120, 140, -5, 350, 400, 450, A, B, C, D);
  EXPECT_EQ(m.A, A);
  EXPECT_EQ(m.X[0], 0);
  EXPECT_EQ(m.HScroll1[0].value, 0);
  EXPECT_EQ(m.Text1[0], "0");

  m.hScroll2Change(2, 0);  // top
  EXPECT_EQ(m.Hi[2], 300);
  m.hScroll2Change(3, 300);  // bottom
  EXPECT_EQ(m.Hi[3], 0);
  EXPECT_EQ(m.Text2[3], "0");
  m.hScroll3Scroll(250);
  EXPECT_EQ(m.x, 250);
  EXPECT_EQ(m.Text3, "250");
  EXPECT_EQ(repaints, before + 3);  // Scroll does not recompute
  m.hScroll3Change(250);
  EXPECT_EQ(m.h, static_cast<float>(m.D * 250 * 250 * 250 + (m.C * 250 * 250 + (m.B * 250 + m.A))));

  // With the guard off (the window setting its own sliders) nothing happens.
  m.guard = false;
  m.hScroll1Change(1, 700);
  m.hScroll2Scroll(1, 7);
  EXPECT_EQ(m.X[1], 350);
  EXPECT_EQ(m.Hi[1], 100);
}

TEST_F(CubicWindow, SteepCubicLeavesOutTheCrossHairAndFarSegments) {
  points({0, 1, 2, 3}, {0, 300, 0, 300});
  EXPECT_GE(std::fabs(m.h), 1e6);
  EXPECT_EQ(count(kRed), 0u);
  // Every segment drawn joins two values below 1e6.
  size_t segments = 0;
  for (const CctLine& l : m.lines) {
    if (!(l.colour == kCurve)) continue;
    ++segments;
    EXPECT_LT(std::fabs(m.H - l.y1), 1e6);
    EXPECT_LT(std::fabs(m.H - l.y2), 1e6);
  }
  EXPECT_GT(segments, 10u);
  EXPECT_LT(segments, 1006u);
}

TEST_F(CubicWindow, MousePicksOnPressAndMovesOnRelease) {
  // A press on no cross and a release inside: nothing moves, the status shows the place.
  m.picMouseDown(mx(700), my(250));
  m.picMouseUp(100, 100);
  EXPECT_EQ(m.drag, 0);
  EXPECT_EQ(m.X, (std::array<float, 4>{300, 350, 400, 450}));
  EXPECT_EQ(ui.statusText(), "125, 181.25");

  // Pressed on point 2, released outside the diagram: nothing moves, the pick is kept; the
  // next release inside moves it.
  m.picMouseDown(mx(355), my(95));
  EXPECT_EQ(m.drag, 2);
  ui.statusHistory.clear();
  m.picMouseUp(mx(500), my(301));
  m.picMouseUp(mx(-1), my(100));
  EXPECT_EQ(m.X[1], 350);
  EXPECT_TRUE(ui.statusHistory.empty());
  m.picMouseUp(mx(600), my(200));
  EXPECT_EQ(m.drag, 0);
  EXPECT_EQ(m.X[1], 600);
  EXPECT_EQ(m.Hi[1], 200);

  // Points close together: the highest-numbered near the press wins.
  points({300, 310, 320, 450}, {100, 100, 105, 140});
  m.picMouseDown(mx(312), my(102));
  EXPECT_EQ(m.drag, 3);
}

TEST_F(CubicWindow, PointSetByMouseKeepsItsFraction) {
  table({{38, 50, 50}});
  m.picMouseDown(mx(300), my(80));
  m.picMouseUp(mx(312.4), my(80));
  EXPECT_EQ(m.X[0], 312.4f);
  EXPECT_EQ(m.Text1[0], "312");
  EXPECT_EQ(m.HScroll1[0].value, 312);
  double A, B, C, D;
  SUBCctSolveCubic(80, 100, 120, 140, 312.4f, 350, 400, 450, A, B, C, D);
  EXPECT_EQ(m.A, A);
  EXPECT_EQ(m.D, D);
  // The table rounds the gap 37.6 to 38: its cubic runs through (312.4 + 38, 100).
  EXPECT_EQ(m.Label11, "CCT-Code 1: CCT ready.");
  const double u = 312.4f + 38.0;
  EXPECT_NEAR(m.tA + u * (m.tB + u * (m.tC + u * m.tD)), 100, 1e-2);
}

TEST_F(CubicWindow, TableButtons) {
  // Generate: No asks only.
  ui.boxAnswers.push_back(MsgAnswer::No);
  m.cctBerechnenClick();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Generate CCT");
  EXPECT_EQ(ui.boxes[0].text,
            "Generate CCT will recompute a new CCT table file QCTab100.fix.\r\n\r\n"
            "It will take some minutes an isn't abortable.\r\n\r\n"
            "(Note: More fast is an copy of the file QCTab100.fix from the Quelba installation CD.)\r\n\r\n"
            "Continue werden?\r\n\r\n");
  EXPECT_EQ(RMUsed[kCctRegister], 0);

  // Yes, stopped with the abort keys.
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Generate CCT table: Solution 200/1000000 ...") FIXAbortFlag = -1;
  };
  m.cctBerechnenClick();
  EXPECT_EQ(ui.statusText(), "Cubic polynomials: Generate CCT aborted..");
  ui.onPoll = nullptr;

  // Yes, the file cannot be written.
  setWorkFolder(dir.file("missing"));
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  m.cctBerechnenClick();
  EXPECT_EQ(ui.statusText().rfind("Cubic polynomials: Error 86 (System error in data processing", 0), 0u)
      << ui.statusText();
  EXPECT_EQ(m.Label11, "CCT-Code -19: Table not loaded. CCT not ready");

  // Yes, written: the window shows the table's column at once.
  setWorkFolder(dir.path());
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  m.cctBerechnenClick();
  EXPECT_EQ(ui.statusText(), "Cubic polynomials: CCT recomputed: ok.");
  EXPECT_EQ(m.Label11, "CCT-Code 1: CCT ready.");

  m.cctEntladenClick();
  EXPECT_EQ(ui.statusText(), "Cubic polynomials: CCT (RM23:) unloaded.");
  EXPECT_EQ(m.Label11, "CCT-Code -19: Table not loaded. CCT not ready");

  // A cancelled load asks to recalculate; No leaves the dialog's code and no finished text.
  ui.fileAnswers.push_back(FileDialogResult{});
  ui.boxAnswers.push_back(MsgAnswer::No);
  m.cctLadenClick();
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  EXPECT_EQ(ui.boxes.back().title, "Recalculate CCT table?");
  EXPECT_EQ(ui.statusText(), "Position des CCT-Bildes QCTab100.fix: Abort during file dialog.");

  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file(kCctFileName)));
  m.cctLadenClick();
  EXPECT_EQ(ui.statusText(), "Cubic polynomials: CCT load ... finished.");
  EXPECT_EQ(m.Label11, "CCT-Code 1: CCT ready.");

  m.hilfeClick();
  m.cctHilfeClick();
  EXPECT_EQ(ui.helpPages,
            (std::vector<std::string>{"Kubische Polynome (allgemein)", "Kubikkoeffiziententabellierung (CCT)"}));
}

// With the workbench's gate, the table buttons do nothing while another action runs.
TEST_F(CubicWindow, TableButtonsPassTheGate) {
  m.Gate = [](const std::string& what, const std::function<void()>& action) { HFUserAction(what, action); };
  table({{50, 50, 50}});
  HFUserAction("Generate CCT Table", [&] {
    m.cctEntladenClick();
    m.cctLadenClick();
    m.cctBerechnenClick();
  });
  EXPECT_EQ(ui.statusText(), "\xC2\xBBGenerate CCT\xC2\xAB refused: another operation is still running.");
  EXPECT_EQ(CCTReady, -1);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(ui.fileDialogs.empty());
  m.cctEntladenClick();
  EXPECT_EQ(CCTReady, 0);
}

}  // namespace
}  // namespace qlb::test
