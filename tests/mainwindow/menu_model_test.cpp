// The Model menu's morphometric items: the records sent, the levels and status notes the
// handler adds after the command (also after a failed one), the full-slope and norm-contour
// dialogs with their memory and abort, the refresh of panel and picture, and a run through the real engine.

#include "mainwindow/menu_model.h"

#include "mainwindow/controls.h"
#include "mainwindow/register_panel.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Clicks Model menu items by index and compares the command records, the levels in register 0's
// header, the status text and the picture's refresh count with fixed expectations. Dialog answers
// are queued in ui.valueAnswers before the click that uses them, and the dialogs shown pile up in
// ui.valueDialogs, so their indexes count over the whole test. Records land in sent until a test
// installs its own sender; an empty sender lets the commands reach the real engine. Handlers and
// remembered dialog values are global state, so SetUp and TearDown reset both around each test.
class ModelMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Must come before the registration below, which changes the global handler list that TearDown
    // puts back.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    // Without this the first-use values expected below, such as 0 and 256 for item 109, would
    // depend on which test ran before.
    resetModelMenuMemory();
    RMAccHdrChanged = 0;
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetModelMenuMemory();
    MenuTest::TearDown();
  }
  void click(int32_t index) { clickItem("mnuMorphologie", index); }
  // Puts RadBLev first, so 255 and 0 read "255/0" and a swapped pair shows up as a different
  // string.
  static std::string levels() { return formatFixed(RMHdr[0].RadBLev) + "/" + formatFixed(RMHdr[0].RadWLev); }
  // The size check has to stand first: the sizes are unsigned, so for a text shorter than the tail
  // the subtraction would wrap and compare would throw.
  static bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(ModelMenu, ItemsSendTheirCommandAndSetTheLevels) {
  struct Case {
    int32_t index;
    const char* record;
    const char* levels;
    const char* statusTail;
  };
  // Items 105 and 107 expect the levels 0/360, the other five 255/0. The status texts are matched
  // letter by letter, so the two polar notes keep their different wording.
  const Case cases[] = {
      {101, "Hangneigung|UN0|0,0,0,0|0,0|||5,5", "255/0", "Printing norm values selected."},
      {103, "Hangexposition|UN0|0,0,0,0|0,0|||5,5", "255/0", "Printing norm values selected."},
      {105, "HangneigungUmlaufend|UN0|0,0,0,0|0,0|||5,5", "0/360",
       "Operation »HangneigungUmlaufend« angewiesen. Polar grey level definition (0 ... 360) setted."},
      {107, "HangexpositionUmlaufend|UN0|0,0,0,0|0,0|||5,5", "0/360",
       "Operation »HangexpositionUmlaufend« angewiesen. Polar grey level defintion (0 ... 360) gesetzt."},
      {121, "Geripplinien|UN0|0,0,0,0|0,0|||5,5", "255/0", "Printing norm values selected."},
      {123, "Wendelinien|UN0|0,0,0,0|0,0|||5,5", "255/0", "Printing norm values selected."},
      {125, "Wechsellinien|UN0|0,0,0,0|0,0|||5,5", "255/0", "Printing norm values selected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    sent.clear();
    // No case expects 7 or 8, so a handler that leaves the levels alone fails with "7/8".
    RMHdr[0].RadBLev = Fixed4::fromInt(7);
    RMHdr[0].RadWLev = Fixed4::fromInt(8);
    RMAccHdrChanged = 0;
    // Emptied in each pass, so text found here after the click was written by that click.
    HFPanel.TextBLev.clear();
    // The recorder stands in for the engine; the engine's first status text stands in for
    // what a command leaves.
    setMenuCommandSender([this](CommandRequest& r) {
      // Installing this sender replaces the fixture's recorder, so it has to fill sent itself.
      sent.push_back(describeCommand(r, CmdParD1, CmdParD2));
      platform().setStatusText("Operation »" + r.Command + "« angewiesen.");
    });
    // The counter runs on from case to case, so only its growth across one click means something.
    const int64_t before = HF.Picture1.refreshCount();
    click(c.index);
    EXPECT_EQ(sent, std::vector<std::string>{c.record});
    EXPECT_EQ(levels(), c.levels);
    // For 105 and 107 the tail includes the sender's own sentence, which proves that the note is
    // appended to the engine's text and does not replace it.
    EXPECT_TRUE(endsWith(ui.statusText(), c.statusTail)) << ui.statusText();
    EXPECT_EQ(RMAccHdrChanged, -1);
    EXPECT_EQ(HFPanel.TextBLev.empty(), false);
    EXPECT_GT(HF.Picture1.refreshCount(), before);
  }
  EXPECT_TRUE(ui.valueDialogs.empty());
}

TEST_F(ModelMenu, FullSlopeAsksRemembersAndSetsTheLevelsOfTheFullAngle) {
  ui.valueAnswers.push_back(accept({1.5, 180}));
  click(109);
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Slope gradient and exposition (XY)", "",
                                                     "Slope contrast factor -5..5 = 0", "Full angle 0..360 = 256"}));
  EXPECT_EQ(sent, std::vector<std::string>{"HangneigungUndExposition|UN0|0,0,0,0|1.5,180|||5,5"});
  // The entered angle goes into RadBLev with 0 in RadWLev, the other way round from the 0/360 of
  // items 105 and 107.
  EXPECT_EQ(levels(), "180/0");
  EXPECT_TRUE(endsWith(ui.statusText(), " Polar grey level definition (0 ... 180) setted.")) << ui.statusText();
  EXPECT_EQ(RMAccHdrChanged, -1);

  // Aborted after a change: nothing sent, nothing set, and the old values next time.
  sent.clear();
  RMAccHdrChanged = 0;
  const int64_t before = HF.Picture1.refreshCount();
  ValueDialogResult changed = cancel();
  // -3 and 90 differ from the accepted 1.5 and 180, so the next dialog would reveal them if an
  // abort were stored.
  changed.value[0] = -3;
  changed.value[1] = 90;
  ui.valueAnswers.push_back(changed);
  click(109);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(levels(), "180/0");
  EXPECT_EQ(RMAccHdrChanged, 0);
  EXPECT_EQ(HF.Picture1.refreshCount(), before);

  ui.valueAnswers.push_back(accept({-1, 127.5}));
  click(109);
  // Index 2 is the third dialog, because the aborted one was recorded too.
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 0), "Slope contrast factor -5..5 = 1.5");
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 1), "Full angle 0..360 = 180");
  EXPECT_EQ(levels(), "127.5/0");
  EXPECT_TRUE(endsWith(ui.statusText(), " Polar grey level definition (0 ... 127.5) setted.")) << ui.statusText();
  // Levels are kept to the header's four decimals.
  ui.valueAnswers.push_back(accept({0, 100.123456}));
  click(109);
  EXPECT_EQ(levels(), "100.1235/0");
  // The header holds 100.1235, yet the note shows all six decimals, so its text comes from the
  // entered value and not from the stored level.
  EXPECT_TRUE(endsWith(ui.statusText(), "(0 ... 100.123456) setted.")) << ui.statusText();
}

TEST_F(ModelMenu, RealCommandsLeaveTheirResultWithTheLevels) {
  setMenuCommandSender({});  // the real engine
  int32_t X = 12, Y = 10;
  uint8_t nob = 1;
  RM00.redimImage(X, Y, 1);
  // Running from lbound to ubound also fills the cells outside 1..12 by 1..10, so the ramp goes on
  // past the image edge.
  for (int32_t y = RM00.lbound(2); y <= RM00.ubound(2); ++y)
    for (int32_t x = RM00.lbound(1); x <= RM00.ubound(1); ++x) RM00(x, y, 1) = static_cast<float>(x);
  FIXHdrInit(RMHdr[0], X, Y, nob, 0, "SINGLE");
  RMUsed[0] = -1;
  // The first command overwrites RM00 with its result, so the second one needs this copy to start
  // from the same heights.
  const FIXMatrix dem = RM00;

  click(103);  // rising east: faces west
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(3, 3, 1), 270);
  EXPECT_EQ(levels(), "255/0");
  EXPECT_EQ(ui.statusText(), "Slope exposition: Finished. Printing norm values selected.");

  RM00 = dem;
  ui.valueAnswers.push_back(accept({0, 360}));
  click(109);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00.ubound(3), 2);
  // The full slope leaves two bands; the exposition is in band 2, where the ramp gives the same
  // 270 as item 103 alone.
  EXPECT_EQ(RM00(3, 3, 2), 270);
  EXPECT_EQ(levels(), "360/0");
  EXPECT_EQ(ui.statusText(),
            "Full slope gradient (amount and exposition): Finished. Polar grey level definition (0 ... 360) setted.");
}

TEST_F(ModelMenu, LevelsAreSetAlsoAfterAFailedCommand) {
  setMenuCommandSender({});
  // A difference beyond the float range: the slope fails with 86, reported by the engine.
  int32_t X = 12, Y = 10;
  uint8_t nob = 1;
  RM00.redimImage(X, Y, 1);
  // Each value fits a float, but the two neighbours of column 3 differ by 6e38, above the largest
  // float of about 3.4e38.
  RM00(2, 3, 1) = 3e38f;
  RM00(4, 3, 1) = -3e38f;
  FIXHdrInit(RMHdr[0], X, Y, nob, 0, "SINGLE");
  RMUsed[0] = -1;
  // The engine reports the failure itself, so the fixture has to accept a box that the test did
  // not script.
  ui.allowUnexpectedBoxes = true;
  click(105);
  EXPECT_NE(FIXErrCode, 0);
  // The same levels as after a successful run of item 105: the handler does not make them depend
  // on FIXErrCode.
  EXPECT_EQ(levels(), "0/360");
  EXPECT_TRUE(endsWith(ui.statusText(), " Polar grey level definition (0 ... 360) setted.")) << ui.statusText();
}

TEST_F(ModelMenu, NormContourItemsAskAndRememberTheirValues) {
  struct Case {
    int32_t index;
    const char* command;
  };
  const std::string text =
      "Mode 1 ... 5: Distance d weighting by: 1, 1/sqr(d), 1/d, 1/d², 1/d³. Mode+10: Restaurate, +20: Restaurate and "
      "low pass";
  // The whole header is kept for comparison, so a change to any compared field would show, not
  // just one to the levels.
  const FIXHeader before = RMHdr[0];
  int k = 0;
  for (const Case& c : {Case{11, "Norm2DHMKon"}, Case{13, "Norm2DHMLin"}, Case{15, "Norm2DHMKub"}}) {
    SCOPED_TRACE(c.index);
    sent.clear();
    HFPanel.TextBLev.clear();
    const int64_t refreshes = HF.Picture1.refreshCount();
    // The values grow with k (40, 41, 42 for the radius), so a record or row left over from the
    // pass before cannot match.
    ui.valueAnswers.push_back(accept({40.0 + k, 8.0 + k, 11.0 + k}));
    click(c.index);
    ASSERT_EQ(ui.valueDialogs.size(), static_cast<size_t>(k + 1));
    const ValueDialogRequest& q = ui.valueDialogs[k];
    EXPECT_TRUE(q.integer);
    // The first dialog shows the values of the start, later ones what the one before took.
    const std::vector<std::string> rows = dialogRows(k);
    // The three items share one memory. With k = 1 item 13 shows 39+1 = 40, 7+1 = 8 and 10+1 = 11,
    // which is what item 11 was given.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Interpolate DEM from norme contours", text,
                        "Maximaum search radius 3..500 = " + std::to_string(k == 0 ? 50 : 39 + k),
                        "Number of searching rays 4..360 = " + std::to_string(k == 0 ? 12 : 7 + k),
                        "Mode 1..25 = " + std::to_string(k == 0 ? 23 : 10 + k)}));
    EXPECT_EQ(sent, std::vector<std::string>{std::string(c.command) + "|UN0|" + std::to_string(40 + k) + "," +
                                             std::to_string(8 + k) + "," + std::to_string(11 + k) + ",0|0,0|||5,5"});
    // The panel and the picture are refreshed; the norm stays.
    EXPECT_FALSE(HFPanel.TextBLev.empty());
    EXPECT_GT(HF.Picture1.refreshCount(), refreshes);
    EXPECT_EQ(RMHdr[0], before);
    ++k;
  }
  // An abort sends nothing and refreshes nothing, but keeps the values shown.
  sent.clear();
  const int64_t refreshes = HF.Picture1.refreshCount();
  ui.valueAnswers.push_back(cancel());
  click(11);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(HF.Picture1.refreshCount(), refreshes);
  ui.valueAnswers.push_back(cancel());
  click(13);
  // 42 is the radius of the last accepted pass, 40+2. Item 13 shows it although item 15 took it
  // and item 11 was aborted in between.
  EXPECT_EQ(describeRow(ui.valueDialogs.back(), 0), "Maximaum search radius 3..500 = 42");

  for (int32_t index : {19, 81, 99, 111, 0, 102, 999}) mnuMorphologie_Click(index);
  // Three accepted and two aborted dialogs make five, so none of the indexes in the loop above
  // opened another.
  EXPECT_EQ(ui.valueDialogs.size(), 5u);
}

}  // namespace
}  // namespace qlb::test
