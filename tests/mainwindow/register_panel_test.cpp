// The register panel texts, the register buttons and the register popup: enabled entries,
// captions and what each entry does.

#include <set>

#include "mainwindow/timers.h"
#include "painting/tool_state.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

using RegisterPanelTest = ShellTest;

TEST_F(RegisterPanelTest, PanelShowsTheRegistersParameters) {
  // 300 x 200 x 3 Fixpoint in the default geometry: 0.1 mm pixels ("E") at scale 1.
  putImage(0, 300, 200, 3, 1, "/data/a.fix");
  // Fills the shared panel from the register's header, file name and state flags.
  QLBRegisterInfoShow(0);
  // A reference to the one global panel, so each later call of QLBRegisterInfoShow is visible
  // through p.
  const RegisterPanel& p = HFPanel;
  EXPECT_EQ(p.RMName, "0");
  EXPECT_EQ(p.TextDatei, "/data/a.fix");
  EXPECT_EQ(p.TextDatenformat, "Fixpoint");
  EXPECT_EQ(p.TextNofB, "III");
  EXPECT_EQ(p.TextBildgröße, "300 x 200");
  EXPECT_EQ(p.TextRadType, "RGB     ");
  EXPECT_EQ(p.TextMBNetto, "0.6866");  // 300 * 200 * 3 * 4 / 1048576 = 0.68665
  EXPECT_EQ(p.TextBLev, "255.00");
  EXPECT_EQ(p.TextWLev, "0.00");
  EXPECT_EQ(p.TextSWPosition, "1.00 E  1.00 E");
  EXPECT_EQ(p.TextNaturgröße, "300.00 E x 200.00 E");
  EXPECT_EQ(p.TextKartenauflösung, "100.0  100.0");  // 10 / 0.1 mm

  // 1000 x 500 Short in km, 25 m pixels at 1:50000: 0.5 mm per pixel on the map.
  putImage(7, 1000, 500, 1, 1, "dem.fix");
  // Changing the header in place is enough for this test, because the panel takes format, position
  // and scale from it and not from the pixels.
  FIXHeader& h = RMHdr[7];
  h.ImgDTyp = "SHORT";
  h.GeoNUni = "KM";
  h.GeoSWPX = Fixed4::fromDouble(3500.25);
  h.GeoSWPY = Fixed4::fromDouble(5200.5);
  // The corners are pixel positions, so 1000 pixels lie 999 steps apart. The natural size counts
  // whole pixels again: 1000 times 0.025 gives the 25.00 km expected below, and 500 times 0.025
  // the 12.50 km.
  h.GeoNEPX = Fixed4::fromDouble(3500.25 + 0.025 * 999);
  h.GeoNEPY = Fixed4::fromDouble(5200.5 + 0.025 * 499);
  h.GeoScaX = h.GeoScaY = Fixed4::fromInt(50000);
  h.RadBLev = Fixed4::fromDouble(-127.5);
  h.RadWLev = Fixed4::fromDouble(127.5);
  RMAccChanged = -1;  // describes the accumulator, not register 7
  QLBRegisterInfoShow(7);
  EXPECT_EQ(p.RMName, "7");
  EXPECT_TRUE(p.RMNameEnabled);
  EXPECT_EQ(p.TextDatei, "<dem.fix>");
  EXPECT_EQ(p.TextDatenformat, "Short");
  EXPECT_EQ(p.TextNofB, "I");
  // 1000 * 500 * 1 * 4 / 1048576 = 1.9073: four bytes are counted for each value although the
  // header says SHORT.
  EXPECT_EQ(p.TextMBNetto, "1.9073");
  EXPECT_EQ(p.TextSWPosition, "3500.25 km  5200.50 km");
  EXPECT_EQ(p.TextNaturgröße, "25.00 km x 12.50 km");
  // 10 mm divided by 0.5 mm per pixel gives 20 pixels per centimetre of map.
  EXPECT_EQ(p.TextKartenauflösung, "20.0  20.0");
  EXPECT_EQ(p.TextBLev, "-127.50");
  EXPECT_EQ(p.TextWLev, "127.50");
  // The three state labels belong to the accumulator and are emptied for this register.
  EXPECT_EQ(p.LabGeändert, "");
  EXPECT_EQ(p.LabGeschützt, "");
  EXPECT_EQ(p.LabRestorable, "");

  // A free register can still be shown; its number is then disabled.
  RMUsed[7] = 0;
  QLBRegisterInfoShow(7);
  EXPECT_FALSE(p.RMNameEnabled);

  // The panel keeps the result code of a running operation and stays as it is while the
  // display is disabled.
  FIXErrCode = 90;
  QLBRegisterInfoShow(0);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(p.RMName, "0");
  DSPEnabled = 0;
  // The request for register 7 is ignored, so the panel still names register 0.
  QLBRegisterInfoShow(7);
  EXPECT_EQ(p.RMName, "0");
  DSPEnabled = -1;
}

TEST_F(RegisterPanelTest, StateLabelsOfTheAccumulator) {
  putImage(0, 4, 3, 1, 1, "/data/a.fix");
  // Each row sets all the flags, so no state is carried from one row to the next. The rows also
  // show which condition wins: the placeholder file name outweighs the write protection, and a
  // skip count other than 0 outweighs RMUndoValid. In the third row the undo image is valid, yet
  // the label speaks of the sleeping undo; in the fourth it is not valid, and the label reports
  // the active one.
  const struct {
    int16_t changed, hdrChanged, readOnly, undo;
    int32_t skip;
    const char* file;
    const char* labChanged;
    const char* labFile;
    const char* labUndo;
  } rows[] = {
      {0, 0, 0, 0, 0, "/data/a.fix", "No image change.", "Image file with write permission available.", "No Undo image available."},
      {-1, 0, 0, -1, 0, "/data/a.fix", "Image data changed.", "Image file with write permission available.", "Undo image available."},
      {0, -1, -1, -1, 3, "/data/a.fix", "Image header changed.", "Image file write protected.", "Sleeping background Undo."},
      {-1, -1, -1, 0, 1, "<Noch keine Datei geöffnet>", "Image changed.", "No image file available.", "Background Undo active."},
  };
  for (const auto& r : rows) {
    RMAccChanged = r.changed;
    RMAccHdrChanged = r.hdrChanged;
    RMAccReadOnly = r.readOnly;
    RMUndoValid = r.undo;
    RMSkipCount = r.skip;
    RMFile[0] = r.file;
    QLBRegisterInfoShow(0);
    EXPECT_EQ(HFPanel.LabGeändert, r.labChanged);
    EXPECT_EQ(HFPanel.LabGeschützt, r.labFile);
    EXPECT_EQ(HFPanel.LabRestorable, r.labUndo);
  }
}

TEST_F(RegisterPanelTest, DataTypeNames) {
  // Trailing blanks and small letters are accepted, as "single  " shows. The name has to match as
  // a whole: "FI" is not taken as the start of FIXPOINT, and unknown or empty types give question
  // marks.
  const std::pair<const char*, const char*> rows[] = {
      {"VOID", "Void"},         {"BINARY", "Binary"},     {"NONARY", "Nonary"},   {"BYTE", "Byte"},
      {"CHAR", "Char"},         {"SHORT", "Short"},       {"RELIEF", "Relief"},   {"TETRABYT", "Tetrabyte"},
      {"INTEGER", "Integer"},   {"FIXPOINT", "Fixpoint"}, {"SINGLE", "Single"},   {"OCTABYTE", "Octabyte"},
      {"LONG", "Long"},         {"CURRENCY", "Currency"}, {"DOUBLE", "Double"},   {"COMPLEX", "Complex"},
      {"single  ", "Single"},   {"FLOAT", "??????"},      {"", "??????"},         {"FI", "??????"}};
  for (const auto& [type, name] : rows) EXPECT_EQ(panelDataTypeName(type), name) << type;
}

TEST_F(RegisterPanelTest, RegisterButtonTooltips) {
  // The numbered groups are checked at both ends, where a shifted count would show: the single
  // channel images run from 10 to 17, the weak scratch images from 24 to 27 and the strong ones
  // from 28 to 31.
  const std::pair<int32_t, const char*> rows[] = {
      {0, "Show accumulator image"}, {4, "Operand image"},     {8, "Secondary Operand"},
      {9, "Tertiary operand"},       {10, "1st single channel image"}, {17, "8th single channel image"},
      {18, "protocol image"},        {23, "CCT image"},        {24, "1st weak scratch image"},
      {27, "4th weak scratch image"}, {28, "1st strong scratch image"}, {31, "4th strong scratch image"}};
  for (const auto& [i, tip] : rows) EXPECT_EQ(registerButtonTooltip(i), tip) << i;
}

const PopupItemState& popupEntry(const std::string& control, int32_t index) {
  // at() throws for an entry that does not exist, so a missing menu entry fails the test and is
  // not quietly created as an empty one.
  return HFRegisterPopup.at(std::make_pair(control, index));
}

// Collects the indices of the enabled main entries, so that a surplus entry is noticed as well as
// a missing one.
std::set<int32_t> enabledEntries() {
  std::set<int32_t> s;
  for (const auto& [key, state] : HFRegisterPopup)
    if (key.first == "mnuRegister" && state.enabled) s.insert(key.second);
  return s;
}
// The target entries are numbered 100 plus the register, so 113 becomes register 13.
std::set<int32_t> enabledTargets() {
  std::set<int32_t> s;
  for (const auto& [key, state] : HFRegisterPopup)
    if (key.first == "mnuRegisterU" && state.enabled) s.insert(key.second - 100);
  return s;
}
// All 32 registers except r itself, since a register is not offered as the target of its own copy.
std::set<int32_t> allTargetsBut(int32_t r) {
  std::set<int32_t> s;
  for (int32_t i = 0; i < 32; ++i)
    if (i != r) s.insert(i);
  return s;
}

TEST_F(RegisterPanelTest, PopupEnableMatrix) {
  // Entry 11 needs a used register, and of 21 and 22 just one is enabled, depending on the lock.
  // The entries from 41 on need a register that is both used and unlocked. An entry that would
  // copy a register onto itself is left out: 41 and 49 for the accumulator, 42 for register 8 and
  // 43 for register 9. The accumulator also lacks 51, so it cannot be unloaded.
  const struct {
    int32_t reg;
    bool used, unlocked;
    std::set<int32_t> entries;
  } rows[] = {
      {5, true, false, {11, 21}},
      {5, false, false, {21}},
      {5, true, true, {11, 22, 41, 42, 43, 49, 51, 61}},
      {5, false, true, {22}},
      {0, true, false, {11, 21}},
      {0, true, true, {11, 22, 42, 43, 61}},
      {8, true, true, {11, 22, 41, 43, 49, 51, 61}},
      {9, true, true, {11, 22, 41, 42, 49, 51, 61}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.reg) + (r.used ? " used" : " free") + (r.unlocked ? " unlocked" : " locked"));
    if (r.used)
      putImage(r.reg, 3, 2, 1, 1, "x.fix");
    else
      RMUsed[r.reg] = 0;
    RMMenuUnlocked = r.unlocked ? -1 : 0;
    prepareRegisterPopup(r.reg);
    EXPECT_EQ(enabledEntries(), r.entries);
    // The targets depend on the lock alone. In the fourth row register 5 is free and they are
    // enabled all the same, although entry 61 is not.
    EXPECT_EQ(enabledTargets(), r.unlocked ? allTargetsBut(r.reg) : std::set<int32_t>{});
  }
  // The loop ended with register 9, so the popup is prepared again. Register 5 has been free since
  // the fourth row, which shows that the captions are filled in for disabled entries too.
  prepareRegisterPopup(5);
  EXPECT_EQ(popupEntry("mnuRegister", 11).caption, "show RM05:");
  EXPECT_EQ(popupEntry("mnuRegister", 41).caption, "Write into Accumulator (image RM00:)");
  EXPECT_EQ(popupEntry("mnuRegister", 42).caption, "... load into secondary operand");
  EXPECT_EQ(popupEntry("mnuRegister", 43).caption, "... load into tertiary operand");
  EXPECT_EQ(popupEntry("mnuRegister", 49).caption, "... swap with accumulator");
  EXPECT_EQ(popupEntry("mnuRegister", 51).caption, "... unload");
  EXPECT_EQ(popupEntry("mnuRegister", 61).caption, "... direct");
  EXPECT_EQ(popupEntry("mnuRegisterU", 113).caption, "in image RM13");
  EXPECT_EQ(popupEntry("mnuRegisterU", 131).caption, "in image RM31:");
}

TEST_F(RegisterPanelTest, RegisterButtonClicks) {
  // The two images differ in size and fill value, which makes it clear afterwards whose data was
  // used.
  putImage(0, 4, 3, 1, 1, "acc.fix");
  putImage(6, 5, 5, 1, 6, "six.fix");
  RMUsed[3] = 0;
  // A left click on an empty register only remembers it.
  RMShown = 0;
  ShowReg_MouseUp(3, 1, 0, 5, 5);
  EXPECT_EQ(RMSelected, 3);
  EXPECT_EQ(RMShown, 0);
  EXPECT_TRUE(ui.statusHistory.empty());
  // A left click on a used register displays it.
  ShowReg_MouseUp(6, 1, 0, 5, 5);
  EXPECT_EQ(RMShown, 6);
  EXPECT_EQ(ui.statusText(), "Image memory RM06: displayed. But note: The image in processed is the accumulator.");
  EXPECT_EQ(HFPanel.RMName, "6");
  EXPECT_EQ(HFPanel.LabGeändert, "");
  // A right click prepares the popup for that register, shows it and then refreshes the
  // buttons once.
  int shown = 0;
  // The check runs while the popup is being shown, so it proves that the captions were prepared
  // before and not after. The caption must name register 3, the one clicked, and not register 6,
  // which is on display.
  HFShowRegisterPopup = [&] {
    ++shown;
    EXPECT_EQ(popupEntry("mnuRegister", 11).caption, "show RM03:");
  };
  // All buttons are marked as occupied, so the refresh must clear the mark of the empty register 3
  // and keep that of the used register 6.
  HFRegisterButtonOccupied.fill(true);
  ShowReg_MouseUp(3, 2, 0, 5, 5);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(RMSelected, 3);
  EXPECT_FALSE(HFRegisterButtonOccupied[3]);
  EXPECT_TRUE(HFRegisterButtonOccupied[6]);
  // Middle button: nothing.
  ShowReg_MouseUp(6, 4, 0, 5, 5);
  EXPECT_EQ(RMSelected, 3);
}

// The popup's writes go to the registers directly; whatever lands in the accumulator that
// way counts as a change of it, so that it is offered for saving.
TEST_F(RegisterPanelTest, PopupEntriesActOnTheSelectedRegister) {
  putImage(0, 4, 3, 1, 1, "acc.fix");
  putImage(6, 5, 5, 1, 6, "six.fix");
  RMAccChanged = 0;
  // The entries act on RMSelected, normally set by a button click; here it is set directly.
  RMSelected = 6;

  mnuRegister_Click(21);
  EXPECT_EQ(RMMenuUnlocked, -1);
  EXPECT_EQ(ui.statusText(), "Dangerous register read/write allowed");

  // Entry 42 copies into register 8 and 43 into register 9. Neither writes to the accumulator, so
  // its changed flag has to stay 0.
  mnuRegister_Click(42);
  EXPECT_EQ(RMUsed[8], -1);
  EXPECT_EQ(RMHdr[8].ImgXXXX, 5);
  EXPECT_EQ(ui.statusText(), "Secondary operand loaded with image memory RM06:");
  mnuRegister_Click(43);
  EXPECT_EQ(ui.statusText(), "Tertiary operand loaded with image memory RM06:");
  EXPECT_EQ(RMAccChanged, 0);

  // With register 6 on display, the 0 expected below shows that entry 41 also switches the display
  // to the accumulator.
  RMShown = 6;
  mnuRegister_Click(41);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 5);
  // 6 is the fill value of register 6, so the pixels were copied along with the header.
  EXPECT_EQ(RM00(1, 1, 1), 6.0f);
  EXPECT_EQ(RMShown, 0);
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_EQ(ui.statusText(), "Image memory RM06: restored in accumulator");

  // After the copy both registers had the same size. The accumulator gets its 4 x 3 image back, so
  // that the swap can be seen in both directions: 5 goes to register 0 and 4 to register 6.
  putImage(0, 4, 3, 1, 1, "acc.fix");
  RMAccChanged = 0;
  mnuRegister_Click(49);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 5);
  EXPECT_EQ(RMHdr[6].ImgXXXX, 4);
  EXPECT_EQ(RMAccChanged, -1);

  RMAccChanged = 0;
  // Register 8 still holds the 5 x 5 copy made by entry 42. Entry 100 writes it to register 0 and
  // so raises the changed flag; entry 111 writes it to register 11.
  RMSelected = 8;
  mnuRegisterU_Click(100);
  EXPECT_EQ(RMAccChanged, -1);
  mnuRegisterU_Click(111);
  EXPECT_EQ(RMUsed[11], -1);

  // A copy from an empty register fails and leaves the accumulator and its flags alone.
  RMAccChanged = 0;
  RMUsed[12] = 0;
  RMSelected = 12;
  mnuRegister_Click(41);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(RMAccChanged, 0);
  // The same failing copy by way of the target entries: the flag may be raised only after a copy
  // that succeeded.
  mnuRegisterU_Click(100);
  EXPECT_EQ(RMAccChanged, 0);

  // "Remove": header and name stay, the matrix shrinks, nothing is redrawn.
  RMSelected = 8;
  const std::string name8 = RMFile[8];
  // The count is taken before the removal, so a redraw would show as a longer list.
  const size_t shownBefore = ui.shownRegisters.size();
  mnuRegister_Click(51);
  EXPECT_EQ(RMUsed[8], 0);
  // The header outlives the data, so a valid size there does not mean that an image is loaded;
  // RMUsed decides that.
  EXPECT_EQ(RMHdr[8].ImgXXXX, 5);
  EXPECT_EQ(RMFile[8], name8);
  EXPECT_EQ(RMMatrix(8).lbound(1), 0);
  EXPECT_EQ(RMMatrix(8).ubound(3), 1);
  EXPECT_EQ(ui.statusText(), "Image memory RM08: unloaded.");
  EXPECT_EQ(ui.shownRegisters.size(), shownBefore);

  mnuRegister_Click(22);
  EXPECT_EQ(RMMenuUnlocked, 0);
  EXPECT_EQ(ui.statusText(), "Dangerous register read/write locked");
}

// An unlocked popup does not last beyond a program start: even if the flag is set beforehand, the
// initialisation puts it back to locked.
TEST_F(RegisterPanelTest, PopupLockIsClosedByTheInitialisation) {
  RMMenuUnlocked = -1;
  SUBProgramInit();
  EXPECT_EQ(RMMenuUnlocked, 0);
}

}  // namespace
}  // namespace qlb::test
