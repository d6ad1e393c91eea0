/*
 * Shows the state of the control-point model in labels and two read-only lists, and turns menu
 * choices and window events into calls of the model's free functions. The model reports changes
 * through the global PassWindowChanged hook, which the constructor points at refresh() and the
 * destructor clears. Menu actions pass through run(), while window events and list clicks call the
 * model directly. Positions and sizes from the model are in twips and are divided by the
 * platform's twips per pixel before Qt gets them.
 */
#include "geometry/ui/pass_point_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <cmath>

#include "core/ui/qt_platform.h"
#include "geometry/pass_window.h"
#include "core/globals.h"
#include "registers/user_action.h"

namespace qlb {

namespace {

// Drops carriage returns so the text can be compared with toPlainText(), which separates lines by
// line feeds alone.
QString lines(const std::string& text) {
  QString s = toQt(text);
  s.remove(QLatin1Char('\r'));
  return s;
}

// Pads to six hex digits, as a style sheet colour needs: 0x0000FF gives "color: #0000ff;", where
// unpadded it would be "#ff".
QString colourStyle(uint32_t rgb) {
  return QStringLiteral("color: #%1;").arg(rgb, 6, 16, QLatin1Char('0'));
}

}  // namespace

QFSHOGEO::QFSHOGEO(QWidget* parent) : QDialog(parent) {
  setObjectName(kPassWindowForm);
  setWindowTitle(toQt(kPassWindowCaption));
  // Modeless, not maximisable; the keyboard stays with the main window when it is shown.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMinimumSize(180, 180);
  const double tx = platform().twipsPerPixelX(), ty = platform().twipsPerPixelY();

  menus_ = new QMenuBar(this);
  QMenu* edit = menus_->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName("mnuPasspunkte3");
  for (const PassMenuEntry& e : passEditMenu()) {
    if (e.separatorBefore) edit->addSeparator();
    QAction* a = edit->addAction(toQt(e.caption));
    a->setObjectName(QStringLiteral("mnuPasspunkte3(%1)").arg(e.code));
    // Copied because e refers to the loop's current entry, while the lambda lives on with the
    // action.
    const int32_t code = e.code;
    connect(a, &QAction::triggered, this, [this, a, code] { run(a->text(), [code] { mnuPasspunkte3_Click(code); }); });
    edit_[e.code] = a;
  }
  QAction* help = menus_->addAction(QStringLiteral("&Help"));
  help->setObjectName("mnuHilfe");
  connect(help, &QAction::triggered, this, [this] { run(QStringLiteral("Help"), GeoPassWindowHelp); });
  QAction* exit = menus_->addAction(QStringLiteral("E&xit"));
  exit->setObjectName("mnuBeenden");
  connect(exit, &QAction::triggered, this, [this] { run(QStringLiteral("Exit"), GeoPassPointDialogClose); });
  // The menu bar is in no layout, so it is placed by hand and its height is added to the top of
  // each control below.
  const int top = menus_->sizeHint().height();
  menus_->setGeometry(0, 0, static_cast<int>(std::lround(kPassWindowWidth / tx)), top);

  auto place = [&](QWidget* w, const PassControl& c) {
    w->setObjectName(c.name);
    w->setToolTip(toQt(c.tip));
    w->setGeometry(static_cast<int>(std::lround(c.left / tx)), top + static_cast<int>(std::lround(c.top / ty)),
                   static_cast<int>(std::lround(c.width / tx)), static_cast<int>(std::lround(c.height / ty)));
  };
  // The name decides what is built, and a name not tested for becomes the "Ground points" label.
  // The table must hold both lists, PunktIndex, Touched and Aktiv, since refresh() uses their
  // pointers unchecked.
  for (const PassControl& c : passControls()) {
    const std::string name = c.name;
    if (name == "Passpunkte" || name == "Basispunkte") {
      auto* list = new QPlainTextEdit(this);
      list->setReadOnly(true);
      list->setLineWrapMode(QPlainTextEdit::NoWrap);
      list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      // Mouse presses in a text edit go to its viewport, so a filter on the list itself would miss
      // them.
      list->viewport()->installEventFilter(this);
      place(list, c);
      (name == "Passpunkte" ? pass_ : ground_) = list;
      continue;
    }
    auto* label = new QLabel(this);
    place(label, c);
    if (name == "PunktIndex") {
      QFont bold(QStringLiteral("Sans Serif"));
      bold.setPointSizeF(8.25);
      bold.setBold(true);
      label->setFont(bold);
      punktIndex_ = label;
    } else if (name == "Touched") {
      label->setStyleSheet(colourStyle(0xFF0000));
      touched_ = label;
    } else if (name == "Aktiv") {
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      aktiv_ = label;
    } else if (name == "Label1") {
      label->setText(QStringLiteral("Pass points"));
    } else {
      label->setText(QStringLiteral("Ground points"));
    }
  }
  resize(static_cast<int>(std::lround(kPassWindowWidth / tx)), static_cast<int>(std::lround(kPassWindowHeight / ty)));
  // Hooked up after all controls exist, so a change report cannot meet a null pointer.
  PassWindowChanged = [this] { refresh(); };
  refresh();
}

// The hook holds this window's address and must not outlive it. It is cleared whoever set it,
// which fits one window at a time.
QFSHOGEO::~QFSHOGEO() { PassWindowChanged = nullptr; }

// Returns null for an unknown code. A lookup with edit_[code] would add a null action, which
// refresh() would then use.
QAction* QFSHOGEO::editItem(int32_t code) const {
  auto it = edit_.find(code);
  return it == edit_.end() ? nullptr : it->second;
}

// An empty caption is replaced by "Control points". The inner lambda holds name and action by
// reference, so it has to run before this method returns.
void QFSHOGEO::run(const QString& what, const std::function<void()>& action) {
  const std::string name = fromQt(what).empty() ? "Control points" : fromQt(what);
  HFUserAction(name, [&] { HFRunGuarded(name, action); });
}

void QFSHOGEO::refresh() {
  const PassWindowState& s = passWindow();
  punktIndex_->setText(toQt(s.pointIndex));
  touched_->setText(toQt(s.touched));
  aktiv_->setText(toQt(passModeText()));
  aktiv_->setStyleSheet(colourStyle(passModeColour()));
  // Written only when different, because setPlainText() would throw away the scroll position and
  // selection.
  if (pass_->toPlainText() != lines(s.passList)) pass_->setPlainText(lines(s.passList));
  if (ground_->toPlainText() != lines(s.groundList)) ground_->setPlainText(lines(s.groundList));
  for (auto& [code, action] : edit_) action->setEnabled(GeoPassItemEnabled(code));
  update();
}

void QFSHOGEO::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows keep the place the user gave the window.
  if (placed_) return;
  placed_ = true;
  // Lower right of the main window; the keyboard focus stays with the main window.
  if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
    const double tx = platform().twipsPerPixelX(), ty = platform().twipsPerPixelY();
    const QRect m = main->frameGeometry();
    const QRect f = frameGeometry();
    // Both frames go in as twips and the place comes back in twips: at 15 twips per pixel a main
    // window 800 pixels wide counts as 12000.
    const PassPlace p = passWindowPlace(m.left() * tx, m.top() * ty, m.width() * tx, m.height() * ty, f.width() * tx,
                                        f.height() * ty);
    move(static_cast<int>(std::lround(p.left / tx)), static_cast<int>(std::lround(p.top / ty)));
    main->activateWindow();
  }
}

// Tells the model before the dialog handles the close. The Exit menu item calls
// GeoPassPointDialogClose instead.
void QFSHOGEO::closeEvent(QCloseEvent* event) {
  GeoPassWindowUnload();
  QDialog::closeEvent(event);
}

void QFSHOGEO::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // This event comes both on gaining and on losing activation; isActiveWindow() tells which. On a
  // loss the window is brought back only if the model asks for it and it is minimised or hidden.
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      GeoPassWindowActivate();
    } else if (GeoPassShowOnDeactivate() && (isMinimized() || !isVisible())) {
      showNormal();
    }
  }
}

void QFSHOGEO::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A minimised window has no useful size, so the lists keep their height until it is restored.
  if (isMinimized()) return;
  const PassSize s = passWindowResize(frameGeometry().width(), frameGeometry().height(), platform().twipsPerPixelY(),
                                      OptPicDesTy2);
  // Both lists get the same height from the model and keep their width.
  for (QPlainTextEdit* list : {pass_, ground_}) list->resize(list->width(), s.listHeight);
}

bool QFSHOGEO::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first because viewport events can arrive while the constructor has not yet
  // made the second list. The press is passed on, so the list still handles it.
  if (event->type() == QEvent::MouseButtonPress && (watched == pass_->viewport() || watched == ground_->viewport()))
    GeoPassListRefresh();
  return QDialog::eventFilter(watched, event);
}

void registerPassPointWindow() { QtPlatform::registerSingleWindow<QFSHOGEO>(kPassWindowForm); }

}  // namespace qlb
