// The File menu's "&Print" through the Qt platform into a PDF file, judged by pdftoppm: the
// page shows the visible picture at its screen size with its colours. Also the picture on the
// clipboard and windows shown by their form names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <string>

#include "core/errors.h"
#include "core/ui/qt_platform.h"
#include "fix/header.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/menu_file.h"
#include "mainwindow/menu_image.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class InstalledQtPlatform : public QtPlatform {
 public:
  InstalledQtPlatform() { setPlatform(this); }
  ~InstalledQtPlatform() override { setPlatform(nullptr); }
};

// An RGB accumulator of 60 x 40 pixels, red in the western half and blue in the eastern,
// shown at zoom 1.
void showRedAndBlue() {
  resetErrorGlobals();
  resetRegisters();
  resetDisplayGlobals();
  resetDisplayControls();
  RM00.redimImage(60, 40, 3);
  for (int y = -15; y <= 56; ++y)
    for (int x = -15; x <= 76; ++x) {
      const bool west = x <= 30;
      RM00(x, y, 1) = west ? 255 : 0;
      RM00(x, y, 2) = 0;
      RM00(x, y, 3) = west ? 0 : 255;
    }
  int32_t cx = 60, cy = 40;
  uint8_t nob = 3;
  FIXHdrInit(RMHdr[0], cx, cy, nob, 0, "BYTE");
  RMHdr[0].RadMode = "RGB";
  RMHdr[0].RadBLev = Fixed4::fromInt(0);
  RMHdr[0].RadWLev = Fixed4::fromInt(255);
  RMUsed[0] = -1;
  QLBImageShow(0);
}

// A binary PPM (P6) as width, height and RGB bytes.
struct Ppm {
  int width = 0, height = 0;
  std::string rgb;
  const unsigned char* at(int x, int y) const {
    return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (static_cast<size_t>(y) * width + x);
  }
};

bool readPpm(const std::string& bytes, Ppm& p) {
  int maxval = 0, consumed = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &consumed) != 3) return false;
  p.rgb = bytes.substr(static_cast<size_t>(consumed) + 1);
  return maxval == 255 && p.rgb.size() == static_cast<size_t>(p.width) * p.height * 3;
}

TEST(MenuPrintUi, PrintsTheVisiblePictureIntoAPdf) {
  if (!test::haveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  InstalledQtPlatform pf;
  test::TempDir dir;
  const std::string pdf = dir.file("display.pdf");
  pf.setPrintOutputFile(pdf);
  showRedAndBlue();
  ASSERT_EQ(DSPViewWidth, 66);
  ASSERT_EQ(DSPViewHeight, 46);

  mnuDatei_Click(271);
  EXPECT_EQ(pf.statusText(), "Print: Actual display sended on printer.");
  const std::string out = test::readAll(pdf);
  ASSERT_EQ(out.rfind("%PDF-", 0), 0u);

  // Rendered at 1440 / twips-per-pixel dots per inch, one page pixel is one screen pixel.
  const double dpi = 1440 / pf.twipsPerPixelX();
  ASSERT_EQ(test::runTool("pdftoppm -r " + std::to_string(static_cast<int>(dpi)) + " -f 1 -l 1 -singlefile '" +
                          pdf + "' '" + dir.file("page") + "'"),
            0);
  Ppm page;
  ASSERT_TRUE(readPpm(test::readAll(dir.file("page.ppm")), page));

  // Everything that is not white is the picture: its black edge, the red and the blue half.
  int left = page.width, right = -1, top = page.height, bottom = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const unsigned char* c = page.at(x, y);
      if (c[0] > 240 && c[1] > 240 && c[2] > 240) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, 0) << "the page is white";
  EXPECT_NEAR(right - left + 1, 66, 1);
  EXPECT_NEAR(bottom - top + 1, 46, 1);
  // The print window's margin lies before the picture: 480 x 420 twips.
  EXPECT_GE(left, 480 / pf.twipsPerPixelX() - 1);
  EXPECT_GE(top, 420 / pf.twipsPerPixelY() - 1);
  const int midY = (top + bottom) / 2;
  const unsigned char* west = page.at(left + 16, midY);
  const unsigned char* east = page.at(right - 16, midY);
  EXPECT_GT(west[0], 200);
  EXPECT_LT(west[1], 40);
  EXPECT_LT(west[2], 40);
  EXPECT_LT(east[0], 40);
  EXPECT_LT(east[1], 40);
  EXPECT_GT(east[2], 200);
  resetDisplayGlobals();
  resetDisplayControls();
}

TEST(MenuPrintUi, CopyPutsThePictureOnTheClipboard) {
  InstalledQtPlatform pf;
  showRedAndBlue();
  mnuBildverwaltung_Click(31);
  const QImage img = QApplication::clipboard()->image();
  ASSERT_EQ(img.width(), 2048);
  ASSERT_EQ(img.height(), 1536);
  // Line 20 of the view: the red half, then the blue one.
  EXPECT_EQ(img.pixelColor(10, 20), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(55, 20), QColor(0, 0, 255));
  resetDisplayGlobals();
  resetDisplayControls();
}

TEST(MenuPrintUi, WindowsAreShownByTheirFormNames) {
  InstalledQtPlatform pf;
  EXPECT_FALSE(pf.showWindow("QFDIACSC", true));
  QString shownName;
  QtPlatform::registerWindow("QFDIACSC", [&](QWidget* parent) {
    auto* d = new QDialog(parent);
    QTimer::singleShot(0, d, [d, &shownName] {
      shownName = d->objectName();
      d->accept();
    });
    return d;
  });
  EXPECT_TRUE(pf.showWindow("QFDIACSC", true));
  EXPECT_EQ(shownName, "QFDIACSC");
  QtPlatform::registerWindow("QFDIACSC", {});
}

}  // namespace
}  // namespace qlb
