/*
 * Builds the main window from Qt widgets and joins it to the toolkit-free part of the program:
 * clicks, keys and timer ticks go in as guarded calls, and changes come back through observer
 * hooks that redraw the panel, the buttons and the busy look. Positions are kept in twips and
 * divided by tx_ and ty_, which must be set before anything is placed. The constructor builds the
 * parts in a fixed order, since later ones use earlier ones. The start-up then calls the steps
 * from prepareRegisterButtons to maximise, and only from the last one on does a resize lay out the
 * window.
 */
#include "mainwindow/ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <set>

#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/init.h"
#include "mainwindow/keyboard.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/register_panel.h"
#include "mainwindow/shell.h"
#include "mainwindow/shutdown.h"
#include "mainwindow/timers.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/ui/pictures.h"
#include "mainwindow/ui/picture_widget.h"
#include "mainwindow/ui/splash_window.h"
#include "registers/user_action.h"
#include "registers/registers.h"

namespace qlb {

void MainWindowPlatform::showRegister(int32_t reg) { QLBImageShow(reg); }
void MainWindowPlatform::showRegisterQuietly(int32_t reg) { QLBImageShow(reg, true); }
void MainWindowPlatform::refreshRegisterPanel(int32_t reg) { QLBRegisterInfoShow(reg); }

// The window is looked up among the top-level widgets on each call, so without an open main window
// nothing happens. Shapes other than Crosshair and SizeAll give the arrow.
void MainWindowPlatform::setPicturePointer(PicturePointer shape) {
  const Qt::CursorShape cursor = shape == PicturePointer::Crosshair ? Qt::CrossCursor
                                 : shape == PicturePointer::SizeAll ? Qt::SizeAllCursor
                                                                    : Qt::ArrowCursor;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<MainWindow*>(w))
      if (QWidget* picture = main->picture()) picture->setCursor(cursor);
}

namespace {

// A register button hands on the release of any mouse button.
class RegisterButton : public QToolButton {
 public:
  RegisterButton(int index, QWidget* parent) : QToolButton(parent), index_(index) {}
  // Set by the owner after construction; while it is empty, a release has no further effect.
  std::function<void(int index, int16_t button, int16_t shift, QPointF pos)> released;

 protected:
  // The clicked signal of a tool button reports the left mouse button only, so the release event
  // itself is handed on and the receiver can tell the buttons apart. The position is relative to
  // this button and can lie outside it when the mouse was dragged away before the release.
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The base class goes first, so that the button has dropped its pressed state before the
    // handler runs, which may open a popup menu.
    QToolButton::mouseReleaseEvent(e);
    if (released) released(index_, PictureWidget::buttonMask(e->button()), PictureWidget::shiftMask(e->modifiers()), e->position());
  }

 private:
  int index_;
};

// Key codes of the Windows virtual-key numbering for the keys the main window handles;
// -1 for any other key.
int16_t virtualKey(const QKeyEvent* e) {
  const int k = e->key();
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  // Qt and the virtual-key numbering both use the ASCII capitals here, so the code passes
  // unchanged: A is 65 in both.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<int16_t>(k);
  // Keypad digits have a range of their own, 96 to 105: a keypad 5 gives 101, the 5 of the main
  // block gives 53.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<int16_t>(keypad ? 96 + (k - Qt::Key_0) : k);
  // F1 is 112, so F5 gives 116 and F24 gives 135.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<int16_t>(112 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_End: return vk::End;
    case Qt::Key_PageUp: return vk::PageUp;
    case Qt::Key_PageDown: return vk::PageDown;
    case Qt::Key_Plus:
    // The equals sign counts as plus, because on many keyboards both are on one key and plus needs
    // Shift.
    case Qt::Key_Equal: return keypad ? 107 : vk::Plus;
    case Qt::Key_Minus: return keypad ? 109 : vk::Minus;
    default: return -1;
  }
}

// Toolbar groups, left to right; button 21 lies under button 22.
const std::vector<std::vector<int32_t>> kToolbarGroups = {
    {1, 2, 3}, {4},          {5, 6, 7, 9}, {10, 11, 12, 13}, {14, 15, 16}, {20, 22, 26, 27}, {30, 31, 32},
    {41, 42, 43}, {47, 48}, {51},         {91, 92, 93, 94}, {96},         {98}};

// The first text of a pair is the object name and also the key in fields_. The same spelling is
// looked up with at() in the designed positions and in showPanel, and at() throws for a name it
// does not find, so a renamed field must change in all these places.
const char* const kPanelTooltips[][2] = {
    {"RMName", "Actual image register"},
    {"TextDatei", "File name"},
    {"TextDatenformat", "File data format (intern data format is always Single)"},
    {"TextNofB", "Total number of bands"},
    {"TextBildgröße", "Pixel size"},
    {"TextRadType", "Color space"},
    {"TextBLev", "Black value"},
    {"TextWLev", "White value"},
    {"TextMBNetto", "Image mem size (MByte)"},
    {"TextSWPosition", "SW Corner in nature units"},
    {"TextNaturgröße", "Image size in nature"},
    {"TextKartenauflösung", "Map resolution in dpcm (x und y)"},
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("HF");
  setWindowTitle("QUELBA - Workbench for cartographic relief production");
  setWindowIcon(quelbaIcon());
  if (const QScreen* s = screen()) {
    // A twip is 1/1440 inch, so tx_ and ty_ are twips per pixel. At 96 dpi this is 1440 / 96 = 15,
    // and a button of 312 twips becomes 20.8, rounded to 21 pixels.
    tx_ = 1440.0 / s->logicalDotsPerInchX();
    ty_ = 1440.0 / s->logicalDotsPerInchY();
  }
  resetMainWindowLayout();
  central_ = new QWidget(this);
  QFont small = central_->font();
  // The controls made later inherit this font, and buildPanel measures the level fields with it,
  // so it is set before any of them exists.
  small.setPixelSize(11);
  central_->setFont(small);
  setCentralWidget(central_);
  buildMenus();
  buildToolbar();
  buildPanel();
  buildRegisterButtons();
  buildPictureArea();
  // Designed size, 12870 x 7140 twips; the start-up maximises the window.
  resize(static_cast<int>(std::lround(12870 / tx_)), static_cast<int>(std::lround(7140 / ty_)));

  // The hooks are global and hold this window, so one main window at a time can be served. They
  // are set after the build calls, because the functions behind them reach into the fields, labels
  // and register buttons made there.
  HFPanelObserver = [this] { showPanel(); };
  HFRegisterButtonsObserver = [this] { showRegisterButtons(); };
  HFShowRegisterPopup = [this] { showRegisterPopup(); };
  HFShowPopupMenu = [this](const std::string& control) { showPopup(control); };
  HFBusyObserver = [this](bool busy) { setBusy(busy); };
  registerMainWindowMenuHandlers();
  // The filter sits on the application and not on the window, so that a key is seen before the
  // focused widget uses it up.
  qApp->installEventFilter(this);

  // Both timers fire from the event loop of this thread. A tick can therefore also arrive in the
  // middle of an operation that lets events through, and Timer1_Timer checks for that case itself.
  timer1_ = new QTimer(this);
  connect(timer1_, &QTimer::timeout, this, [this] { statusTick(); });
  timer1_->start(HFStatusInterval);
  timer2_ = new QTimer(this);
  connect(timer2_, &QTimer::timeout, this, [] { HFRunGuarded("Timer2", Timer2_Timer); });
  timer2_->start(100);
}

// The hooks capture this window; left in place, the next call through one of them would reach a
// destroyed object. The same holds for the event filter, which is removed first.
MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  HFPanelObserver = nullptr;
  HFRegisterButtonsObserver = nullptr;
  HFShowRegisterPopup = nullptr;
  HFShowPopupMenu = nullptr;
  HFBusyObserver = nullptr;
  if (splash_) splash_->close();
}

QWidget* MainWindow::picture() const { return picture_; }

// The fields and the progress bar handed over are made in buildPictureArea, so this needs a fully
// constructed window.
void MainWindow::attachPlatform(QtPlatform& platform) { platform.attach(this, text2_, text1_, progress_); }

// Position and size are rounded separately, so neighbours can overlap by a pixel: at 15 twips per
// pixel the buttons at 624 and 936 start at pixels 42 and 62, and each is 21 wide. A negative size
// from a very small window becomes 0.
void MainWindow::place(QWidget* w, const TwipRect& r) const {
  w->setGeometry(static_cast<int>(std::lround(r.left / tx_)), static_cast<int>(std::lround(r.top / ty_)),
                 std::max(0, static_cast<int>(std::lround(r.width / tx_))),
                 std::max(0, static_cast<int>(std::lround(r.height / ty_))));
}

// ---- menus -------------------------------------------------------------------------------------

void MainWindow::buildMenus() {
  for (const MenuItem* top : mainMenus()) {
    QMenu* menu = menuBar()->addMenu(toQt(top->caption));
    menu->setObjectName(toQt(top->id()));
    topMenus_.push_back(menu);
    buildMenu(menu, *top);
  }
}

// Follows the tree of the menu table by recursion. Only entries without children get into
// actions_; separators and submenus do not, so a submenu keeps the caption it was built with.
void MainWindow::buildMenu(QMenu* menu, const MenuItem& parent) {
  for (const MenuItem* item : menuChildren(parent)) {
    if (item->isSeparator()) {
      menu->addSeparator();
      continue;
    }
    if (menuHasChildren(*item)) {
      QMenu* sub = menu->addMenu(toQt(item->caption));
      sub->setObjectName(toQt(item->id()));
      buildMenu(sub, *item);
      continue;
    }
    QAction* a = menu->addAction(toQt(menuCaptionNow(*item)));
    a->setObjectName(toQt(item->id()));
    a->setEnabled(menuEnabledNow(*item));
    actions_[item] = a;
    // The item pointer is kept for the life of the window, so the menu table must stay where it
    // is. The caption is read at the click, so the action is named by what the menu says at that
    // moment.
    connect(a, &QAction::triggered, this, [item] {
      const std::string what = plainCaption(menuCaptionNow(*item));
      HFUserAction(what, [&] { HFRunGuarded(what, [item] { menuItemClick(*item); }); });
    });
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { refreshMenu(menu); });
}

// Runs just before a menu opens. Code that changes a caption or an enabled state therefore does
// not need to tell the window about it.
void MainWindow::refreshMenu(QMenu* menu) {
  for (auto& [item, action] : actions_)
    if (action->parent() == menu || menu->actions().contains(action)) {
      action->setText(toQt(menuCaptionNow(*item)));
      action->setEnabled(menuEnabledNow(*item));
    }
}

// Null for an unknown item, and also for one that exists but has a submenu or is a separator,
// since those have no action in actions_.
QAction* MainWindow::menuAction(const std::string& control, int32_t index) const {
  const MenuItem* item = findMenuItem(control, index);
  if (!item) return nullptr;
  auto it = actions_.find(item);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::topMenu(int position) const {
  return position >= 0 && position < static_cast<int>(topMenus_.size()) ? topMenus_[static_cast<size_t>(position)]
                                                                        : nullptr;
}

void MainWindow::showRegisterPopup() { showPopup("mnuRegisterHaupt"); }

// A popup menu of the table; the register popup takes captions and enabled states from the
// state prepared for the register that was clicked.
void MainWindow::showPopup(const std::string& control) {
  // A control name that is not in the table shows nothing.
  const MenuItem* popup = findMenuItem(control);
  if (!popup) return;
  // The menu is a local object: its submenus and actions are destroyed when this function returns,
  // so the pointers in chosen must not be kept beyond it.
  QMenu menu(this);
  menu.setObjectName(toQt(control));
  std::map<QAction*, const MenuItem*> chosen;
  // A lambda cannot call itself by name, so it receives itself as the argument self and passes it
  // on for each submenu.
  auto fill = [&](auto&& self, QMenu* m, const MenuItem& parent) -> void {
    for (const MenuItem* item : menuChildren(parent)) {
      if (item->isSeparator()) {
        m->addSeparator();
        continue;
      }
      // The prepared state is found by control and index together. An entry without one, or any
      // popup other than the register popup, falls back to the current state of the menu table.
      auto st = HFRegisterPopup.find({item->control, item->index});
      const bool prepared = control == "mnuRegisterHaupt" && st != HFRegisterPopup.end();
      const QString caption = toQt(prepared ? st->second.caption : menuCaptionNow(*item));
      const bool enabled = prepared ? st->second.enabled : menuEnabledNow(*item);
      if (menuHasChildren(*item)) {
        QMenu* sub = m->addMenu(caption);
        sub->setEnabled(enabled);
        self(self, sub, *item);
        continue;
      }
      QAction* a = m->addAction(caption);
      a->setObjectName(toQt(item->id()));
      a->setEnabled(enabled);
      chosen[a] = item;
    }
  };
  fill(fill, &menu, *popup);
  // Blocks in an event loop of its own until an entry is chosen, so the timers go on ticking
  // meanwhile. Closing the menu without a choice gives null, and nothing is run.
  QAction* a = menu.exec(QCursor::pos());
  if (a && chosen.count(a)) {
    const MenuItem* item = chosen[a];
    // The popup opens from a click that already passed the gate; the entry's handler runs
    // directly (the register popup's entries are enabled by the prepared state).
    HFRunGuarded(plainCaption(a->text().toStdString()), [item] {
      if (const MenuHandler* h = menuHandler(item->control))
        (*h)(item->index);
      else
        menuDispatch(item->control, item->index);
    });
  }
}

// ---- toolbar -------------------------------------------------------------------------------

void MainWindow::buildToolbar() {
  // An index that is missing from toolbarButtons() gets an empty tooltip and an empty action name,
  // because the lookup with [] adds an empty entry instead of failing.
  std::map<int32_t, std::string> tips;
  for (const ToolbarButton& b : toolbarButtons()) tips[b.index] = b.tooltip;
  const int size = static_cast<int>(std::lround(312 / tx_));
  auto make = [&](int32_t index, double left) {
    auto* b = new QToolButton(central_);
    b->setObjectName(QString::fromUtf8("TSchaltflächenleiste(%1)").arg(index));
    b->setToolTip(toQt(tips[index]));
    b->setIconSize(QSize(size - 4, size - 4));
    b->setIcon(QIcon(toolbarPicture(index, ButtonLook::Normal, size - 4)));
    place(b, {left, 0, 312, 312});
    // Copied for the click handler, because the map of tips ends with this function.
    const std::string what = tips[index];
    connect(b, &QToolButton::clicked, this, [index, what] {
      HFUserAction(what, [&] { HFRunGuarded(what, [index] { TSchaltflächenleiste_Click(index); }); });
    });
    toolbar_[index] = b;
    return b;
  };
  // Each button moves x on by 312 twips and each group adds a gap of 120: the first group ends at
  // 936, so button 4 starts at 1056.
  double x = 0;
  for (const auto& group : kToolbarGroups) {
    for (int32_t index : group) {
      if (index == 22) make(21, x);  // the "Char" button lies under the "Short" button
      // Raising keeps button 22 in front of button 21, which has the same place and size, so that
      // the clicks land on 22.
      make(index, x)->raise();
      x += 312;
    }
    x += 120;
  }
  showToolButtons();
}

// Only the picture changes: a tool button that is not down gets the Disabled look but can still be
// clicked. The guard for a missing button lets this run whatever the toolbar holds.
void MainWindow::showToolButtons() {
  const int size = static_cast<int>(std::lround(312 / tx_)) - 4;
  auto look = [&](int32_t index, bool down) {
    auto it = toolbar_.find(index);
    if (it == toolbar_.end()) return;
    it->second->setIcon(QIcon(toolbarPicture(index, down ? ButtonLook::Down : ButtonLook::Disabled, size)));
  };
  look(30, HFToolButton30Down);
  look(31, HFToolButton31Down);
}

QToolButton* MainWindow::toolbarButton(int32_t index) const {
  auto it = toolbar_.find(index);
  return it == toolbar_.end() ? nullptr : it->second;
}

// ---- register panel ------------------------------------------------------------------------

void MainWindow::buildPanel() {
  for (const auto& tip : kPanelTooltips) {
    auto* f = new QLineEdit(central_);
    f->setObjectName(QString::fromUtf8(tip[0]));
    f->setToolTip(QString::fromUtf8(tip[1]));
    f->setReadOnly(true);
    fields_[tip[0]] = f;
  }
  fields_["RMName"]->setText("00");
  for (const char* name : {"TextBLev", "TextWLev"}) {
    // Weight and style sheet are set before the width is measured below, since bold text is wider
    // and padding from the style counts too.
    QFont bold = fields_[name]->font();
    bold.setBold(true);
    fields_[name]->setFont(bold);
  }
  fields_["TextBLev"]->setStyleSheet("QLineEdit { background: #404040; color: white; }");
  fields_["TextWLev"]->setStyleSheet("QLineEdit { background: #d8d8d8; color: black; }");
  // The level fields as wide as their longest text needs in this font and style; the panel
  // makes room for them.
  int levelWidth = 0;
  for (const char* name : {"TextBLev", "TextWLev"}) {
    // Qt normally applies style sheet and font when a widget is first shown. Doing it now makes
    // the measurement fit what will be painted.
    fields_[name]->ensurePolished();
    levelWidth = std::max(levelWidth, widthForText(fields_[name], kLongestLevelText));
  }
  // The measured width is in pixels and the layout works in twips: 60 pixels at 15 twips per pixel
  // are passed as 900.
  const auto designed = hfPanelControls(levelWidth * tx_);
  for (const auto& [name, f] : fields_) place(f, designed.at(name));
  for (const char* name : {"LabGeschützt", "LabGeändert", "LabRestorable"}) {
    auto* l = new QLabel(central_);
    l->setObjectName(QString::fromUtf8(name));
    place(l, designed.at(name));
    labels_[name] = l;
  }
  oneToOne_ = new QPushButton(central_);
  oneToOne_->setObjectName("Normalansicht");
  place(oneToOne_, designed.at("Normalansicht"));
  // The zoom controls are only created and placed here; buildPictureArea connects them to the
  // display and must therefore run after this.
  zoom_ = new QScrollBar(Qt::Horizontal, central_);
  zoom_->setObjectName("ScaleScroll1");
  place(zoom_, designed.at("ScaleScroll1"));
  zoomText_ = new QLineEdit(central_);
  zoomText_->setObjectName("ScaleText");
  place(zoomText_, designed.at("ScaleText"));
}

void MainWindow::showPanel() {
  const RegisterPanel& p = HFPanel;
  const std::pair<const char*, const std::string*> texts[] = {
      {"RMName", &p.RMName},
      {"TextDatei", &p.TextDatei},
      {"TextDatenformat", &p.TextDatenformat},
      {"TextNofB", &p.TextNofB},
      {"TextBildgröße", &p.TextBildgröße},
      {"TextRadType", &p.TextRadType},
      {"TextBLev", &p.TextBLev},
      {"TextWLev", &p.TextWLev},
      {"TextMBNetto", &p.TextMBNetto},
      {"TextSWPosition", &p.TextSWPosition},
      {"TextNaturgröße", &p.TextNaturgröße},
      {"TextKartenauflösung", &p.TextKartenauflösung},
  };
  // A field whose text has not changed is left alone, so a selection made in it for copying
  // survives the refresh. After a change the cursor goes to the start, so that a text longer than
  // its field shows its beginning.
  for (const auto& [name, text] : texts) {
    QLineEdit* f = fields_.at(name);
    if (f->text() != toQt(*text)) {
      f->setText(toQt(*text));
      f->setCursorPosition(0);
    }
  }
  fields_.at("RMName")->setEnabled(p.RMNameEnabled);
  labels_.at("LabGeändert")->setText(toQt(p.LabGeändert));
  labels_.at("LabGeschützt")->setText(toQt(p.LabGeschützt));
  labels_.at("LabRestorable")->setText(toQt(p.LabRestorable));
  // The tool buttons have no observer of their own. The toolbar's tool choice sets their flags and
  // calls the panel observer, which brings the new look on here.
  showToolButtons();
}

// Gives the outer width in pixels at which the field shows the text without scrolling. A text 50
// pixels wide in a field without text margins needs 50 + 4 + 1 = 55 inside; the style then adds
// its frame and padding.
int MainWindow::widthForText(QLineEdit* field, const char* text) {
  // What the field paints around its text: the frame, the style's padding and the margin of
  // two pixels on either side that the line edit keeps inside, plus the cursor's pixel.
  constexpr int kInnerMargin = 2;
  QStyleOptionFrame o;
  // Copies state, palette and font metrics of the field into the option. The style needs them, and
  // the field itself, to apply this field's own style sheet rules.
  o.initFrom(field);
  o.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, field);
  const QMargins m = field->textMargins();
  const QFontMetrics fm(field->font());
  const QSize inner(fm.horizontalAdvance(QString::fromUtf8(text)) + 2 * kInnerMargin + 1 + m.left() + m.right(),
                    fm.height());
  return field->style()->sizeFromContents(QStyle::CT_LineEdit, &o, inner, field).width();
}

QLineEdit* MainWindow::panelField(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QLabel* MainWindow::panelLabel(const std::string& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

// ---- register buttons ----------------------------------------------------------------------

void MainWindow::buildRegisterButtons() {
  const auto& designed = hfDesignedControls();
  const int size = static_cast<int>(std::lround(312 / tx_)) - 4;
  for (int i = 0; i < kRegisterCount; ++i) {
    auto* b = new RegisterButton(i, central_);
    b->setObjectName(QString("ShowReg(%1)").arg(i));
    b->setToolTip(toQt(registerButtonTooltip(i)));
    b->setIconSize(QSize(size, size));
    b->setIcon(QIcon(registerPicture(i, true, size)));
    place(b, designed.at("ShowReg(" + std::to_string(i) + ")"));
    // The name is padded to two digits, so register 7 gives "RM07:" and register 12 gives "RM12:".
    b->released = [](int index, int16_t button, int16_t shift, QPointF pos) {
      const std::string what = "RM" + std::string(index < 10 ? "0" : "") + std::to_string(index) + ":";
      HFUserAction(what, [&] {
        HFRunGuarded(what, [&] {
          ShowReg_MouseUp(static_cast<int16_t>(index), button, shift, static_cast<float>(pos.x()),
                          static_cast<float>(pos.y()));
        });
      });
    };
    // The position in this list equals the register number, which showRegisterButtons and
    // registerButton rely on.
    registerButtons_.push_back(b);
  }
}

// Draws the look from HFRegisterButtonOccupied alone and does not look at the registers. The
// status timer fills that array from RMUsed and then calls the observer that leads here.
void MainWindow::showRegisterButtons() {
  const int size = static_cast<int>(std::lround(312 / tx_)) - 4;
  for (int i = 0; i < kRegisterCount; ++i)
    registerButtons_[static_cast<size_t>(i)]->setIcon(
        QIcon(registerPicture(i, HFRegisterButtonOccupied[static_cast<size_t>(i)], size)));
}

QToolButton* MainWindow::registerButton(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(registerButtons_.size())
             ? registerButtons_[static_cast<size_t>(index)]
             : nullptr;
}

// ---- picture area and status row ------------------------------------------------------------

void MainWindow::buildPictureArea() {
  const auto& designed = hfDesignedControls();
  picture_ = new PictureWidget(central_);
  picture_->setObjectName("Picture1");
  // Only the position is set here; the size follows in preparePicture.
  picture_->move(static_cast<int>(std::lround(designed.at("Picture1").left / tx_)),
                 static_cast<int>(std::lround(designed.at("Picture1").top / ty_)));
  hScroll_ = new QScrollBar(Qt::Horizontal, central_);
  hScroll_->setObjectName("HScroll1");
  vScroll_ = new QScrollBar(Qt::Vertical, central_);
  vScroll_->setObjectName("VScroll1");
  // Takes the zoom controls made in buildPanel, which must exist by now.
  binding_ = std::make_unique<DisplayControlsBinding>(hScroll_, vScroll_, zoom_, zoomText_, oneToOne_);
  text2_ = new QLineEdit(central_);
  text2_->setObjectName("Text2");
  text2_->setToolTip("Main comment");
  text2_->setReadOnly(true);
  text1_ = new QLineEdit(central_);
  text1_->setObjectName("Text1");
  text1_->setToolTip("Auxilliar comment");
  text1_->setReadOnly(true);
  progress_ = new QProgressBar(central_);
  progress_->setObjectName("ProgressBar1");
  progress_->setTextVisible(false);
  placeMovedControls();
}

// These are the controls that move with the window size; the others keep their designed place. A
// resize calls this after Form_Resize, so that the positions are read from HFLayout only once that
// has run.
void MainWindow::placeMovedControls() {
  place(vScroll_, HFLayout.VScroll1);
  place(hScroll_, HFLayout.HScroll1);
  place(text2_, HFLayout.Text2);
  place(text1_, HFLayout.Text1);
  place(progress_, HFLayout.ProgressBar1);
}

void MainWindow::doResize() {
  HFWindowState state = HFWindowState::Normal;
  if (isMinimized())
    state = HFWindowState::Minimised;
  else if (isMaximized() || isFullScreen())
    state = HFWindowState::Maximised;
  // The outer size with the window frame is passed on, while width() and height() below are the
  // inner size.
  const QSize frame = frameGeometry().size();
  HFResizeResult r;
  HFRunGuarded("Form_Resize", [&] { r = Form_Resize(frame.width(), frame.height(), state, tx_, ty_); });
  // Form_Resize is told about the minimised state, but a window that is not visible is neither
  // laid out nor enlarged.
  if (state == HFWindowState::Minimised) return;
  placeMovedControls();
  // The window only grows, and by the difference of the outer sizes: a frame 600 wide that should
  // have 640 adds 40 to the inner width. The new size brings another resize event and so another
  // pass, which stops enlarging once the frame has reached the wanted size.
  if (r.setSize && (frame.width() < r.width || frame.height() < r.height))
    resize(width() + std::max(0, r.width - frame.width()), height() + std::max(0, r.height - frame.height()));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Resizes during construction and the splash time are passed over, because the picture is not
  // prepared until the start-up reaches maximise.
  if (formLoaded_) doResize();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Minimising need not change the size, so a resize event may never come. Other changes of state
  // are left to resizeEvent.
  if (event->type() == QEvent::WindowStateChange && formLoaded_ && isMinimized()) doResize();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Starts at 0, so the close goes on unless the shutdown sets another value. With
  // kShutdownKeepOpen, 17, the event is ignored and the window stays.
  int16_t cancel = 0;
  HFRunGuarded("Form_QueryUnload", [&] { HFFormQueryUnload(cancel); });
  if (cancel != 0)
    event->ignore();
  else
    event->accept();
}

// ---- keys, timers, busy state ---------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // False lets the event travel on to its receiver; true would keep it from there.
  if (event->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // Dialogs and popup menus are windows of their own, so their keys pass untouched. Receivers that
  // are not widgets, such as the native window object that sees a key first, are passed over too.
  if (!w || w->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // A key that a widget leaves unused travels on to its parent, and this filter on the
  // application sees it again at every level; the window's key preview takes it once, at
  // the first. The same event object at an ancestor of the widget that saw it last is such
  // a hand-on (the object alone is no proof: Qt builds key events on the stack).
  const KeySeen seen{key, key->timestamp(), key->key(), w};
  // With the focus in a text field, the field comes first and its key is handled. If the field
  // does not use the key, the same event comes to the widget around it, an ancestor of the field,
  // and is let through without a second Form_KeyDown.
  const bool handedOn = lastKey_.event == seen.event && lastKey_.timestamp == seen.timestamp &&
                        lastKey_.key == seen.key && lastKey_.widget && w->isAncestorOf(lastKey_.widget);
  lastKey_ = seen;
  if (handedOn) return false;
  int16_t code = virtualKey(key);
  // Keys without a code, such as a lone Shift, go on to the widget.
  if (code < 0) return false;
  const int16_t shift = PictureWidget::shiftMask(key->modifiers());
  HFRunGuarded("Form_KeyDown", [&] { Form_KeyDown(code, shift); });
  // The code passed above was not 0, so a 0 here means that Form_KeyDown has used the key, and the
  // widget must not get it as well. Otherwise the key goes on, for example into the zoom text.
  return code == 0;
}

void MainWindow::statusTick() {
  HFRunGuarded("Timer1", Timer1_Timer);
  // A changed HFStatusInterval takes effect after the tick in progress. The comparison matters
  // because setInterval restarts a running timer.
  if (timer1_->interval() != HFStatusInterval) timer1_->setInterval(HFStatusInterval);
}

// Disables the menu bar as a whole but the buttons one by one, as they share their parent with the
// picture and the status fields, which must stay usable for showing progress.
void MainWindow::setBusy(bool busy) {
  menuBar()->setEnabled(!busy);
  for (auto& [index, b] : toolbar_) b->setEnabled(!busy);
  for (QToolButton* b : registerButtons_) b->setEnabled(!busy);
}

// ---- start-up --------------------------------------------------------------------------------

void MainWindow::prepareRegisterButtons() {
  // The designed picture is the occupied look; the status timer chooses between the looks.
  HFRegisterButtonOccupied.fill(true);
  showRegisterButtons();
}

void MainWindow::showSplash(const std::string& text) {
  splash_ = new SplashWindow(this, tx_, ty_);
  splash_->setText(toQt(text));
  splash_->show();
  if (const QScreen* s = screen()) {
    // Centred on the owner, which is not shown yet: on the screen then.
    const QRect area = isVisible() ? frameGeometry() : s->availableGeometry();
    // The move sets the top left corner, so half the splash size is taken off the centre: on a
    // free area of 1920 x 1080 at 0,0 a splash of 400 x 200 goes to 760,440.
    splash_->move(area.center() - splash_->rect().center());
  }
  // Paints at once instead of waiting for the event loop, so the text is visible before the
  // start-up goes on.
  splash_->repaint();
}

void MainWindow::closeSplash() {
  if (splash_) splash_->close();
}

void MainWindow::preparePicture(const std::string& zoomText) {
  HF.setScaleText(zoomText);
  // At 15 twips per pixel this is 512 x 384 pixels.
  HF.Picture1.setSize(static_cast<int32_t>(std::lround(7680 / tx_)), static_cast<int32_t>(std::lround(5760 / ty_)));
  HF.Picture1.setScale(640, 512);
  HF.Picture1.setVisible(true);
  HF.Picture1.setEnabled(true);
  HF.Picture1.refresh();
}

void MainWindow::maximise() {
  // Set before the geometry changes below, so that the resize events they cause are no longer
  // passed over.
  formLoaded_ = true;
  // prepareRegisterButtons marked every register as occupied; this puts in the real state without
  // waiting for the first status tick.
  for (int i = 0; i < kRegisterCount; ++i) HFRegisterButtonOccupied[static_cast<size_t>(i)] = RMUsed[i] != 0;
  showRegisterButtons();
  // Without a window manager the maximised state has no effect; the window then covers
  // the screen's free area all the same.
  if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  // Called directly, because a window not yet shown gets its resize event only later, and one that
  // already has this size gets none.
  doResize();
}

}  // namespace qlb
