// The toolbar: its buttons and what each click does.

#include "mainwindow/toolbar.h"
#include "painting/tool_state.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

using Toolbar = ShellTest;

// Expected texts are looked up by position in the list, not by button index, and the indexes have
// gaps: b[3] is button 4, b[16] is button 21, b[24] is button 42 and b[29] is button 91. Inserting
// a button shifts the positions behind it.
TEST_F(Toolbar, ThirtyFiveButtons) {
  const std::vector<ToolbarButton>& b = toolbarButtons();
  // An assertion rather than an expectation, because the lookups below reach up to b[29] and would
  // run past the end of a shorter list.
  ASSERT_EQ(b.size(), 35u);
  std::vector<int32_t> indexes;
  for (const ToolbarButton& x : b) indexes.push_back(x.index);
  EXPECT_EQ(indexes, (std::vector<int32_t>{1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15, 16, 20, 21, 22,
                                           26, 27, 30, 31, 32, 41, 42, 43, 47, 48, 51, 91, 92, 93, 94, 96, 98}));
  EXPECT_STREQ(b[3].tooltip, "Back");
  EXPECT_STREQ(b[16].tooltip, "Set file data type to »Char«");
  // The blank at the end of the tooltip is part of the compared text.
  EXPECT_STREQ(b[21].tooltip, "Pointer tool ");
  EXPECT_STREQ(b[24].tooltip, "Set option „Target geometry from Secodary operand“");
  EXPECT_STREQ(b[29].tooltip, "Set printing color norm (0=white, 255=black)");
}

TEST_F(Toolbar, ButtonsSendTheirCommands) {
  // The bindings are emptied first, then each command of the list is bound to a recorder that
  // appends to sent.
  setCommandBindings({});
  std::vector<SentCommand> sent;
  for (const char* c : {"ConOperator", "SetDatatype", "SetOptGeoTarMod", "Rückgängig", "Öffnen", "Zeichenwerkzeuge",
                        "SWPegelSetzen", "Dump"})
    captureCommand(c, sent);
  putImage(0, 4, 3, 1, 1, "acc.fix");
  const struct {
    int32_t index;
    double black, white;
    std::vector<MsgAnswer> answers;
    const char* key;  // empty: no command
    const char* cell;
    const char* value;
    const char* cell2;
    const char* value2;
  } rows[] = {
      {10, 255, 0, {}, "ConOperator-----", "D1", "0.5", "T1", "MUL"},
      {11, 255, 0, {}, "ConOperator-----", "D1", "2", "T1", "MUL"},
      // a quarter of the black-to-white distance, taken from the accumulator
      {12, 0, 255, {}, "ConOperator-----", "D1", "63.75", "T1", "+"},
      {12, 255, 0, {}, "ConOperator-----", "D1", "-63.75", "T1", "+"},
      {13, 0, 255, {}, "ConOperator-----", "D1", "63.75", "T1", "-"},
      {20, 255, 0, {MsgAnswer::Yes}, "SetDatatype-----", "T1", "BYT", "", ""},
      {20, 255, 0, {MsgAnswer::No}, "", "", "", "", ""},
      {20, 255, 0, {MsgAnswer::Cancel}, "", "", "", "", ""},
      {22, 255, 0, {MsgAnswer::Yes}, "SetDatatype-----", "T1", "SHO", "", ""},
      {22, 255, 0, {MsgAnswer::No}, "", "", "", "", ""},
      {26, 255, 0, {}, "SetDatatype-----", "T1", "FIX", "", ""},
      {27, 255, 0, {}, "SetDatatype-----", "T1", "SIN", "", ""},
      {41, 255, 0, {}, "SetOptGeoTarMod-", "L1", "1", "", ""},
      {42, 255, 0, {}, "SetOptGeoTarMod-", "L1", "2", "", ""},
      {43, 255, 0, {}, "SetOptGeoTarMod-", "L1", "3", "", ""},
      {4, 255, 0, {}, "Rückgängig------", "", "", "", ""},
      {2, 255, 0, {}, "Öffnen----------", "", "", "", ""},
      {93, 255, 0, {}, "SWPegelSetzen---", "D1", "127.5", "D2", "-127.5"},
      {47, 255, 0, {}, "Dump------------", "", "", "", ""},
      {98, 255, 0, {}, "Zeichenwerkzeuge", "", "", "", ""},
      {1, 255, 0, {}, "", "", "", "", ""},
      {21, 255, 0, {}, "", "", "", "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    sent.clear();
    ui.boxes.clear();
    RMAccChanged = RMAccHdrChanged = 0;  // no save question before "Öffnen"
    // The levels are set per row because button 12 computes its operand from them: black 0 and
    // white 255 give (255 - 0) / 4 = 63.75, swapped levels give (0 - 255) / 4 = -63.75. The sign
    // travels in D1 while T1 stays "+".
    RMHdr[0].RadBLev = Fixed4::fromDouble(r.black);
    RMHdr[0].RadWLev = Fixed4::fromDouble(r.white);
    // Answers must be queued before the click, since the question is asked and answered while the
    // click runs.
    for (MsgAnswer a : r.answers) ui.boxAnswers.push_back(a);
    TSchaltflächenleiste_Click(r.index);
    // One box per queued answer: this catches a missing question as well as an unexpected one.
    EXPECT_EQ(ui.boxes.size(), r.answers.size());
    if (!r.answers.empty()) {
      EXPECT_EQ(ui.boxes[0].title, "Please confirm ...");
      EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
      // Only rows for buttons 20 and 22 carry answers, so whatever is not 20 here is 22.
      EXPECT_EQ(ui.boxes[0].text, r.index == 20
                                      ? "Byte sets the grey value range in the file on integers 0 ... 255. Continue?"
                                      : "Short sets the grey value range in the file on integers -32768 ... 32767. Continue?");
    }
    // Rows without a key cover the declined questions and the buttons that reach none of the
    // captured commands. Leaving the round here also avoids reading sent[0] from an empty list.
    if (std::string(r.key).empty()) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    // Keys are compared in full, with the command name padded by dashes to 16 characters;
    // "Zeichenwerkzeuge" fills them without padding.
    EXPECT_EQ(sent[0].key, r.key);
    // An empty cell name in the row means that the cell is not compared.
    if (*r.cell) {
      EXPECT_EQ(sent[0].cell(r.cell), r.value);
    }
    if (*r.cell2) {
      EXPECT_EQ(sent[0].cell(r.cell2), r.value2);
    }
  }
}

// Buttons that repeat a menu item call that item's handler with the item's index.
TEST_F(Toolbar, ButtonsCallTheMenuHandlers) {
  std::vector<std::pair<std::string, int32_t>> calls;
  // The recorder takes c by value, because it changes with each round, and calls by reference, so
  // that every handler writes to the same list.
  for (const char* c : {"mnuDatei", "mnuBildverwaltung", "mnuShading", "mnuExtras", "mnuSchwarzWeissPegel",
                        "mnuPasspunktdialog", "mnuVektorplot"})
    registerMenuHandler(c, [&calls, c](int32_t i) { calls.emplace_back(c, i); });
  // These are 20 of the 35 buttons; the other 15 set operators, data types, geometry options or
  // the mouse tool.
  for (int32_t b : {1, 2, 3, 4, 5, 6, 7, 9, 14, 15, 16, 47, 48, 51, 91, 92, 93, 94, 96, 98}) TSchaltflächenleiste_Click(b);
  // The order counts too: entry n belongs to the n-th click above, so button 96 is the one that
  // hands over -1.
  const std::vector<std::pair<std::string, int32_t>> want = {
      {"mnuDatei", 1},           {"mnuDatei", 2},           {"mnuDatei", 3},           {"mnuBildverwaltung", 11},
      {"mnuBildverwaltung", 81}, {"mnuBildverwaltung", 83}, {"mnuBildverwaltung", 85}, {"mnuBildverwaltung", 89},
      {"mnuShading", 10},        {"mnuShading", 20},        {"mnuShading", 40},        {"mnuBildverwaltung", 41},
      {"mnuBildverwaltung", 43}, {"mnuExtras", 10},         {"mnuSchwarzWeissPegel", 1}, {"mnuSchwarzWeissPegel", 2},
      {"mnuSchwarzWeissPegel", 3}, {"mnuSchwarzWeissPegel", 4}, {"mnuPasspunktdialog", -1}, {"mnuVektorplot", 10}};
  EXPECT_EQ(calls, want);
}

TEST_F(Toolbar, ToolButtonsSelectTheMouseTool) {
  int repaints = 0;
  HFPanelObserver = [&] { ++repaints; };
  // Button 32 follows 31 on purpose of the check: its row holds only if the click releases button
  // 31 again.
  const struct {
    int32_t button, mode;
    bool down30, down31;
    const char* status;
  } rows[] = {{31, 1, false, true, "Pointer tool selected"},
              {32, 99, false, false, "Zero tool selected"},
              {30, 0, true, false, "Display tool selected"}};
  for (const auto& r : rows) {
    TSchaltflächenleiste_Click(r.button);
    EXPECT_EQ(PaintToolMode, r.mode);
    EXPECT_EQ(HFToolButton30Down, r.down30);
    EXPECT_EQ(HFToolButton31Down, r.down31);
    EXPECT_EQ(ui.statusText(), r.status);
  }
  // Counted before the direct panel calls below, so the three repaints come from the three clicks.
  EXPECT_EQ(repaints, 3);
  // The panel draws the same looks from the tool mode.
  PaintToolMode = 1;
  // No click happens here, so the button looks can only follow from PaintToolMode.
  QLBRegisterInfoShow(0);
  EXPECT_FALSE(HFToolButton30Down);
  EXPECT_TRUE(HFToolButton31Down);
  // A mode that none of the three tool buttons selects: button 31, down until now, must come up
  // and button 30 must stay up.
  PaintToolMode = 37;
  QLBRegisterInfoShow(0);
  EXPECT_FALSE(HFToolButton30Down);
  EXPECT_FALSE(HFToolButton31Down);
  // The mode is global and outlives the test body, so it goes back to the display tool's 0.
  PaintToolMode = 0;
}

}  // namespace
}  // namespace qlb::test
