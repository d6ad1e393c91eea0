// The Radiometry menu: every item through the menu table's click path with scripted
// dialogs, what it sends (command, kind, parameters, CmdPar cells), what it remembers and
// what an aborted dialog does; the Extras items that convert norms and swap bytes.

#include "mainwindow/menu_radiometry.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Each test queues scripted answers in ui, clicks a control and compares sent, the commands
// rendered as text, with literal records. A record gives the command, kind, four integers, two
// doubles, a string, a field that stays empty here, and last the cells CmdParD1 and CmdParD2. A
// trailing 5,5 is kCellSentinel twice, so it shows that the item left both cells alone. The
// handler table and the remembered dialog values outlive a single test, so SetUp saves or resets
// them and TearDown puts them back.
class RadiometryMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Must be read before the registration below, or TearDown would restore the handlers under
    // test instead of the earlier ones.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetRadiometryMenuMemory();
    levels(255, 0);
  }
  void TearDown() override {
    setMenuHandlers(saved);
    // The Extras items have registration calls of their own, so they are set back apart from the
    // saved table; index 25 gets an empty handler.
    registerRegisterExtrasItems();
    registerExtrasItem(25, {});
    resetRadiometryMenuMemory();
    MenuTest::TearDown();
  }
  static void levels(double black, double white) {
    RMHdr[0].RadBLev = Fixed4::fromDouble(black);
    RMHdr[0].RadWLev = Fixed4::fromDouble(white);
  }
  // Clicks the entry of a control as the user does.
  void click(const char* control, int32_t index = -1) {
    const MenuItem* item = findMenuItem(control, index);
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the null
    // item from being dereferenced.
    ASSERT_NE(item, nullptr) << control;
    menuItemClick(*item);
  }
  // The rows the k-th dialog showed, with its caption.
  std::vector<std::string> dialog(size_t k) {
    // at() throws if fewer than k + 1 dialogs were opened. Title and text are listed even when
    // empty, which is why many expected lists have "" in second place; rows without a caption are
    // left out.
    const ValueDialogRequest& q = ui.valueDialogs.at(k);
    std::vector<std::string> rows{q.title, q.text};
    for (int i = 0; i < 4; ++i)
      if (!q.caption[i].empty()) rows.push_back(describeRow(q, i));
    return rows;
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(RadiometryMenu, ItemsWithoutParametersSendTheirCommands) {
  struct Item {
    const char* control;
    int32_t index;
    const char* expected;
  };
  // Index -1 stands for a control without an index. For mnuRadNormieren the index itself becomes
  // the first integer, while Extras 77 and 78 send 0 and 1 there.
  const Item items[] = {
      {"mnuBildLöschen", -1, "ConOperator|UNI|0,0,0,0|0,0|CLR||5,5"},
      {"mnuNegativ", -1, "Negativ|UNI|0,0,0,0|0,0|||5,5"},
      {"mnuInvertieren", -1, "Invertieren|UNI|0,0,0,0|0,0|||5,5"},
      {"mnuRadNormieren", 1, "RadNormieren|UNI|1,0,0,0|0,0|||5,5"},
      {"mnuRadNormieren", 3, "RadNormieren|UNI|3,0,0,0|0,0|||5,5"},
      {"mnuRadNormieren", 4, "RadNormieren|UNI|4,0,0,0|0,0|||5,5"},
      {"mnuConQuadrieren", -1, "ConOperator|UNI|0,0,0,0|0,0|QUA||5,5"},
      {"mnuConSqr", -1, "ConOperator|UNI|0,0,0,0|0,0|SQR||5,5"},
      {"mnuConSignedSqr", -1, "ConOperator|UNI|0,0,0,0|0,0|SIGNED-SQR||5,5"},
      {"mnuConSignedQuadrieren", -1, "ConOperator|UNI|0,0,0,0|0,0|SIGNED-QUA||5,5"},
      {"mnuExtras", 77, "Bytes tauschen|UNI|0,0,0,0|0,0|||5,5"},
      {"mnuExtras", 78, "Bytes tauschen|UNI|1,0,0,0|0,0|||5,5"},
  };
  for (const Item& item : items) {
    sent.clear();
    click(item.control, item.index);
    // Comparing the whole vector also proves that the click sent exactly one command.
    EXPECT_EQ(sent, std::vector<std::string>{item.expected}) << item.control << " " << item.index;
  }
  EXPECT_TRUE(ui.valueDialogs.empty());
  sent.clear();
  click("mnuStatistikSh");  // "Image statistics ..." does nothing
  EXPECT_TRUE(sent.empty());
}

TEST_F(RadiometryMenu, DialogItemsSendWhatWasEnteredAndRememberIt) {
  struct Item {
    const char* control;
    std::vector<std::string> firstDialog;
    // A copy of an Item shares the elements of this list instead of owning them, so it must not
    // outlive the table.
    std::initializer_list<double> answer;
    const char* expected;
  };
  // Values beyond the record's two doubles travel in the cells: the replacement puts 0 and 0 in
  // the record and its target -9999 in CmdParD1, so its record ends with -9999,5.
  const Item items[] = {
      {"mnuConPlus", {"Constant addition", "", "Value -2147483648..2147483647 = 0"}, {12.5},
       "ConOperator|UNI|0,0,0,0|12.5,0|+||5,5"},
      {"mnuConMinus", {"Constant subtraction", "", "Value -2147483648..2147483647 = 0"}, {3},
       "ConOperator|UNI|0,0,0,0|3,0|-||5,5"},
      {"mnuConMal", {"Constant multiplication", "", "Factor -2147483648..2147483647 = 1"}, {2},
       "ConOperator|UNI|0,0,0,0|2,0|*||5,5"},
      {"mnuConDurch", {"Constant division", "", "Divisor -2147483648..2147483647 = 1"}, {4},
       "ConOperator|UNI|0,0,0,0|4,0|/||5,5"},
      {"mnuBildKonstantFüllen", {"Fill image with conatant value", "", "Value -2147483648..2147483647 = 0"},
       {12.5}, "ConOperator|UNI|0,0,0,0|12.5,0|CLR||5,5"},
      {"mnuKontrast",
       {"Contrast", "<1: less contrast, 1. no change, >1: more contrast", "Contrast factor 0.01..100 = 1"},
       {1.5},
       "ConOperator|UNI|0,0,0,0|1.5,0|MUL||5,5"},
      {"mnuGamma",
       {"Gamma transformationn (\xC2\xBB" "2-point-exponential transformation\xC2\xAB)", "", "Gamma 0.1..10 = 1"},
       {2},
       "GrauwertExpo2|UNI|0,0,0,0|2,0|||5,5"},
      {"mnuGrauwertExpo3", {"3-point-exponential transformation", "", "Exponent 0.5..10 = 0.7"}, {3},
       "GrauwertExpo3|UNI|0,0,0,0|3,0|||5,5"},
      {"mnuGrauwertersetzung",
       {"Change single grey value", "", "Lowest source value -2147483648..2147483647 = 0",
        "Highest source value -2147483648..2147483647 = 0", "Target value -2147483648..2147483647 = -9999"},
       {0, 0, -9999},
       "Grauwertersetzung|UNI|0,0,0,0|0,0|||-9999,5"},
      {"mnuGrauwerteLinearTransformieren",
       {"Change grey values linear", "", "Source value 1 -2147483648..2147483647 = 0",
        "Target value 1 -2147483648..2147483647 = 0", "Source value 2 -2147483648..2147483647 = 255",
        "Target value 2 -2147483648..2147483647 = 255"},
       {0, 0, 255, 255},
       "Grauwerte linear transformieren|UNI|0,0,0,0|0,0|||255,255"},
      {"mnuGrauwertbereichBeschneiden",
       {"Cut grey values range", "", "Lowest grey value -2147483648..2147483647 = 0",
        "Highest grey value -2147483648..2147483647 = 255"},
       {10, 20},
       "Grauwertbereich beschneiden|UNI|0,0,0,0|10,20|||5,5"},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.control);
    sent.clear();
    ui.valueDialogs.clear();
    // Cells keep what an earlier item wrote. Without this reset the range cut would end with the
    // 255,255 of the linear transformation before it, not with 5,5.
    CmdParD1 = CmdParD2 = kCellSentinel;
    ui.valueAnswers.push_back(accept(item.answer));
    click(item.control);
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    EXPECT_EQ(dialog(0), item.firstDialog);
    EXPECT_EQ(sent, std::vector<std::string>{item.expected});
    // The next use starts from the values entered; an aborted dialog sends nothing.
    ui.valueAnswers.push_back(cancel());
    click(item.control);
    ASSERT_EQ(ui.valueDialogs.size(), 2u);
    int i = 0;
    // Row by row, the second dialog must offer the first one's answer. The size below stays 1
    // because the cancelled dialog added no command.
    for (double v : item.answer) EXPECT_EQ(ui.valueDialogs[1].value[i++], v);
    EXPECT_EQ(sent.size(), 1u);
  }
}

// The offset is percent / 100 * (white - black). With black 255 and white 0, 10 percent gives
// -25.5, with the levels swapped 25.5, and with equal levels 0, so a positive entry moves towards
// white either way.
TEST_F(RadiometryMenu, BrightnessIsAShareOfTheRangeFromBlackToWhite) {
  struct Case {
    double black, white, percent;
    const char* expected;
  };
  for (const Case& c : {Case{255, 0, 10, "ConOperator|UNI|0,0,0,0|-25.5,0|+||5,5"},
                        Case{0, 255, 10, "ConOperator|UNI|0,0,0,0|25.5,0|+||5,5"},
                        Case{100, 100, 10, "ConOperator|UNI|0,0,0,0|0,0|+||5,5"}}) {
    sent.clear();
    levels(c.black, c.white);
    ui.valueAnswers.push_back(accept({c.percent}));
    click("mnuHelligkeit");
    EXPECT_EQ(sent, std::vector<std::string>{c.expected});
  }
  // Dialog 0 was opened straight after the memory reset, so it shows the starting value 0.
  EXPECT_EQ(ui.valueDialogs[0].title, "Brightness");
  EXPECT_EQ(ui.valueDialogs[0].text, ">0: lighter, 0: no change, <0: darker");
  EXPECT_EQ(describeRow(ui.valueDialogs[0], 0), "Percent of the gray value range black ... white -1000..1000 = 0");
}

// The replacement happens before the value is stored: the second dialog offers 1e-7, not the 0
// that was typed.
TEST_F(RadiometryMenu, ZeroDivisorBecomesATenMillionthAndIsRemembered) {
  ui.valueAnswers = {accept({0}), cancel()};
  click("mnuConDurch");
  EXPECT_EQ(sent, std::vector<std::string>{"ConOperator|UNI|0,0,0,0|1E-07,0|/||5,5"});
  EXPECT_EQ(requests[0].D1, 1e-7);
  click("mnuConDurch");
  EXPECT_EQ(ui.valueDialogs[1].value[0], 1e-7);
}

TEST_F(RadiometryMenu, RadioEngineAsksForItsProgram) {
  // The default-constructed result plays the cancelled file dialog; the chosen path travels in the
  // string field of the record.
  ui.fileAnswers = {ScriptedPlatform::file("/tmp/p.rta"), FileDialogResult{}};
  click("mnuRTARadioEngine");
  EXPECT_EQ(sent, std::vector<std::string>{"RTA-Radiometriet|UNI|0,0,0,0|0,0|/tmp/p.rta||5,5"});
  EXPECT_EQ(ui.fileDialogs[0].title, "RT assembler programm");
  click("mnuRTARadioEngine");  // cancelled
  EXPECT_EQ(sent.size(), 1u);
}

// One click sends two commands, and their order is part of the check. The first record equals that
// of mnuRadNormieren with index 1.
TEST_F(RadiometryMenu, ExtrasPrintingNormThenGeoResetWhateverTheFirstGave) {
  click("mnuExtras", 25);
  EXPECT_EQ(sent, (std::vector<std::string>{"RadNormieren|UNI|1,0,0,0|0,0|||5,5", "Georeset|HD0|0,0,0,0|0,0|||5,5"}));
}

}  // namespace
}  // namespace qlb::test
