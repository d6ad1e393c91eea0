// The painting-tools palette offscreen: its buttons, paintbox, scroll bars and abort keys
// reach the model, and the palette shows the model's state.

#include "painting/ui/paint_tools_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "core/progress.h"
#include "numerics/matlib.h"
#include "painting/palette.h"
#include "painting/tool_state.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "support/qt_children.h"
#include "painting/painting_fixture.h"

namespace qlb::test {
namespace {

// Clicks, scrolls and types on the real palette, then reads back both the model's globals and the
// child widgets, which are found by object name. The number in a name such as PlotTool(37) is the
// tool number that PaintToolMode holds after the click. The base fixture and open() must run
// before the window is built, and TearDown takes them down in the opposite order.
class PaintToolsWindowUi : public PaintingTest {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    open();
    window = new PaintToolsWindow;
    window->show();
  }
  void TearDown() override {
    delete window;
    // The close box test has already unloaded the palette when it gets here, so unloading must
    // tolerate a second call.
    QFDIAPLT_Unload();
    PaintingTest::TearDown();
  }
  void click(const char* name) { QTest::mouseClick(child<QToolButton>(window, name), Qt::LeftButton); }
  // isVisible is true only while the parents are shown as well, so this relies on the show() in
  // SetUp.
  bool shown(const char* name) { return child<QWidget>(window, name)->isVisible(); }

  PaintToolsWindow* window = nullptr;
};

TEST_F(PaintToolsWindowUi, ButtonsReachTheModelAndThePaletteFollows) {
  EXPECT_EQ(window->objectName(), "QFDIAPLT");
  EXPECT_EQ(window->windowTitle(), "Display tool");
  EXPECT_EQ(child<QToolButton>(window, "PlotTool(37)")->toolTip(), "Point brush");
  EXPECT_EQ(child<QToolButton>(window, "PlotTool(999)")->toolTip(), "Clear undo memory - make changes permanent");
  EXPECT_FALSE(shown("ScrBrushSize"));

  click("PlotTool(37)");
  EXPECT_EQ(PaintToolMode, 37);
  EXPECT_EQ(window->windowTitle(), "Point brush");
  EXPECT_EQ(child<QPlainTextEdit>(window, "TxtToolNote")->toPlainText(),
            "Click: point position. Right click: pipette");
  EXPECT_TRUE(child<QToolButton>(window, "PlotTool(37)")->isChecked());
  // Choosing a tool must leave the other tool buttons up.
  EXPECT_FALSE(child<QToolButton>(window, "PlotTool(0)")->isChecked());
  EXPECT_TRUE(shown("ScrBrushSize"));
  EXPECT_TRUE(shown("PlotTool(219)"));
  EXPECT_FALSE(shown("ScrPenSize"));
  EXPECT_FALSE(shown("Füllgrenzfarbe"));

  click("PlotTool(19)");
  EXPECT_TRUE(shown("Füllgrenzfarbe"));
  EXPECT_TRUE(shown("TxtFillBorderColor"));
  EXPECT_FALSE(shown("ScrBrushOpacity"));

  // A new colour goes into the paintbox, whose button then selects it again.
  EXPECT_FALSE(shown("PräZeichenfarbe(1)"));
  // The answer is queued before the click because the three values are requested while the click
  // is handled.
  ui.valueAnswers.push_back(ScriptedPlatform::values(10, 20, 30));
  click("PlotTool(323)");
  EXPECT_EQ(child<QLineEdit>(window, "ZeichenfarbeText")->text(), "10.0|20.0|30.0");
  EXPECT_TRUE(shown("PräZeichenfarbe(1)"));
  // Switching to white first makes the return to the stored colour visible in the checks below.
  click("PlotTool(304)");
  EXPECT_EQ(child<QLineEdit>(window, "ZeichenfarbeText")->text(), "255.0|255.0|255.0");
  click("PräZeichenfarbe(1)");
  // PaintColor counts from 1: index 2 holds 20, the second of 10, 20, 30.
  EXPECT_EQ(PaintColor[2], 20.0f);
  EXPECT_EQ(ui.statusText(), "Painting tools: Painting box color No. 1 selected.");
  snapshot(window, "painting_tools");
}

// A tool chosen earlier is released, not disabled: its button works and is drawn as it was
// before it was ever chosen, not greyed.
TEST_F(PaintToolsWindowUi, ButtonsOfToolsChosenEarlierAreDrawnEnabled) {
  auto* pointBrush = child<QToolButton>(window, "PlotTool(37)");
  // Taken before the first click, as the reference for the released state.
  const QImage untouched = pointBrush->grab().toImage();
  click("PlotTool(37)");
  // Proves that a grab can tell the two states apart; without it the equality below could pass for
  // a button that never changes.
  EXPECT_NE(pointBrush->grab().toImage(), untouched);  // drawn down
  click("PlotTool(19)");
  EXPECT_TRUE(pointBrush->isEnabled());
  EXPECT_FALSE(pointBrush->isChecked());
  EXPECT_EQ(pointBrush->grab().toImage(), untouched);
  click("PlotTool(37)");
  EXPECT_EQ(PaintToolMode, 37);
}

TEST_F(PaintToolsWindowUi, ScrollBarsSetThePlotParameters) {
  click("PlotTool(38)");
  auto* size = child<QScrollBar>(window, "ScrBrushSize");
  EXPECT_EQ(size->maximum(), 50);
  size->setValue(33);
  EXPECT_EQ(BRUSHSIZE, 33);
  EXPECT_EQ(child<QLineEdit>(window, "ValBrushSize")->text(), "33");
  // Steps down as a click on the arrow would, rather than setting a value: 100 becomes 99.
  child<QScrollBar>(window, "ScrBrushStrength")->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(BRUSHSTRENGTH, 99);
  snapshot(window, "painting_tools_brush");
  click("PlotTool(3)");
  child<QScrollBar>(window, "ScrPenSize")->setValue(12);
  EXPECT_EQ(PENSIZE, 12);
  EXPECT_EQ(child<QLineEdit>(window, "ValPenSize")->text(), "12");
}

TEST_F(PaintToolsWindowUi, AbortKeys) {
  FIXAbortFlag = MATAbortFlag = 0;
  // A Ctrl combination that is not an abort key must leave both flags at 0.
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(MATAbortFlag, 0);
  QTest::keyClick(window, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(FIXAbortFlag, -1);
  EXPECT_EQ(MATAbortFlag, -1);
  // Lowered again so that the next key cannot pass on the flags raised by F9.
  FIXAbortFlag = MATAbortFlag = 0;
  // The keypad modifier marks this as the 3 of the number pad.
  QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(FIXAbortFlag, -1);
  FIXAbortFlag = MATAbortFlag = 0;
  // Escape leaves the palette open.
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(QFDIAPLT.loaded);
}

TEST_F(PaintToolsWindowUi, UndoButtonFollowsTheJournalAndTheCloseBoxUnloads) {
  // Leaves room for just 20 more entries, which the palette already reports as an overflow, with
  // undo disabled, at the next tool click.
  PLTJournalPos = PLTJournalSize - 20;
  click("PlotTool(5)");
  EXPECT_FALSE(child<QToolButton>(window, "PlotTool(998)")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(window, "UndoPointer")->text(), "Undo overflow");
  // The position is set to 0 by hand, so the click on 999 tests that the button and the text
  // follow the journal.
  PLTJournalPos = 0;
  click("PlotTool(999)");
  EXPECT_TRUE(child<QToolButton>(window, "PlotTool(998)")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(window, "UndoPointer")->text(), "0");
  // Closing must also drop the chosen tool, so that none stays active without its palette.
  window->close();
  EXPECT_FALSE(QFDIAPLT.loaded);
  EXPECT_EQ(PaintWindowOpen, 0);
  EXPECT_EQ(PaintToolMode, 0);
}

}  // namespace
}  // namespace qlb::test
