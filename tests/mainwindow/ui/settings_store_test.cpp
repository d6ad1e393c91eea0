// The settings store on the real INI file: what one run writes at its end the next run reads
// at its start.

#include <gtest/gtest.h>

#include <string>

#include "contours/search_config.h"
#include "core/ui/qt_platform.h"
#include "exchange/tile_settings.h"
#include "fonts/font_settings.h"
#include "core/globals.h"
#include "mainwindow/settings.h"
#include "registers/recent_files.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// One run of the program as far as the store is concerned.
class ProgramRun {
 public:
  // The file is set before the platform is installed, so settings calls through the global
  // platform reach the test's file and not the user's.
  explicit ProgramRun(const std::string& iniFile) {
    platform_.setSettingsFile(iniFile);
    setPlatform(&platform_);
  }
  // Runs before the member is destroyed, so the global pointer does not outlive its platform.
  ~ProgramRun() { setPlatform(nullptr); }
  QtPlatform& qt() { return platform_; }

 private:
  QtPlatform platform_;
};

TEST(SettingsStoreFile, DefaultFileIsTheApplicationsOwnWithoutOrganisation) {
  QtPlatform p;
  const std::string f = p.settingsFile();
  // Guards the subtraction below: with a path shorter than the 11 characters of "/Quelba.ini" the
  // unsigned result would wrap round.
  ASSERT_GE(f.size(), 11u);
  EXPECT_EQ(f.substr(f.size() - 11), "/Quelba.ini");
  // A directory of the program's name in the path would mean that an organisation level had crept
  // in.
  EXPECT_EQ(f.find("/Quelba/"), std::string::npos);
}

TEST(SettingsStoreFile, WrittenAtExitReadAtNextStart) {
  test::TempDir dir;
  const std::string ini = dir.file("Quelba.ini");
  {
    ProgramRun first(ini);  // no store yet: every default
    // Values that differ from the defaults are set first; otherwise the checks could pass without
    // the read having assigned anything.
    OptGeoTarMod = 99;
    FileKeyName = "x";
    RecentFile[2] = "y";
    SUBSettingsRead();
    EXPECT_EQ(OptGeoTarMod, 1);
    EXPECT_EQ(FileKeyName, "");
    EXPECT_EQ(RecentFile[2], "");

    OptRelLigExp = 3;
    OptHarGggFac = 9;
    // 20/3 has no finite decimal form, so it comes back equal only if enough digits are written.
    MaxAngle = 20.0 / 3.0;
    ProtocolMode = 2;
    FontName = "Grotesk fett";
    FontSpacing = 250;
    ImageDegreeY = 0.25;
    // A tile-name pattern with its own positions (others would be dropped on reading).
    FileKeyName = "N<>E[-].hgt";
    // Positions count from 1 and include both ends. In N<>E[-].hgt the marks <> stand at 2 to 3,
    // length 2, and [-] at 5 to 7, length 3.
    LatStart = 2;
    LatEnd = 3;
    LatLen = 2;
    LatReplaceStr = "<>";
    LonStart = 5;
    LonEnd = 7;
    LonLen = 3;
    LonReplaceStr = "[-]";
    RecentFile[1] = "/data/Höhen, Teil 1.fix";  // comma, blank and umlaut
    RecentFile[2] = " leading blank.fix";
    RecentFile[3] = "@at.fix";
    for (int k = 4; k <= 8; ++k) RecentFile[k].clear();
    SUBSettingsWrite();
  }
  const std::string text = test::readAll(ini);
  EXPECT_NE(text.find("[Options]"), std::string::npos);
  EXPECT_NE(text.find("OptRelLigExp=3"), std::string::npos);
  EXPECT_NE(text.find("[PiF]"), std::string::npos);
  // FontValue is given no text of its own in this test and appears in the file as the literal mark
  // <empty>.
  EXPECT_NE(text.find("FontValue=<empty>"), std::string::npos);

  // The globals outlive the first run. Overwriting them ensures that what is found afterwards came
  // from the file.
  OptRelLigExp = OptHarGggFac = ProtocolMode = LonLen = 0;
  MaxAngle = ImageDegreeY = 0;
  FontName = FileKeyName = LonReplaceStr = RecentFile[1] = RecentFile[2] = RecentFile[3] = "";
  FontSpacing = 0;
  {
    ProgramRun second(ini);
    SUBSettingsRead();
  }
  EXPECT_EQ(OptRelLigExp, 3);
  EXPECT_EQ(OptHarGggFac, 9);
  EXPECT_EQ(MaxAngle, 20.0 / 3.0);  // every bit of a real survives
  EXPECT_EQ(ProtocolMode, 2);
  EXPECT_EQ(FontName, "Grotesk fett");
  EXPECT_EQ(FontSpacing, 250);
  EXPECT_EQ(ImageDegreeY, 0.25);
  EXPECT_EQ(FileKeyName, "N<>E[-].hgt");
  EXPECT_EQ(LonLen, 3);
  EXPECT_EQ(LonReplaceStr, "[-]");
  EXPECT_EQ(RecentFile[1], "/data/Höhen, Teil 1.fix");
  EXPECT_EQ(RecentFile[2], " leading blank.fix");
  EXPECT_EQ(RecentFile[3], "@at.fix");
  EXPECT_EQ(RecentFile[4], "");
}

TEST(SettingsStoreFile, SectionsAndKeysMatchWithoutCase) {
  test::TempDir dir;
  const std::string ini = dir.file("Quelba.ini");
  // The spellings differ from the program's in case, but the pattern data fit together: <-->
  // covers positions 1 to 4 and [] covers 5 to 6.
  test::writeAll(ini,
                 "[options]\noptrelligexp=17\nOPTGEOTARMOD=3\n"
                 "[PIF]\nfilekeyname=<-->[]\nlatstart=1\nlatend=4\nlatlen=4\nlatreplacestr=<-->\n"
                 "lonstart=5\nlonend=6\nlonlen=2\nlonreplacestr=[]\n"
                 "[files]\nFILE1=/data/a.fix\n");
  {
    ProgramRun run(ini);
    SUBSettingsRead();
    EXPECT_EQ(OptRelLigExp, 17);
    EXPECT_EQ(OptGeoTarMod, 3);
    EXPECT_EQ(LatLen, 4);
    EXPECT_EQ(RecentFile[1], "/data/a.fix");
    OptRelLigExp = 18;
    SUBSettingsWrite();
  }
  // The write went to the stored entries: no second spelling of a section or key.
  const std::string text = test::readAll(ini);
  // These searches are case-sensitive, so they find just the program's own spelling, which would
  // appear if the write had added new entries beside the stored ones.
  EXPECT_EQ(text.find("[Options]"), std::string::npos) << text;
  EXPECT_EQ(text.find("[PiF]"), std::string::npos) << text;
  EXPECT_EQ(text.find("OptRelLigExp"), std::string::npos) << text;
  EXPECT_NE(text.find("optrelligexp=18"), std::string::npos) << text;
  // Cleared so that the 18 below can come from nowhere but the rewritten entry.
  OptRelLigExp = 0;
  {
    ProgramRun run(ini);
    SUBSettingsRead();
  }
  EXPECT_EQ(OptRelLigExp, 18);
}

TEST(SettingsStoreFile, CorruptStoreStillStartsWithDefaults) {
  test::TempDir dir;
  const std::string ini = dir.file("Quelba.ini");
  // Mixes several kinds of damage: words in place of numbers, a number out of range, a list for a
  // single value, a line without an equals sign, raw bytes and a section header that is not
  // closed.
  test::writeAll(ini, std::string("[Options]\nOptGeoOutExp=abc\nOptPunPagLen=3\n"
                                  "garbage line without equals\n\x01\x02\xff\xfe\n"
                                  "[HFont]\nFontSpacing=999\nFontSize=1,5,7\n"
                                  "[HConf\nMaxAngle=wide\n"));
  ProgramRun run(ini);
  SUBSettingsRead();
  EXPECT_EQ(OptGeoOutExp, 11);
  // 999 is replaced by the default 105, not cut to the nearest limit, whereas the 250 of the round
  // trip above is accepted.
  EXPECT_EQ(FontSpacing, 105);
  EXPECT_EQ(FontSize, 20);
  // The entry stands below the unclosed header and is not a number either; the default 15 applies.
  EXPECT_EQ(MaxAngle, 15);
}

}  // namespace
}  // namespace qlb
