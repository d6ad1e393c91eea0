#pragma once
// The main window of the workbench: menu bar built from the menu table, toolbar, register
// panel, zoom controls, the column of register buttons, the picture with its scroll bars,
// the status row and the two timers. It only wires Qt to the main window's models; every
// user action goes through the one gate (HFUserAction) and every key through Form_KeyDown.

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "core/ui/qt_platform.h"
#include "mainwindow/layout.h"
#include "mainwindow/startup.h"
#include "mainwindow/ui/splash_window.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace qlb {

class DisplayControlsBinding;
class PictureWidget;
struct MenuItem;

// The platform of the workbench: the Qt platform, with the register panel and the picture
// of the main window.
class MainWindowPlatform : public QtPlatform {
 public:
  void showRegister(int32_t reg) override;
  void showRegisterQuietly(int32_t reg) override;
  void refreshRegisterPanel(int32_t reg) override;
  // The pointer over the picture of the open main window.
  void setPicturePointer(PicturePointer shape) override;
};

class MainWindow : public QMainWindow, public StartupWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- start-up (Form_Load) ----
  void prepareRegisterButtons() override;
  void showSplash(const std::string& text) override;
  void closeSplash() override;
  void preparePicture(const std::string& zoomText) override;
  void maximise() override;

  // Shows the status field, the auxiliary field and the progress bar through the platform.
  void attachPlatform(QtPlatform& platform);

  // ---- for tests and the popups ----
  QAction* menuAction(const std::string& control, int32_t index = -1) const;
  QMenu* topMenu(int position) const;
  QToolButton* toolbarButton(int32_t index) const;
  QToolButton* registerButton(int32_t index) const;
  QLineEdit* panelField(const std::string& name) const;
  QLabel* panelLabel(const std::string& name) const;
  QLineEdit* statusField() const { return text2_; }
  QScrollBar* horizontalScrollBar() const { return hScroll_; }
  QScrollBar* verticalScrollBar() const { return vScroll_; }
  SplashWindow* splash() const { return splash_; }
  QWidget* picture() const;
  // Twips per pixel of the screen in x and y.
  double twipsX() const { return tx_; }
  double twipsY() const { return ty_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void buildMenu(QMenu* menu, const MenuItem& parent);
  void refreshMenu(QMenu* menu);
  void buildToolbar();
  void buildPanel();
  void buildRegisterButtons();
  void buildPictureArea();
  void place(QWidget* w, const TwipRect& r) const;
  // The width in pixels that a field needs to show the text whole in its font.
  static int widthForText(QLineEdit* field, const char* text);
  void placeMovedControls();
  void doResize();
  void showPanel();
  void showRegisterButtons();
  void showToolButtons();
  void setBusy(bool busy);
  void statusTick();
  void showRegisterPopup();
  void showPopup(const std::string& control);

  double tx_ = 15, ty_ = 15;
  bool formLoaded_ = false;
  QWidget* central_ = nullptr;
  std::map<const MenuItem*, QAction*> actions_;
  std::vector<QMenu*> topMenus_;
  std::map<int32_t, QToolButton*> toolbar_;
  std::vector<QToolButton*> registerButtons_;
  std::map<std::string, QLineEdit*> fields_;
  std::map<std::string, QLabel*> labels_;
  PictureWidget* picture_ = nullptr;
  QScrollBar* hScroll_ = nullptr;
  QScrollBar* vScroll_ = nullptr;
  QScrollBar* zoom_ = nullptr;
  QLineEdit* zoomText_ = nullptr;
  QPushButton* oneToOne_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::unique_ptr<DisplayControlsBinding> binding_;
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
  QPointer<SplashWindow> splash_;
  // The key event the filter saw last, and where.
  struct KeySeen {
    const QEvent* event = nullptr;
    quint64 timestamp = 0;
    int key = 0;
    QPointer<QWidget> widget;
  };
  KeySeen lastKey_;
};

}  // namespace qlb
