// The geometry, radiometry and comment dialogs offscreen: shown modally through the
// platform by their form names, typing and clicks reaching the header or the public
// members, Esc and the close box as Abort, Continue closing before it asks, and the line
// breaks of the description box held as CR LF.

#include "registerwindows/ui/header_param_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/ui/qt_platform.h"
#include "registerwindows/header_dialog_fixture.h"
#include "registerwindows/ui/box_watch.h"
#include "support/qt_children.h"

namespace qlb::test {
namespace {

// Runs the dialogs on a header with known comment texts. The fixture's scripted platform answers
// the boxes and prompts, so a click that asks something returns without a user.
class HeaderParamDialogsUi : public HeaderDialogTest {
 protected:
  void SetUp() override {
    HeaderDialogTest::SetUp();
    // The character counters checked below rest on these lengths: the title has 10 characters, and
    // the description has 24 because its line break counts as two.
    RMHdr[0].ComTitl = "Sunflowers";
    RMHdr[0].ComDesc = "National Gallery\r\nLondon";
  }
  static QString text(QWidget* w, const char* name) { return child<QLineEdit>(w, name)->text(); }
  // Replaces a line edit's text as typing does.
  static void retype(QWidget* w, const char* name, const QString& typed) {
    // Selecting first makes the first key replace the old text. Sending real keys takes the dialog
    // through each intermediate value, for "1012" that is 1, 10, 101 and 1012, so its handlers run
    // once per key.
    auto* e = child<QLineEdit>(w, name);
    e->selectAll();
    QTest::keyClicks(e, typed);
  }
};

TEST_F(HeaderParamDialogsUi, ShownModallyByFormNameAndClosedByAbort) {
  QtPlatform qt;
  // Real windows are needed here, so the Qt platform takes the place of the scripted one for this
  // test.
  setPlatform(&qt);
  registerHeaderParamDialogs();
  for (const char* form : {"QFDIAGSC", "QFDIARSC", "QFDIACSC"}) {
    SCOPED_TRACE(form);
    QPointer<QDialog> seen;
    bool modal = false;
    // Queued before showWindow because the modal call does not return until the dialog closes. The
    // timer fires inside the dialog's own event loop, and its click on Abort ends that loop.
    QTimer::singleShot(0, [&] {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(t); d && d->isVisible() && d->objectName() == form) seen = d;
      if (!seen) return;
      modal = seen->isModal();
      QTest::mouseClick(child<QPushButton>(seen, "Abbrechen"), Qt::LeftButton);
    });
    EXPECT_TRUE(qt.showWindow(form, true));
    EXPECT_TRUE(modal);
    // Deletion is deferred and no event loop runs between the rounds, so the pending deletes are
    // delivered by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.isNull());
  }
  EXPECT_EQ(QFDIARSC.DIAabortflag, -1);
  // The local platform dies with this test, so the scripted one has to be back in place before
  // that.
  setPlatform(&ui);
}

TEST_F(HeaderParamDialogsUi, GeometryFieldsUnitsAndBorders) {
  QFDIAGSC d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.windowTitle(), "Fiximage header: geometry parameters");
  // Fields that are typed into show a decimal comma, while the derived borders and pixel sizes
  // show a point.
  EXPECT_EQ(text(&d, "SWPX"), "1000,0");
  EXPECT_EQ(text(&d, "TNNY"), "2005.0000");
  EXPECT_EQ(text(&d, "PIXX"), "2.0");
  EXPECT_EQ(text(&d, "MapScalXShow"), "1 : 25000");
  EXPECT_TRUE(child<QRadioButton>(&d, "GeoNUni3")->isChecked());
  snapshot(&d, "geometry_parameters");

  // Typing a north-east X moves the east borders and the pixel size.
  retype(&d, "NEPX", "1012");
  EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromInt(1012));
  // The X pixel size is the distance between the corner pixel centres divided by the steps between
  // them. From 1000 to 1006 at size 2.0 there are 3 steps, so 1012 gives 12 / 3 = 4.0. The east
  // border lies half a pixel beyond the centre: 1012 + 2 = 1014.
  EXPECT_EQ(text(&d, "PIXX"), "4.0");
  EXPECT_EQ(text(&d, "TOOX"), "1014.0000");
  // A typed "." reads as the decimal point.
  retype(&d, "MapScalYEdit", "2.5");
  EXPECT_EQ(text(&d, "MapScalYEdit"), "2,5");
  EXPECT_EQ(RMHdr[0].GeoScaY, Fixed4::fromDouble(2.5));

  QTest::mouseClick(child<QRadioButton>(&d, "GeoNUni1"), Qt::LeftButton);
  EXPECT_EQ(RMHdr[0].GeoNUni, std::string_view("DEGREE"));
  // The box shows the unit padded to eight characters, while the header comparison above holds
  // without the trailing blanks.
  EXPECT_EQ(text(&d, "RefUnitShow"), "DEGREE  ");
  EXPECT_EQ(child<QLabel>(&d, "Label1")->text(), "SW pixel centre (Lambda)");
  EXPECT_FALSE(child<QRadioButton>(&d, "GeoNUni3")->isChecked());

  QTest::mouseClick(child<QPushButton>(&d, "Hauptdaten"), Qt::LeftButton);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_EQ(ui.textWindows[0].title, "Image geometry parameters");

  QTest::mouseClick(child<QPushButton>(&d, "Rücksetzen"), Qt::LeftButton);
  EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromInt(1006));
  EXPECT_EQ(RMHdr[0].GeoNUni, std::string_view("M"));
  EXPECT_TRUE(child<QRadioButton>(&d, "GeoNUni3")->isChecked());
  // Reset puts the header back to 1006 but leaves the typed text in this box, so the header has to
  // be checked as well as the text.
  EXPECT_EQ(text(&d, "NEPX"), "1012");
}

TEST_F(HeaderParamDialogsUi, EscAndTheCloseBoxActAsAbort) {
  for (int how = 0; how < 2; ++how) {
    SCOPED_TRACE(how == 0 ? "Esc" : "close box");
    // Each round starts from the same header, set before the dialogs are built, because these are
    // the values Abort must bring back.
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(2004);
    RMHdr[0].ComTitl = "Sunflowers";
    RMAccHdrChanged = 0;
    QFDIAGSC g;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    retype(&g, "NEPY", "9");
    EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromInt(9));
    QFDIACSC c;
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    retype(&c, "Titel", "Iris");
    EXPECT_EQ(RMHdr[0].ComTitl, std::string_view("Iris"));
    for (QDialog* d : std::initializer_list<QDialog*>{&g, &c}) {
      if (how == 0)
        QTest::keyClick(d, Qt::Key_Escape);
      else
        d->close();
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    // The comment dialog was opened while the header held 9 and is aborted last. Finding 2004
    // shows that its Abort leaves the geometry alone.
    EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromInt(2004));
    EXPECT_EQ(RMHdr[0].ComTitl, std::string_view("Sunflowers"));
    EXPECT_EQ(RMAccHdrChanged, 0);
    EXPECT_TRUE(g.model().closed);
    EXPECT_TRUE(c.model().closed);
  }
}

TEST_F(HeaderParamDialogsUi, ContinueClosesBeforeItAsks) {
  BoxWatch watch;
  RMFile[0] = dir.file("acc.fix");
  QFDIAGSC g;
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  retype(&g, "SWPY", "1");
  QFDIACSC c;
  c.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
  retype(&c, "Quelle", "van Gogh");
  std::vector<bool> visible;
  for (QDialog* d : std::initializer_list<QDialog*>{&g, &c}) {
    watch.boxAnswers = {MsgAnswer::No};
    // Set anew for each dialog, so that the box records the visibility of the dialog that raised
    // it.
    watch.onBox = [&visible, d] { visible.push_back(d->isVisible()); };
    QTest::mouseClick(child<QPushButton>(d, "Übernehmen"), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
  }
  // Two entries also mean that each Continue asked exactly once.
  EXPECT_EQ(visible, (std::vector<bool>{false, false}));
  EXPECT_EQ(watch.boxes.back().text, "Save the changed fiximage header?");
  // No declines only the saving: the edits stay in the header and it remains marked as changed.
  EXPECT_EQ(RMAccHdrChanged, -1);
  EXPECT_EQ(RMHdr[0].GeoSWPY, Fixed4::fromInt(1));
  EXPECT_EQ(RMHdr[0].ComNote, std::string_view("van Gogh"));
}

TEST_F(HeaderParamDialogsUi, RadiometryWorksOnThePublicMembers) {
  // The members are global and outlive a dialog, so they are cleared and filled before the dialog
  // is built from them.
  QFDIARSC = RadiometryDialogMembers{};
  QFDIARSC.DIAval1 = 3e9;
  QFDIARSC.DIAval2 = 255;
  QFDIARSC.DIAMode = "RGB     ";
  QFDIARSC.DIAType = "Relief  ";
  QFDIARSC.FRRgb = true;
  RadiometryParamsDialog d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.windowTitle(), "Fiximage header: radiometry parameters");
  // 3e9 is beyond the 32-bit signed range and is shown as its upper limit, 2147483647.
  EXPECT_EQ(text(&d, "Text1"), "2147483647");
  EXPECT_EQ(text(&d, "Text5"), "2147483647");
  EXPECT_EQ(text(&d, "Text2"), "255");
  EXPECT_EQ(text(&d, "RadMode"), "RGB     ");
  EXPECT_TRUE(child<QRadioButton>(&d, "FRRgb")->isChecked());
  snapshot(&d, "radiometry_parameters");

  retype(&d, "Text1", "12.5");
  EXPECT_EQ(text(&d, "Text1"), "12,5");
  EXPECT_EQ(text(&d, "Text5"), "12,5");
  QTest::mouseClick(child<QPushButton>(&d, "Max2"), Qt::LeftButton);
  QTest::mouseClick(child<QPushButton>(&d, "Min2"), Qt::LeftButton);
  EXPECT_EQ(text(&d, "Text2"), "-127,5");

  // The answer must be queued before the click, which asks for the free mode name at once.
  ui.inputAnswers = {std::string("Lab")};
  QTest::mouseClick(child<QRadioButton>(&d, "FRFree"), Qt::LeftButton);
  EXPECT_EQ(text(&d, "RadMode"), "Lab");
  // A free name leaves no button checked, not even the one that was clicked.
  for (const char* b : {"FRMono", "FRRgb", "FRCmyk", "FRFree"}) EXPECT_FALSE(child<QRadioButton>(&d, b)->isChecked()) << b;
  retype(&d, "RadTyp2", "Terrain-model");

  QTest::mouseClick(child<QPushButton>(&d, "Schließen"), Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(QFDIARSC.DIAabortflag, 0);
  EXPECT_EQ(QFDIARSC.DIAval1, 12.5);
  EXPECT_EQ(QFDIARSC.DIAval2, -127.5);
  // Closing writes the texts back at a width of eight: "Lab" is padded with five blanks, and
  // "Terrain-model" is cut to "Terrain-".
  EXPECT_EQ(QFDIARSC.DIAMode, "Lab     ");
  EXPECT_EQ(QFDIARSC.DIAType, "Relief  ");
  EXPECT_EQ(QFDIARSC.DIATyp2, "Terrain-");

  // The close box answers -1.
  RadiometryParamsDialog again;
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  QTest::mouseClick(child<QPushButton>(&again, "LIN"), Qt::LeftButton);
  again.close();
  EXPECT_EQ(QFDIARSC.DIAabortflag, -1);
  // Closing this way sets the abort flag and leaves the value from the first dialog as it was.
  EXPECT_EQ(QFDIARSC.DIAval1, 12.5);
}

TEST_F(HeaderParamDialogsUi, CommentsCountAndRefuseAsTheHeaderHoldsThem) {
  QFDIACSC d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.windowTitle(), "Fiximage header: comment");
  auto* desc = child<QPlainTextEdit>(&d, "Beschreibung");
  EXPECT_EQ(desc->toPlainText(), "National Gallery\nLondon");
  // The counter shows the characters still free: 128 - (16 + 2 + 6) = 104 for the description, and
  // 64 - 10 = 54 for the title.
  EXPECT_EQ(text(&d, "CBeschreibung"), "104");
  EXPECT_EQ(text(&d, "CTitel"), "54");
  snapshot(&d, "comment_parameters");

  // A paste of 70 characters into the emptied title is refused as a whole.
  auto* title = child<QLineEdit>(&d, "Titel");
  title->clear();
  title->insert(QString(70, 'x'));
  EXPECT_EQ(title->text(), "");
  EXPECT_EQ(title->cursorPosition(), 0);
  EXPECT_EQ(text(&d, "CTitel"), "64");

  // Return in the description is a CR LF in the header and counts 2.
  desc->moveCursor(QTextCursor::End);
  QTest::keyClick(desc, Qt::Key_Return);
  QTest::keyClicks(desc, "UK");
  EXPECT_EQ(RMHdr[0].ComDesc.trimmed(), "National Gallery\r\nLondon\r\nUK");
  // The text is now 24 + 2 + 2 = 28 characters long, which leaves 100.
  EXPECT_EQ(text(&d, "CBeschreibung"), "100");

  // 127 characters and a break: refused, the caret back at the end.
  desc->setPlainText(QString(127, 'd'));
  // One place is free, but a break needs two, so the Return that follows cannot fit.
  EXPECT_EQ(text(&d, "CBeschreibung"), "1");
  desc->moveCursor(QTextCursor::End);
  QTest::keyClick(desc, Qt::Key_Return);
  EXPECT_EQ(desc->toPlainText(), QString(127, 'd'));
  EXPECT_EQ(desc->textCursor().position(), 127);
  // The header field is 128 wide, so the 127 characters are followed by a single padding blank and
  // no trace of the refused break.
  EXPECT_EQ(RMHdr[0].ComDesc.str(), std::string(127, 'd') + " ");

  QTest::mouseClick(child<QPushButton>(&d, "Rücksetzen"), Qt::LeftButton);
  EXPECT_EQ(desc->toPlainText(), "National Gallery\nLondon");
  EXPECT_EQ(title->text(), "Sunflowers");
  QTest::mouseClick(child<QPushButton>(&d, "Hilfe"), Qt::LeftButton);
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Kommentarbereich"});
}

TEST(HeaderParamLineBreaks, CaretsBetweenTheBoxAndTheHeader) {
  EXPECT_EQ(textBoxToCrLf("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(crLfToTextBox("a\r\nb\r\n"), "a\nb\n");
  // Box "a\nb": positions 0..3; in "a\r\nb" they are 0, 1, 3, 4.
  const int32_t expected[] = {0, 1, 3, 4};
  // Three characters have four caret positions. Index 2 of the header text lies between CR and LF,
  // so no box position maps to it.
  for (int32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(caretToCrLf("a\nb", p), expected[p]);
    EXPECT_EQ(caretFromCrLf("a\r\nb", expected[p]), p);
  }
}

}  // namespace
}  // namespace qlb::test
