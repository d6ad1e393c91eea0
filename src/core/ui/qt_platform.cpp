#include "core/ui/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "help/help_display.h"
#include "help/ui/help_window.h"

namespace qlb {

QString toQt(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string fromQt(const QString& s) { return s.toUtf8().toStdString(); }

void QtPlatform::attach(QWidget* parent, QLineEdit* status, QLineEdit* aux,
                        QProgressBar* progress) {
  parent_ = parent;
  status_ = status;
  aux_ = aux;
  progress_ = progress;
}

void QtPlatform::processEvents() { QApplication::processEvents(); }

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
  bool ok = false;
  QString s = QInputDialog::getText(parent_, toQt(title), toQt(prompt), QLineEdit::Normal,
                                    toQt(defaultText), &ok);
  if (!ok) return std::nullopt;
  return fromQt(s);
}

FileDialogResult QtPlatform::fileDialog(const FileDialogRequest& r) {
  // "Desc|*.a;*.b|Desc2|*.c" becomes Qt's "Desc (*.a *.b);;Desc2 (*.c)".
  QStringList parts = toQt(r.filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  QFileDialog dlg(parent_, toQt(r.title), toQt(r.initialDir));
  dlg.setNameFilters(filters);
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
    dlg.selectNameFilter(filters[r.filterIndex - 1]);
  if (!r.defaultExt.empty()) dlg.setDefaultSuffix(toQt(r.defaultExt));
  if (!r.fileName.empty()) dlg.selectFile(toQt(r.fileName));
  if (r.save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles
                                  : (r.fileMustExist ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile));
  }
  FileDialogResult res;
  res.readOnly = r.readOnlyChecked;
  if (dlg.exec() != QDialog::Accepted) return res;
  res.accepted = true;
  for (const QString& f : dlg.selectedFiles()) res.files.push_back(fromQt(f));
  return res;
}

ValueDialogResult QtPlatform::valueDialog(const ValueDialogRequest&) { return {}; }

TextWindowResult QtPlatform::showTextWindow(const TextWindowRequest& r) {
  QMessageBox box(parent_);
  box.setWindowTitle(toQt(r.title));
  box.setText(toQt(r.text));
  box.exec();
  return {false, r.text, r.fileName};
}

void QtPlatform::showHelp(const std::string& pageTitle) { SUBHelpShow(pageTitle, ""); }

void QtPlatform::showHelpWindow() {
  QFSHOHLP window(parent_);
  window.exec();
}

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
