#pragma once
// The one place that chooses a monospaced font for the windows that show columns of text
// (protocols, tables, dumps, formula pages). Machines differ in their fonts: fontconfig may
// answer a missing "Courier New" with a proportional fallback, so a family is taken only when
// the font database reports it as fixed pitch.

#include <QFont>
#include <QString>

namespace qlb {

// The family to use for monospaced text: `wanted` where the font database has it as a
// fixed-pitch family, else the family of the system's fixed font where that is fixed pitch,
// else the first installed fixed-pitch family; `wanted` itself when the system has none.
QString monospacedFamily(const QString& wanted);

// A font of monospacedFamily(wanted) at the given size in points.
QFont monospacedFont(const QString& wanted, int points);

}  // namespace qlb
