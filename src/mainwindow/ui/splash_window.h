#pragma once
// The splash window shown during the start-up: a frame with the start-up text and a
// picture. Any key closes it, and so does a click on the frame (not on the picture or the
// text).

#include <QDialog>

class QFrame;
class QLabel;

namespace qlb {

class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  // tx, ty: twips per pixel of the screen.
  SplashWindow(QWidget* owner, double tx, double ty);

  void setText(const QString& text);
  QFrame* frame() const { return frame_; }
  QLabel* picture() const { return picture_; }
  QLabel* initText() const { return initText_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFrame* frame_;
  QLabel* picture_;
  QLabel* initText_;
};

}  // namespace qlb
