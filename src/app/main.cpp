// The workbench: a main window with the picture area, the status line and the progress bar.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/startup.h"
#include "core/ui/qt_platform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quelba");

  QMainWindow window;
  window.setWindowTitle("QUELBA");
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  auto* picture = new QScrollArea(central);
  auto* aux = new QLineEdit(central);
  aux->setReadOnly(true);
  auto* status = new QLineEdit(central);
  status->setReadOnly(true);
  status->setObjectName("Text2");
  auto* progress = new QProgressBar(central);
  progress->setTextVisible(false);
  layout->addWidget(picture, 1);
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
    void maximise() override { window->setWindowState(Qt::WindowMaximized); }
  } startupWindow;
  startupWindow.window = &window;
  window.resize(1024, 768);
  // QApplication has taken its own options out of argv.
  qlb::quelbaStartup(qlb::commandLineText(argc, argv), startupWindow);

  window.show();
  int rc = app.exec();
  qlb::setPlatform(nullptr);
  return rc;
}
