// The dump window's editing: typing, Space and Enter, Write and Read, painting, inserting
// and deleting pixels, the undo stack and its limits, Complete undo and Abort, and how the
// window keeps the accumulator safe while commands change it.

#include <gtest/gtest.h>

#include <vector>

#include "dump_fixture.h"
#include "mainwindow/shutdown.h"

namespace qlb::test {
namespace {

using DumpEdit = DumpTest;

std::vector<float> row(int32_t y, int32_t b) {
  return std::vector<float>(RM00.ptr(RM00.lbound(1), y, b), RM00.ptr(RM00.ubound(1), y, b) + 1);
}

TEST_F(DumpEdit, EveryKeystrokeInEditModeIsOneWriteAndOneRecord) {
  putImage(0, 10, 6, 1);
  open(-1, 2, 2);
  dmp.clickEditEin();
  // Entering Edit mode writes 0 into the centre, with a record of the old value.
  EXPECT_EQ(px(2, 2), 0.0f);
  EXPECT_EQ(dmp.DMPUndoPointer, 1);
  EXPECT_EQ(dmp.valueText(), "0");
  EXPECT_EQ(RMAccChanged, -1);
  type("12");
  EXPECT_EQ(px(2, 2), 12.0f);
  EXPECT_EQ(dmp.DMPUndoPointer, 3);
  EXPECT_EQ(dmp.Undotext, "3");
  EXPECT_EQ(dmp.DMPZentralpunkt, "12");
  // Two keystrokes: three undo steps back to the value before Edit mode.
  dmp.clickRueckgaengig();
  EXPECT_EQ(px(2, 2), 1.0f);
  dmp.clickRueckgaengig();
  EXPECT_EQ(px(2, 2), 0.0f);
  dmp.clickRueckgaengig();
  EXPECT_EQ(px(2, 2), 1202.0f);
  EXPECT_EQ(dmp.DMPUndoPointer, 0);
  // Taken back one by one, the window still counts as having changed the image.
  EXPECT_EQ(dmp.DMPChanged, -1);
}

TEST_F(DumpEdit, SpaceAndEnterWriteMoveAndWriteZero) {
  putImage(0, 4, 3, 1);
  open(-1, 2, 2);
  dmp.clickEditEin();
  type("12.5");
  EXPECT_EQ(dmp.valueText(), "12,5");
  EXPECT_EQ(px(2, 2), 12.5f);
  EXPECT_EQ(dmp.DMPUndoPointer, 5);  // Edit mode, "1", "2", "12,", "12,5"
  type(' ');
  EXPECT_EQ(px(2, 2), 12.5f);
  EXPECT_EQ(DMPCentreX, 3);
  EXPECT_EQ(px(3, 2), 0.0f);
  EXPECT_EQ(dmp.valueText(), "0");
  EXPECT_EQ(dmp.DMPUndoPointer, 7);  // the Space's write and the 0 at the new pixel
  // The user types over the 0.
  type("7");
  EXPECT_EQ(dmp.valueText(), "7");
  EXPECT_EQ(px(3, 2), 7.0f);
  // Space at the last column writes and stays.
  type(' ');
  type("9 ");
  EXPECT_EQ(DMPCentreX, 4);
  EXPECT_EQ(px(4, 2), 9.0f);
  EXPECT_EQ(dmp.valueText(), "9");
  // Enter goes to the start of the next row southwards.
  type("\r");
  EXPECT_EQ(DMPCentreX, 1);
  EXPECT_EQ(DMPCentreY, 1);
  EXPECT_EQ(px(1, 1), 0.0f);
  type("5\r");
  EXPECT_EQ(DMPCentreY, 1);  // row 1: writes and stays
  EXPECT_EQ(px(1, 1), 5.0f);
  // Keys outside Edit mode are left to the field.
  dmp.clickDumpEin();
  EXPECT_FALSE(dmp.valueKeyPress(DumpKey::Space));
  EXPECT_TRUE(dmp.valueKeyPress(DumpKey::Escape));
  EXPECT_EQ(dmp.valueText(), "0");
}

TEST_F(DumpEdit, ReadWriteAndSignInversion) {
  putImage(0, 5, 5, 1);
  open(-1, 4, 3);
  dmp.clickLesen();
  EXPECT_EQ(dmp.DMPActualValue, 1304.0f);
  EXPECT_EQ(dmp.valueText(), "1304");
  dmp.clickInvertieren();
  EXPECT_EQ(dmp.DMPActualValue, -1304.0f);
  EXPECT_EQ(dmp.valueText(), "-1304");
  EXPECT_EQ(px(4, 3), 1304.0f);  // Dump mode: only Write writes
  dmp.clickRechts();
  dmp.clickSchreiben();
  EXPECT_EQ(px(5, 3), -1304.0f);
  EXPECT_EQ(dmp.DMPUndoPointer, 1);
  EXPECT_EQ(dmp.DMPZentralpunkt, "-1304");
  EXPECT_EQ(RMAccChanged, -1);
  // In Edit mode the sign change writes at once.
  dmp.clickEditEin();
  type("3");
  dmp.clickInvertieren();
  EXPECT_EQ(px(5, 3), -3.0f);
  // Any single value can be written, also the empty value; a value beyond the single range
  // is limited.
  dmp.clickDumpEin();
  dmp.valueEdited("-9999", 5);
  dmp.clickSchreiben();
  EXPECT_EQ(px(5, 3), -9999.0f);
  EXPECT_NE(dmp.T.find("*    .emp *"), std::string::npos);
  dmp.valueEdited("1E300", 5);
  dmp.clickSchreiben();
  EXPECT_EQ(px(5, 3), 3.4028235e38f);
}

TEST_F(DumpEdit, PaintModeDrawsWhereTheCentreArrives) {
  putImage(0, 10, 10, 1);
  open(-1, 5, 5);
  dmp.clickPaintEin();
  EXPECT_EQ(dmp.DMPUndoPointer, 0);
  type("7");
  EXPECT_EQ(dmp.DMPActualValue, 7.0f);
  EXPECT_EQ(dmp.DMPUndoPointer, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(dmp.keyDown(DumpKey::Right));
  EXPECT_EQ(px(5, 5), 1505.0f);  // where Paint mode began
  EXPECT_EQ(px(6, 5), 7.0f);
  EXPECT_EQ(px(7, 5), 7.0f);
  EXPECT_EQ(px(8, 5), 7.0f);
  EXPECT_EQ(dmp.DMPUndoPointer, 3);
  // Buttons paint as well; undo does not.
  dmp.clickAuf();
  EXPECT_EQ(px(8, 6), 7.0f);
  dmp.clickRueckgaengig();
  EXPECT_EQ(px(8, 6), 1608.0f);
  EXPECT_EQ(DMPCentreX, 8);
  EXPECT_EQ(DMPCentreY, 6);
  EXPECT_EQ(dmp.DMPUndoPointer, 3);
  // Complete undo in Paint mode ends with an empty stack.
  ui.boxAnswers = {MsgAnswer::Yes};
  dmp.clickAllesUndo();
  EXPECT_EQ(dmp.DMPUndoPointer, 0);
  EXPECT_EQ(px(6, 5), 1506.0f);
  EXPECT_EQ(px(8, 5), 1508.0f);
  EXPECT_EQ(DMPResult, "OK");
}

TEST_F(DumpEdit, DeleteAndInsertPixelAndTheirUndo) {
  putImage(0, 6, 4, 2);
  const std::vector<float> b1 = row(3, 1), b2 = row(3, 2);
  open(-1, 2, 3);
  dmp.clickPLoeschen();
  // 1 2 3 4 ... becomes 1 3 4 ..., the last margin pixel doubled, in every band.
  EXPECT_EQ(px(1, 3), 1301.0f);
  EXPECT_EQ(px(2, 3), 1303.0f);
  EXPECT_EQ(px(6, 3), 1307.0f);
  EXPECT_EQ(px(21, 3), 1322.0f);
  EXPECT_EQ(px(22, 3), 1322.0f);
  EXPECT_EQ(px(2, 3, 2), 2303.0f);
  EXPECT_EQ(dmp.DMPUndoStack[0].value, DMPMarkDelete);
  EXPECT_EQ(RMAccChanged, -1);
  // Undo gives the deleted pixel its own value back.
  dmp.clickRueckgaengig();
  EXPECT_EQ(row(3, 1), b1);
  EXPECT_EQ(row(3, 2), b2);

  dmp.clickPEinfuegen();
  EXPECT_EQ(px(2, 3), 1301.0f);  // the left neighbour's value
  EXPECT_EQ(px(3, 3), 1302.0f);
  EXPECT_EQ(px(22, 3), 1321.0f);
  EXPECT_EQ(dmp.DMPUndoStack[0].value, DMPMarkInsert);
  dmp.clickRueckgaengig();
  EXPECT_EQ(row(3, 1), b1);
  EXPECT_EQ(row(3, 2), b2);
  // Other rows never move.
  EXPECT_EQ(px(2, 2), 1202.0f);
  EXPECT_EQ(px(2, 4), 1402.0f);
}

TEST_F(DumpEdit, UndoStackWarningsAndOverflow) {
  putImage(0, 3, 3, 1);
  ui.allowUnexpectedBoxes = true;
  open(-1, 2, 2);
  auto writes = [&](int n) {
    for (int i = 0; i < n; ++i) dmp.clickSchreiben();
  };
  writes(3992);
  EXPECT_TRUE(ui.boxes.empty());  // the formula would warn here; the warnings start at 4012
  writes(20);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Dump/Edit");
  EXPECT_EQ(ui.boxes[0].text,
            "Only 83 spaces in undo buffer. Please don't continue. Undo will break down.\r\n"
            "Undo break down will deactivate undo.");
  writes(80);
  ASSERT_EQ(ui.boxes.size(), 5u);
  EXPECT_EQ(ui.boxes[4].text,
            "Only 3 spaces in undo buffer. Please don't continue. Undo will break down.\r\n"
            "Undo break down will deactivate undo.");
  EXPECT_EQ(dmp.DMPUndoPointer, 4092);

  // Undo still works at 4092 ...
  dmp.clickRueckgaengig();
  EXPECT_EQ(dmp.DMPUndoPointer, 4091);
  writes(1);
  ASSERT_EQ(ui.boxes.size(), 6u);  // 4092 again
  // ... and is refused from the 4093rd record on.
  ui.boxes.clear();
  writes(1);
  EXPECT_TRUE(ui.boxes.empty());
  dmp.clickRueckgaengig();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Dump/Edit");
  EXPECT_EQ(ui.boxes[0].text, "Undo buffer overflow. Undo buffer deactivated.");
  EXPECT_EQ(dmp.DMPUndoPointer, 4093);
  dmp.clickAllesUndo();
  EXPECT_EQ(DMPResult, "OVER");
  EXPECT_EQ(ui.boxes.size(), 2u);
  // Abort cannot close the window now; Close keeps the changes.
  EXPECT_FALSE(dmp.clickAbbrechen());
  EXPECT_EQ(ui.statusText(), "Undo buffer overflow: Undo impossible.");
  EXPECT_TRUE(dmp.loaded);
  // The stack never holds more than 4095 records.
  writes(10);
  EXPECT_EQ(dmp.DMPUndoPointer, 4095);
  EXPECT_EQ(dmp.Undotext, "4095");
  RMAccChanged = 0;
  dmp.clickSchliessen();
  EXPECT_FALSE(dmp.loaded);
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_EQ(ui.shownRegisters.back(), 0);
}

TEST_F(DumpEdit, UndoDownTo4000Warns) {
  putImage(0, 3, 3, 1);
  open(-1, 2, 2);
  for (int i = 0; i < 4001; ++i) dmp.clickSchreiben();
  ui.boxAnswers = {MsgAnswer::Ok};
  dmp.clickRueckgaengig();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Undo buffer overflow warning");
  EXPECT_EQ(ui.boxes[0].text,
            "Only few space in undo buffer. Please don't continue. Undo will break down.");
}

TEST_F(DumpEdit, CompleteUndoAlwaysAsksWithNoPreselected) {
  putImage(0, 5, 5, 1);
  open(-1, 3, 3);
  ui.boxAnswers = {MsgAnswer::No, MsgAnswer::Yes};
  dmp.clickAllesUndo();
  EXPECT_EQ(DMPResult, "ABORT");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Are ou sure?");
  EXPECT_EQ(ui.boxes[0].text, "Clear all changes?");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui.boxes[0].defaultButton, MsgAnswer::No);
  EXPECT_TRUE(ui.shownRegisters.empty());
  // An empty stack still asks; Yes redraws the main picture.
  dmp.clickAllesUndo();
  EXPECT_EQ(DMPResult, "OK");
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});
}

TEST_F(DumpEdit, AbortFlows) {
  putImage(0, 5, 5, 1);
  const FIXMatrix original = RM00;
  open(-1, 3, 3);
  dmp.clickEditEin();
  type("42");
  dmp.clickRechts();
  // No: the window stays open with its changes.
  ui.boxAnswers = {MsgAnswer::No};
  EXPECT_FALSE(dmp.clickAbbrechen());
  EXPECT_TRUE(dmp.loaded);
  EXPECT_EQ(px(3, 3), 42.0f);
  // Yes: every change is taken back, the image counts as unchanged again, the window goes.
  ui.boxAnswers = {MsgAnswer::Yes};
  EXPECT_TRUE(dmp.clickAbbrechen());
  EXPECT_FALSE(dmp.loaded);
  EXPECT_TRUE(RM00 == original);
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(dmp.DMPChanged, 0);

  // A write-protected window just closes.
  DumpWindowModel view;
  DMPEditMode = 0;
  view.load(15000);
  EXPECT_TRUE(view.clickAbbrechen());
  EXPECT_FALSE(view.loaded);
}

TEST_F(DumpEdit, CompleteUndoKeepsTheChangedFlagWhenACommandRanMeanwhile) {
  putImage(0, 5, 5, 1);
  open(-1, 3, 3);
  dmp.clickSchreiben();
  // A save (here any command) between the edit and its undo: the image then differs from
  // the file again, so the flag stays set.
  runCommand("Dump/Edit", "NIL");
  RMAccChanged = 0;
  ui.boxAnswers = {MsgAnswer::Yes};
  dmp.clickAllesUndo();
  EXPECT_EQ(DMPResult, "OK");
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(DumpEdit, AccumulatorShrunkWhileOpen) {
  putImage(0, 20, 10, 2);
  open(-1, 15, 8);
  dmp.changeBandScroll(2);
  dmp.clickSchreiben();
  dmp.clickPEinfuegen();
  EXPECT_EQ(dmp.DMPUndoPointer, 2);
  // A command replaces RM00 by a smaller image under the open window.
  putImage(0, 5, 4, 1);
  const FIXMatrix small = RM00;
  dmp.clickRueckgaengig();
  EXPECT_EQ(dmp.DMPUndoPointer, 0);
  EXPECT_EQ(dmp.Undotext, "0");
  EXPECT_TRUE(RM00 == small);
  dmp.DMPDisplay();
  EXPECT_EQ(DMPCentreX, 5);
  EXPECT_EQ(DMPCentreY, 4);
  EXPECT_EQ(DMPBand, 1);
  EXPECT_EQ(dmp.BandScrollMax, 1);
  EXPECT_EQ(dmp.DMPZentralpunkt, "1405");
  // Editing goes on in the new image.
  dmp.clickSchreiben();
  dmp.clickPLoeschen();
  EXPECT_EQ(dmp.DMPUndoPointer, 2);
  dmp.clickRueckgaengig();
  dmp.clickRueckgaengig();
  EXPECT_TRUE(RM00 == small);
}

TEST_F(DumpEdit, PaintingAfterAShrinkWritesNothingOutsideTheImage) {
  putImage(0, 20, 10, 1);
  open(-1, 18, 9);
  dmp.clickPaintEin();
  putImage(0, 5, 4, 1);
  const FIXMatrix small = RM00;
  dmp.activate();  // a display in Paint mode, centre still at (18, 9)
  EXPECT_TRUE(RM00 == small);
  EXPECT_EQ(DMPCentreX, 5);
  EXPECT_EQ(DMPCentreY, 4);
  dmp.keyDown(DumpKey::Left);
  EXPECT_EQ(px(4, 4), 0.0f);
}

TEST_F(DumpEdit, NoEditWhileACommandRuns) {
  putImage(0, 5, 5, 1);
  const FIXMatrix original = RM00;
  open(-1, 3, 3);
  dmp.clickSchreiben();
  const float written = px(3, 3);
  // The window gets events while a command runs (its progress poll lets them through).
  setDumpWindowOpener([&] {
    dmp.clickRechts();
    dmp.clickSchreiben();
    dmp.clickPEinfuegen();
    dmp.clickRueckgaengig();
  });
  runCommand("Dump/Edit", "NIL");
  EXPECT_EQ(px(3, 3), written);
  EXPECT_EQ(px(4, 3), original(4, 3, 1));
  EXPECT_EQ(dmp.DMPUndoPointer, 1);
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(),
                      "»Dump/Edit« refused: another operation is still running."),
            ui.statusHistory.end());
}

TEST_F(DumpEdit, ExitWithTheWindowOpenAsksToSave) {
  putImage(0, 5, 5, 1, 0, "/tmp/edited.fix");
  RMAccChanged = 0;
  open(-1, 3, 3);
  dmp.clickSchreiben();
  // The window is still open: the shutdown's save question must already know.
  ui.boxAnswers = {MsgAnswer::No};
  EXPECT_TRUE(HFShutdownSaveOffer());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Image saving ...");
}

TEST_F(DumpEdit, UnloadRedrawsAndReportsChanges) {
  putImage(0, 5, 5, 1);
  open(-1, 3, 3);
  dmp.clickSchliessen();
  EXPECT_TRUE(ui.shownRegisters.empty());
  EXPECT_EQ(RMAccChanged, 0);

  DumpWindowModel again;
  again.load(15000);
  again.clickSchreiben();
  RMAccChanged = 0;
  again.unload();
  again.unload();  // once only
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});
  EXPECT_EQ(RMAccChanged, -1);
}

}  // namespace
}  // namespace qlb::test
