// The monospaced font of the windows is fixed pitch whatever family is asked for and
// whatever fonts the machine has (run once more under a font configuration whose
// "Courier New" and "monospace" are proportional, see tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "core/ui/monospaced_font.h"

namespace qlb {
namespace {

TEST(MonospacedFont, FixedPitchWhateverFamilyIsAsked) {
  QStringList asked = {"Courier New", "No such family", "Monospace",
                       QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
  QString installedFixed;
  for (const QString& family : QFontDatabase::families()) {
    const bool fixed = QFontDatabase::isFixedPitch(family) && QFontInfo(QFont(family)).fixedPitch();
    if (!fixed && !asked.contains(family)) asked << family;  // a proportional family
    if (fixed && installedFixed.isEmpty()) installedFixed = family;
    if (asked.size() > 4 && !installedFixed.isEmpty()) break;
  }
  ASSERT_FALSE(installedFixed.isEmpty()) << "the machine has no fixed-pitch font";
  asked << installedFixed;
  for (const QString& family : asked) {
    SCOPED_TRACE(family.toStdString());
    const QFont f = monospacedFont(family, 9);
    EXPECT_TRUE(QFontInfo(f).fixedPitch()) << "chosen: " << f.family().toStdString();
    EXPECT_EQ(f.pointSize(), 9);
    EXPECT_EQ(monospacedFamily(family), f.family());
  }
  // A family that is fixed pitch itself is kept.
  EXPECT_EQ(monospacedFamily(installedFixed), installedFixed);
}

}  // namespace
}  // namespace qlb
