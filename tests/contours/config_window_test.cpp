// The configuration window's model: bars that show values clamped (MaxAngle rounded) and
// write a value only when they move, the check box and option buttons, Default, Reset and
// Abort against the copy taken at load, the closing texts and the help page.

#include "contours/config_window.h"

#include <gtest/gtest.h>

#include <string>

#include "contours/search_config.h"
#include "help/help_lookup.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

struct Config {
  double maxAngle;
  int32_t numbers, distance, timeout, thread, protocol;
  bool operator==(const Config&) const = default;
};

Config now() { return {MaxAngle, MaxNumbCounter, MinDigitDistance, Timeout, ThreadMode, ProtocolMode}; }
void set(const Config& c) {
  MaxAngle = c.maxAngle;
  MaxNumbCounter = c.numbers;
  MinDigitDistance = c.distance;
  Timeout = c.timeout;
  ThreadMode = c.thread;
  ProtocolMode = c.protocol;
}

void PrintTo(const Config& c, std::ostream* os) {
  *os << c.maxAngle << "/" << c.numbers << "/" << c.distance << "/" << c.timeout << "/" << c.thread << "/"
      << c.protocol;
}

class ConfigWindow : public ::testing::Test {
 protected:
  void SetUp() override { before = now(); }
  void TearDown() override { set(before); }
  // The bars' positions and the text boxes, which always agree.
  void expectShown(int32_t a, int32_t n, int32_t d, int32_t t) {
    const int32_t want[] = {a, n, d, t};
    for (int b = 0; b < HlzConfigWindow::kBarCount; ++b) {
      SCOPED_TRACE(b);
      EXPECT_EQ(w.HScroll[b].value, want[b]);
      EXPECT_EQ(w.Text[b], std::to_string(want[b]));
    }
  }
  ScriptedPlatform ui;
  Config before{};
  HlzConfigWindow w;
};

TEST_F(ConfigWindow, BarsHaveTheirRangesAndSteps) {
  const int32_t ranges[][3] = {{5, 45, 5}, {10, 1000, 5}, {2, 100, 1}, {1, 100, 5}};
  for (int b = 0; b < HlzConfigWindow::kBarCount; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(w.HScroll[b].min, ranges[b][0]);
    EXPECT_EQ(w.HScroll[b].max, ranges[b][1]);
    EXPECT_EQ(w.HScroll[b].largeChange, ranges[b][2]);
  }
}

TEST_F(ConfigWindow, LoadShowsTheValues) {
  set({30, 250, 12, 40, 0, 2});
  w.load();
  expectShown(30, 250, 12, 40);
  EXPECT_EQ(w.Schlaengeltest, HlzConfigWindow::kUnchecked);
  EXPECT_EQ(w.Protokoll, (std::array<bool, 4>{false, false, true, false}));
  EXPECT_EQ(now(), (Config{30, 250, 12, 40, 0, 2}));
}

// Values outside a bar's range are shown clamped; the bar writes its position back only
// because it moved from where it stood, and Abort restores the value exactly.
TEST_F(ConfigWindow, OutOfRangeValuesAreShownClampedAndAbortKeepsThem) {
  set({15, 5000, 6, 5, 1, 0});
  w.load();
  expectShown(15, 1000, 6, 5);
  EXPECT_EQ(MaxNumbCounter, 1000);  // the bar moved to 1000 and wrote its position
  w.abbrechenClick();
  EXPECT_EQ(MaxNumbCounter, 5000);
  expectShown(15, 1000, 6, 5);
  EXPECT_EQ(ui.statusText(), "Contour line numbers - configuration: Aborted.");
}

TEST_F(ConfigWindow, AFractionalAngleIsShownRoundedAndKeptUntilTheBarMoves) {
  set({15, 100, 6, 5, 1, 0});
  w.load();
  MaxAngle = 15.4;  // the bar stands at 15 already: a refresh writes nothing
  w.scroll(HlzConfigWindow::kTimeout, 9);
  EXPECT_EQ(MaxAngle, 15.4);
  EXPECT_EQ(w.Text[HlzConfigWindow::kMaxAngle], "15");
  set({12.5, 100, 6, 5, 1, 0});
  HlzConfigWindow other;
  other.load();  // its bar moves from 5 to 12 (half to even)
  EXPECT_EQ(other.HScroll[HlzConfigWindow::kMaxAngle].value, 12);
  EXPECT_EQ(MaxAngle, 12);
}

TEST_F(ConfigWindow, MovingABarSetsTheValueAtOnce) {
  set({15, 100, 6, 5, 1, 0});
  w.load();
  w.scroll(HlzConfigWindow::kMaxAngle, 20);
  EXPECT_EQ(MaxAngle, 20);
  w.scroll(HlzConfigWindow::kMaxNumbCounter, 555);
  w.scroll(HlzConfigWindow::kMinDigitDistance, 2);
  w.scroll(HlzConfigWindow::kTimeout, 100);
  EXPECT_EQ(now(), (Config{20, 555, 2, 100, 1, 0}));
  expectShown(20, 555, 2, 100);
}

TEST_F(ConfigWindow, DefaultThenResetBringsBackTheLoadedValues) {
  const Config loaded{40, 700, 50, 60, 0, 3};
  set(loaded);
  w.load();
  w.standardwerteClick();
  EXPECT_EQ(now(), (Config{15, 100, 6, 5, 1, 0}));
  expectShown(15, 100, 6, 5);
  EXPECT_EQ(w.Schlaengeltest, HlzConfigWindow::kChecked);
  EXPECT_EQ(w.Protokoll, (std::array<bool, 4>{true, false, false, false}));
  w.ruecksetzenClick();
  EXPECT_EQ(now(), loaded);
  expectShown(40, 700, 50, 60);
  EXPECT_EQ(w.Schlaengeltest, HlzConfigWindow::kUnchecked);
  EXPECT_EQ(w.Protokoll, (std::array<bool, 4>{false, false, false, true}));
}

TEST_F(ConfigWindow, AnUnknownProtocolModeSelectsNothingUntilAnOptionIsClicked) {
  set({15, 100, 6, 5, 1, 7});
  w.load();
  EXPECT_EQ(w.Protokoll, (std::array<bool, 4>{}));
  EXPECT_EQ(ProtocolMode, 7);
  w.scroll(HlzConfigWindow::kTimeout, 9);
  EXPECT_EQ(ProtocolMode, 7);
  w.protokollClick(1);
  EXPECT_EQ(ProtocolMode, 1);
  EXPECT_EQ(w.Protokoll, (std::array<bool, 4>{false, true, false, false}));
  w.abbrechenClick();
  EXPECT_EQ(ProtocolMode, 7);
  EXPECT_EQ(w.Protokoll, (std::array<bool, 4>{}));
}

TEST_F(ConfigWindow, TheCheckBoxSetsThreadModeItsGreyStateNothing) {
  set({15, 100, 6, 5, 4, 0});  // neither 0 nor 1: the box stays as it stood
  w.load();
  EXPECT_EQ(w.Schlaengeltest, HlzConfigWindow::kUnchecked);
  EXPECT_EQ(ThreadMode, 4);
  w.schlaengeltestClick(HlzConfigWindow::kGrayed);
  EXPECT_EQ(ThreadMode, 4);
  w.schlaengeltestClick(HlzConfigWindow::kChecked);
  EXPECT_EQ(ThreadMode, 1);
  w.schlaengeltestClick(HlzConfigWindow::kUnchecked);
  EXPECT_EQ(ThreadMode, 0);
  w.standardwerteClick();
  EXPECT_EQ(w.Schlaengeltest, HlzConfigWindow::kChecked);
}

TEST_F(ConfigWindow, ContinueKeepsTheValuesAndHelpShowsItsPage) {
  set({15, 100, 6, 5, 1, 0});
  w.load();
  w.scroll(HlzConfigWindow::kMaxAngle, 35);
  w.uebernehmenClick();
  EXPECT_EQ(MaxAngle, 35);
  EXPECT_EQ(ui.statusText(), "Contour line numbers - configutation: Finished.");
  w.hilfeClick();
  EXPECT_EQ(ui.helpWindows, 1);
  EXPECT_EQ(HLPPageName, "Höhenlinienzahlen-Konfiguration");
}

}  // namespace
}  // namespace qlb::test
