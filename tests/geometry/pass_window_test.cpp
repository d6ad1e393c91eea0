// The control-point window headless: both modes with their labels in the accumulator, every
// control-point command with its boxes, status texts, table and lists, the enabled rules,
// the two ways of closing, and the labels kept out of commands and saves.

#include "geometry/pass_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fix/image_io.h"
#include "geometry/control_points.h"
#include "numerics/matfile.h"
#include "plot/cross_labels.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/acc_overlay.h"
#include "registers/engine.h"
#include "registers/files.h"
#include "support/scripted_platform.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

using test::ScriptedPlatform;

// Works the control-point window through its command codes and compares the accumulator pixel by
// pixel with an image labelled independently. Commands change the global table and its counts, and
// in dialog mode the window also draws numbered labels into RM00, keeping the covered pixels in
// PLTCrossStore1. Labels may overlap, so they have to come out in reverse order and go back in
// ascending order; most tests therefore end by asking for the original image. Boxes and file
// dialogs are answered from queues that a test fills before it runs a command.
class PassWindow : public test::TransformTest {
 protected:
  void SetUp() override {
    TransformTest::SetUp();
    PLTJournalSize = 1000;
    resetPlotLibrary();
    resetPassPointWindow();
    accumulator(160, 90);  // pixel (i, j) at geo (i - 1, j - 1)
    // Set after accumulator(); the test that fills the accumulator a second time has to set both
    // levels again.
    RMHdr[0].RadBLev = Fixed4::fromInt(0);
    RMHdr[0].RadWLev = Fixed4::fromInt(255);
    // The whole register, frame included, is the reference for "no label left behind".
    original = image(0);
    PassWindowChanged = [this] { ++refreshes; };
  }
  void TearDown() override {
    // The hook captures this fixture, so it is cleared before the resets below and before the
    // fixture goes away.
    PassWindowChanged = nullptr;
    resetPassPointWindow();
    resetPlotLibrary();
    PLTJournalSize = 4000000;
    TransformTest::TearDown();
  }

  // Flattens the register between its bounds, in the order band, row, column. setImage reads the
  // values back in the same order, so the two must change together.
  static std::vector<float> image(int32_t n) {
    const FIXMatrix& m = RMMatrix(n);
    std::vector<float> v;
    for (int32_t b = m.lbound(3); b <= m.ubound(3); ++b)
      for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
        for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) v.push_back(m(c, r, b));
    return v;
  }
  // The pixels of register n without its frame.
  static std::vector<float> inner(int32_t n) {
    const FIXMatrix& m = RMMatrix(n);
    std::vector<float> v;
    for (int32_t r = 1; r <= RMHdr[n].ImgYYYY; ++r)
      for (int32_t c = 1; c <= RMHdr[n].ImgXXXX; ++c) v.push_back(m(c, r, 1));
    return v;
  }
  // Codes used here: 40 new point, 60 delete last, 63 move, 80 and 100 save and load pass points,
  // 110 burn-in, 120 delete pass points, 140 copy pass to ground, 145 swap, 150 restore pass from
  // ground, 160 and 180 save and load ground points, 200 delete ground points, 240 delete both
  // sides, 520 exit.
  static void run(int code) {
    int16_t c = static_cast<int16_t>(code);
    GeoPasspointMenüDo(c);
  }
  // A click on pixel (i, j): the mouse handling's position, then "New pass point".
  static void click(int32_t i, int32_t j) {
    GEOCursorGeoX = i - 1;
    GEOCursorGeoY = j - 1;
    GEOMovingPoint = -1;
    run(40);
  }
  static void move(int32_t t, int32_t i, int32_t j) {
    GEOCursorGeoX = i - 1;
    GEOCursorGeoY = j - 1;
    GEOMovingPoint = t;
    run(63);
    // Back to -1, the value click uses for "no point is being moved".
    GEOMovingPoint = -1;
  }
  // Pass points at the pixels given (geo = pixel - 1), the counts as given.
  static void points(const std::vector<std::pair<int32_t, int32_t>>& at, int32_t ground = -1) {
    // Fills the table directly and draws nothing; labels appear once dialog mode opens. Ground
    // points get 1001, 2001 and so on, far from the pass coordinates, so a mix-up of the two sides
    // shows. If ground is larger than the number of points, the caller fills the additional rows
    // itself.
    int32_t r = 0;
    for (const auto& [i, j] : at) {
      ++r;
      GEOPassPointTable(r, 2) = i - 1;
      GEOPassPointTable(r, 3) = j - 1;
      GEOPassPointTable(r, 4) = 1000 + r;
      GEOPassPointTable(r, 5) = 2000 + r;
    }
    GEOPassCount = r;
    GEOGroundCount = ground < 0 ? r : ground;
  }
  // The accumulator as it looks with labels 1..n of the table drawn in order on `base`.
  std::vector<float> labelledFrom(const std::vector<float>& base, int32_t n) {
    // Draws on RM00 itself and puts the present pixels back at the end, so it can be called while
    // the window has labels open. It uses PLTCrossStore2 because the window's own labels live in
    // PLTCrossStore1.
    const std::vector<float> keep = image(0);
    setImage(base);
    PLTCrossOpen(RM00, 0, PLTCrossStore2);
    const int32_t mode = COORDMODE;
    // The table holds geo coordinates; the dialog runs with COORDMODE 1 as well, so both place the
    // labels alike.
    COORDMODE = 1;
    for (int32_t k = 1; k <= n; ++k)
      PLTCrossSet(RM00, 0, {GEOPassPointTable(k, 2), GEOPassPointTable(k, 3)}, k, PLTCrossStore2);
    COORDMODE = mode;
    // Closes the store but leaves the labels in the pixels, which are read right after it.
    PLTCrossAbort(RM00, 0, PLTCrossStore2);
    const std::vector<float> out = image(0);
    setImage(keep);
    return out;
  }
  // Expects a vector made by image() from a register with the same bounds; the size is not
  // checked.
  static void setImage(const std::vector<float>& v) {
    FIXMatrix& m = RM00;
    size_t k = 0;
    for (int32_t b = m.lbound(3); b <= m.ubound(3); ++b)
      for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
        for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) m(c, r, b) = v[k++];
  }
  // A 0 in the first header column marks label n as drawn. The open test comes first so that the
  // header of a closed store is not read.
  static bool isSet(int32_t n) { return PLTCrossStore1.isOpen() && PLTCrossStore1.header(n, 1) == 0; }
  std::string lastStatus() const { return ui.statusText(); }

  std::vector<float> original;
  // Counts the window's change notifications.
  int refreshes = 0;
};

TEST_F(PassWindow, DialogModeLabelsThePointsAndExitRemovesThemWithTwoCloseTexts) {
  points({{20, 20}, {60, 40}, {100, 70}});
  GeoPasspointDialogInit();
  EXPECT_EQ(GEOPassInputActive, -1);
  // Exactly one pointer change: opening switches to the crosshair once.
  ASSERT_EQ(ui.picturePointers, std::vector<PicturePointer>{PicturePointer::Crosshair});
  ASSERT_FALSE(ui.shownWindows.empty());
  EXPECT_EQ(ui.shownWindows.back(), std::make_pair(std::string("QFSHOGEO"), false));
  EXPECT_EQ(lastStatus(), "Pass point input active. Click=Point, Right click=Context menu.");
  EXPECT_EQ(COORDMODE, 1);
  for (int32_t n = 1; n <= 3; ++n) EXPECT_TRUE(isSet(n)) << n;
  // Comparing all pixels also covers the order of drawing and the places of the labels, which the
  // flags above do not show.
  EXPECT_EQ(image(0), labelledFrom(original, 3));
  EXPECT_TRUE(passWindow().loaded);
  EXPECT_TRUE(passWindow().activeDialog);
  EXPECT_EQ(passModeText(), "Active dialog");
  EXPECT_EQ(passWindow().pointIndex, "Valid control point pairs: 3");

  // "E&xit": the labels come out; the unload's second pass writes the short text.
  ui.statusHistory.clear();
  run(520);
  EXPECT_EQ(image(0), original);
  EXPECT_EQ(GEOPassInputActive, 0);
  EXPECT_EQ(ui.statusHistory,
            (std::vector<std::string>{"Pass point input closed. All point labels deleted.", "Pass point input closed."}));
  EXPECT_EQ(ui.picturePointers.back(), PicturePointer::Default);
  EXPECT_EQ(ui.closedWindows, std::vector<std::string>{"QFSHOGEO"});
  EXPECT_FALSE(passWindow().loaded);
  EXPECT_FALSE(PLTCrossStore1.isOpen());
  EXPECT_EQ(GEOPassCount, 3);  // the table outlives the window
}

TEST_F(PassWindow, TheCloseBoxEndsWithTheLongText) {
  points({{20, 20}});
  GeoPasspointDialogInit();
  ui.statusHistory.clear();
  // Closing by the box unloads directly and passes through once, unlike the exit command, so the
  // short text does not follow.
  GeoPassWindowUnload();
  EXPECT_EQ(ui.statusHistory, std::vector<std::string>{"Pass point input closed. All point labels deleted."});
  EXPECT_EQ(image(0), original);
  GeoPassWindowUnload();  // unloaded already: nothing
  EXPECT_EQ(ui.statusHistory.size(), 1u);
}

TEST_F(PassWindow, ListLinesHaveFourIntegerDigitsFourDecimalsAndTwoBlanks) {
  // Padding fills up to four integer digits but cuts nothing: 12.5 becomes 0012.5000 and
  // 123456.78905 becomes 123456.7891. A minus sign stands before the padding, as in -0003.2500,
  // and 0.00005 rounds up to 0.0001.
  GEOPassPointTable(1, 2) = 12.5;
  GEOPassPointTable(1, 3) = 7;
  GEOPassPointTable(2, 2) = 123456.78905;
  GEOPassPointTable(2, 3) = -3.25;
  GEOPassPointTable(1, 4) = 0.00005;
  GEOPassPointTable(1, 5) = 1000;
  GEOPassCount = 2;
  // With 2 pass points and 1 ground point the lists differ in length, and just one row counts as a
  // valid pair.
  GEOGroundCount = 1;
  GeoPassPointShowInit();
  EXPECT_EQ(passWindow().passList, "0012.5000  0007.0000\r\n123456.7891  -0003.2500\r\n");
  EXPECT_EQ(passWindow().groundList, "0000.0001  1000.0000\r\n");
  EXPECT_EQ(passWindow().pointIndex, "Valid control point pairs: 1");
  EXPECT_EQ(passModeText(), "Passive display");
  EXPECT_EQ(passModeColour(), 0x00A000u);
  EXPECT_EQ(lastStatus(), "Pass point display active.");
  EXPECT_TRUE(ui.picturePointers.empty());
  // Display mode draws no labels and leaves the pointer alone.
  EXPECT_EQ(image(0), original);
}

TEST_F(PassWindow, ClicksAddPointsUpTo800AndDeleteLastTakesOneOut) {
  GeoPasspointDialogInit();
  click(30, 30);
  EXPECT_EQ(GEOPassCount, 1);
  // Pixel 30 lies at geo 29, because the accumulator's first pixel is at geo 0.
  EXPECT_EQ(GEOPassPointTable(1, 2), 29);
  EXPECT_EQ(GEOPassPointTable(1, 3), 29);
  EXPECT_EQ(lastStatus(), "Pass point 1 added.");
  EXPECT_TRUE(isSet(1));
  click(31, 33);  // overlapping labels
  EXPECT_EQ(image(0), labelledFrom(original, 2));
  run(60);
  EXPECT_EQ(lastStatus(), "Pass point 2 deleted.");
  EXPECT_EQ(GEOPassCount, 1);
  // Label 2 covered a part of label 1, so removing it must bring back that part and not the bare
  // image.
  EXPECT_EQ(image(0), labelledFrom(original, 1));
  // The first call removes the last point, the second finds the table empty.
  run(60);
  run(60);
  EXPECT_EQ(lastStatus(), "No passpoints to delete ...");
  EXPECT_EQ(image(0), original);

  // Sets the count alone, to reach the limit without 800 clicks.
  GEOPassCount = 800;
  ui.statusHistory.clear();
  const int before = refreshes;
  click(40, 40);
  EXPECT_EQ(GEOPassCount, 800);
  // A click on a full table is dropped without a status text.
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_GT(refreshes, before);  // the lists are refreshed all the same
}

// Moving 3 of 5 takes out 5, 4, 3, draws 3 at its new place and 4, 5 again: the result is
// the image labelled from scratch, and closing restores the old pixels exactly.
TEST_F(PassWindow, MovingAPointRelabelsInOrderAndRestoresTheOldBlock) {
  points({{20, 20}, {40, 25}, {60, 30}, {70, 32}, {80, 34}});  // 3, 4 and 5 overlap
  GeoPasspointDialogInit();
  move(3, 120, 60);
  EXPECT_EQ(lastStatus(), "Pass point 3 moved.");
  EXPECT_EQ(GEOPassPointTable(3, 2), 119);
  EXPECT_EQ(GEOPassPointTable(3, 3), 59);
  EXPECT_EQ(image(0), labelledFrom(original, 5));
  // Only 5 points exist, so number 9 is ignored and the status of the move before stays.
  move(9, 10, 10);  // no such point
  EXPECT_EQ(lastStatus(), "Pass point 3 moved.");
  run(520);
  EXPECT_EQ(image(0), original);
}

TEST_F(PassWindow, BurnInStaysAfterDeletingThePoints) {
  points({{20, 20}, {90, 50}});
  GeoPasspointDialogInit();
  const std::vector<float> labelled = image(0);
  // One answer for the burn-in, one for the deletion that follows.
  ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::Yes};
  run(110);
  ASSERT_EQ(ui.boxes.size(), 1u);
  const MessageRequest& box = ui.boxes[0];
  EXPECT_EQ(box.title, "Are you really sure?");
  EXPECT_EQ(box.buttons, MsgButtons::YesNoCancel);
  // No is the default button, since a burn-in cannot be undone.
  EXPECT_EQ(box.defaultButton, MsgAnswer::No);
  const std::string blanks(56, ' ');
  EXPECT_EQ(box.text, "That is an unrecoverable burn-in of the point labels into \r\n"
                      "the image matrix. The burned-in labels are permanent,   \r\n"
                      "also in execess of a later point deletion.              \r\n" +
                          blanks + "\r\nThats a test function to proof the pixelwise accuracy.  \r\n" + blanks +
                          "\r\nContinue?                                \r\n");
  EXPECT_EQ(lastStatus(), "Burn-in: 2 Pass points burned-in: ok.");
  EXPECT_EQ(RMAccChanged, -1);
  run(120);
  EXPECT_EQ(ui.boxes[1].text, "Delete all pass points (but not the ground points)?");
  EXPECT_EQ(lastStatus(), "All pass points deleted.");
  EXPECT_EQ(GEOPassCount, 0);
  // Deleting points normally restores the pixels under their labels. After the burn-in the
  // labelled pixels count as the image, so the deletion and the exit below must leave them.
  EXPECT_EQ(image(0), labelled);
  run(520);
  EXPECT_EQ(image(0), labelled);
  // Without points the command ends with a status text and does not ask; no answer is queued for
  // it.
  run(110);
  EXPECT_EQ(lastStatus(), "Burn-in: No pass points available.");
}

TEST_F(PassWindow, SwapExchangesCountsAndAll800Rows) {
  points({{20, 20}, {40, 30}, {60, 40}}, 5);
  // Row 700 lies beyond both counts, so it changes sides only if the swap covers the full table
  // and not just the 5 rows in use.
  GEOPassPointTable(700, 2) = 1;
  GEOPassPointTable(700, 3) = 2;
  GEOPassPointTable(700, 4) = 3;
  GEOPassPointTable(700, 5) = 4;
  // points() filled rows 1 to 3, but 5 ground points are claimed. These two get places inside the
  // image, (40, 20) and (50, 25), so their labels are visible after the swap.
  for (int32_t r = 4; r <= 5; ++r) {
    GEOPassPointTable(r, 4) = 10 * r;
    GEOPassPointTable(r, 5) = 5 * r;
  }
  GeoPasspointDialogInit();
  ui.boxAnswers = {MsgAnswer::Yes};
  run(145);
  EXPECT_EQ(ui.boxes.back().text, "Swap pass points and ground points?");
  EXPECT_EQ(GEOPassCount, 5);
  EXPECT_EQ(GEOGroundCount, 3);
  EXPECT_EQ(GEOPassPointTable(700, 2), 3);
  EXPECT_EQ(GEOPassPointTable(700, 5), 2);
  // 1001 is the ground x that points() gave row 1; in the other direction pixel 20 arrives on the
  // ground side as 19.
  EXPECT_EQ(GEOPassPointTable(1, 2), 1001);
  EXPECT_EQ(GEOPassPointTable(1, 4), 19);
  EXPECT_EQ(GEOPassPointTable(4, 2), 40);
  EXPECT_EQ(lastStatus(), "Pass points and ground points changed.");
  // Five labels are expected now, since the new pass points are the five former ground points.
  EXPECT_EQ(image(0), labelledFrom(original, 5));
  run(520);
  EXPECT_EQ(image(0), original);
}

TEST_F(PassWindow, CopyAndRestoreBetweenTheSides) {
  points({{20, 20}, {40, 30}}, 0);
  GeoPasspointDialogInit();
  run(140);  // no ground points: no question
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(GEOGroundCount, 2);
  EXPECT_EQ(GEOPassPointTable(2, 4), 39);
  EXPECT_EQ(lastStatus(), "All pass points into ground points copied.");
  // Makes the ground side differ from the copy just taken, so the restore has something to bring
  // back and label 1 has to move.
  GEOPassPointTable(1, 4) = 100;
  GEOPassPointTable(1, 5) = 50;
  ui.boxAnswers = {MsgAnswer::Yes};
  run(150);
  EXPECT_EQ(ui.boxes.back().text, "Overwrite all pass points?");
  EXPECT_EQ(GEOPassPointTable(1, 2), 100);
  EXPECT_EQ(lastStatus(), "All ground points into pass points restored.");
  EXPECT_EQ(image(0), labelledFrom(original, 2));
  // Both deletions ask once.
  ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::Yes};
  run(200);
  EXPECT_EQ(GEOGroundCount, 0);
  EXPECT_EQ(lastStatus(), "All ground points deleted.");
  run(240);
  EXPECT_EQ(ui.boxes.back().title, "Are you really sure?");
  EXPECT_EQ(GEOPassCount, 0);
  EXPECT_EQ(lastStatus(), "All control pairs completely deleted.");
  EXPECT_EQ(image(0), original);
  // Both sides are empty from here on: the three deletions must end with a status text and without
  // a question, as no answers are left.
  run(240);
  EXPECT_EQ(lastStatus(), "No deletable pass points available ...");
  run(200);
  EXPECT_EQ(lastStatus(), "No deletable ground points available ...");
  run(120);
  EXPECT_EQ(lastStatus(), "No deletable pass points available ...");
}

// Anything but Yes, and a cancelled file dialog, leave the table as it was.
TEST_F(PassWindow, CancelsChangeNothing) {
  points({{20, 20}, {40, 30}, {60, 40}});
  GeoPasspointDialogInit();
  // Snapshot for the comparison at the end, which covers all 800 rows and not just the three in
  // use.
  const MATMatrix table = GEOPassPointTable;
  const std::vector<float> labelled = image(0);
  struct Case {
    int code;
    MsgAnswer answer;
    const char* question;
  };
  // Code 110 has no question text here because the burn-in test checks it in full.
  const Case cases[] = {{100, MsgAnswer::No, "Overwrite all control point pairs?"},
                        {110, MsgAnswer::Cancel, nullptr},
                        {120, MsgAnswer::No, "Delete all pass points (but not the ground points)?"},
                        {140, MsgAnswer::Cancel, "Overwrite all ground points?"},
                        {145, MsgAnswer::No, "Swap pass points and ground points?"},
                        {150, MsgAnswer::No, "Overwrite all pass points?"},
                        {180, MsgAnswer::Cancel, "Oberwrite all ground points?"},
                        {200, MsgAnswer::No, "Delete all ground points (but not the pass points)?"},
                        {240, MsgAnswer::No, "Delete all control point pairs (all pass points and all ground points)?"}};
  for (const Case& c : cases) {
    ui.boxAnswers = {c.answer};
    run(c.code);
    if (c.question) {
      EXPECT_EQ(ui.boxes.back().text, c.question) << c.code;
    }
    EXPECT_EQ(GEOPassCount, 3) << c.code;
    EXPECT_EQ(GEOGroundCount, 3) << c.code;
    EXPECT_EQ(image(0), labelled) << c.code;
  }
  struct Dialog {
    int code;
    const char* status;
  };
  for (const Dialog& d : {Dialog{80, "Save pass point set aborted."},
                          Dialog{100, "Load pass point set from file: aborted"},
                          Dialog{160, "«Save ground point set« aborted."},
                          Dialog{180, "Load ground point set from file: aborted"}}) {
    // The two loads ask before they open the file dialog, the two saves do not. The answer a save
    // leaves over is cleared after the run, so it cannot serve the next command.
    ui.boxAnswers = {MsgAnswer::Yes};  // the question before a load
    // An empty result stands for a cancelled dialog.
    ui.fileAnswers = {FileDialogResult{}};
    ui.allowUnexpectedBoxes = true;
    run(d.code);
    ui.boxAnswers.clear();
    EXPECT_EQ(lastStatus(), d.status) << d.code;
  }
  EXPECT_EQ(image(0), labelled);
  for (int32_t r = 1; r <= 800; ++r)
    for (int32_t c = 1; c <= 5; ++c) ASSERT_EQ(GEOPassPointTable(r, c), table(r, c));
}

TEST_F(PassWindow, SavedSetsLoadBackAndLoadingInDisplayModeDrawsNoLabels) {
  points({{20, 20}, {40, 30}, {60, 40}});
  const std::string pas = dir.file("set.pas"), paz = dir.file("set.paz");
  ui.fileAnswers = {ScriptedPlatform::file(pas), ScriptedPlatform::file(paz)};
  run(80);
  EXPECT_EQ(lastStatus(), "Save pass point set: 3 control points saved.");
  EXPECT_EQ(ui.fileDialogs[0].title, "Save pass point set");
  run(160);
  EXPECT_EQ(lastStatus(), "Save ground point set: Finished.");
  // Empties the table, so the values found after the load can only come from the file. It also
  // means that the load has nothing to overwrite and asks no question.
  resetControlPointTable();

  GeoPassPointShowInit();
  ui.fileAnswers = {ScriptedPlatform::file(pas)};
  run(100);
  EXPECT_EQ(GEOPassCount, 3);
  EXPECT_EQ(GEOPassPointTable(2, 2), 39);
  EXPECT_EQ(lastStatus(), "Pass point set new loaded from file " + pas + ".");
  EXPECT_EQ(passWindow().passList, "0019.0000  0019.0000\r\n0039.0000  0029.0000\r\n0059.0000  0039.0000\r\n");
  EXPECT_EQ(image(0), original);
  EXPECT_FALSE(PLTCrossStore1.isOpen());

  // In dialog mode the loaded points are labelled.
  GeoPasspointDialogInit();
  // Now the table holds pairs, so each of the two loads asks before it overwrites them.
  ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::Yes};
  ui.fileAnswers = {ScriptedPlatform::file(pas), ScriptedPlatform::file(paz)};
  run(100);
  EXPECT_EQ(image(0), labelledFrom(original, 3));
  run(180);
  EXPECT_EQ(GEOGroundCount, 3);
  // Row 3 had ground x 1000 + 3 when the set was saved.
  EXPECT_EQ(GEOPassPointTable(3, 4), 1003);
  EXPECT_EQ(lastStatus(), "Ground point set new loaded from file " + paz + ".");
}

TEST_F(PassWindow, UnreadableAndUnwritableFilesReportTheMatrixCode) {
  points({{20, 20}, {40, 30}, {60, 40}});
  GeoPasspointDialogInit();
  const std::vector<float> labelled = image(0);
  const std::string text = dir.file("words.pas"), bad = dir.file("bad.pas");
  test::writeAll(text, "this is not a matrix\r\n");
  // Starts like a matrix file, with a title and sizes, but has an x among its numbers, so reading
  // fails later than in the plain text.
  test::writeAll(bad, "title\r\n2\r\n5\r\n1\r\n1\r\n1\r\n2\r\nx\r\n");
  for (const std::string& file : {text, bad}) {
    // Yes goes to the overwrite question, Ok to the error box after it.
    ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::Ok};
    ui.fileAnswers = {ScriptedPlatform::file(file)};
    run(100);
    const std::string code = std::to_string(static_cast<int>(MATErrCode));
    // Either code is accepted; the status text must repeat the one that was set.
    EXPECT_TRUE(code == "24" || code == "30") << code;
    EXPECT_EQ(lastStatus(), "Error during loading a pass point file. Error code: " + code);
    EXPECT_EQ(ui.boxes.back().title, "Error message");
    EXPECT_EQ(GEOPassCount, 3);
    // The table keeps its old values, so a failed read may not write into it.
    EXPECT_EQ(GEOPassPointTable(2, 2), 39);
    EXPECT_EQ(image(0), labelled);
  }
  ui.boxAnswers = {MsgAnswer::Ok};
  // The folder does not exist, so the write fails with code 25.
  ui.fileAnswers = {ScriptedPlatform::file(dir.file("missing/folder/set.pas"))};
  run(80);
  EXPECT_EQ(lastStatus(), "Error during saving a pass point set. Error code 25");
  ui.boxAnswers = {MsgAnswer::Ok};
  ui.fileAnswers = {ScriptedPlatform::file(dir.file("missing/folder/set.paz"))};
  run(160);
  EXPECT_EQ(lastStatus(), "Error during saving a ground point set. Error code: 25");
}

TEST_F(PassWindow, RefusedFilesGiveTheirBoxAndStatus) {
  // Writes a matrix of any size through MATWrite. The contents do not matter, since the load
  // refuses these files by their row or column count.
  auto file = [&](const char* name, int32_t rows, int32_t columns) {
    MATMatrix m(rows, columns);
    for (int32_t r = 1; r <= rows; ++r)
      for (int32_t c = 1; c <= columns; ++c) m(r, c) = r;
    const std::string path = dir.file(name);
    MATWrite(m, "t", 1, 1, path);
    return path;
  };
  struct Case {
    int code;
    std::string path;
    const char* box;
    const char* status;
  };
  points({{20, 20}, {40, 30}, {60, 40}});
  // Limits around the 3 pass points in the table: 1 row is below the minimum of 2, 801 is one
  // above the maximum, 4 columns lack one. The file two.paz has enough rows on its own but fewer
  // than the 3 pass points, which would leave a pass point without its partner.
  const Case cases[] = {
      {100, file("one.pas", 1, 5), "Less than 2 control point pairs. »Load pass point set« aborted.",
       "Less then 2 control point pairs. »Load pass point set« aborted."},
      {100, file("many.pas", 801, 5),
       "Pass point file has 801 control point pairs but there are only 800 allowed. »Load pass point set« aborted.",
       "Too many control points. »Load pass point set« aborted."},
      {100, file("four.pas", 3, 4),
       "Pass point file has not the necessary 5 columns FLAG PASX PASY GNDX GNDY. »Load pass point set« aborted.",
       "Pass point file has not the necessary 5 columns FLAG PASX PASY GNDX GNDY. »Load pass point set« aborted."},
      {180, file("one.paz", 1, 5), "Less than 2 control point pairs. »Load ground point set« aborted.",
       "Less than 2 control point pairs. »Load ground point set« aborted."},
      {180, file("four.paz", 3, 4),
       "Ground point file has not the necessary 5 columns FLAG PASX PASY GNDX GNDY. »Load ground point set« aborted.",
       "Ground point file has not the necessary 5 columns FLAG PASX PASY GNDX GNDY. »Load ground point set« aborted."},
      {180, file("two.paz", 2, 5),
       "Point confusion: Number of ground points in the ground point file smaller than number of pass points. "
       "»Load ground point set« aborted. ",
       "Point confusion: Number of ground points in the ground point file smaller than number of pass points. "
       "»Load ground point set« aborted."},
  };
  for (const Case& c : cases) {
    ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::Ok};
    ui.fileAnswers = {ScriptedPlatform::file(c.path)};
    run(c.code);
    EXPECT_EQ(ui.boxes.back().text, c.box) << c.path;
    EXPECT_EQ(lastStatus(), c.status) << c.path;
    EXPECT_EQ(GEOPassCount, 3);
    EXPECT_EQ(GEOGroundCount, 3);
  }
  // Three pass points with one ground point make just one pair, so saving the pass point set is
  // refused as well.
  GEOGroundCount = 1;
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  run(80);
  EXPECT_EQ(lastStatus(), "Less than 2 control point pairs. »Save pass point set« aborted.");
  run(160);
  EXPECT_EQ(lastStatus(), "Less than 2 ground points. »Save ground point set« aborted.");
}

TEST_F(PassWindow, EnabledRules) {
  struct Case {
    int32_t pass, ground, caught;
    bool active;
    std::vector<int32_t> disabled;
  };
  // Saving pass points (80) needs 2 pairs, saving ground points (160) needs 2 ground points. With
  // 1 pass point, burn-in (110) is on during input and off without it. Deleting both sides (240)
  // stays on as long as either side has points, as the last case with 0 and 2 shows.
  const Case cases[] = {
      {0, 0, -1, true, {80, 110, 120, 160, 200, 240}},
      {1, 0, -1, true, {80, 160, 200}},
      {1, 0, -1, false, {80, 110, 160, 200}},
      {2, 1, -1, true, {80, 160}},
      {2, 2, -1, true, {}},
      {800, 800, 3, true, {40, 60}},
      {0, 2, 0, false, {80, 110, 120}},
  };
  const int32_t codes[] = {40, 60, 80, 100, 110, 120, 140, 145, 150, 160, 180, 200, 240, 520};
  for (const Case& c : cases) {
    GEOPassCount = c.pass;
    GEOGroundCount = c.ground;
    GEOCaughtPoint = c.caught;
    GEOPassInputActive = c.active ? -1 : 0;
    // The enabled states are worked out from the counts and flags here, so the refresh has to
    // follow the assignments.
    GeoPassListRefresh();
    for (int32_t code : codes) {
      const bool off = std::find(c.disabled.begin(), c.disabled.end(), code) != c.disabled.end();
      EXPECT_EQ(GeoPassItemEnabled(code), !off) << c.pass << "/" << c.ground << " code " << code;
    }
  }
  // A state can also be set directly, without a change of the counts.
  GeoPassItemEnable(40, false);
  EXPECT_FALSE(GeoPassItemEnabled(40));
  // The cases set this flag without opening the window; it is put back so that nothing afterwards
  // takes input as active.
  GEOPassInputActive = 0;
}

TEST_F(PassWindow, HelpIsAnOkBoxWithTheTextsOfTheMode) {
  GeoPasspointDialogInit();
  ui.boxAnswers = {MsgAnswer::Ok};
  GeoPassWindowHelp();
  EXPECT_EQ(ui.boxes.back().title, "Pass point dialog");
  EXPECT_EQ(ui.boxes.back().buttons, MsgButtons::Ok);
  const std::string& t = ui.boxes.back().text;
  EXPECT_EQ(t.substr(0, 30), "Pass point dialog active. \r\n\r\n");
  EXPECT_NE(t.find("(with distortions)and a ground point in reference image (without distortions). Up to 800 "
                   "control point pairs are possible. \r\n\r\nTo enter"),
            std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 70), "Pass points and ground points are strictly defined in geo coordinates.");
  // Leaves dialog mode first, so the second help text is that of display mode.
  run(520);
  GeoPassPointShowInit();
  ui.boxAnswers = {MsgAnswer::Ok};
  GeoPassWindowHelp();
  EXPECT_EQ(ui.boxes.back().title, "Pass point display");
  // The display text has the same description of a pair but lacks the part on entering points, and
  // it says that the display is write protected.
  EXPECT_EQ(ui.boxes.back().text,
            "Pass point display active (It is write protected). \r\n\r\nA control point pair contains a pass point in "
            "a source image (with distortions)and a ground point in reference image (without distortions). "
            "\r\n\r\nPass points and ground points are strictly defined in geo coordinates.");
}

TEST_F(PassWindow, PlacementAndResize) {
  const PassPlace p = passWindowPlace(100, 200, 12000, 9000, kPassWindowWidth, kPassWindowHeight);
  // Placed from the right and bottom edges: 100 + 12000 - 432 - 5535 = 6133 and 200 + 9000 - 1008
  // - 2160 = 8032.
  EXPECT_EQ(p.left, 100 + 12000 - 432 - 5535);
  EXPECT_EQ(p.top, 200 + 9000 - 1008 - 2160);
  struct Case {
    int32_t w, h, type;
    PassSize want;
  };
  // Width and height are both held at 180 or more: 144 becomes 180, and so does a width of 100.
  // The list gets the height that remains, 180 - 104 = 76 and 400 - 104 = 296 for types 1 and 4,
  // but 300 - 96 = 204 for type 5. The size 369 by 144 at 15 units is the 5535 by 2160 used above.
  for (const Case& c : {Case{369, 144, 1, {369, 180, 76}}, Case{100, 300, 5, {180, 300, 204}},
                        Case{500, 400, 4, {500, 400, 296}}}) {
    const PassSize s = passWindowResize(c.w, c.h, 15, c.type);
    EXPECT_EQ(s.width, c.want.width);
    EXPECT_EQ(s.height, c.want.height);
    EXPECT_EQ(s.listHeight, c.want.listHeight);
  }
}

// Opening dialog mode again, or display mode, while input is active takes the labels of the
// first opening out before anything else.
TEST_F(PassWindow, ReopeningDuringInputLeavesNoLabelsBehind) {
  points({{20, 20}, {40, 30}});
  GeoPasspointDialogInit();
  // If the old labels stayed in, the second opening would store them as covered pixels and the
  // exit would put them back into the image.
  GeoPasspointDialogInit();
  EXPECT_EQ(image(0), labelledFrom(original, 2));
  run(520);
  EXPECT_EQ(image(0), original);

  GeoPasspointDialogInit();
  GeoPassPointShowInit();
  EXPECT_EQ(image(0), original);
  EXPECT_FALSE(PLTCrossStore1.isOpen());
  GeoPassPointShowClose();
  EXPECT_EQ(image(0), original);
}

// While input is active the labels are pixels of RM00: a command, its undo copy and a save
// see the image without them, and the labels come back afterwards on the new image.
TEST_F(PassWindow, CommandsAndSavesDuringInputSeeNoLabels) {
  targetGeometry(200, 120, -20, -10);
  // The three pairs describe a plain shift by (2, 1).
  setPairs({{10, 10, 12, 11}, {120, 10, 122, 11}, {10, 70, 12, 71}});
  // Without input: the reference result.
  runCommand("Affin", "GEO", 1);
  ASSERT_EQ(FIXErrCode, 0);
  const std::vector<float> reference = image(0);
  accumulator(160, 90);
  // The accumulator is filled anew, and the check below makes sure that both runs start from the
  // same pixels.
  RMHdr[0].RadBLev = Fixed4::fromInt(0);
  RMHdr[0].RadWLev = Fixed4::fromInt(255);
  ASSERT_EQ(image(0), original);
  // Compared without the frame with register 4, which holds the undo copy.
  const std::vector<float> inside = inner(0);

  GeoPasspointDialogInit();
  ASSERT_NE(image(0), original);
  runCommand("Affin", "GEO", 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(inner(4), inside);  // the undo copy holds no labels
  for (int32_t n = 1; n <= 3; ++n) EXPECT_TRUE(isSet(n)) << n;
  EXPECT_NE(image(0), reference);  // the labels are back
  // The labels are drawn on the transformed image, so what lies under them must be the new pixels
  // and not those saved before the command.
  EXPECT_EQ(image(0), labelledFrom(reference, 3));
  EXPECT_EQ(ui.shownRegisters.back(), 0);

  // A save writes the image without the labels.
  const std::string saved = dir.file("saved.fix");
  ui.fileAnswers = {ScriptedPlatform::file(saved)};
  SUBDatSaveAs(0, "Save as ...");
  ASSERT_EQ(FIXErrCode, 0);
  // Taken right after the save, when the labels must be in place again.
  const std::vector<float> withLabels = image(0);
  EXPECT_EQ(ui.shownRegisters.back(), 0);
  run(520);
  EXPECT_EQ(image(0), reference);
  FIXHeader h;
  FIXMatrix back;
  FIXMatRead(h, back, saved);
  ASSERT_EQ(FIXErrCode, 0);
  // RM00 is free of labels since the exit above, so it can stand as the reference for the saved
  // file.
  for (int32_t r = 1; r <= RMHdr[0].ImgYYYY; ++r)
    for (int32_t c = 1; c <= RMHdr[0].ImgXXXX; ++c) ASSERT_EQ(back(c, r, 1), RM00(c, r, 1)) << c << "," << r;
  // Shows that labels really were in the image around the save; otherwise the comparison above
  // would prove nothing.
  EXPECT_NE(withLabels, reference);
}

}  // namespace
}  // namespace qlb
