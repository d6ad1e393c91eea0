/*
 * Runs SUBProgramInit on a scripted platform and compares the globals it leaves behind with
 * literal values. One test looks at the state after a single run. Another hooks probes in before
 * and after the settings are read, to prove the order of the steps. The last two change globals
 * first and run it again, to see what is reset, what survives and what becomes of the
 * accumulator's file name. All of this state is global and shared between the tests, so each test
 * runs SUBProgramInit itself before it checks anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contours/search_config.h"
#include "core/constants.h"
#include "core/errors.h"
#include "fonts/font_settings.h"
#include "core/jitter.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "mainwindow/init.h"
#include "mainwindow/settings.h"
#include "projection/units.h"
#include "registers/recent_files.h"
#include "registers/registers.h"
#include "relief/shade_kernel.h"
#include "rta/earth.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class ProgramInit : public ::testing::Test {
 protected:
  // SUBProgramInit keeps TestFlag, so a value of -1 left by one test would change the derived
  // values the next one sees.
  void TearDown() override { TestFlag = 0; }
  test::ScriptedPlatform platform_;
};

// Bounds are inclusive and come in pairs for x, y and band. The ASSERT leaves only this helper
// when the matrix has no dimensions; the calling test goes on.
void expectBounds(const FIXMatrix& m, int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) {
  ASSERT_TRUE(m.hasDims());
  EXPECT_EQ(m.lbound(1), lo1);
  EXPECT_EQ(m.ubound(1), hi1);
  EXPECT_EQ(m.lbound(2), lo2);
  EXPECT_EQ(m.ubound(2), hi2);
  EXPECT_EQ(m.lbound(3), lo3);
  EXPECT_EQ(m.ubound(3), hi3);
}

TEST_F(ProgramInit, GlobalsAtProgramStart) {
  // An empty name stands for program start and stays empty; other names are replaced by a
  // placeholder text, which would fail the check of RMFile[0] below.
  RMFile[0].clear();
  SUBProgramInit();

  // Values derived from the test flag.
  EXPECT_EQ(DefaultImageX, 800);
  EXPECT_EQ(DefaultImageY, 600);
  EXPECT_EQ(GenerationText, "Run Generation");
  EXPECT_EQ(HFStatusInterval, 2000);
  // Band vectors are indexed from 1 to 32, like the bands of an image; element 0 is not checked.
  for (int b = 1; b <= 32; ++b) EXPECT_EQ(BandNewImage[b], 0) << b;

  // Constants.
  EXPECT_EQ(EarthRadius, 6371004.202957195);
  EXPECT_EQ(EarthFlattening, 0);
  EXPECT_EQ(PRJEarthRadius, 6371004.202957195);
  EXPECT_EQ(PRJSeaMile, 1853.25);
  EXPECT_EQ(PRJFlattening, 0);
  const double angles[] = {Deg360, Deg180, Deg90, Deg45, Deg0};
  const double angleValues[] = {360, 180, 90, 45, 0};
  const double greys[] = {Grey255, Grey127, Grey63, Grey0, GreyMinus127, GreyMinus255};
  const double greyValues[] = {255, 127.5, 63.75, 0, -127.5, -255};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(angles[i], angleValues[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(greys[i], greyValues[i]);

  // Per-band vectors.
  for (int b = 1; b <= 32; ++b) {
    EXPECT_EQ(BandZero[b], 0);
    EXPECT_EQ(BandMinus500[b], -500);
    EXPECT_EQ(BandEmpty[b], -9999);
  }

  EXPECT_EQ(FontVariable, "Arial");
  EXPECT_EQ(FontMonospaced, "Courier New");

  // Control-point jitter: spot checks and the whole table's sum worked out by hand.
  EXPECT_EQ(GEOJitter[0], 1.437E-7);
  EXPECT_EQ(GEOJitter[30], 2.45E-8);
  EXPECT_EQ(GEOJitter[49], 5.681E-7);
  EXPECT_EQ(GEOJitter[50], 0);
  EXPECT_EQ(GEOJitter[63], 4.683E-7);
  double sum = 0;
  for (double j : GEOJitter) sum += j;
  // The sum covers the entries that the spot checks leave out: a slip of 1E-10 in one of them is
  // far above the tolerance, which only absorbs floating-point rounding.
  EXPECT_NEAR(sum, 2.73312E-5, 1E-16);
  EXPECT_TRUE(std::all_of(std::begin(GEOJitter), std::end(GEOJitter),
                          [](double j) { return j >= 0 && j < 1E-6; }));

  // Registers.
  expectBounds(RM00, -15, 816, -15, 616, 1, 3);
  // Goes over the whole storage, so the margin around the image must be zero too, not just the 800
  // x 600 pixels.
  EXPECT_TRUE(std::all_of(RM00.data(), RM00.data() + RM00.count(), [](float v) { return v == 0; }));
  // Registers 1 to 31 start as 1 x 1 x 1 placeholders with bounds 0 to 1; register 0, the
  // accumulator, has the real start image and is checked separately.
  for (int n = 1; n < 32; ++n) {
    SCOPED_TRACE(n);
    expectBounds(RMMatrix(n), 0, 1, 0, 1, 0, 1);
    EXPECT_EQ(RMHdr[n].ImgXXXX, 1);
    EXPECT_EQ(RMHdr[n].ImgYYYY, 1);
    EXPECT_EQ(RMHdr[n].ImgNofB, 1);
    EXPECT_EQ(RMHdr[n].ImgDTyp.trimmed(), "FIXPOINT");
    EXPECT_EQ(RMFile[n], "<Noch keine Datei geöffnet>");
    EXPECT_EQ(RMUsed[n], 0);
  }
  // The header has to agree with the bounds of RM00: -15 to 816 is 1 to 800 with 16 more pixels on
  // either side, and -15 to 616 is the same around 600 rows.
  EXPECT_EQ(RMHdr[0].ImgXXXX, 800);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 600);
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "FIXPOINT");
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "RGB");
  EXPECT_EQ(RMFile[0], "");
  // Flags hold -1 for true and 0 for false, so the accumulator counts as used from the start.
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RMUndoValid, 0);
  EXPECT_EQ(RMSkipCount, 0);
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(RMAccHdrChanged, 0);
  EXPECT_EQ(RMAccReadOnly, 0);

  // Large-image slots.
  for (int s : {0, 17, 255}) {
    EXPECT_EQ(LIFile[s], "<Noch keine Datei geöffnet>");
    EXPECT_EQ(LIHdr[s].ImgXXXX, 1);
    EXPECT_EQ(LIHdr[s].ImgYYYY, 1);
    EXPECT_EQ(LIHdr[s].ImgNofB, 1);
    EXPECT_EQ(LIHdr[s].ImgDTyp.trimmed(), "FIXPOINT");
    EXPECT_EQ(LIUsed[s], 0);
  }

  // Settings of an empty store, and what the settings step sets besides.
  EXPECT_EQ(OptPunPagLen, 2);
  EXPECT_EQ(OptGeoTarMod, 1);
  EXPECT_EQ(MaxAngle, 15);
  EXPECT_EQ(FontName, "H70-Grotesk");
  for (int b = 1; b <= 32; ++b) EXPECT_EQ(FontValue[b], 255);
  EXPECT_EQ(mnuDateinameCaption[8], "&8 ");

  // Filter shading kernel.
  const float kernel[6][6] = {{0},
                              {0, 0, 0, 0, 0, 0},
                              {0, 0, 1, 2, 1, 0},
                              {0, 0, 0, 0, 0, 0},
                              {0, 0, -1, -2, -1, 0},
                              {0, 0, 0, 0, 0, 0}};
  // Both tables are used from index 1; row 0 and column 0 of the expected one are only padding.
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(FIRShadeKernel[i][j], kernel[i][j]) << i << "," << j;

  // Display: the zoom table by slider value -12 .. 12, the display enabled.
  const float zoom[25] = {1.0f / 64, 1.0f / 48, 1.0f / 32, 1.0f / 24, 1.0f / 16, 1.0f / 12,
                          1.0f / 8,  1.0f / 6,  1.0f / 4,  1.0f / 3,  1.0f / 2,  1 / 1.5f,
                          1,         1.5f,      2,         3,         4,         6,
                          8,         12,        16,        24,        32,        48,
                          64};
  // Index k belongs to slider value k - 12, so k = 12 is slider 0 with zoom 1, and k = 0 is slider
  // -12 with zoom 1/64.
  for (int k = 0; k < 25; ++k) EXPECT_EQ(DSPZoomTable[k], zoom[k]) << k - 12;
  EXPECT_EQ(DSPZoomTable[0], 0.015625f);
  EXPECT_EQ(DSPEnabled, -1);
  EXPECT_EQ(HFMouseBusy, 0);

  EXPECT_EQ(HFTestItemsEnabled, 0);
  EXPECT_EQ(TestFlag, 0);
}

// The settings are read in the middle of the run: steps before it see the defaults, steps
// after it the values just read.
std::vector<int> seenPunPagLen;
// Both probes record the same global; only the step each is registered under makes their values
// differ.
void probeBeforeSettings() { seenPunPagLen.push_back(OptPunPagLen); }
void probeAfterSettings() { seenPunPagLen.push_back(OptPunPagLen); }

TEST_F(ProgramInit, RegisteredResetsRunInStepOrder) {
  // Registered in the reverse of the order in which they must run, so a pass shows that the step
  // decides and not the order of registration.
  registerReset(InitStep::ProjectionConstants, "probe after settings", probeAfterSettings);
  registerReset(InitStep::Display, "probe before settings", probeBeforeSettings);
  // Differs from the default of 2, so the recorded value tells whether the settings had been read
  // yet.
  platform_.settingSet("Options", "OptPunPagLen", "3");
  seenPunPagLen.clear();
  SUBProgramInit();
  EXPECT_EQ(seenPunPagLen, (std::vector<int>{2, 3}));

  const std::vector<std::string> seq = programInitSequence();
  // Position of the first entry with this name; a name that is not found gives seq.size(), which
  // is greater than the position of any entry.
  auto pos = [&](const std::string& name) {
    return std::find(seq.begin(), seq.end(), name) - seq.begin();
  };
  EXPECT_LT(pos("main window globals"), pos("registers"));
  EXPECT_LT(pos("registers"), pos("probe before settings"));
  EXPECT_LT(pos("probe before settings"), pos("settings"));
  EXPECT_LT(pos("settings"), pos("probe after settings"));
  EXPECT_LT(pos("probe after settings"), pos("test menu items"));

  // Registering under a known name replaces; nothing runs twice.
  registerReset(InitStep::ProjectionConstants, "probe after settings", probeAfterSettings);
  // Emptied so that the count covers the next run alone: one entry from each probe makes 2, while
  // a second copy of the replaced one would make 3.
  seenPunPagLen.clear();
  SUBProgramInit();
  EXPECT_EQ(seenPunPagLen.size(), 2u);
}

TEST_F(ProgramInit, ReinitialisationIsAFullResetThatKeepsTheTestFlag) {
  SUBProgramInit();
  // A session's worth of changes.
  TestFlag = -1;
  // Gives the register other dimensions than the placeholder's, so that the bounds check after the
  // second run proves a real reset.
  RM05.redimImage(10, 10, 1);
  RMUsed[5] = -1;
  RMFile[5] = "/data/five.fix";
  RMAccChanged = -1;
  RMAccReadOnly = -1;
  RMUndoValid = -1;
  RMSkipCount = 7;
  OptGeoTarMod = 3;  // changed in the options window, never written
  GEOJitter[3] = 1;
  FontValue[4] = 0;
  DSPEnabled = 0;
  HFMouseBusy = -1;

  SUBProgramInit();
  // The flag survives, and the values derived from it follow: the other text, 5000 instead of
  // 2000, 10 instead of 0 for each band, and the test items enabled.
  EXPECT_EQ(TestFlag, -1);
  EXPECT_EQ(GenerationText, "Test Generation");
  EXPECT_EQ(HFStatusInterval, 5000);
  for (int b = 1; b <= 32; ++b) EXPECT_EQ(BandNewImage[b], 10) << b;
  EXPECT_EQ(HFTestItemsEnabled, -1);
  expectBounds(RM05, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(RMUsed[5], 0);
  EXPECT_EQ(RMFile[5], "<Noch keine Datei geöffnet>");
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(RMAccReadOnly, 0);
  EXPECT_EQ(RMUndoValid, 0);
  EXPECT_EQ(RMSkipCount, 0);
  // The 3 was never put into the settings store, so reading the settings again brings back the
  // default.
  EXPECT_EQ(OptGeoTarMod, 1);
  EXPECT_EQ(GEOJitter[3], 2.845E-7);
  EXPECT_EQ(FontValue[4], 255);
  EXPECT_EQ(DSPEnabled, -1);
  EXPECT_EQ(HFMouseBusy, 0);

  // The way back: with the flag cleared, another run must return the derived values to those of a
  // normal start.
  TestFlag = 0;
  SUBProgramInit();
  EXPECT_EQ(GenerationText, "Run Generation");
  EXPECT_EQ(HFStatusInterval, 2000);
  EXPECT_EQ(BandNewImage[1], 0);
  EXPECT_EQ(HFTestItemsEnabled, 0);
}

// The blank image of a re-initialisation must never be saved over the discarded image's file.
TEST_F(ProgramInit, ReinitialisationUnbindsTheAccumulatorFromItsFile) {
  // Name of the accumulator's file before and after a run. A real path gives way to the
  // placeholder, while the empty name and the new-image text stay as they are.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"", ""},  // program start
      {"/data/relief.fix", "<Noch keine Datei geöffnet>"},
      {"<New image. Still without file connection.>",
       "<New image. Still without file connection.>"},
  };
  for (const auto& c : cases) {
    RMFile[0] = c.before;
    SUBProgramInit();
    EXPECT_EQ(RMFile[0], c.after) << c.before;
    // None of the resulting texts may count as a file name, not even the placeholders, which are
    // not empty.
    EXPECT_FALSE(RMHasFileName(0)) << c.before;
  }
}

}  // namespace
}  // namespace qlb
