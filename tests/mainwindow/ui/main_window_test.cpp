// The main window offscreen: menus, toolbar and register buttons as built from the tables,
// the start-up with a Fix file, the arrow keys, and the abort key and the menu gate during a
// long command.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdlib>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/image_io.h"
#include "mainwindow/display.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/register_panel.h"
#include "mainwindow/timers.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/ui/main_window.h"
#include "registers/command_table.h"
#include "registers/engine.h"
#include "registers/recent_files.h"
#include "registers/registers.h"
#include "mainwindow/settings.h"
#include "mainwindow/layout.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// A shaded relief with elevation tints, 3 bands of bytes.
void writeReliefImage(const std::string& path, int32_t X, int32_t Y) {
  FIXHeader h;
  int32_t x = X, y = Y;
  uint8_t bands = 3;
  FIXHdrInit(h, x, y, bands, 0, "BYTE");
  h.RadBLev = Fixed4::fromInt(0);
  h.RadWLev = Fixed4::fromInt(255);
  FIXMatrix m;
  m.redimImage(X, Y, 3);
  auto height = [&](double c, double r) {
    const double u = c / X * 6.0, v = r / Y * 4.5;
    return 900 * std::exp(-((u - 2.2) * (u - 2.2) + (v - 2.6) * (v - 2.6)) / 1.6) +
           500 * std::exp(-((u - 4.4) * (u - 4.4) + (v - 1.5) * (v - 1.5)) / 0.9) + 120 * std::sin(2.1 * u) * std::cos(1.7 * v) +
           60 * std::sin(7.3 * u + 3.1 * v);
  };
  for (int r = 1; r <= Y; ++r)
    for (int c = 1; c <= X; ++c) {
      const double dx = height(c + 1, r) - height(c - 1, r), dy = height(c, r + 1) - height(c, r - 1);
      // Light from the north-west; rows grow northwards.
      const double shade = std::clamp(0.62 + (-dx + dy) * 0.045, 0.0, 1.0);
      const double e = std::clamp((height(c, r) + 200) / 1400, 0.0, 1.0);
      const double tint[3] = {120 + 120 * e, 170 + 40 * e - 60 * e * e, 110 + 30 * e};
      for (int b = 1; b <= 3; ++b) m(c, r, b) = static_cast<float>(std::round(std::clamp(tint[b - 1] * shade * 1.15, 0.0, 255.0)));
    }
  FIXMatWrite(h, m, path);
}

class MainWindowUi : public ::testing::Test {
 protected:
  void SetUp() override {
    savedBindings_ = commandBindings();
    savedHandlers_ = menuHandlers();
    platform_.setSettingsFile(dir_.file("Quelba.ini"));
    setPlatform(&platform_);
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
  }
  void TearDown() override {
    setCommandBindings(savedBindings_);
    setMenuHandlers(savedHandlers_);
    setPlatform(nullptr);
    resetErrorGlobals();
    resetProgressGlobals();
  }

  TempDir dir_;
  MainWindowPlatform platform_;

 private:
  CommandBindings savedBindings_;
  std::vector<std::pair<std::string, MenuHandler>> savedHandlers_;
};

std::vector<std::string> actionTexts(const QList<QAction*>& actions) {
  std::vector<std::string> r;
  for (QAction* a : actions) r.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return r;
}

TEST_F(MainWindowUi, ShowsTheMenusToolbarAndRegisterButtons) {
  SUBProgramInit();
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  // The menu bar: the twelve menus in order, each with the items and separators of its
  // entry in the table.
  std::vector<std::string> captions;
  for (const MenuItem* m : mainMenus()) captions.push_back(m->caption);
  EXPECT_EQ(actionTexts(w.menuBar()->actions()), captions);
  std::function<void(QMenu*, const MenuItem&)> compare = [&](QMenu* menu, const MenuItem& parent) {
    std::vector<std::string> want;
    for (const MenuItem* c : menuChildren(parent)) want.push_back(c->isSeparator() ? "-" : menuCaptionNow(*c));
    EXPECT_EQ(actionTexts(menu->actions()), want) << parent.id();
    size_t k = 0;
    for (const MenuItem* c : menuChildren(parent)) {
      QAction* a = menu->actions()[static_cast<int>(k++)];
      if (menuHasChildren(*c)) {
        ASSERT_NE(a->menu(), nullptr) << c->id();
        compare(a->menu(), *c);
      } else if (!c->isSeparator()) {
        EXPECT_EQ(a->isEnabled(), menuEnabledNow(*c)) << c->id();
      }
    }
  };
  for (size_t i = 0; i < mainMenus().size(); ++i) compare(w.topMenu(static_cast<int>(i)), *mainMenus()[i]);

  // The toolbar: 35 buttons along the top edge; "Char" lies under "Short".
  for (const ToolbarButton& b : toolbarButtons()) {
    QToolButton* t = w.toolbarButton(b.index);
    ASSERT_NE(t, nullptr) << b.index;
    EXPECT_EQ(t->toolTip().toStdString(), b.tooltip);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->y(), 0);
  }
  QToolButton* shortButton = w.toolbarButton(22);
  EXPECT_EQ(w.toolbarButton(21)->geometry(), shortButton->geometry());
  EXPECT_EQ(shortButton->parentWidget()->childAt(shortButton->geometry().center()), shortButton);

  // The register buttons: a column at x = 120 twips, one every 300 twips from y = 1260.
  for (int i = 0; i < 32; ++i) {
    QToolButton* r = w.registerButton(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->toolTip().toStdString(), registerButtonTooltip(i));
    EXPECT_EQ(r->x(), static_cast<int>(std::lround(120 / w.twipsX())));
    EXPECT_EQ(r->y(), static_cast<int>(std::lround((1260 + 300.0 * i) / w.twipsY())));
  }
}

TEST_F(MainWindowUi, StartupShowsTheFileArrowKeysScroll) {
  const std::string file = dir_.file("relief.fix");
  writeReliefImage(file, 1800, 1300);
  MainWindow w;
  w.attachPlatform(platform_);
  bool splashSeen = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (w.splash() && w.splash()->isVisible()) {
      splashSeen = true;
      EXPECT_NE(w.splash()->initText()->text().toStdString().find(": file load " + file + " ... "), std::string::npos);
    }
  });
  probe.start(200);
  const double ticks = TimerTicks;
  HFFormLoad("\"" + file + "\"", w);
  probe.stop();
  EXPECT_GE(TimerTicks - ticks, 25);
  EXPECT_TRUE(splashSeen);
  EXPECT_TRUE(!w.splash() || !w.splash()->isVisible());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::processEvents();

  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], file);
  EXPECT_EQ(platform_.statusText().rfind("New window size: ", 0), 0u) << platform_.statusText();
  // The start-up filled the panel before the load; the status timer's next tick shows the
  // loaded image's parameters.
  Timer1_Timer();
  EXPECT_EQ(w.panelField("TextBildgröße")->text().toStdString(), "1800 x 1300");
  EXPECT_EQ(w.panelField("TextDatenformat")->text().toStdString(), "Byte");
  EXPECT_EQ(w.panelField("TextDatei")->text().toStdString(), file);
  EXPECT_EQ(w.panelLabel("LabGeändert")->text().toStdString(), "No image change.");

  // The picture shows the top-left part of the image, converted by its levels.
  QWidget* picture = w.findChild<QWidget*>("Picture1");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->isVisible());
  EXPECT_EQ(picture->width(), DSPViewWidth + 2);
  const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Widget pixel (11, 10) is inner pixel (10, 9): display column 11, display row
  // DSPViewHeight - 9 counted from the bottom.
  const int32_t row = displayToImage(DSPOffsetY, DSPViewHeight - 9, DSPZoom);
  const int32_t col = displayToImage(DSPOffsetX, 11, DSPZoom);
  EXPECT_EQ(qRed(shown.pixel(11, 10)), static_cast<int>(RM00(col, row, 1)));
  EXPECT_EQ(qBlue(shown.pixel(11, 10)), static_cast<int>(RM00(col, row, 3)));

  if (const char* shot = std::getenv("QUELBA_SCREENSHOT")) w.grab().save(QString::fromUtf8(shot));

  // The arrow keys move the view even while a text field has the focus; the key does not
  // reach the field.
  ASSERT_TRUE(w.horizontalScrollBar()->isVisible());
  QLineEdit* field = w.panelField("TextDatei");
  field->setFocus();
  field->setCursorPosition(3);
  const int32_t x0 = DSPOffsetX;
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(field, &right);
  EXPECT_EQ(DSPOffsetX, x0 + 160);
  EXPECT_EQ(w.horizontalScrollBar()->value(), x0 + 160);
  EXPECT_EQ(field->cursorPosition(), 3);
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(field, &end);
  EXPECT_EQ(DSPOffsetX, DSPScrollLoX);
  EXPECT_EQ(DSPOffsetY, DSPScrollLoY);
  EXPECT_EQ(w.verticalScrollBar()->value(), DSPScrollMaxY - DSPScrollLoY);
}

// Esc during a long command asks the "Z Interrupt" question; Yes ends the command with
// code 90. Meanwhile menus, toolbar and register buttons are disabled, and a menu item that
// is triggered all the same is refused.
TEST_F(MainWindowUi, AbortKeyEndsALongCommandAndMenusAreRefusedMeanwhile) {
  MainWindow w;
  w.attachPlatform(platform_);
  SUBProgramInit();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  int addCalls = 0;
  bindCommandRaw("Add", [&](CommandCall&) { ++addCalls; });
  int polls = 0;
  int32_t lastRow = 0;
  bool disabledMeanwhile = false;
  std::string refusal;
  bindCommandRaw("ConOperator", [&](CommandCall&) {
    for (int32_t row = 1; row <= 20000000; ++row) {
      lastRow = row;
      if (row % 20 == 0 && ++polls == 1) {
        disabledMeanwhile = !w.menuBar()->isEnabled() && !w.toolbarButton(10)->isEnabled() &&
                            !w.registerButton(0)->isEnabled();
        w.menuAction("mnuBildAdd")->trigger();
        refusal = platform_.statusText();
        // The user presses Esc and answers the question with Yes.
        QTimer::singleShot(50, [] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(box->windowTitle().toStdString(), "Z Interrupt");
          box->button(QMessageBox::Yes)->click();
        });
        QApplication::postEvent(w.statusField(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      }
      if (DIPProgress(row, "Long operation") == -1) return;
    }
  });
  w.toolbarButton(10)->click();

  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_LT(lastRow, 20000000);
  EXPECT_NE(platform_.statusText().find("Z Interrupt"), std::string::npos) << platform_.statusText();
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_EQ(refusal, "»Image addition« refused: another operation is still running.");
  EXPECT_EQ(addCalls, 0);
  EXPECT_TRUE(w.menuBar()->isEnabled());
  EXPECT_TRUE(w.toolbarButton(10)->isEnabled());

  // Afterwards the same item runs.
  RMAccChanged = RMAccHdrChanged = 0;
  RMMatrix(8) = RM00;
  RMHdr[8] = RMHdr[0];
  RMUsed[8] = -1;
  w.menuAction("mnuBildAdd")->trigger();
  EXPECT_EQ(addCalls, 1);
}

// A File menu item opens a Fix file into the accumulator and the picture shows it: the
// recent-file item opens its file without a dialog.
TEST_F(MainWindowUi, RecentFileItemOpensAFixFileAndShowsIt) {
  const std::string file = dir_.file("small.fix");
  writeReliefImage(file, 300, 200);
  SUBProgramInit();
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  Form_Resize(w.frameGeometry().width(), w.frameGeometry().height(), HFWindowState::Maximised, w.twipsX(), w.twipsY());
  RecentFile[1] = file;
  mnuDateinameCaption[1] = "&1 " + file;
  QMenu* fileMenu = w.topMenu(0);
  emit fileMenu->aboutToShow();
  QAction* item = w.menuAction("mnuDateiname", 1);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(item->text().toStdString(), "&1 " + file);
  EXPECT_FALSE(w.menuAction("mnuDateiname", 2)->isEnabled());
  item->trigger();
  EXPECT_EQ(FIXErrCode, 0) << platform_.statusText();
  EXPECT_EQ(RMFile[0], file);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 300);
  EXPECT_EQ(w.panelField("TextBildgröße")->text().toStdString(), "300 x 200");
  QWidget* picture = w.findChild<QWidget*>("Picture1");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), DSPViewWidth + 2);
  EXPECT_EQ(DSPViewWidth, static_cast<int32_t>(std::lround(DSPZoom * 306)));
  const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Widget pixel (21, 20) is inner pixel (20, 19): display column 21, display row
  // DSPViewHeight - 19 counted from the bottom.
  const int32_t row = displayToImage(DSPOffsetY, DSPViewHeight - 19, DSPZoom);
  const int32_t col = displayToImage(DSPOffsetX, 21, DSPZoom);
  EXPECT_EQ(qGreen(shown.pixel(21, 20)), static_cast<int>(RM00(col, row, 2)));
}

// A right click on a register button opens the register popup prepared for that register;
// its display entry shows the register.
TEST_F(MainWindowUi, RegisterPopupShowsARegister) {
  SUBProgramInit();
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  RMMatrix(6) = RM00;
  RMHdr[6] = RMHdr[0];
  RMUsed[6] = -1;
  std::vector<std::pair<std::string, bool>> entries;
  QTimer::singleShot(50, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAction* show = nullptr;
    for (QAction* a : popup->actions()) {
      if (a->isSeparator()) continue;
      entries.emplace_back(a->text().toStdString(), a->isEnabled());
      if (a->text() == "show RM06:") show = a;
    }
    ASSERT_NE(show, nullptr);
    popup->setActiveAction(show);
    QTest::keyClick(popup, Qt::Key_Return);
  });
  QToolButton* button = w.registerButton(6);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  QApplication::sendEvent(button, &release);
  const std::vector<std::pair<std::string, bool>> want = {
      {"show RM06:", true},
      {"Activate the menu", true},
      {"Deactivate the menu", false},
      {"Write into Accumulator (image RM00:)", false},
      {"... load into secondary operand", false},
      {"... load into tertiary operand", false},
      {"... swap with accumulator", false},
      {"... unload", false},
      {"... direct", false}};
  EXPECT_EQ(entries, want);
  EXPECT_EQ(RMShown, 6);
  EXPECT_EQ(RMSelected, 6);
  EXPECT_EQ(w.panelField("RMName")->text().toStdString(), "6");
  EXPECT_EQ(platform_.statusText(), "Image memory RM06: displayed. But note: The image in processed is the accumulator.");
}

// The splash window closes on any key and on a click on its frame, not on a click on its
// picture or text.
TEST_F(MainWindowUi, SplashWindowClosesOnKeysAndFrameClicks) {
  auto click = [](QWidget* target) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  };
  QPointer<SplashWindow> splash = new SplashWindow(nullptr, 15, 15);
  splash->show();
  EXPECT_EQ(splash->size(), QSize(631, 365));  // 9465 x 5475 twips
  click(splash->picture());
  click(splash->initText());
  ASSERT_TRUE(splash && splash->isVisible());
  click(splash->frame());
  QApplication::processEvents();
  EXPECT_TRUE(!splash || !splash->isVisible());

  splash = new SplashWindow(nullptr, 15, 15);
  splash->show();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
  QApplication::sendEvent(splash, &key);
  QApplication::processEvents();
  EXPECT_TRUE(!splash || !splash->isVisible());
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

// The memory size field shows its whole number for every image size up to the largest
// (262144 x 262144 pixels in 32 bands, 8388608 MB); large sizes give up decimals.
TEST_F(MainWindowUi, MemorySizeFitsItsField) {
  SUBProgramInit();
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const struct {
    int32_t x, y, bands;
    const char* text;
  } cases[] = {
      {300, 200, 3, "0.6866"},
      {16000, 16000, 2, "1953.125"},
      {100000, 100000, 3, "114440.9"},
      {262144, 262144, 32, "8388608"},
  };
  QLineEdit* field = w.panelField("TextMBNetto");
  for (const auto& c : cases) {
    RMHdr[0].ImgXXXX = c.x;
    RMHdr[0].ImgYYYY = c.y;
    RMHdr[0].ImgNofB = static_cast<uint8_t>(c.bands);
    QLBRegisterInfoShow(0);
    QApplication::processEvents();
    const QString text = field->text();
    EXPECT_EQ(text.toStdString(), c.text);
    QStyleOptionFrame opt;
    opt.initFrom(field);
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &opt, field).width() - 4;
    EXPECT_LE(field->fontMetrics().horizontalAdvance(text), room) << c.text << " in " << room << " pixels";
  }
}

}  // namespace
}  // namespace qlb::test
