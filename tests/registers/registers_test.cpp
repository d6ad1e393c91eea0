/*
 * Tests the table of 32 image registers: its start-up state and the operations that store, move,
 * copy, duplicate, swap and free registers. A register consists of a matrix, a header, a file name
 * and an in-use flag, and the tests check which of these each operation transfers, keeps or
 * resets. Register 0 is the accumulator, whose replacement raises RMAccChanged, and register 4
 * holds the undo copy, whose validity is tracked in RMUndoValid. The fixture resets all this
 * shared state before each test, after which putImage supplies images with distinct pixel values.
 */
#include "registers/registers.h"

#include "register_fixture.h"

namespace qlb::test {
namespace {

using Registers = RegisterTest;

TEST_F(Registers, StartUpState) {
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RM00.lbound(1), -15);
  // 800 pixels plus a margin of 16 on each side run from -15 to 816; 600 rows end at 616 in the
  // same way.
  EXPECT_EQ(RM00.ubound(1), 816);
  EXPECT_EQ(RM00.ubound(2), 616);
  EXPECT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 800);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 600);
  EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "FIXPOINT");
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "RGB");
  EXPECT_EQ(RMFile[0], "");
  for (int n = 1; n < 32; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(RMUsed[n], 0);
    EXPECT_EQ(RMFile[n], "<Noch keine Datei geöffnet>");
    EXPECT_EQ(RMHdr[n].ImgXXXX, 1);
    EXPECT_EQ(RMHdr[n].ImgYYYY, 1);
    EXPECT_EQ(RMHdr[n].ImgDTyp.trimmed(), "FIXPOINT");
    const FIXMatrix& m = RMMatrix(n);
    EXPECT_EQ(m.lbound(1), 0);
    EXPECT_EQ(m.ubound(1), 1);
    EXPECT_EQ(m.lbound(3), 0);
    EXPECT_EQ(m.ubound(3), 1);
  }
  // The RMnn names and RMMatrix(n) refer to the same object, so a change through one is seen
  // through the other.
  EXPECT_EQ(&RM31, &RMMatrix(31));
  const std::pair<int, const char*> roles[] = {
      {0, "Accumulator"}, {3, "User 3"}, {4, "Operand"}, {7, "Stack 3"},
      {8, "Secondary operand"}, {9, "Tertiary operand"}, {10, "Channel 1"}, {17, "Channel 8"},
      {18, "Protocol"}, {19, "Elevation"}, {20, "Alpha"}, {22, "Aux 2"}, {23, "CCT"},
      {24, "Weak Scratch 1"}, {27, "Weak Scratch 4"}, {28, "Strong Scratch 1"},
      {30, "Strong Scratch 3"}, {31, "Hard Scratch"}};
  for (auto [n, role] : roles) EXPECT_EQ(RMRole[n], role) << n;
  EXPECT_EQ(RMLabel(4), "RM04: ");
  EXPECT_EQ(RMLabel(31), "RM31: ");
  // The OR is 0 only if all four flags are 0.
  EXPECT_EQ(RMUndoValid | RMAccChanged | RMAccHdrChanged | RMAccReadOnly, 0);
  EXPECT_EQ(RMSkipCount, 0);
}

TEST_F(Registers, StoreIntoUndoRegister) {
  putImage(0, 6, 4, 2, 0.5f, "/data/a.fix");
  DIPRegStore(RM04, 4);
  EXPECT_EQ(FIXErrCode, 0);
  // Storing the accumulator in register 4 is what makes a valid undo copy; a plain copy into 4
  // does not, as CopyRules shows.
  EXPECT_EQ(RMUndoValid, -1);
  EXPECT_EQ(RMUsed[4], -1);
  EXPECT_EQ(RMFile[4], "/data/a.fix");
  EXPECT_TRUE(RMHdr[4] == RMHdr[0]);
  EXPECT_TRUE(RM04 == RM00);
  EXPECT_EQ(ui.statusText(), "Image 4 loaded.");
  // "LOAD" is shown while the copy runs and is cleared at the end, hence at least two entries.
  ASSERT_GE(ui.auxHistory.size(), 2u);
  EXPECT_EQ(ui.auxHistory.front(), "LOAD");
  EXPECT_EQ(ui.auxText(), "");
  EXPECT_GE(ui.pollCount, 1);
}

TEST_F(Registers, StoreFromEmptyAccumulatorIsRefused) {
  // The in-use flag alone decides that the accumulator is empty; its matrix still has the start-up
  // size.
  RMUsed[0] = 0;
  putImage(6, 3, 3, 1);
  FIXMatrix before = RMMatrix(6);
  DIPRegStore(RMMatrix(6), 6);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(ui.statusText(), "Load error: Accumulator empty.");
  EXPECT_TRUE(RMMatrix(6) == before);
  EXPECT_EQ(RMFile[6], "");
}

TEST_F(Registers, MoveKeepsTheAccumulatorsName) {
  putImage(0, 5, 5, 1, 0, "/data/acc.fix");
  DIPRegStore(RM04, 4);
  putImage(0, 9, 2, 3, 7, "/data/acc.fix");
  // Cleared so that the -1 checked below can only come from the move.
  RMAccChanged = 0;
  DIPRegMove(RM04, 4);
  EXPECT_EQ(FIXErrCode, 0);
  // Moving register 4 back uses up the undo copy, although the pixels stay in RM04.
  EXPECT_EQ(RMUndoValid, 0);
  EXPECT_EQ(RMFile[0], "/data/acc.fix");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 5);
  EXPECT_TRUE(RM00 == RM04);
  EXPECT_EQ(RMAccChanged, -1);  // the accumulator now holds another image
  EXPECT_EQ(ui.statusText(), "Image 4 moved.");

  DIPRegMove(RMMatrix(7), 7);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(ui.statusText(), "Image move error: Empty source image 7.");
}

TEST_F(Registers, CopyRules) {
  putImage(0, 4, 3, 1, 0, "acc.fix");
  DIPRegStore(RM04, 4);
  ASSERT_EQ(RMUndoValid, -1);

  // Same number or numbers outside 0 .. 31: nothing at all.
  ui.statusHistory.clear();
  // Three of these pairs name register 4, which holds a valid undo copy, so they also show that an
  // ignored call does not consume it.
  for (auto [a, b] : {std::pair{4, 4}, {4, 32}, {-1, 4}, {32, 2}}) DIPRegCopyByNumber(a, b);
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUndoValid, -1);

  // A copy out of 4 consumes the undo copy; the target keeps its own name.
  RMFile[7] = "<seven>";
  DIPRegCopyByNumber(4, 7);
  EXPECT_EQ(RMUndoValid, 0);
  EXPECT_EQ(RMFile[7], "<seven>");
  EXPECT_EQ(RMUsed[7], -1);
  EXPECT_TRUE(RMMatrix(7) == RM04);
  EXPECT_TRUE(RMHdr[7] == RMHdr[4]);
  EXPECT_EQ(ui.statusText(), "Image copy 4 to 7: Finished.");

  // A copy into 4 does not make it an undo copy.
  DIPRegCopyByNumber(7, 4);
  EXPECT_EQ(RMUndoValid, 0);

  // Register 12 was never filled, so the copy is refused with code 57 and the message names the
  // source.
  DIPRegCopyByNumber(12, 3);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(ui.statusText(), "Image copy error: Empty source image (12).");
}

TEST_F(Registers, CopyIntoTheAccumulatorMarksItChanged) {
  putImage(2, 3, 3, 1);
  DIPRegCopyByNumber(2, 0);
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(Registers, DuplicateGivesShapeAndHeaderWithoutPixels) {
  putImage(3, 100, 50, 3, 1);
  RMFile[9] = "<former>";
  // A 100 x 50 x 3 source gives bounds -15 to 116 and -15 to 66 with bands 1 to 3. The target gets
  // zeros instead of pixels but counts as in use, and it keeps its own file name.
  DIPRegDuplicate(RMMatrix(3), 3, RM09, 9);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM09.lbound(1), -15);
  EXPECT_EQ(RM09.ubound(1), 116);
  EXPECT_EQ(RM09.lbound(2), -15);
  EXPECT_EQ(RM09.ubound(2), 66);
  EXPECT_EQ(RM09.lbound(3), 1);
  EXPECT_EQ(RM09.ubound(3), 3);
  for (size_t i = 0; i < RM09.count(); ++i) ASSERT_EQ(RM09.data()[i], 0.0f) << i;
  EXPECT_TRUE(RMHdr[9] == RMHdr[3]);
  EXPECT_EQ(RMFile[9], "<former>");
  EXPECT_EQ(RMUsed[9], -1);
  EXPECT_EQ(ui.statusText(), "Image duplication 3 to 9: Finished.");

  DIPRegDuplicate(RMMatrix(5), 5, RM09, 9);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(ui.statusText(), "Image duplication error: Empty source image (5).");
}

TEST_F(Registers, SwapExchangesEverythingAndLeavesRegister31Alone) {
  putImage(31, 2, 2, 1, 31, "<hard scratch>");
  const FIXMatrix keep31 = RM31;
  struct Case {
    int x1, y1, b1, x2, y2, b2;
    const char* text;
  } cases[] = {
      {5, 4, 2, 5, 4, 2, "Images 2 and 5: Slow swap: Finished."},
      {5, 4, 2, 7, 3, 1, "Images 2 and 5: Fast swap: Finished."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The seeds 0.25 and 0.75 make the two images differ at every pixel even when their shapes
    // match, so a swap that did nothing would be noticed.
    putImage(2, c.x1, c.y1, c.b1, 0.25f, "two.fix");
    putImage(5, c.x2, c.y2, c.b2, 0.75f, "<five>");
    const FIXMatrix m2 = RMMatrix(2), m5 = RMMatrix(5);
    const FIXHeader h2 = RMHdr[2], h5 = RMHdr[5];
    ui.abortOnPoll = 1;  // an abort request cannot stop a swap halfway
    DIPRegSwapByNumber(2, 5);
    // Switched off again before the next case, whose set-up and swap use the same platform object.
    ui.abortOnPoll = 0;
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(RMMatrix(2) == m5);
    EXPECT_TRUE(RMMatrix(5) == m2);
    EXPECT_TRUE(RMHdr[2] == h5);
    EXPECT_TRUE(RMHdr[5] == h2);
    EXPECT_EQ(RMFile[2], "<five>");
    EXPECT_EQ(RMFile[5], "two.fix");
    EXPECT_EQ(RMUsed[2], -1);
    EXPECT_EQ(RMUsed[5], -1);
    EXPECT_EQ(ui.statusText(), c.text);
    EXPECT_TRUE(RM31 == keep31);
    EXPECT_EQ(RMUsed[31], -1);
    EXPECT_EQ(RMFile[31], "<hard scratch>");
  }
}

TEST_F(Registers, SwapRefusals) {
  putImage(2, 3, 3, 1);
  // Register 31 is filled so that the refusal is due to its number and not to an empty source.
  putImage(31, 3, 3, 1);
  DIPRegSwapByNumber(2, 31);
  EXPECT_EQ(FIXErrCode, 92);
  EXPECT_EQ(ui.statusText(), "Image swap error: Illegal RM31: use.");
  // Reset by hand, so that the next check sees the code of its own call and not the 92 left by
  // this one.
  FIXErrCode = 0;
  DIPRegSwapByNumber(2, 6);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(ui.statusText(), "Image swap error: Empty source image (6).");
  FIXErrCode = 0;
  // With the arguments exchanged the message still names register 6, the empty one, and not simply
  // the first or second argument.
  DIPRegSwapByNumber(6, 2);
  EXPECT_EQ(ui.statusText(), "Image swap error: Empty source image (6).");
}

TEST_F(Registers, SwapWithUndoRegisterConsumesTheUndoCopy) {
  putImage(0, 3, 3, 1);
  DIPRegStore(RM04, 4);
  putImage(6, 3, 3, 1, 5);
  // Register 4 is the second argument here; afterwards it holds the image of register 6, which is
  // no undo copy.
  DIPRegSwapByNumber(6, 4);
  EXPECT_EQ(RMUndoValid, 0);
}

TEST_F(Registers, FreeKeepsTheResultCode) {
  putImage(25, 10, 10, 2, 0, "<scratch>");
  // A free may run after a failed operation, so an error code that is already set has to survive
  // it.
  FIXErrCode = 86;
  DIPRegFree(RM25, 25);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(RMUsed[25], 0);
  EXPECT_EQ(RMFile[25], "");
  EXPECT_EQ(RMHdr[25].ImgXXXX, 1);
  EXPECT_EQ(RMHdr[25].ImgYYYY, 1);
  EXPECT_EQ(RMHdr[25].ImgNofB, 1);
  EXPECT_EQ(RMHdr[25].ImgDTyp.trimmed(), "BINARY");
  // A freed register keeps one element, with bounds 0 to 0, a 1 x 1 x 1 BINARY header and an empty
  // name. This differs from the start-up state, which has bounds 0 to 1, FIXPOINT and a
  // placeholder name.
  EXPECT_EQ(RM25.count(), 1u);
  EXPECT_EQ(RM25.lbound(1), 0);
  EXPECT_EQ(RM25.ubound(3), 0);
  EXPECT_EQ(QLBRegisterDims(25), 3);
  RM25.erase();
  // Only erase removes the last element and brings the dimension count from 3 to 0.
  EXPECT_EQ(QLBRegisterDims(25), 0);
}

TEST_F(Registers, NormSet) {
  struct Case {
    int norm;
    double black, white;
    const char* status;
  } cases[] = {
      {1, 255, 0, "Relief Printing norm values selected."},
      {2, 0, 255, "Relief Light intensity values selected."},
      {3, 127.5, -127.5, "Relief Gouache norm values selected."},
      {4, -127.5, 127.5, "Relief Light-shadow norm values selected."},
      {7, 11, 22, "Relief "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.norm);
    FIXHeader h;
    h.RadBLev = Fixed4::fromDouble(11);
    h.RadWLev = Fixed4::fromDouble(22);
    // QLBNormSet appends to the current status text, so the text has to be set anew for each case.
    ui.setStatusText("Relief");
    // Norm 7 is none of the known ones: the levels stay at 11 and 22, and just a blank is appended
    // to the status.
    QLBNormSet(h, c.norm);
    EXPECT_EQ(h.RadBLev.toDouble(), c.black);
    EXPECT_EQ(h.RadWLev.toDouble(), c.white);
    EXPECT_EQ(ui.statusText(), c.status);
  }
}

TEST_F(Registers, SlotTablesAndBandVectors) {
  EXPECT_EQ(LIFile[0], "<Noch keine Datei geöffnet>");
  EXPECT_EQ(LIFile[255], "<Noch keine Datei geöffnet>");
  EXPECT_EQ(LIUsed[17], 0);
  EXPECT_EQ(LIHdr[3].ImgDTyp.trimmed(), "FIXPOINT");
  EXPECT_EQ(GEOUsed[7], 0);
  // The band vectors are indexed by band number, from 1 to 32.
  for (int b = 1; b <= 32; ++b) {
    EXPECT_EQ(BandZero[b], 0.0f);
    EXPECT_EQ(BandMinus500[b], -500.0f);
    EXPECT_EQ(BandEmpty[b], -9999.0f);
    EXPECT_EQ(BandNewImage[b], 0.0f);
  }
  // TestFlag must be raised before resetSlotTables runs, as that call then fills BandNewImage with
  // 10 instead of the 0 seen above.
  TestFlag = -1;
  resetSlotTables();
  EXPECT_EQ(BandNewImage[32], 10.0f);
}

}  // namespace
}  // namespace qlb::test
