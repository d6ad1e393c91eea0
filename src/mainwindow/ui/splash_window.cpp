/*
 * Shows a modeless start-up dialog whose layout is given in twips and converted to pixels with the
 * caller's factors. A key press, or a click on the bare part of the frame, closes it. Closing also
 * deletes it, so an owner must hold a pointer that notices this, as the QPointer in MainWindow
 * does.
 */
#include "mainwindow/ui/splash_window.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

#include "mainwindow/ui/pictures.h"

namespace qlb {

namespace {
QRect twips(double left, double top, double width, double height, double tx, double ty) {
  // Rounds to the nearest pixel; at 15 twips per pixel, 9465 by 5475 becomes 631 by 365.
  return QRect(static_cast<int>(std::lround(left / tx)), static_cast<int>(std::lround(top / ty)),
               static_cast<int>(std::lround(width / tx)), static_cast<int>(std::lround(height / ty)));
}
}  // namespace

SplashWindow::SplashWindow(QWidget* owner, double tx, double ty)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("QFINIT");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setFixedSize(twips(0, 0, 9465, 5475, tx, ty).size());
  frame_ = new QFrame(this);
  frame_->setObjectName("Frame1");
  frame_->setFrameShape(QFrame::Box);
  frame_->setGeometry(twips(60, 60, 9315, 5355, tx, ty));
  frame_->installEventFilter(this);
  // The picture and the text lie inside the frame; their places count from its corner.
  picture_ = new QLabel(frame_);
  picture_->setObjectName("Picture1");
  picture_->setGeometry(twips(120, 1440, 9075, 3795, tx, ty));
  // Comes after setGeometry, because the relief is computed for the label's final size.
  picture_->setPixmap(splashPicture(picture_->width(), picture_->height()));
  initText_ = new QLabel(frame_);
  initText_->setObjectName("InitText");
  initText_->setGeometry(twips(120, 300, 9015, 855, tx, ty));
  QFont f("Arial");
  f.setPointSizeF(8.25);
  initText_->setFont(f);
  initText_->setWordWrap(true);
  initText_->setText("Quelba 4 initialization ...");
  // Clicks on the picture or the text stop there and do not reach the frame.
  picture_->setAttribute(Qt::WA_NoMousePropagation);
  initText_->setAttribute(Qt::WA_NoMousePropagation);
}

void SplashWindow::setText(const QString& text) { initText_->setText(text); }

// Replaces QDialog's key handling, so Esc and Enter close the window like other keys.
void SplashWindow::keyPressEvent(QKeyEvent*) { close(); }

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_ && event->type() == QEvent::MouseButtonPress) {
    close();
    // The press is used up here, so the frame does not handle it after close().
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qlb
