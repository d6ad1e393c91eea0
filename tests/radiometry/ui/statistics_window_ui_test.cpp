// The statistics and histogram window offscreen: opened once through the platform on a
// real accumulator, its fields and picture, the zoom buttons, Dump, Re&build, Close and a
// second opening.

#include "radiometry/ui/statistics_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "core/errors.h"
#include "core/progress.h"
#include "core/ui/qt_platform.h"
#include "fix/header.h"
#include "radiometry/statistics.h"
#include "registers/registers.h"

namespace qlb {
namespace {

// Searches at any depth below w, and both the object name and the widget type must match. A miss
// is recorded as a failure under the name looked for.
template <class W>
W* child(QWidget* w, const QString& name) {
  auto* c = w->findChild<W*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}

// Sends real press and release events, so the connection from button to handler is tested too.
// Delivery is synchronous: the handler has run when this returns.
void click(QWidget* w, const QString& name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

// Hidden windows are left out. QPointer turns null once its window is deleted, so a list kept
// across a close holds no dangling pointer.
std::vector<QPointer<QFSHOSTA>> openWindows() {
  std::vector<QPointer<QFSHOSTA>> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QFSHOSTA*>(t); w && w->isVisible()) out.emplace_back(w);
  return out;
}

// A platform that keeps the dump instead of opening the text window.
class Platform : public QtPlatform {
 public:
  TextWindowResult showTextWindow(const TextWindowRequest& r) override {
    // Stores a copy, since r need not outlive the call.
    dumps.push_back(r);
    return {};
  }
  std::vector<TextWindowRequest> dumps;
};

TEST(StatisticsWindowUi, OpenButtonsDumpRebuildCloseReopen) {
  // There is no fixture here, so the test itself must reset the globals that other tests may have
  // left changed.
  resetErrorGlobals();
  resetProgressGlobals();
  resetRegisters();
  resetStatisticsGlobals();
  // 60 x 50, value x + y (2 .. 110), levels 255 and 0.
  RM00.redimImage(60, 50, 1);
  // The loops run to the matrix bounds, so the margin holds x + y too. Extremes of exactly 2 and
  // 110 then show that only the 60 x 50 pixels are measured.
  for (int32_t y = RM00.lbound(2); y <= RM00.ubound(2); ++y)
    for (int32_t x = RM00.lbound(1); x <= RM00.ubound(1); ++x) RM00(x, y, 1) = static_cast<float>(x + y);
  int32_t X = 60, Y = 50;
  uint8_t B = 1;
  FIXHdrInit(RMHdr[0], X, Y, B, 0, "SINGLE");
  RMHdr[0].RadBLev = Fixed4::fromInt(255);
  RMHdr[0].RadWLev = Fixed4::fromInt(0);
  RMUsed[0] = -1;

  Platform platform;
  setPlatform(&platform);
  registerRadiometryWindows();
  DefaultStepWidth = 1;
  EXPECT_TRUE(platform.showWindow("QFSHOSTA", false));
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QFSHOSTA* w = open[0];
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "Quelba - radiometric statistics and histogram");
  EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), "2.0000");
  EXPECT_EQ(child<QLineEdit>(w, "Text2")->text(), "110.0000");
  EXPECT_EQ(child<QLineEdit>(w, "Text3")->text(), "3000");
  EXPECT_EQ(child<QLineEdit>(w, "Text8")->text(), "100.0000 %");
  EXPECT_EQ(child<QLineEdit>(w, "Text23")->text(), "50");  // 51 .. 61 each 50 times; 51 first
  EXPECT_EQ(child<QLineEdit>(w, "Text22")->text(), "51.0000");
  EXPECT_EQ(child<QLabel>(w, "Historechts")->text(), "768");

  // The column of grey value 51 is drawn (purple) above the base line; column 200 is not.
  QImage shot = child<QWidget>(w, "Picture1")->grab().toImage();
  // Picture coordinates count in units of 12 twips and have to be converted to device pixels. At
  // 15 twips per pixel, column 51 lies at 612 / 15 = 40.8, rounded to 41, and height 160 at 1920 /
  // 15 = 128, just above the base line at 164.
  const double tx = platform.twipsPerPixelX(), ty = platform.twipsPerPixelY();
  const int x51 = static_cast<int>(std::nearbyint(12 * 51 / tx)), base = static_cast<int>(std::nearbyint(12 * 160 / ty));
  EXPECT_EQ(shot.pixelColor(x51, base), QColor(128, 0, 255));
  // No pixel is above 110, so at column 203 only the background colour may show.
  EXPECT_EQ(shot.pixelColor(static_cast<int>(std::nearbyint(12 * 203 / tx)), static_cast<int>(std::nearbyint(12 * 100 / ty))),
            QColor(0xE0, 0xE0, 0xE0));
  // Saves a picture only if the environment variable names a directory; no check depends on it.
  if (const char* dir = std::getenv("QUELBA_SCREENSHOTS")) w->grab().save(QString::fromUtf8(dir) + "/statistics.png");

  click(w, "BreiteDurch10");
  EXPECT_EQ(w->model().HistoWidth, 10);
  EXPECT_EQ(child<QLabel>(w, "Historechts")->text(), "7680");
  // At width 10 a shift of 100 columns moves the first label from 0 to 1000.
  click(w, "NachLinks");
  EXPECT_EQ(child<QLabel>(w, "Histolinks0_0")->text(), "1000");
  click(w, "Dump");
  ASSERT_EQ(platform.dumps.size(), 1u);
  EXPECT_EQ(platform.dumps[0].title, "Dump des Histogramms");
  click(w, "Neuberechnung");
  EXPECT_EQ(w->model().HistoWidth, 1);
  EXPECT_EQ(child<QLabel>(w, "Historechts")->text(), "768");

  // A second opening brings the open window to the front.
  EXPECT_TRUE(platform.showWindow("QFSHOSTA", false));
  EXPECT_EQ(openWindows().size(), 1u);

  // Closing deletes the window and leaves w dangling, so only the guard may be asked afterwards.
  QPointer<QFSHOSTA> guard = w;
  // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
  // would count as one.
  click(w, QString::fromUtf8("Schlie\xC3\x9F" "en"));
  // No event loop runs in this test, so a deletion posted by the close must be delivered by hand
  // before the guard can turn null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(openWindows().empty());

  EXPECT_TRUE(platform.showWindow("QFSHOSTA", false));
  open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(child<QLineEdit>(open[0], "Text3")->text(), "3000");
  open[0]->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The platform is a local object, so the global pointer to it must be cleared before it goes out
  // of scope.
  setPlatform(nullptr);
}

}  // namespace
}  // namespace qlb
