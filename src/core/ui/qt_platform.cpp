#include "core/ui/qt_platform.h"

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPainter>
#include <QTextLayout>
#ifdef QUELBA_HAVE_PRINT
#include <QPrinter>
#include <QPrinterInfo>
#endif
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QImage>
#include <QScreen>
#include <map>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include "core/poll.h"
#include "core/textwindow.h"
#include "core/ui/monospaced_font.h"
#include "core/ui/textwindow_window.h"
#include "core/ui/valuedialog_window.h"

namespace qlb {

namespace {

// A window that the user is to work in takes the keyboard when it opens: a desktop (or none)
// that does not activate a new window itself would leave the keys, Esc among them, with the
// main window. Palettes that leave the keyboard with the main window say so by showing
// without activation.
void takeFocus(QWidget* w) {
  if (w->testAttribute(Qt::WA_ShowWithoutActivating)) return;
  w->raise();
  w->activateWindow();
}

// The same for a modal dialog, once its own event loop has shown it.
void takeFocusWhenShown(QWidget* w) {
  QTimer::singleShot(0, w, [w] { takeFocus(w); });
}

}  // namespace

QString toQt(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string fromQt(const QString& s) { return s.toUtf8().toStdString(); }

void QtPlatform::attach(QWidget* parent, QLineEdit* status, QLineEdit* aux,
                        QProgressBar* progress) {
  parent_ = parent;
  status_ = status;
  aux_ = aux;
  progress_ = progress;
  ProgressBarVisibleHook = [bar = QPointer<QProgressBar>(progress)](bool visible) {
    if (bar) bar->setVisible(visible);
  };
}

void QtPlatform::processEvents() { QApplication::processEvents(); }

void QtPlatform::waitForEvents() {
  QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtPlatform::closeMainWindow() {
  if (parent_) parent_->window()->close();
}

void QtPlatform::closeWindow(const std::string& name) {
  // Windows carry their form name as object name.
  const QString n = toQt(name);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == n && w->isVisible()) w->close();
}

void QtPlatform::hideWindow(const std::string& name) {
  const QString n = toQt(name);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == n && w->isVisible()) w->hide();
}

int32_t QtPlatform::colorDialog(int32_t preset) {
  const QColor start(preset & 0xFF, (preset >> 8) & 0xFF, (preset >> 16) & 0xFF);
  const QColor c = QColorDialog::getColor(start, parent_);
  // Cancelling hands the preset back, as a chosen colour.
  if (!c.isValid()) return preset;
  return c.red() + 256 * c.green() + 65536 * c.blue();
}

void QtPlatform::endProcess() {
  // Only a running event loop is ended; without one (a window driven by a test) an exit
  // request would stay pending and end the next dialog's loop at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void QtPlatform::statusChanged() {
  if (status_) {
    status_->setText(toQt(statusText()));
    status_->repaint();
  }
}

void QtPlatform::auxChanged() {
  if (aux_) {
    aux_->setText(toQt(auxText()));
    aux_->repaint();
  }
}

void QtPlatform::progressChanged() {
  if (!progress_) return;
  // The bar works in thousandths so that fractional ranges still move.
  const auto& p = progress();
  progress_->setRange(static_cast<int>(p.Min * 1000), static_cast<int>(p.Max * 1000));
  progress_->setValue(static_cast<int>(p.Value * 1000));
}

MsgAnswer QtPlatform::messageBox(const MessageRequest& r) {
  QMessageBox box(parent_);
  box.setWindowTitle(toQt(r.title));
  box.setText(toQt(r.text));
  switch (r.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::None: break;
  }
  QMessageBox::StandardButtons buttons;
  switch (r.buttons) {
    case MsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel:
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
  }
  box.setStandardButtons(buttons);
  auto toButton = [](MsgAnswer a) {
    switch (a) {
      case MsgAnswer::Ok: return QMessageBox::Ok;
      case MsgAnswer::Cancel: return QMessageBox::Cancel;
      case MsgAnswer::Yes: return QMessageBox::Yes;
      case MsgAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
  };
  if (r.defaultButton) box.setDefaultButton(toButton(*r.defaultButton));
  takeFocusWhenShown(&box);
  switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    default:
      // Closed by the window's close box or Esc.
      return (r.buttons == MsgButtons::YesNo) ? MsgAnswer::No
             : (r.buttons == MsgButtons::Ok)  ? MsgAnswer::Ok
                                              : MsgAnswer::Cancel;
  }
}

std::optional<std::string> QtPlatform::inputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& defaultText) {
  QInputDialog dlg(parent_);
  dlg.setWindowTitle(toQt(title));
  dlg.setLabelText(toQt(prompt));
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setTextValue(toQt(defaultText));
  takeFocusWhenShown(&dlg);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return fromQt(dlg.textValue());
}

FileDialogResult QtPlatform::fileDialog(const FileDialogRequest& r) {
  // "Desc|*.a;*.b|Desc2|*.c" becomes Qt's "Desc (*.a *.b);;Desc2 (*.c)". A description
  // that shows its patterns already ("Text files (*.txt)") keeps them once.
  QStringList parts = toQt(r.filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = "(" + QString(parts[i + 1]).replace(';', ' ') + ")";
    filters << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
  }
  QFileDialog dlg(parent_, toQt(r.title), toQt(r.initialDir));
  // Qt's own dialog, so that the read-only box can be added to it.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setNameFilters(filters);
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
    dlg.selectNameFilter(filters[r.filterIndex - 1]);
  if (!r.defaultExt.empty()) dlg.setDefaultSuffix(toQt(r.defaultExt));
  if (!r.fileName.empty()) dlg.selectFile(toQt(r.fileName));
  if (r.multiSelect) {
    // Several existing files to write into; the question is asked once below.
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    dlg.setLabelText(QFileDialog::Accept, "&Save");
  } else if (r.save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  QCheckBox* readOnly = nullptr;
  if (r.showReadOnly) {
    readOnly = new QCheckBox("Open as &read-only", &dlg);
    readOnly->setObjectName("readOnlyBox");
    readOnly->setChecked(r.readOnlyChecked);
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
      grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
  }
  FileDialogResult res;
  res.readOnly = r.readOnlyChecked;
  while (true) {
    takeFocusWhenShown(&dlg);
    if (dlg.exec() != QDialog::Accepted) return res;
    const QStringList chosen = dlg.selectedFiles();
    if (r.multiSelect && r.overwritePrompt && !chosen.isEmpty()) {
      QMessageBox box(QMessageBox::Warning, dlg.windowTitle(),
                      QString("%1 file(s) will be overwritten:\n%2\n\nContinue?")
                          .arg(chosen.size())
                          .arg(chosen.join('\n')),
                      QMessageBox::Yes | QMessageBox::No, parent_);
      if (box.exec() != QMessageBox::Yes) continue;
    }
    res.accepted = true;
    for (const QString& f : chosen) {
      // A name of blanks only (the default extension aside) comes back empty, so that
      // the caller can tell it from a real name.
      QString name = QFileInfo(f).fileName();
      const QString suffix = "." + toQt(r.defaultExt);
      if (!r.defaultExt.empty() && name.endsWith(suffix)) name.chop(suffix.size());
      res.files.push_back(name.trimmed().isEmpty() ? std::string() : fromQt(f));
    }
    break;
  }
  if (readOnly) res.readOnly = readOnly->isChecked();
  return res;
}

ValueDialogResult QtPlatform::valueDialog(const ValueDialogRequest& r) {
  ValueDialogWindow w(r, parent_);
  takeFocusWhenShown(&w);
  w.exec();
  return dialog4Result(w.model());
}

TextWindowResult QtPlatform::showTextWindow(const TextWindowRequest& r) {
  // A new text starts from the window's design state.
  // (A window that refuses to close keeps its text; the new one opens beside it.)
  if (textWindow_) textWindow_->close();
  EditorFileName = r.fileName;
  auto* w = new TextWindowDialog(r, parent_);
  textWindow_ = w;
  if (!r.modal) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setModal(false);
    w->show();
    takeFocus(w);
    return {false, r.text, r.fileName};
  }
  w->setModal(true);
  takeFocusWhenShown(w);
  w->exec();
  TextWindowResult res{EditorText != r.text, EditorText, EditorFileName};
  delete w;
  return res;
}

bool QtPlatform::printText(const std::string& title, const std::string& text) {
  PrintTextRequest r;
  r.title = title;
  r.text = text;
  r.fontFamily = fromQt(monospacedFamily("Courier New"));
  return printFormattedText(r);
}

#ifdef QUELBA_HAVE_PRINT
namespace {
// The default printer, or a PDF file when one is set; false without a printer.
bool preparePrinter(QPrinter& printer, const std::string& outputFile, const std::string& title) {
  if (!outputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(toQt(outputFile));
  } else if (QPrinterInfo::defaultPrinter().isNull()) {
    return false;
  }
  printer.setDocName(toQt(title));
  return true;
}
}  // namespace
#endif

bool QtPlatform::printFormattedText(const PrintTextRequest& r) {
#ifdef QUELBA_HAVE_PRINT
  QPrinter printer(QPrinter::HighResolution);
  if (!preparePrinter(printer, printOutputFile_, r.title)) return false;
  printer.setPageOrientation(QPageLayout::Portrait);
  QPainter p;
  if (!p.begin(&printer)) return false;
  const QFont font = r.monospaced ? monospacedFont(toQt(r.fontFamily), r.pointSize)
                                  : QFont(toQt(r.fontFamily), r.pointSize);
  p.setFont(font);
  const QRect page = p.viewport();
  // Margins of a twentieth of the printable height and a fourteenth of its width.
  const qreal left = page.width() / 14.0, top = page.height() / 20.0;
  const qreal width = page.width() - 2 * left, bottom = page.height() - top;
  qreal y = top;
  QString text = toQt(r.text);
  text.replace("\r\n", "\n").replace('\r', '\n');
  for (const QString& line : text.split('\n')) {
    QTextLayout layout(line, font, &printer);
    layout.beginLayout();
    while (true) {
      QTextLine tl = layout.createLine();
      if (!tl.isValid()) break;
      tl.setLineWidth(width);
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
      QTextLine tl = layout.lineAt(i);
      if (y + tl.height() > bottom && y > top) {
        if (!printer.newPage()) return false;
        y = top;
      }
      tl.draw(&p, QPointF(left, y - tl.y()));
      y += tl.height();
    }
  }
  return p.end();
#else
  (void)r;
  return false;
#endif
}

namespace {

std::map<std::string, QtPlatform::WindowFactory>& windowFactories() {
  // Every window is registered by the layer that owns it, at start-up.
  static std::map<std::string, QtPlatform::WindowFactory> f;
  return f;
}

QtPlatform::HelpShower& helpShower() {
  static QtPlatform::HelpShower h;
  return h;
}

// A copy of a picture as a Qt image (the picture's rows are blue, green, red).
QImage toQImage(const PictureImage& pic) {
  QImage img(pic.width, pic.height, QImage::Format_RGB888);
  for (int32_t y = 0; y < pic.height; ++y) {
    const uint8_t* src = pic.bgr.data() + static_cast<size_t>(y) * static_cast<size_t>(pic.width) * 3;
    uchar* dst = img.scanLine(y);
    for (int32_t x = 0; x < pic.width; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return img;
}

}  // namespace

double QtPlatform::twipsPerPixelX() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s && s->logicalDotsPerInchX() > 0 ? 1440.0 / s->logicalDotsPerInchX() : 15;
}

double QtPlatform::twipsPerPixelY() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s && s->logicalDotsPerInchY() > 0 ? 1440.0 / s->logicalDotsPerInchY() : 15;
}

void QtPlatform::registerWindow(const std::string& formName, WindowFactory factory) {
  windowFactories()[formName] = std::move(factory);
}

bool QtPlatform::showWindow(const std::string& formName, bool modal) {
  auto it = windowFactories().find(formName);
  if (it == windowFactories().end() || !it->second) return false;
  QDialog* w = it->second(parent_);
  if (!w) return false;
  w->setObjectName(toQt(formName));
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (modal) {
    w->setModal(true);
    takeFocusWhenShown(w);
    w->exec();
  } else {
    w->setModal(false);
    w->show();
    takeFocus(w);
  }
  return true;
}

void QtPlatform::setClipboardPicture(const PictureImage& picture) {
  QClipboard* c = QApplication::clipboard();
  c->clear();
  c->setImage(toQImage(picture));
}

bool QtPlatform::printPicture(const PrintPictureRequest& r) {
#ifdef QUELBA_HAVE_PRINT
  QPrinter printer(QPrinter::HighResolution);
  if (!preparePrinter(printer, printOutputFile_, r.title)) return false;
  QPainter p;
  if (!p.begin(&printer)) return false;
  // The window at its size on the screen (1440 twips to the inch) from the top-left corner
  // of the printable area, made smaller only where the page is too small for it.
  const QRect page = p.viewport();
  double dotsPerTwipX = printer.logicalDpiX() / 1440.0, dotsPerTwipY = printer.logicalDpiY() / 1440.0;
  if (r.windowWidth > 0 && r.windowHeight > 0) {
    const double fit = std::min({1.0, page.width() / (r.windowWidth * dotsPerTwipX),
                                 page.height() / (r.windowHeight * dotsPerTwipY)});
    dotsPerTwipX *= fit;
    dotsPerTwipY *= fit;
  }
  p.fillRect(QRectF(0, 0, r.windowWidth * dotsPerTwipX, r.windowHeight * dotsPerTwipY), Qt::white);
  if (r.picture.width > 0 && r.picture.height > 0) {
    const QRectF target(r.pictureLeft * dotsPerTwipX, r.pictureTop * dotsPerTwipY,
                        r.pictureWidth * dotsPerTwipX, r.pictureHeight * dotsPerTwipY);
    p.drawImage(target, toQImage(r.picture));
  }
  return p.end();
#else
  (void)r;
  return false;
#endif
}

void QtPlatform::showHelp(const std::string& pageTitle) {
  if (helpShower()) helpShower()(pageTitle);
}

void QtPlatform::showHelpWindow() { showWindow("QFSHOHLP", true); }

void QtPlatform::setHelpShower(HelpShower shower) { helpShower() = std::move(shower); }

void QtPlatform::setClipboardText(const std::string& text) {
  QApplication::clipboard()->setText(toQt(text));
}

std::string QtPlatform::clipboardText() { return fromQt(QApplication::clipboard()->text()); }

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

void QtPlatform::setSettingsFile(const std::string& path) {
  settings_.reset();
  settingsPath_ = toQt(path);
}

std::string QtPlatform::settingsFile() const {
  if (!settingsPath_.isEmpty()) return fromQt(settingsPath_);
  // The application "Quelba" without an organisation: one file in the configuration folder.
  return fromQt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                "/Quelba.ini");
}

QSettings& QtPlatform::store() {
  if (!settings_)
    settings_ = std::make_unique<QSettings>(toQt(settingsFile()), QSettings::IniFormat);
  return *settings_;
}

namespace {
// Sections and keys compare without case: the stored spelling of section/key, else the
// given key under the stored spelling of its section, so that one section never appears
// twice in different case.
QString findKey(QSettings& s, const std::string& section, const std::string& key) {
  const QString want = toQt(section + "/" + key);
  for (const QString& k : s.allKeys())
    if (k.compare(want, Qt::CaseInsensitive) == 0) return k;
  for (const QString& g : s.childGroups())
    if (g.compare(toQt(section), Qt::CaseInsensitive) == 0) return g + "/" + toQt(key);
  return want;
}
}  // namespace

std::optional<std::string> QtPlatform::settingGet(const std::string& section,
                                                  const std::string& key) {
  QSettings& s = store();
  const QString k = findKey(s, section, key);
  if (!s.contains(k)) return std::nullopt;
  const QVariant v = s.value(k);
  // An unquoted value with commas, written by hand, comes back as a list.
  if (v.typeId() == QMetaType::QStringList) return fromQt(v.toStringList().join(","));
  return fromQt(v.toString());
}

void QtPlatform::settingSet(const std::string& section, const std::string& key,
                            const std::string& value) {
  QSettings& s = store();
  s.setValue(findKey(s, section, key), toQt(value));
}

void QtPlatform::settingsFlush() {
  if (settings_) settings_->sync();
}

}  // namespace qlb
