// The register control table without a window: the header listing, sizes and bounds, the
// selection (by click, by focus, at opening and activation) and the four register actions.

#include "registerwindows/register_control.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "mainwindow/register_panel.h"
#include "registers/user_action.h"
#include "registers/engine.h"
#include "registers/register_fixture.h"

namespace qlb::test {
namespace {

// The listing shows a blank as a tilde, so this is the visible form of n blanks of padding.
std::string tildes(size_t n) { return std::string(n, '~'); }

// Splits the listing at CR LF and keeps empty lines, so that indexes match the listing:
// "A\r\n\r\nB\r\n" gives "A", "" and "B". Text behind the last CR LF would not become a line; the
// check on the final position reports it instead.
std::vector<std::string> listingLines(const FIXHeader& h) {
  const std::string s = registerHeaderListing(h);
  std::vector<std::string> lines;
  size_t at = 0;
  // The search for the next line end sits in the condition, and the step by 2 skips both the CR
  // and the LF. When no line end is left, at points behind the last one found.
  for (size_t end; (end = s.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(s.substr(at, end - at));
  EXPECT_EQ(at, s.size()) << "the listing ends with CR LF";
  return lines;
}

// Builds on FIXHdrInit, so fields that a test does not set hold the values of a new image.
FIXHeader initHeader(int32_t x, int32_t y, uint8_t bands, const char* type) {
  FIXHeader h;
  FIXHdrInit(h, x, y, bands, 0, type);
  return h;
}

TEST(RegisterListing, HeaderOfANewImageLineByLine) {
  // Values start at column 23, counted in characters; the label with umlaut and sharp s has more
  // bytes but the same width. There are 32 value lines (index 0 to 31), an empty line, then two
  // title, two note and four description lines, 41 together. The tests below rely on these
  // indexes.
  const std::vector<std::string> want = {
      "Image type:            FIXIMAGE",
      "Image type 2:          03.01.05",
      "Number of columns:     100",
      "Number of lines:       60",
      "Number of bands:       3",
      "Number of layers:      1",
      "Data type:             Single (32 bit per value)",
      "Default layer:         1",
      "Geo type:              NONE~~~~",
      "Geo type 2:            ~~~~~~~~",
      "Referece unit:         E~~~~~~~",
      "Map unit:              MM~~~~~~",
      "SW pixel centre geo X: 0001.0000",
      "SW pixel centre geo Y: 0001.0000",
      "NE pixel centre geo X: 0100.0000",
      "NE pixel centre geo Y: 0060.0000",
      "Radio mode:            RGB~~~~~",
      "Höhenmaßeinheit:       M~~~~~~~",
      "Radio type:            ~~~~~~~~",
      "Radio type 2:          ~~~~~~~~",
      "Black level:           255",
      "White level:           0",
      "Reference scale X:     1",
      "Reference scale Y:     1",
      "Aux parameter 1:       0",
      "Aux parameter 2:       0",
      "Aux parameter 3:       0",
      "Aux parameter 4:       0",
      "Aux parameter 5:       0",
      "Aux parameter 6:       0",
      "Header generation:     2",
      "Header length:         512",
      "",
      "Image title:           " + tildes(32),
      "                       " + tildes(32),
      "Image note:            " + tildes(32),
      "                       " + tildes(32),
      "Image description:     " + tildes(32),
      "                       " + tildes(32),
      "                       " + tildes(32),
      "                       " + tildes(32),
  };
  EXPECT_EQ(listingLines(initHeader(100, 60, 3, "SINGLE")), want);
}

TEST(RegisterListing, CommentsAreCutInto32CharacterPiecesBeforeEscaping) {
  FIXHeader h = initHeader(2, 2, 1, "BYTE");
  // 31 letters and a sharp s fill the first piece exactly (characters, not bytes).
  h.ComTitl = std::string(31, 'a') + "ß" + "b c";
  // A tab and a CR LF sit right behind the first piece of the note.
  h.ComNote = "Note " + std::string(27, '.') + "\t\r\nend";
  // The 96 dashes fill three pieces of 32, so "last" and the control character start the fourth.
  h.ComDesc = std::string(96, '-') + "last\x01";
  const std::vector<std::string> lines = listingLines(h);
  // Asserted, not just expected, because the indexes below would otherwise run past the end.
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[33], "Image title:           " + std::string(31, 'a') + "ß");
  EXPECT_EQ(lines[34], "                       b~c" + tildes(29));
  EXPECT_EQ(lines[35], "Image note:            Note~" + std::string(27, '.'));
  // CR LF shows as one backslash, the tab as its code.
  EXPECT_EQ(lines[36], "                       <9>\\end" + tildes(26));
  // Padding is counted before escaping. The piece behind the first 32 characters of the note is
  // tab, CR, LF and "end", 6 characters, so 26 blanks follow, although its escaped form is 7
  // characters long. The last piece of the description likewise has 5 characters and 27 blanks.
  EXPECT_EQ(lines[39], "                       " + std::string(32, '-'));
  EXPECT_EQ(lines[40], "                       last<1>" + tildes(27));
}

TEST(RegisterListing, NumbersInTheirPatterns) {
  // Two patterns are at work. The corner coordinates have at least four digits before the point
  // and exactly four behind it, with the sign in front: -12.5 gives "-0012.5000", and 123456.78
  // simply grows wider. The other numbers show only the decimals they need: 25000 has none, 0.1234
  // keeps four.
  FIXHeader h = initHeader(2, 2, 1, "BYTE");
  h.GeoSWPX = Fixed4::fromDouble(-12.5);
  h.GeoSWPY = Fixed4::fromDouble(0.0001);
  h.GeoNEPX = Fixed4::fromDouble(123456.78);
  h.GeoNEPY = Fixed4::fromDouble(-0.25);
  h.RadBLev = Fixed4::fromDouble(-127.5);
  h.RadWLev = Fixed4::fromDouble(127.5);
  h.ImgDefL = Fixed4::fromDouble(2.25);
  h.GeoScaX = Fixed4::fromDouble(25000);
  h.GeoScaY = Fixed4::fromDouble(0.1234);
  h.AuxPar6 = Fixed4::fromDouble(-3.1);
  const std::vector<std::string> lines = listingLines(h);
  EXPECT_EQ(lines[7], "Default layer:         2.25");
  EXPECT_EQ(lines[12], "SW pixel centre geo X: -0012.5000");
  EXPECT_EQ(lines[13], "SW pixel centre geo Y: 0000.0001");
  EXPECT_EQ(lines[14], "NE pixel centre geo X: 123456.7800");
  EXPECT_EQ(lines[15], "NE pixel centre geo Y: -0000.2500");
  EXPECT_EQ(lines[20], "Black level:           -127.5");
  EXPECT_EQ(lines[21], "White level:           127.5");
  EXPECT_EQ(lines[22], "Reference scale X:     25000");
  EXPECT_EQ(lines[23], "Reference scale Y:     0.1234");
  EXPECT_EQ(lines[29], "Aux parameter 6:       -3.1");
}

TEST(RegisterListing, DataTypeKeyIsCaseSensitive) {
  // Only the first three characters decide, in exact case: "FIXed" is found through "FIX",
  // "Fixpoint" is not. An unknown type is quoted at its full width of eight, so "BI" appears with
  // six blanks behind it.
  const struct {
    const char* field;
    const char* want;
  } rows[] = {
      {"VOID", "Void (0 bit per value)"},
      {"NONARY", "Nonary (3.2 bit per value)"},
      {"TETRABYT", "Tetrabyt (32 bit per value)"},
      {"FIXPOINT", "Fixpoint (32 bit per value)"},
      {"COMPLEX", "Complex (64 bit per value)"},
      {"FIXed", "Fixpoint (32 bit per value)"},
      {"Fixpoint", "<unknown data type »Fixpoint«>"},
      {"BI", "<unknown data type »BI      «>"},
      {"", "<unknown data type »        «>"},
  };
  for (const auto& r : rows) EXPECT_EQ(registerDataTypeDescription(FixText<8>(r.field)), r.want) << r.field;
}

TEST(RegisterListing, Tooltips) {
  // The register number has two digits here, while the status texts write it without a leading
  // zero, as in "RM4: Unloaded."
  EXPECT_EQ(registerControlTooltip(0), "RM00: (accumulator)");
  EXPECT_EQ(registerControlTooltip(4), "RM04: (operand image)");
  EXPECT_EQ(registerControlTooltip(8), "RM08: (secondary operand)");
  EXPECT_EQ(registerControlTooltip(9), "RM09: (tertiary operand)");
  EXPECT_EQ(registerControlTooltip(31), "RM31:");
}

// The registers are globals of the engine and the model is only a view that reads and changes
// them. So the tests prepare RMHdr, RMFile and RMUsed directly, act through m, and then compare
// the globals, the model's fields and what the scripted platform recorded.
class RegisterControl : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    // A value other than 0, so that a test can tell whether opening really selects the
    // accumulator.
    RMSelected = 7;
  }
  // Opens the window and forgets what the opening did.
  void open() {
    m.load();
    clearRecords();
  }
  // The message boxes are not forgotten here, so counts of ui.boxes run over the whole test.
  void clearRecords() {
    ui.statusHistory.clear();
    ui.shownRegisters.clear();
    ui.refreshedPanels.clear();
  }
  RegisterControlModel m;
};

TEST_F(RegisterControl, SizeAndBoundsIncludeTheFrame) {
  // The frame adds 16 pixels on each side of columns and lines but nothing to the bands: 100
  // columns run from -15 to 116, which is 132. Each value takes 4 bytes and a MByte is 1048576
  // bytes, so 132 x 132 x 4 = 69696 bytes show as 0.0665. Four decimals are the most; 15.75 gets
  // no zeros.
  const struct {
    int32_t x, y, b;
    const char* dims;
    const char* mbyte;
  } rows[] = {
      {100, 100, 1, "(-15, 116) (-15, 116) (1, 1)", "0.0665"},
      {800, 600, 3, "(-15, 816) (-15, 616) (1, 3)", "6.0176"},
      // 64 x 64 x 1 with frame is 96 x 96 x 4 bytes = 0.03515625 MByte.
      {64, 64, 1, "(-15, 80) (-15, 80) (1, 1)", "0.0352"},
      // 224 x 224 x 4 bytes: exactly 0.19140625, four decimals 0.1914.
      {192, 192, 1, "(-15, 208) (-15, 208) (1, 1)", "0.1914"},
      // 2016 x 1024 x 2 bands x 4 bytes: exactly 15.75.
      {1984, 992, 2, "(-15, 2000) (-15, 1008) (1, 2)", "15.75"},
  };
  for (const auto& r : rows) {
    putImage(3, r.x, r.y, r.b);
    m.clickRegister(3);
    EXPECT_EQ(m.TDimensionen, r.dims);
    EXPECT_EQ(m.TMByte, r.mbyte) << r.dims;
  }
}

TEST_F(RegisterControl, OpeningSelectsTheAccumulatorWithoutRedrawingThePicture) {
  RMFile[0] = kNoFileYet;
  // Called directly and not through open(), which would clear the records this test looks at.
  m.load();
  EXPECT_EQ(RMSelected, 0);
  EXPECT_EQ(m.Text1, "RM00:");
  EXPECT_EQ(m.Statustext, "busy");
  EXPECT_TRUE(m.detailsVisible);
  EXPECT_EQ(m.Dateitext, kNoFileYet);
  EXPECT_EQ(m.Kopftext, registerHeaderListing(RMHdr[0]));
  EXPECT_TRUE(ui.shownRegisters.empty());
  EXPECT_EQ(ui.refreshedPanels, std::vector<int32_t>{0});
  EXPECT_EQ(ui.statusText(), "RM0: Shown");
  // The opening leaves Showflag set, so a later click draws the picture again. Firstflag is still
  // set too, as no focus event has come yet.
  EXPECT_EQ(m.Showflag, -1);
  EXPECT_EQ(m.Firstflag, -1);
  // The colour tells selection, kind and state. Selected and occupied is 255, 64, 32 for the
  // accumulator and 255, 144, 32 for another register; selected and empty is 192, 128, 128 and
  // 192, 160, 128. A register that is not selected is grey even when occupied, so its occupation
  // can only be read from buttonOccupied.
  EXPECT_EQ(m.buttonColour[0], (RegisterButtonColour{255, 64, 32}));
  EXPECT_EQ(m.buttonColour[1], (RegisterButtonColour{176, 176, 176}));
  EXPECT_TRUE(m.buttonOccupied[0]);
  EXPECT_FALSE(m.buttonOccupied[1]);

  // An empty accumulator: shown as empty, no status text, nothing shown.
  RegisterControlModel empty;
  RMUsed[0] = 0;
  clearRecords();
  // A marker text: if opening wrote any status for the empty accumulator, it would be replaced.
  ui.setStatusText("before");
  empty.load();
  EXPECT_EQ(empty.Statustext, "Unbenutzt");
  EXPECT_EQ(empty.buttonColour[0], (RegisterButtonColour{192, 128, 128}));
  EXPECT_EQ(ui.statusText(), "before");
  EXPECT_TRUE(ui.refreshedPanels.empty());
}

TEST_F(RegisterControl, ClickShowsAnOccupiedRegisterAndOnlyDescribesAnEmptyOne) {
  putImage(5, 4, 3, 2, 0, "/data/five.fix");
  open();
  // Set so that the 5 expected below can only come from the click.
  RMShown = 0;
  m.clickRegister(5);
  EXPECT_EQ(m.Text1, "RM05:");
  EXPECT_EQ(m.Statustext, "busy");
  EXPECT_EQ(m.Dateitext, "/data/five.fix");
  EXPECT_EQ(m.TDimensionen, "(-15, 20) (-15, 19) (1, 2)");
  EXPECT_TRUE(m.restoreEnabled && m.deallocateEnabled && m.deallocateAllEnabled);
  EXPECT_EQ(RMShown, 5);
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{5});
  EXPECT_EQ(ui.refreshedPanels, std::vector<int32_t>{5});
  EXPECT_EQ(ui.statusText(), "RM5: Shown");
  EXPECT_EQ(m.buttonColour[5], (RegisterButtonColour{255, 144, 32}));
  EXPECT_EQ(m.buttonColour[0], (RegisterButtonColour{176, 176, 176}));

  clearRecords();
  // The version must stand still for an empty register, because its details are hidden and no new
  // listing is made.
  const uint64_t listings = m.listingVersion;
  m.clickRegister(6);
  EXPECT_EQ(m.Text1, "RM06:");
  EXPECT_EQ(m.Statustext, "Unbenutzt");
  EXPECT_FALSE(m.detailsVisible);
  EXPECT_FALSE(m.restoreEnabled || m.deallocateEnabled || m.deallocateAllEnabled);
  EXPECT_EQ(m.buttonColour[6], (RegisterButtonColour{192, 160, 128}));
  EXPECT_EQ(RMSelected, 6);
  // Selected and shown register part here: the empty register 6 is selected while the picture of
  // register 5 stays.
  EXPECT_EQ(RMShown, 5);
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_TRUE(ui.shownRegisters.empty());
  EXPECT_TRUE(ui.refreshedPanels.empty());
  EXPECT_EQ(m.listingVersion, listings);
}

TEST_F(RegisterControl, FocusSelectsSilentlyAndTheFirstFocusEventSelectsNothing) {
  putImage(2, 3, 3, 1);
  putImage(3, 3, 3, 1);
  m.load();
  clearRecords();
  m.focusRegister(2);  // the focus the window gets when it opens
  EXPECT_EQ(RMSelected, 0);
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_EQ(m.Firstflag, 0);
  m.focusRegister(3);
  EXPECT_EQ(RMSelected, 3);
  // RMShown follows the focus although no picture is drawn, as the empty shownRegisters below
  // tells; only the panel and the status text are renewed.
  EXPECT_EQ(RMShown, 3);
  EXPECT_EQ(ui.refreshedPanels, std::vector<int32_t>{3});
  EXPECT_TRUE(ui.shownRegisters.empty());
  EXPECT_EQ(ui.statusText(), "RM3: Shown");
  EXPECT_EQ(m.Showflag, -1);

  // Activation re-selects the selected register silently, with fresh fields.
  clearRecords();
  // Changed behind the model's back, so only a listing built anew by the activation can contain
  // it. The search text has a tilde because the listing shows blanks that way.
  RMHdr[3].ComTitl = "changed meanwhile";
  m.activate();
  EXPECT_EQ(RMSelected, 3);
  EXPECT_NE(m.Kopftext.find("changed~meanwhile"), std::string::npos);
  EXPECT_TRUE(ui.shownRegisters.empty());
  EXPECT_EQ(m.Showflag, -1);
}

TEST_F(RegisterControl, ActionsOnTheAccumulatorDoNothingButDeallocateSaysWhy) {
  open();
  const FIXHeader before = RMHdr[0];
  m.clickLoad();
  m.clickRestore();
  EXPECT_TRUE(ui.statusHistory.empty());
  // Only Deallocate asks for this answer; Load and Restore return from the accumulator without a
  // box or a status text.
  ui.boxAnswers = {MsgAnswer::Ok};
  m.clickDeallocate();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Accumulator unload is forbiden!");
  EXPECT_EQ(ui.boxes[0].title, "Image register control table");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RMHdr[0], before);
  EXPECT_TRUE(ui.statusHistory.empty());
}

TEST_F(RegisterControl, LoadCopiesTheAccumulatorAndShowsIt) {
  putImage(0, 5, 4, 1, 0, "/data/acc.fix");
  open();
  m.clickRegister(4);
  clearRecords();
  m.clickLoad();
  EXPECT_EQ(RMUsed[4], -1);
  EXPECT_EQ(RMFile[4], "/data/acc.fix");
  // The last pixel of the 5 x 4 image, so a copy that stops short would be noticed.
  EXPECT_EQ(RMMatrix(4)(5, 4, 1), RM00(5, 4, 1));
  // Register 4 doubles as the undo image, so filling it by Load makes undo valid.
  EXPECT_EQ(RMUndoValid, -1);
  EXPECT_EQ(RMShown, 4);
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{4});
  EXPECT_EQ(m.Statustext, "busy");
  ASSERT_FALSE(ui.statusHistory.empty());
  EXPECT_EQ(ui.statusHistory.front(), "RM4: Loading ...                     ");
  EXPECT_EQ(ui.statusText(), "RM4: Loaded by accumulator.");
  // Platzflag stays set after Load until the next selection uses it up.
  EXPECT_EQ(m.Platzflag, -1);
  // The selection after a Load writes no "Shown" text, and resets the flag.
  clearRecords();
  m.clickRegister(4);
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_EQ(m.Platzflag, 0);
}

TEST_F(RegisterControl, LoadOfAnEmptyAccumulatorWritesNoSuccessText) {
  open();
  // Emptied after opening, so that it is the Load itself that meets the empty accumulator.
  RMUsed[0] = 0;
  m.clickRegister(9);
  m.clickLoad();
  EXPECT_EQ(ui.statusText(), "Load error: Accumulator empty.");
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[9], 0);
  EXPECT_EQ(m.Statustext, "Unbenutzt");
}

TEST_F(RegisterControl, RestoreCopiesIntoTheAccumulatorWithoutReselecting) {
  // The accumulator starts smaller than register 4 in every dimension, so pixel (6, 5, 2) exists
  // in it only after Restore has taken over the size as well.
  putImage(0, 2, 2, 1, 0, "/data/acc.fix");
  putImage(4, 6, 5, 2, 77, "/data/undo.fix");
  RMUndoValid = -1;
  open();
  m.clickRegister(4);
  clearRecords();
  m.clickRestore();
  EXPECT_EQ(RMHdr[0].ImgXXXX, 6);
  EXPECT_EQ(RM00(6, 5, 2), RMMatrix(4)(6, 5, 2));
  // Restore keeps the accumulator's own file name, whereas Load copies the name along with the
  // image.
  EXPECT_EQ(RMFile[0], "/data/acc.fix");
  // The undo mark is gone once register 4 has been restored.
  EXPECT_EQ(RMUndoValid, 0);
  EXPECT_EQ(ui.statusHistory.front(), "RM4: Restoring ... ");
  EXPECT_EQ(ui.statusText(), "RM4: Stored into accumulator.");
  EXPECT_TRUE(ui.shownRegisters.empty());
  EXPECT_EQ(RMSelected, 4);
}

TEST_F(RegisterControl, DeallocateReleasesPixelsKeepsTheHeaderAndSelectsTheAccumulator) {
  putImage(4, 6, 5, 1, 0, "/data/undo.fix");
  RMUndoValid = -1;
  open();
  m.clickRegister(4);
  const FIXHeader header = RMHdr[4];
  clearRecords();
  m.clickDeallocate();
  EXPECT_EQ(RMUsed[4], 0);
  EXPECT_EQ(RMFile[4], "");
  // Releasing leaves a matrix of one element, not an empty one.
  EXPECT_EQ(RMMatrix(4).count(), 1u);
  EXPECT_EQ(RMHdr[4], header);
  EXPECT_EQ(RMUndoValid, 0);
  // The order counts: the accumulator is selected after the release, so its "Shown" text is the
  // one that remains visible.
  EXPECT_EQ(ui.statusHistory, (std::vector<std::string>{"RM4: Unloaded.", "RM0: Shown"}));
  EXPECT_EQ(RMSelected, 0);
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});
  EXPECT_FALSE(m.buttonOccupied[4]);

  // Another register leaves undo alone.
  putImage(6, 2, 2, 1);
  // Set again because releasing register 4 above has cleared it.
  RMUndoValid = -1;
  m.clickRegister(6);
  m.clickDeallocate();
  EXPECT_EQ(RMUndoValid, -1);
  EXPECT_EQ(RMUsed[6], 0);
}

TEST_F(RegisterControl, DeallocateAllAsksFirstAndKeepsTheFinishedText) {
  // The filled registers have gaps between them and include the last one, so clearing must neither
  // stop at an empty register nor end early.
  for (int32_t n : {3, 4, 9, 31}) putImage(n, 2, 2, 1, 0, "/data/r.fix");
  RMUndoValid = -1;
  open();
  m.clickRegister(9);
  for (MsgAnswer a : {MsgAnswer::No, MsgAnswer::Cancel}) {
    ui.boxAnswers = {a};
    m.clickDeallocateAll();
    EXPECT_EQ(RMUsed[9], -1);
  }
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, "This will destroy all image registers except accumulator. Are you really sure?");
  EXPECT_EQ(ui.boxes[0].title, "Are you really sure?");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);

  const FIXHeader header31 = RMHdr[31];
  clearRecords();
  ui.boxAnswers = {MsgAnswer::Yes};
  m.clickDeallocateAll();
  // Starts at 1 because the accumulator, register 0, must survive; that is checked below.
  for (int32_t n = 1; n < kRegisterCount; ++n) {
    EXPECT_EQ(RMUsed[n], 0) << n;
    EXPECT_EQ(RMFile[n], "") << n;
  }
  EXPECT_EQ(RMHdr[31], header31);
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RMUndoValid, 0);
  EXPECT_EQ(ui.statusText(), "All registers clearance: Finished.");
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});
  EXPECT_EQ(RMSelected, 0);
  // The closing selection of the accumulator has used up the flag, which is why "RM0: Shown" did
  // not replace the finished text. A single Deallocate does end with that text.
  EXPECT_EQ(m.Platzflag, 0);
}

TEST_F(RegisterControl, RegisterActionsAreRefusedWhileAnotherActionRuns) {
  putImage(5, 3, 3, 1);
  open();
  // An occupied register other than the accumulator, so that each of the four actions would have
  // something to do if it were let through.
  m.clickRegister(5);
  const float pixel = RMMatrix(5)(1, 1, 1);
  // The clicks run inside the body of another action, which is therefore still active when they
  // arrive.
  HFUserAction("Long filter", [&] {
    m.clickLoad();
    m.clickRestore();
    m.clickDeallocate();
    m.clickDeallocateAll();  // refused before it asks
  });
  EXPECT_EQ(RMUsed[5], -1);
  EXPECT_EQ(RMMatrix(5)(1, 1, 1), pixel);
  // Restore would have made the two pixels equal; the check works because the two test images
  // differ at this place.
  EXPECT_NE(RM00(1, 1, 1), pixel);
  EXPECT_TRUE(ui.boxes.empty());
  // Each refusal writes its own text, so the last click's is the one left.
  EXPECT_EQ(ui.statusText(), "»Deallocate all« refused: another operation is still running.");
}

}  // namespace
}  // namespace qlb::test
