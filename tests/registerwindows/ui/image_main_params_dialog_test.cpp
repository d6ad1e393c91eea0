// The image main parameters dialog offscreen: shown modally through the platform, a
// data-type button answered through a box, the band scroll bar, Esc as Abort, the close box
// as Abort, and Continue closing before it asks.

#include "registerwindows/ui/image_main_params_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "core/ui/qt_platform.h"
#include "registers/engine.h"
#include "registers/register_fixture.h"
#include "registerwindows/ui/box_watch.h"
#include "support/qt_children.h"

namespace qlb::test {
namespace {

// Every test starts from a 40 x 30 image with one band in register 0, the accumulator, and changes
// it through the dialog.
class ImageMainParamsUi : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    putImage(0, 40, 30, 1);
    // 300 does not fit into a byte, so a change to BYTE meets a pixel that the new type cannot
    // hold.
    RM00(1, 1, 1) = 300.0f;
    // Cleared last, after the image and the pixel are set, so that a later -1 comes from the
    // dialog.
    RMAccChanged = 0;
  }
};

TEST_F(ImageMainParamsUi, ShownModallyThroughThePlatformAndClosedByAbort) {
  QtPlatform qt;
  setPlatform(&qt);
  registerImageMainParamsDialog();
  QPointer<QFDIAISC> seen;
  bool modal = false;
  // The modal showWindow below returns only once the dialog is closed. The timer therefore has to
  // be queued first: it fires inside the dialog's own event loop and closes it from there.
  QTimer::singleShot(0, [&] {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFDIAISC*>(t); d && d->isVisible()) seen = d;
    if (!seen) return;
    // Read before the click, which closes the dialog.
    modal = seen->isModal();
    QTest::mouseClick(child<QPushButton>(seen, "Abbrechen"), Qt::LeftButton);
  });
  EXPECT_TRUE(qt.showWindow("QFDIAISC", true));
  EXPECT_TRUE(modal);
  // A deferred delete waits for an event loop, and none runs here, so it is delivered by hand
  // before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seen.isNull());
  // The local qt ends with this test, so the fixture's platform is put back first.
  setPlatform(&ui);
}

TEST_F(ImageMainParamsUi, ControlsFollowTheHeaderAndTheCommands) {
  QFDIAISC d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.windowTitle(), "Fixbildkennsatz: Hauptparameter");
  EXPECT_TRUE(child<QRadioButton>(&d, "DFSingle")->isChecked());
  EXPECT_EQ(child<QLabel>(&d, "LabSpaltenanzahl")->text(), "40");
  EXPECT_EQ(child<QLabel>(&d, "LabZeilenanzahl")->text(), "30");
  EXPECT_EQ(child<QLineEdit>(&d, "TextBandanzahl")->text(), "1");
  snapshot(&d, "image_main_parameters");

  // Declined: the button of the header's type is selected again.
  ui.boxAnswers = {MsgAnswer::No};
  QTest::mouseClick(child<QRadioButton>(&d, "DFByte"), Qt::LeftButton);
  EXPECT_TRUE(child<QRadioButton>(&d, "DFSingle")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(&d, "DFByte")->isChecked());
  ui.boxAnswers = {MsgAnswer::Yes};
  QTest::mouseClick(child<QRadioButton>(&d, "DFByte"), Qt::LeftButton);
  EXPECT_TRUE(child<QRadioButton>(&d, "DFByte")->isChecked());
  EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("BYTE"));
  // One box for each click, the declined one included; selecting the old button again asks
  // nothing.
  EXPECT_EQ(ui.boxes.size(), 2u);

  // One step of the scroll bar adds a band.
  auto* scroll = child<QScrollBar>(&d, "HScrollBandanzahl");
  scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(RM00.ubound(3), 2);
  EXPECT_EQ(RMHdr[0].ImgNofB, 2);
  EXPECT_EQ(scroll->value(), 2);
  EXPECT_EQ(child<QLineEdit>(&d, "TextBandanzahl")->text(), "2");

  // Undo takes the band count from 2 back to 1 in the matrix, the scroll bar and the text field
  // alike.
  QTest::mouseClick(child<QPushButton>(&d, "Rückgängig"), Qt::LeftButton);
  EXPECT_EQ(RM00.ubound(3), 1);
  EXPECT_EQ(scroll->value(), 1);
  EXPECT_EQ(child<QLineEdit>(&d, "TextBandanzahl")->text(), "1");

  QTest::mouseClick(child<QPushButton>(&d, "Hilfe"), Qt::LeftButton);
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Image-Parameter"});
}

TEST_F(ImageMainParamsUi, EscAndTheCloseBoxActAsAbort) {
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "close box");
    // The accumulator outlives the dialog of each round, so both rounds start from the same type.
    RMHdr[0].ImgDTyp = "SINGLE";
    QFDIAISC d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ui.boxAnswers = {MsgAnswer::Yes};
    QTest::mouseClick(child<QRadioButton>(&d, "DFShort"), Qt::LeftButton);
    // The type changes at once, before the dialog closes, which gives the abort something to take
    // back.
    EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("SHORT"));
    if (esc)
      QTest::keyClick(&d, Qt::Key_Escape);
    else
      d.close();
    EXPECT_FALSE(d.isVisible());
    // A fresh QDialog also holds Rejected, so the restored type is the stronger sign that the
    // abort ran.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("SINGLE"));
    EXPECT_TRUE(d.model().closed);
  }
}

TEST_F(ImageMainParamsUi, ContinueClosesBeforeItAsks) {
  BoxWatch watch;
  TempDir dir;
  RMFile[0] = dir.file("acc.fix");
  QFDIAISC d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // Used in order: Yes to the type change, No to the question about saving.
  watch.boxAnswers = {MsgAnswer::Yes, MsgAnswer::No};
  QTest::mouseClick(child<QRadioButton>(&d, "DFByte"), Qt::LeftButton);
  std::vector<bool> visible;
  // Set after the type click, so only boxes raised by Continue are recorded: a single one, with
  // the dialog already hidden.
  watch.onBox = [&] { visible.push_back(d.isVisible()); };
  QTest::mouseClick(child<QPushButton>(&d, "Übernehmen"), Qt::LeftButton);
  EXPECT_EQ(visible, std::vector<bool>{false});
  EXPECT_EQ(watch.boxes.back().text, "Save the changed fiximage file?");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // Declining to save keeps the new type and leaves the accumulator marked as changed.
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("BYTE"));
}

}  // namespace
}  // namespace qlb::test
