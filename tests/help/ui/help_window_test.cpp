// The help window offscreen: opened by title through the platform, leafed through with its
// buttons and lists, closed by its close box.

#include "help/ui/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "core/ui/qt_platform.h"
#include "help/help_lookup.h"
#include "help/help_store.h"
#include "core/globals.h"

namespace qlb {
namespace {

// Drives the real window through the platform. The help state is global, so it is reset before and
// after a test; the store is filled before a window opens.
class HelpWindowUi : public ::testing::Test {
 protected:
  void SetUp() override {
    resetHelpGlobals();
    resetMainWindowGlobals();
    SUBHelpInit();
    // The line edit is the one widget handed over; the tests read the status messages from it.
    platform_.attach(nullptr, &status_, nullptr, nullptr);
    setPlatform(&platform_);
  }
  void TearDown() override {
    // The global platform is cleared here because platform_ is destroyed with the fixture, and the
    // pointer would outlive it.
    setPlatform(nullptr);
    resetHelpGlobals();
  }

  // Runs check on the modal help window once it is open.
  void whenOpen(std::function<void(QFSHOHLP*)> check) {
    // showHelp blocks while the modal window is open, so the check has to be queued before that
    // call; the timer fires inside the window's event loop. The check must close the window
    // itself, or showHelp does not return. The lambda holds its own copy of check, which is still
    // valid when the timer fires.
    QTimer::singleShot(0, [check] {
      auto* w = qobject_cast<QFSHOHLP*>(QApplication::activeModalWidget());
      if (!w) {
        ADD_FAILURE() << "no modal help window";
        return;
      }
      check(w);
    });
  }

  static QString caption(QFSHOHLP* w) { return w->windowTitle(); }
  static QString label(QFSHOHLP* w) {
    return w->findChild<QLabel*>("Seitennummer")->text();
  }
  static QPushButton* button(QFSHOHLP* w, const char* utf8Name) {
    auto* b = w->findChild<QPushButton*>(QString::fromUtf8(utf8Name));
    EXPECT_NE(b, nullptr) << utf8Name;
    return b;
  }
  static void snapshot(QFSHOHLP* w, const char* name) {
    // Pictures are written just when QUELBA_SCREENSHOTS names a directory; otherwise this does
    // nothing.
    if (const char* dir = std::getenv("QUELBA_SCREENSHOTS"))
      w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
  }

  QLineEdit status_;
  QtPlatform platform_;
};

TEST_F(HelpWindowUi, OpenLeafThroughAndClose) {
  // Set at the end of the check, so it stays false if the timer found no window or an ASSERT left
  // the lambda early.
  bool checked = false;
  whenOpen([&](QFSHOHLP* w) {
    EXPECT_EQ(caption(w), QString::fromUtf8("Aufbau der Fixbilder - Geo-Parameter"));
    EXPECT_EQ(label(w), "54");
    auto* text = w->findChild<QPlainTextEdit*>("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // The page text starts with CR LF, but the text field gives its lines back with a plain line
    // feed.
    EXPECT_TRUE(text->toPlainText().startsWith("\nDie Geo-Parameter"));
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(255, 255, 224));
    EXPECT_EQ(text->font().pointSize(), 10);
    snapshot(w, "help_geo_parameter");

    QTest::mouseClick(button(w, "NächsteSeite"), Qt::LeftButton);
    EXPECT_EQ(caption(w), QString::fromUtf8("Aufbau der Fixbilder - Radio-Parameter"));
    EXPECT_EQ(label(w), "55");
    EXPECT_EQ(status_.text(), "Next help site ...");
    EXPECT_EQ(w->focusWidget(), button(w, "NächsteSeite"));

    // Two clicks lead from page 55 over 54 to 53.
    QTest::mouseClick(button(w, "VorhergehendeSeite"), Qt::LeftButton);
    QTest::mouseClick(button(w, "VorhergehendeSeite"), Qt::LeftButton);
    EXPECT_EQ(caption(w), QString::fromUtf8("Aufbau der Fixbilder - Image-Parameter"));
    EXPECT_EQ(status_.text(), "Previous help site ...");

    // The first page of a chapter shows the chapter title alone in the caption, without a page
    // title.
    QTest::mouseClick(button(w, "NächstesKapitel"), Qt::LeftButton);
    EXPECT_EQ(caption(w), QString::fromUtf8("Anhang"));
    EXPECT_EQ(label(w), "58");

    // Contents: typing picks an entry as choosing it with the mouse does.
    auto* contents = w->findChild<QComboBox*>("IndexBox");
    ASSERT_NE(contents, nullptr);
    // 112 titles, 5 blanks before chapters 2 to 6 and the cancel entry at the end.
    EXPECT_EQ(contents->count(), 112 + 5 + 1);
    EXPECT_EQ(contents->itemText(contents->count() - 1), "{Abbrechen}");
    contents->setFocus();
    // The letters typed in a row count as one prefix, which leads to "Dateiformate".
    QTest::keyClicks(contents, "Dateif");
    EXPECT_EQ(caption(w), QString::fromUtf8("Dateiformate"));
    EXPECT_EQ(status_.text(), QString::fromUtf8("Help site »Dateiformate« from index ..."));

    auto* glossary = w->findChild<QComboBox*>("GlossarBox");
    ASSERT_NE(glossary, nullptr);
    EXPECT_EQ(glossary->itemText(0), "{Abbrechen}");
    glossary->setFocus();
    QTest::keyClick(glossary, Qt::Key_B);
    EXPECT_EQ(caption(w), QString::fromUtf8("Anhang - Band"));
    QTest::keyClick(glossary, Qt::Key_Down);  // "Basispunkte"
    QTest::keyClick(glossary, Qt::Key_Down);
    EXPECT_EQ(caption(w), QString::fromUtf8("Anhang - Bézierkurven"));
    QTest::keyClick(glossary, Qt::Key_Down);
    EXPECT_EQ(caption(w), QString::fromUtf8("Anhang - Bézierkurven (Formel)"));
    EXPECT_EQ(status_.text(),
              QString::fromUtf8("Help site from »Bézierkurven (Formel)«  glossar ..."));
    EXPECT_EQ(text->font().pointSize(), 8);
    // QFontInfo describes the font really in use, so the check also holds where the wanted family
    // is missing and another fixed-pitch one replaces it.
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch()) << text->font().family().toStdString();
    snapshot(w, "help_bezier_formula");

    QTest::mouseClick(button(w, "Seite1"), Qt::LeftButton);
    EXPECT_EQ(caption(w), QString::fromUtf8("Über das Programm Quelba"));
    EXPECT_EQ(label(w), "1");
    snapshot(w, "help_about");
    checked = true;
    w->close();  // the close box
  });
  // Returns once the check has closed the window. The title in small letters still finds
  // "Geo-Parameter".
  platform().showHelp("geo-parameter");
  EXPECT_TRUE(checked);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Closing leaves the page globals on the page shown last, here page 1.
  EXPECT_EQ(HLPPageNumb, 1);
}

TEST_F(HelpWindowUi, GeneratedPageAndEsc) {
  bool checked = false;
  whenOpen([&](QFSHOHLP* w) {
    EXPECT_EQ(caption(w), "Liesmich - Generation information");
    EXPECT_EQ(label(w), "-99");
    snapshot(w, "help_generation");
    // Leafing on adds 1 to -99. There is no page -98, so the not-found page appears with that
    // number.
    QTest::mouseClick(button(w, "NächsteSeite"), Qt::LeftButton);
    EXPECT_EQ(caption(w), "Chapter <unknown> - Seite -98");
    checked = true;
    QTest::keyClick(w, Qt::Key_Escape);
  });
  platform().showHelp("Generation information");
  EXPECT_TRUE(checked);
  // Esc writes no message of its own; the one from the button is still there.
  EXPECT_EQ(status_.text(), "Next help site ...");
}

}  // namespace
}  // namespace qlb
