#include "core/ui/monospaced_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace qlb {

namespace {

// A family counts when the database lists it as fixed pitch and the font it resolves to is
// fixed pitch too: the database also lists generic names ("Monospace") that fontconfig may
// resolve to a proportional font.
bool fixedPitch(const QString& family) {
  return QFontDatabase::isFixedPitch(family) && QFontInfo(QFont(family)).fixedPitch();
}

QString chooseFamily(const QString& wanted) {
  if (fixedPitch(wanted)) return wanted;
  // The system's fixed font is usually such a generic name; what counts is the family it
  // resolves to.
  const QFontInfo system(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  if (system.fixedPitch() && fixedPitch(system.family())) return system.family();
  for (const QString& family : QFontDatabase::families())
    if (fixedPitch(family)) return family;
  return wanted;
}

}  // namespace

QString monospacedFamily(const QString& wanted) {
  // The dump window asks on every refresh; the font database does not change while it runs.
  static QHash<QString, QString> chosen;
  auto it = chosen.find(wanted);
  if (it == chosen.end()) it = chosen.insert(wanted, chooseFamily(wanted));
  return *it;
}

QFont monospacedFont(const QString& wanted, int points) {
  QFont f(monospacedFamily(wanted));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  if (points > 0) f.setPointSize(points);
  return f;
}

}  // namespace qlb
