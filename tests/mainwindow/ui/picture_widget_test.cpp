// The picture widget shows the display's bitmap pixel for pixel and reports mouse positions
// that address the pixel shown under the pointer; the Qt controls follow the display.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "../display_fixture.h"
#include "mainwindow/ui/picture_widget.h"

namespace qlb::test {
namespace {

using PictureWidgetTest = DisplayFixture;

// Adding 1024, a multiple of 256, keeps the remainder positive for margin coordinates left of or
// above the picture, where % would give a negative result. So -15 becomes 1009 % 256 = 241, and
// 300 becomes 44.
uint8_t code(int v) { return static_cast<uint8_t>((v + 1024) % 256); }
// Each pixel carries its own address: band 1 holds the column, band 2 the row, band 3 a constant
// 7. A colour read from the screen thus tells which image pixel it came from, without ambiguity as
// long as a side stays below 256.
FIXMatrix codedImage(int32_t x, int32_t y) {
  return imageMatrix(x, y, 3, [](int c, int r, int b) { return b == 1 ? code(c) : b == 2 ? code(r) : 7.0f; });
}

// sendEvent delivers at once, so results can be checked on the next line. A release reports no
// button as still held, and Shift is down in both cases, which the handler sees as shift 1.
void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent e(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                Qt::ShiftModifier);
  QApplication::sendEvent(w, &e);
}

TEST_F(PictureWidgetTest, ShowsTheBitmapAndClicksAddressTheShownPixel) {
  ScriptedPlatform platform;
  PictureWidget picture;
  struct Click {
    int16_t button, shift;
    float x, y;
  };
  std::vector<Click> clicks;
  // With just MouseDown set, a press and release must yield one entry. The handler refers to the
  // local list, so the tool is emptied before the test ends.
  PictureMouseTool tool;
  tool.MouseDown = [&](int16_t b, int16_t s, float x, float y) { clicks.push_back({b, s, x, y}); };
  setPictureMouseTool(tool);

  for (int slider : {0, 2, -1}) {
    SCOPED_TRACE(slider);
    resetDisplayState();
    showAtZoom(codedImage(40, 30), imageHeader(40, 30, 3, "RGB", 0, 255), slider, 2048, 1536, 0, 0);
    picture.show();
    // The widget is one pixel larger than the view on each side. View pixel (0, 0) therefore lies
    // at (1, 1) of the grabbed picture, which explains the + 1 in the comparison below.
    ASSERT_EQ(picture.width(), DSPViewWidth + 2);
    ASSERT_EQ(picture.height(), DSPViewHeight + 2);
    const QImage shown = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.width(), picture.width());
    for (int y = 0; y < DSPViewHeight; y += 3)
      for (int x = 0; x < DSPViewWidth; x += 3) {
        const Bgr want = shownPixel(x, y);
        const QRgb got = shown.pixel(x + 1, y + 1);
        ASSERT_EQ((Bgr{static_cast<uint8_t>(qBlue(got)), static_cast<uint8_t>(qGreen(got)), static_cast<uint8_t>(qRed(got))}),
                  want)
            << x << "," << y;
      }
    // Clicks in the converted part: the reported position addresses the pixel shown there.
    for (QPointF at : {QPointF(5, 5), QPointF(DSPViewWidth / 2.0, DSPViewHeight / 3.0),
                       QPointF(DSPViewWidth - 3, DSPViewHeight - 3)}) {
      clicks.clear();
      sendMouse(&picture, QEvent::MouseButtonPress, at);
      sendMouse(&picture, QEvent::MouseButtonRelease, at);
      ASSERT_EQ(clicks.size(), 1u);
      EXPECT_EQ(clicks[0].button, 1);
      EXPECT_EQ(clicks[0].shift, 1);
      double ix, iy;
      // The reported position is converted back to image coordinates and cut to whole pixels.
      // Their codes must match the red and green under the pointer; the grab is read without + 1
      // here, as the click is already in widget coordinates.
      screenToImage(clicks[0].x, clicks[0].y, ix, iy);
      const QRgb got = shown.pixel(static_cast<int>(at.x()), static_cast<int>(at.y()));
      EXPECT_EQ(qRed(got), code(static_cast<int>(ix))) << at.x() << "," << at.y();
      EXPECT_EQ(qGreen(got), code(static_cast<int>(iy))) << at.x() << "," << at.y();
    }
  }
  setPictureMouseTool({});
}

TEST_F(PictureWidgetTest, QtControlsFollowTheDisplayAndDriveIt) {
  ScriptedPlatform platform;
  QScrollBar h(Qt::Horizontal), v(Qt::Vertical), zoom(Qt::Horizontal);
  QLineEdit zoomText;
  QPushButton oneToOne;
  DisplayControlsBinding binding(&h, &v, &zoom, &zoomText, &oneToOne);
  EXPECT_EQ(zoom.minimum(), -12);
  EXPECT_EQ(zoom.maximum(), 12);
  EXPECT_EQ(oneToOne.text(), "1:1");

  // The view limit is smaller than the 400 x 300 picture, so there is something to scroll in both
  // directions.
  DSPMaxWidth = 300;
  DSPMaxHeight = 200;
  showInAccumulator(codedImage(400, 300), imageHeader(400, 300, 3, "RGB", 0, 255));
  EXPECT_EQ(h.maximum(), DSPScrollMaxX);
  EXPECT_EQ(v.maximum(), DSPScrollMaxY);
  EXPECT_EQ(h.value(), HF.HScroll1.Value);
  EXPECT_EQ(v.value(), HF.VScroll1.Value);
  EXPECT_EQ(v.sliderPosition(), HF.VScroll1.Value);
  EXPECT_EQ(h.singleStep(), 100);
  EXPECT_EQ(h.pageStep(), 1000);

  // A click on the bar's arrow moves the view by the small change.
  h.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(DSPOffsetX, 100);
  v.triggerAction(QAbstractSlider::SliderToMaximum);
  // The vertical direction runs the other way: the bar at its lower end means offset 0.
  EXPECT_EQ(DSPOffsetY, 0);

  // One slider step from 0 gives zoom 1.5, and the scroll range must be taken over again for the
  // new size.
  zoom.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(DSPZoom, 1.5f);
  EXPECT_EQ(zoomText.text(), "150.00%");
  EXPECT_EQ(h.maximum(), DSPScrollMaxX);

  oneToOne.click();
  EXPECT_EQ(DSPZoom, 1);
  // The button also has to move the slider back to 0, or the slider and the shown zoom would
  // disagree.
  EXPECT_EQ(zoom.value(), 0);
  EXPECT_EQ(zoomText.text(), "100.00%");
}

}  // namespace
}  // namespace qlb::test
