// The Huge-images items that ask two files and values: size change, header observation and
// restoration, data-type conversion, and the nested "Combine 2 huge-images".

#include "mainwindow/menu_huge.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Drives the Huge-images items through the menu's click path and checks which files, boxes and
// numbers they ask for and what they finally send. The fixture replaces the base recorder with one
// that also notes the text cell CmdParT1, since some items pass a third text there. Tests queue
// file, box and value answers before each click, and the handlers use them up in the order they
// ask.
class HugeItems : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Copied before registration replaces the handlers, so that TearDown can put the earlier table
    // back.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetHugeMenuMemory();
    // The text cell as the sender left it, next to each record.
    setMenuCommandSender([this](CommandRequest& r) {
      // The text cell becomes one more field at the end of the record, so a record ending in a
      // bare bar means that the cell was empty. Only the description is kept: the list of raw
      // requests stays empty in this fixture.
      sent.push_back(describeCommand(r, CmdParD1, CmdParD2) + "|" + CmdParT1);
    });
  }
  // The base class goes last and removes the sender, whose lambda holds a pointer to this fixture.
  void TearDown() override {
    setMenuHandlers(saved);
    resetHugeMenuMemory();
    MenuTest::TearDown();
  }
  // Appends accepted file answers in the order the dialogs will come. It does not clear earlier
  // ones, so a cancelled answer can be pushed behind them.
  void files(std::initializer_list<const char*> paths) {
    for (const char* p : paths) ui.fileAnswers.push_back(ScriptedPlatform::file(p));
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

// The dialog asks right, above, left, below; the command takes left, below, right, above.
TEST_F(HugeItems, ChangeSize) {
  files({"/d/s.fix", "/d/t.fix"});
  // Four different values make any mix-up visible: right 1, above 2, left 3 and below 4 must
  // arrive as 3,4,1,2.
  ui.valueAnswers.push_back(accept({1, 2, 3, 4}));
  clickItem("mnuRiesenbild", 64);
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Source huge-image file to change its size");
  EXPECT_FALSE(ui.fileDialogs[0].save);
  EXPECT_EQ(ui.fileDialogs[1].title, "Target huge-image file");
  EXPECT_TRUE(ui.fileDialogs[1].save);
  EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Change huge-image size", "",
                                                     "Join right columns -50000..50000 = 0",
                                                     "Join above lines -50000..50000 = 0",
                                                     "Join left columns -50000..50000 = 0",
                                                     "Join below lines -50000..50000 = 0"}));
  EXPECT_EQ(sent, std::vector<std::string>{"Riesenbildgröße ändern|NIL|3,4,1,2|0,0|/d/s.fix|/d/t.fix|5,5|"});
  files({"/d/s.fix", "/d/t.fix"});
  ui.valueAnswers.push_back(cancel());
  clickItem("mnuRiesenbild", 64);
  // The values come back in the dialog's order, not the command's: right is still 1 in the first
  // row and below still 4 in the last.
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 0), "Join right columns -50000..50000 = 1");
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 3), "Join below lines -50000..50000 = 4");
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(HugeItems, ObserveAndRestoreExplainFirst) {
  // One Ok for each item, because the explanation box comes before the file dialog and must be
  // confirmed first.
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  files({"/d/big.fix"});
  clickItem("mnuRiesenbild", 71);
  // Built by hand because the helper for file answers is given a single path, and the restoring
  // item accepts several.
  FileDialogResult several;
  several.accepted = true;
  several.files = {"/d/a.fix", "/e/b c.fix"};
  ui.fileAnswers.push_back(several);
  clickItem("mnuRiesenbild", 72);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "Observate huge-image header");
  EXPECT_EQ(ui.boxes[0].text,
            "Read huge-image header into (empty) accumulator image header.\r\n\r\n"
            "(But not number of lines, columns, bands, data type ...)");
  EXPECT_EQ(ui.boxes[1].title, "Restore huge-image(s) header");
  EXPECT_EQ(ui.boxes[1].text,
            "Restore accumulator header back into fiximage file. Dangerous special function. But no number "
            "of lines, columns, data type ... restoring.\r\n\r\n(Multiple file file names allowed - but no "
            "spaces in it.)");
  EXPECT_EQ(ui.fileDialogs[0].title, "Source huge-image");
  EXPECT_EQ(ui.fileDialogs[1].title, "Target huge-image(s)");
  EXPECT_TRUE(ui.fileDialogs[1].multiSelect);
  // Full paths, one per element, separated by the null character.
  const std::string list = std::string("/d/a.fix") + '\0' + "/e/b c.fix";
  // The second path contains a space and still arrives whole, since only the null character
  // separates the names. The whole list travels in T1, and T2 stays empty.
  EXPECT_EQ(sent, (std::vector<std::string>{"Riesenbild observieren|NEW|0,0,0,0|0,0|/d/big.fix||5,5|",
                                            "Riesenbild kompromittieren|NIL|0,0,0,0|0,0|" + list + "||5,5|"}));
}

TEST_F(HugeItems, ConvertSendsTheRoundedTypeNumberAndItsName) {
  // The type is what the fourth dialog row is given; the record holds the number and the name it
  // must turn into.
  struct Case {
    double type;
    const char* record;
  } cases[] = {
      {0, "Riesenbild konve|NIL|0,0,0,0|10,1000|/d/s.fix|/d/t.fix|255,5|"},
      {4, "Riesenbild konve|NIL|4,0,0,0|10,1000|/d/s.fix|/d/t.fix|255,5|BYTE"},
      {16, "Riesenbild konve|NIL|16,0,0,0|10,1000|/d/s.fix|/d/t.fix|255,5|COMPLEX"},
      // Between two types: rounded once, half to even; the cell never keeps an older text.
      {2.5, "Riesenbild konve|NIL|2,0,0,0|10,1000|/d/s.fix|/d/t.fix|255,5|BINARY"},
      {3.5, "Riesenbild konve|NIL|4,0,0,0|10,1000|/d/s.fix|/d/t.fix|255,5|BYTE"},
      {10.7, "Riesenbild konve|NIL|11,0,0,0|10,1000|/d/s.fix|/d/t.fix|255,5|SINGLE"},
  };
  for (const Case& c : cases) {
    sent.clear();
    // Leaves an old path in the text cell before every click. Type 0 has no name, so its record
    // must end empty, which it does only if the handler overwrites the cell in that case too.
    CmdParT1 = "/d/earlier-target.fix";
    files({"/d/s.fix", "/d/t.fix"});
    // Of the entered values, 10 goes to D1, 1000 to D2 and 255 to the first CmdPar cell, while the
    // type ends in L1. A type of 10.7 therefore gives L1 = 11 together with the name SINGLE.
    ui.valueAnswers.push_back(accept({10, 1000, 255, c.type}));
    clickItem("mnuRiesenbild", 91);
    EXPECT_EQ(sent, std::vector<std::string>{c.record}) << c.type;
  }
  EXPECT_EQ(ui.fileDialogs[0].title, "Source huge-image file to convert");
  EXPECT_EQ(ui.fileDialogs[1].title, "Target huge-image");
  // Elements 0 and 1 are the title and the text, so the value rows start at element 2.
  const std::vector<std::string> first = dialogRows(0);
  EXPECT_EQ(first[0], "Conversion parameters");
  EXPECT_EQ(first[1], "A linear function and a target data type (0=no data type change) can be select:");
  EXPECT_EQ(first[2], "Transform grey value 0 in ... -214748.3648..214748.3647 = 0");
  EXPECT_EQ(first[3], "Source grey value Q -214748.3648..214748.3647 = 255");
  EXPECT_EQ(first[4], "Transform grey value Q in ... -214748.3648..214748.3647 = 255");
  // The second case already offers the 1000 confirmed in the first one, where the default had been
  // 255.
  EXPECT_EQ(dialogRows(1)[3], "Source grey value Q -214748.3648..214748.3647 = 1000");
}

TEST_F(HugeItems, CancelledFileDialogsWriteTheAbortTexts) {
  const std::pair<int32_t, const char*> items[] = {
      {64, "Change huge-image size: Aborted"},
      {71, "Observate huge-image: Aborted"},
      {72, "Restore huge-image(s) header: Aborted"},
      {91, "Huge-image data type conversion and grey value scaling: Aborted"},
  };
  for (const auto& [index, text] : items) {
    // These two show a box before the file dialog; without an Ok they would not get as far as the
    // cancelled file choice tested here.
    if (index == 71 || index == 72) ui.boxAnswers.push_back(MsgAnswer::Ok);
    ui.fileAnswers.push_back(FileDialogResult{});
    clickItem("mnuRiesenbild", index);
    EXPECT_EQ(ui.statusText(), text);
    // The target dialog cancelled likewise.
    if (index == 64 || index == 91) {
      // Only these two items ask for a target, so only they can be cancelled at a second file
      // dialog.
      files({"/d/s.fix"});
      ui.fileAnswers.push_back(FileDialogResult{});
      clickItem("mnuRiesenbild", index);
      EXPECT_EQ(ui.statusText(), text);
    }
  }
  EXPECT_TRUE(sent.empty());
  // Holds for both kinds of cancel: the numbers are not asked until all files are chosen.
  EXPECT_TRUE(ui.valueDialogs.empty());
}

TEST_F(HugeItems, CombineTwoSendsTheTargetInTheTextCell) {
  // The indexes belong to the nested menu mnuRiesenbildA, so 11 here is not entry 11 of
  // mnuRiesenbild.
  const std::pair<int32_t, const char*> items[] = {
      {11, "Riesenbild/Add"}, {12, "Riesenbild/Sub"}, {13, "Riesenbild/Mul"},
      {14, "Riesenbild/Div"}, {21, "Riesenbild/And"}, {22, "Riesenbild/Or"},
      {31, "Riesenbild/Max"}, {32, "Riesenbild/Min"}, {41, "Riesenbild/MAdd"},
  };
  for (const auto& [index, command] : items) {
    sent.clear();
    ui.fileDialogs.clear();
    files({"/d/1.fix", "/d/2.fix", "/d/t.fix"});
    clickItem("mnuRiesenbildA", index);
    // A command has two text parameters, which the two sources fill; the target path is therefore
    // found in the last field, the text cell.
    EXPECT_EQ(sent, std::vector<std::string>{std::string(command) + "|NIL|0,0,0,0|0,0|/d/1.fix|/d/2.fix|5,5|/d/t.fix"});
    ASSERT_EQ(ui.fileDialogs.size(), 3u);
    EXPECT_EQ(ui.fileDialogs[0].title, "1st source huge-image file");
    EXPECT_EQ(ui.fileDialogs[1].title, "2nd source huge-image file");
    EXPECT_EQ(ui.fileDialogs[2].title, "Target huge-image file");
    EXPECT_TRUE(ui.fileDialogs[2].save);
  }
  // A cancelled second source: nothing sent, and no abort text of the item's own.
  sent.clear();
  // The first source is accepted and the second cancelled, so the target dialog has no answer
  // queued and must not be reached.
  files({"/d/1.fix"});
  ui.fileAnswers.push_back(FileDialogResult{});
  // Emptied so that the check below sees only texts written by this click.
  ui.statusHistory.clear();
  clickItem("mnuRiesenbildA", 11);
  EXPECT_TRUE(sent.empty());
  for (const std::string& s : ui.statusHistory) EXPECT_EQ(s.find("Aborted"), std::string::npos) << s;
}

}  // namespace
}  // namespace qlb::test
