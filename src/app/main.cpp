// The workbench: a main window with the picture area, the status line and the progress bar.

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/startup.h"
#include "core/ui/qt_platform.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/ui/picture_widget.h"
#include "registers/registers.h"

namespace {

// Until the main window has its own layout: the picture area takes what the window leaves,
// at most the display buffer's size, and shows the shown register again after a resize.
class PictureAreaSizer : public QObject {
 public:
  explicit PictureAreaSizer(QWidget* area) : area_(area) { area->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == area_ && event->type() == QEvent::Resize) {
      qlb::DSPMaxWidth = std::clamp(area_->width() - 2, 0, qlb::kDisplayBufferWidth);
      qlb::DSPMaxHeight = std::clamp(area_->height() - 2, 0, qlb::kDisplayBufferHeight);
      qlb::QLBImageShow(qlb::RMShown);
    }
    return false;
  }

 private:
  QWidget* area_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quelba");

  QMainWindow window;
  window.setWindowTitle("QUELBA");
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  // Picture with its scroll bars, then the zoom slider, its text and the "1:1" button.
  auto* pictureArea = new QWidget(central);
  auto* pictureGrid = new QGridLayout(pictureArea);
  pictureGrid->setContentsMargins(0, 0, 0, 0);
  auto* pictureRoom = new QWidget(pictureArea);
  new qlb::PictureWidget(pictureRoom);
  auto* vScroll = new QScrollBar(Qt::Vertical, pictureArea);
  auto* hScroll = new QScrollBar(Qt::Horizontal, pictureArea);
  pictureGrid->addWidget(pictureRoom, 0, 0);
  pictureGrid->addWidget(vScroll, 0, 1);
  pictureGrid->addWidget(hScroll, 1, 0);
  pictureGrid->setRowStretch(0, 1);
  pictureGrid->setColumnStretch(0, 1);
  auto* zoomRow = new QHBoxLayout;
  auto* zoom = new QScrollBar(Qt::Horizontal, central);
  auto* zoomText = new QLineEdit(central);
  auto* oneToOne = new QPushButton(central);
  zoomRow->addWidget(zoom, 1);
  zoomRow->addWidget(zoomText);
  zoomRow->addWidget(oneToOne);
  qlb::DisplayControlsBinding displayControls(hScroll, vScroll, zoom, zoomText, oneToOne);
  auto* aux = new QLineEdit(central);
  aux->setReadOnly(true);
  auto* status = new QLineEdit(central);
  status->setReadOnly(true);
  status->setObjectName("Text2");
  auto* progress = new QProgressBar(central);
  progress->setTextVisible(false);
  layout->addWidget(pictureArea, 1);
  layout->addLayout(zoomRow);
  layout->addWidget(aux);
  layout->addWidget(status);
  layout->addWidget(progress);
  window.setCentralWidget(central);

  qlb::QtPlatform platform;
  platform.attach(&window, status, aux, progress);
  qlb::setPlatform(&platform);

  // The tick timer: timed waits (the start-up's among them) count its ticks.
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [] { qlb::TimerTicks += 1; });
  ticks.start(100);

  struct PlaceholderWindow : qlb::StartupWindow {
    QMainWindow* window;
    void preparePicture(const std::string& zoomText) override { qlb::HF.setScaleText(zoomText); }
    void maximise() override { window->setWindowState(Qt::WindowMaximized); }
  } startupWindow;
  startupWindow.window = &window;
  window.resize(1024, 768);
  // QApplication has taken its own options out of argv.
  qlb::quelbaStartup(qlb::commandLineText(argc, argv), startupWindow);
  PictureAreaSizer sizer(pictureRoom);

  window.show();
  int rc = app.exec();
  qlb::setPlatform(nullptr);
  return rc;
}
