/*
 * Checks how the program's settings travel between its global variables and the platform's store.
 * SUBSettingsRead fills the globals from the ScriptedPlatform that the test has just created, and
 * SUBSettingsWrite stores them there. The globals outlive a single test, so a result counts only
 * after a read has set them anew. The tests cover defaults, spelling and order, the round trip,
 * conversion, ranges, the consistency of the tile-name pattern and the recent-file captions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "contours/search_config.h"
#include "exchange/tile_settings.h"
#include "fonts/font_settings.h"
#include "core/globals.h"
#include "mainwindow/settings.h"
#include "registers/recent_files.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// Keeps the order and the spelling of every write.
class RecordingPlatform : public test::ScriptedPlatform {
 public:
  // Section, key and value as they were handed over. The base class's map is looked up by
  // upper-case names such as "FILES/FILE1", so it could not show the spelling.
  std::vector<std::tuple<std::string, std::string, std::string>> writes;
  void settingSet(const std::string& section, const std::string& key,
                  const std::string& value) override {
    writes.emplace_back(section, key, value);
    // Passing the write on keeps the store itself filled as without the recording.
    ScriptedPlatform::settingSet(section, key, value);
  }
};

// Puts a value into every stored global that differs from its default.
void setNonDefaults() {
  // The values must lie within the ranges the reader accepts, otherwise the round trip would bring
  // back defaults. Some sit right at an end, such as FontSpacing 250 and ImageDegreeX 0.1.
  OptRelLigExp = 3;
  OptRelGraMod = 2;
  OptRelLinMod = 4;
  OptPicDesTy2 = 8;
  OptPunPagLen = 3;
  OptExpMaxBit = 2;
  OptGeoIntMod = 1;
  OptGeoOutExp = 7;
  OptGeoTarMod = 2;
  OptBmpImpNrm = 1;
  OptMatAriTyp = 5;
  OptHarGggFac = -9;
  MaxAngle = 22.75;
  MaxNumbCounter = 250;
  MinDigitDistance = 9;
  Timeout = 12;
  ThreadMode = 0;
  ProtocolMode = 3;
  FontName = "Grotesk fett kursiv";
  FontSize = 33;
  FontSpacing = 250;
  ImageDegreeX = 0.1;
  ImageDegreeY = 0.25;
  PixelArcsecX = 1;
  // One third has no finite decimal form, so it survives the store only if enough digits are
  // written.
  PixelArcsecY = 1.0 / 3.0;
  // The positions below must match this pattern, counted from 1: "$" is 1, "<>" is 2 to 3, "#" is
  // 4 and "[-]" is 5 to 7. The lengths are therefore 3 - 2 + 1 = 2 and 7 - 5 + 1 = 3. If the
  // pattern is changed without them, the reader drops the whole set.
  FileKeyName = "$<>#[-].hgt";
  LatSign = 1;
  LatStart = 2;
  LatEnd = 3;
  LatLen = 2;
  LatReplaceStr = "<>";
  LonSign = 4;
  LonStart = 5;
  LonEnd = 7;
  LonLen = 3;
  LonReplaceStr = "[-]";
  for (int k = 1; k <= 8; ++k) RecentFile[k] = "/data/Bild " + std::to_string(k) + ".fix";
  // A gap between filled slots shows whether the later files keep their own numbers.
  RecentFile[6].clear();
}

// Everything set by setNonDefaults, as a comparable list of texts.
std::vector<std::string> snapshot() {
  // Reals go through settingFromDouble because std::to_string prints only six decimals and would
  // hide a small loss. FontValue is left out, as setNonDefaults does not touch it.
  std::vector<std::string> s = {
      std::to_string(OptRelLigExp),  std::to_string(OptRelGraMod),
      std::to_string(OptRelLinMod),  std::to_string(OptPicDesTy2),
      std::to_string(OptPunPagLen),  std::to_string(OptExpMaxBit),
      std::to_string(OptGeoIntMod),  std::to_string(OptGeoOutExp),
      std::to_string(OptGeoTarMod),  std::to_string(OptBmpImpNrm),
      std::to_string(OptMatAriTyp),  std::to_string(OptHarGggFac),
      settingFromDouble(MaxAngle),   std::to_string(MaxNumbCounter),
      std::to_string(MinDigitDistance), std::to_string(Timeout),
      std::to_string(ThreadMode),    std::to_string(ProtocolMode),
      FontName,                      std::to_string(FontSize),
      std::to_string(FontSpacing),   settingFromDouble(ImageDegreeX),
      settingFromDouble(ImageDegreeY), settingFromDouble(PixelArcsecX),
      settingFromDouble(PixelArcsecY), FileKeyName,
      std::to_string(LatSign),       std::to_string(LatStart),
      std::to_string(LatEnd),        std::to_string(LatLen),
      LatReplaceStr,                 std::to_string(LonSign),
      std::to_string(LonStart),      std::to_string(LonEnd),
      std::to_string(LonLen),        LonReplaceStr};
  for (int k = 1; k <= 8; ++k) s.push_back(RecentFile[k]);
  return s;
}

TEST(SettingsStore, EmptyStoreGivesTheDefaults) {
  test::ScriptedPlatform p;
  // Starting from other values shows up a global that the reader forgets to reset.
  setNonDefaults();
  // setNonDefaults leaves this array alone, so it gets its foreign value here.
  for (int b = 1; b <= 32; ++b) FontValue[b] = 7;
  SUBSettingsRead();
  EXPECT_EQ(OptRelLigExp, 28);
  EXPECT_EQ(OptRelGraMod, 1);
  EXPECT_EQ(OptRelLinMod, 1);
  EXPECT_EQ(OptPicDesTy2, 1);
  EXPECT_EQ(OptPunPagLen, 2);
  EXPECT_EQ(OptExpMaxBit, 1);
  EXPECT_EQ(OptGeoIntMod, 3);
  EXPECT_EQ(OptGeoOutExp, 11);
  EXPECT_EQ(OptGeoTarMod, 1);
  EXPECT_EQ(OptBmpImpNrm, 2);
  EXPECT_EQ(OptMatAriTyp, 1);
  EXPECT_EQ(OptHarGggFac, 5);
  EXPECT_EQ(MaxAngle, 15);
  EXPECT_EQ(MaxNumbCounter, 100);
  EXPECT_EQ(MinDigitDistance, 6);
  EXPECT_EQ(Timeout, 5);
  EXPECT_EQ(ThreadMode, 1);
  EXPECT_EQ(ProtocolMode, 0);
  EXPECT_EQ(FontName, "H70-Grotesk");
  EXPECT_EQ(FontSize, 20);
  EXPECT_EQ(FontSpacing, 105);
  for (int b = 1; b <= 32; ++b) EXPECT_EQ(FontValue[b], 255) << b;
  EXPECT_EQ(ImageDegreeX, 1);
  EXPECT_EQ(ImageDegreeY, 1);
  EXPECT_EQ(PixelArcsecX, 3);
  EXPECT_EQ(PixelArcsecY, 3);
  EXPECT_EQ(FileKeyName, "");
  EXPECT_EQ(LatSign, 0);
  EXPECT_EQ(LatStart, 0);
  EXPECT_EQ(LatEnd, 0);
  EXPECT_EQ(LatLen, 0);
  EXPECT_EQ(LatReplaceStr, "");
  EXPECT_EQ(LonSign, 0);
  EXPECT_EQ(LonStart, 0);
  EXPECT_EQ(LonEnd, 0);
  EXPECT_EQ(LonLen, 0);
  EXPECT_EQ(LonReplaceStr, "");
  // Empty slots are empty texts, and their captions carry nothing after the access key.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(RecentFile[k], "") << k;
    EXPECT_EQ(mnuDateinameCaption[k], "&" + std::to_string(k) + " ") << k;
  }
  EXPECT_TRUE(p.settings.empty());  // reading creates nothing
}

TEST(SettingsStore, WriteSpellsSectionsAndKeysAsStoredAndInOrder) {
  RecordingPlatform p;
  setNonDefaults();
  SUBSettingsWrite();
  // 45 is 12 Options, 6 HConf, 4 HFont, 4 HgtBilSize, 11 PiF and 8 Files entries. It is an ASSERT
  // because the loop below indexes the writes by the expected list and would run past the end of a
  // shorter one.
  ASSERT_EQ(p.writes.size(), 45u);
  // The comparison is case-sensitive and by position, so a new setting must be entered here at the
  // place where it is written.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Options", "OptRelLigExp"}, {"Options", "OptRelGraMod"}, {"Options", "OptRelLinMod"},
      {"Options", "OptPicDesTy2"}, {"Options", "OptPunPagLen"}, {"Options", "OptExpMaxBit"},
      {"Options", "OptGeoIntMod"}, {"Options", "OptGeoOutExp"}, {"Options", "OptGeoTarMod"},
      {"Options", "OptBmpImpNrm"}, {"Options", "OptMatAriTyp"}, {"Options", "OptHarGggFac"},
      {"HConf", "MaxAngle"},       {"HConf", "MaxNumbCounter"}, {"HConf", "MinDigitDistance"},
      {"HConf", "Timeout"},        {"HConf", "ThreadMode"},     {"HConf", "ProtocolMode"},
      {"HFont", "FontName"},       {"HFont", "FontSize"},       {"HFont", "FontSpacing"},
      {"HFont", "FontValue"},      {"HgtBilSize", "ImageDegreeX"}, {"HgtBilSize", "ImageDegreeY"},
      {"HgtBilSize", "PixelArcsecX"}, {"HgtBilSize", "PixelArcsecY"}, {"PiF", "FileKeyName"},
      {"PiF", "LatSign"},          {"PiF", "LatStart"},         {"PiF", "LatEnd"},
      {"PiF", "LatLen"},           {"PiF", "LatReplaceStr"},    {"PiF", "LonSign"},
      {"PiF", "LonStart"},         {"PiF", "LonEnd"},           {"PiF", "LonLen"},
      {"PiF", "LonReplaceStr"},    {"Files", "File1"},          {"Files", "File2"},
      {"Files", "File3"},          {"Files", "File4"},          {"Files", "File5"},
      {"Files", "File6"},          {"Files", "File7"},          {"Files", "File8"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::get<0>(p.writes[i]), expected[i].first) << i;
    EXPECT_EQ(std::get<1>(p.writes[i]), expected[i].second) << i;
  }
  // Texts as written: decimal numbers with ".", the fixed "FontValue", names as they stand.
  EXPECT_EQ(std::get<2>(p.writes[11]), "-9");
  // The indexes count from 0 in the list above: Options fills 0 to 11, so 12 is MaxAngle. Files
  // starts at 37, so 42 is File6, the slot that setNonDefaults clears.
  EXPECT_EQ(std::get<2>(p.writes[12]), "22.75");
  EXPECT_EQ(std::get<2>(p.writes[20]), "250");
  EXPECT_EQ(std::get<2>(p.writes[21]), "<empty>");
  EXPECT_EQ(std::get<2>(p.writes[22]), "0.1");
  EXPECT_EQ(std::get<2>(p.writes[37]), "/data/Bild 1.fix");
  EXPECT_EQ(std::get<2>(p.writes[42]), "");  // an empty slot stays empty
}

TEST(SettingsStore, WrittenSettingsReadBackUnchanged) {
  test::ScriptedPlatform p;
  setNonDefaults();
  // Taken before the write, so that a write which altered the globals would be noticed as well.
  const std::vector<std::string> before = snapshot();
  SUBSettingsWrite();
  // The globals already hold the right values here, so this read can reveal a value that comes
  // back changed or as its default, but not one that is never read. The second read below is for
  // that.
  SUBSettingsRead();  // a first read of what was written ...
  EXPECT_EQ(snapshot(), before);
  // ... and a read into globals that all hold other values.
  OptRelLigExp = OptHarGggFac = MaxNumbCounter = LonLen = 0;
  MaxAngle = ImageDegreeX = PixelArcsecY = 0;
  FontSpacing = 0;
  FontName = FileKeyName = LonReplaceStr = RecentFile[3] = "x";
  SUBSettingsRead();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(PixelArcsecY, 1.0 / 3.0);  // every bit of a real survives
  EXPECT_EQ(mnuDateinameCaption[1], "&1 /data/Bild 1.fix");
}

TEST(SettingsStore, OlderSpellingsAreFoundUnderEitherCase) {
  test::ScriptedPlatform p;
  // Written by an older run under the written spellings; read under the read spellings.
  p.settingSet("Options", "OptRelLigExp", "17");
  // This pattern has no sign characters: "<-->" covers positions 1 to 4 and "[]" 5 to 6, giving
  // the lengths 4 and 2. LatSign and LonSign are not stored and take their default 0, which agrees
  // with the pattern.
  const std::pair<const char*, const char*> pattern[] = {
      {"FileKeyName", "<-->[]"}, {"LatStart", "1"}, {"LatEnd", "4"}, {"LatLen", "4"}, {"LatReplaceStr", "<-->"},
      {"LonStart", "5"},         {"LonEnd", "6"},   {"LonLen", "2"}, {"LonReplaceStr", "[]"}};
  for (auto [key, value] : pattern) p.settingSet("PiF", key, value);
  SUBSettingsRead();
  EXPECT_EQ(OptRelLigExp, 17);
  // This would be 0 if the positions had been judged inconsistent and dropped.
  EXPECT_EQ(LatLen, 4);
  EXPECT_EQ(LonReplaceStr, "[]");
}

// A value that cannot be converted, or that lies outside its type, gives the default; the
// program always starts.
TEST(SettingsStore, UnconvertibleValuesGiveTheDefault) {
  struct Case {
    const char* section;
    const char* key;
    const char* text;
    // A double holds every 32-bit integer exactly, so one type serves the whole numbers and the
    // reals.
    double expected;
  };
  // One global stands for each stored type. OptGeoOutExp keeps even the extreme 32-bit values, so
  // with it a default can only come from a failed conversion.
  auto longOf = [] { return static_cast<double>(OptGeoOutExp); };
  auto byteOf = [] { return static_cast<double>(FontSpacing); };
  auto realOf = [] { return MaxAngle; };
  struct Probe {
    Case c;
    double (*value)();
  };
  // The whole text must be a number, apart from blanks around it: "7abc" gives the default 11, not
  // 7. Fractions are rounded, ties to the even neighbour, and 2147483648 is one more than the type
  // holds.
  const Case longCases[] = {
      {"Options", "OPTGeoOutExp", "7", 7},
      {"Options", "OPTGeoOutExp", " 7 ", 7},
      {"Options", "OPTGeoOutExp", "+7", 7},
      {"Options", "OPTGeoOutExp", "-7", -7},
      {"Options", "OPTGeoOutExp", "12.5", 12},  // halves to even
      {"Options", "OPTGeoOutExp", "13.5", 14},
      {"Options", "OPTGeoOutExp", "1e3", 1000},
      {"Options", "OPTGeoOutExp", "2147483647", 2147483647.0},
      {"Options", "OPTGeoOutExp", "-2147483648", -2147483648.0},
      {"Options", "OPTGeoOutExp", "2147483648", 11},
      {"Options", "OPTGeoOutExp", "abc", 11},
      {"Options", "OPTGeoOutExp", "7abc", 11},
      {"Options", "OPTGeoOutExp", "", 11},
      {"Options", "OPTGeoOutExp", "0x10", 11},
      {"Options", "OPTGeoOutExp", "1.2.3", 11},
      {"Options", "OPTGeoOutExp", "nan", 11},
  };
  // A plain cast would turn 256 into 0 and -1 into 255; both must give the default 105 instead.
  // "2.5e2" shows that a whole number may be written with an exponent.
  const Case byteCases[] = {
      {"HFont", "FontSpacing", "80", 80},
      {"HFont", "FontSpacing", "250", 250},
      {"HFont", "FontSpacing", "2.5e2", 250},
      {"HFont", "FontSpacing", "256", 105},
      {"HFont", "FontSpacing", "-1", 105},
      {"HFont", "FontSpacing", "wide", 105},
  };
  // A single comma passes as the decimal sign, but "1,234.5" with comma and point is no number.
  // The convertible values lie between 5 and 45, the range MaxAngle is held to, so the default 15
  // points to the conversion alone.
  const Case realCases[] = {
      {"HConf", "MaxAngle", "22.5", 22.5},
      {"HConf", "MaxAngle", "22,5", 22.5},  // a German number format of an older run
      {"HConf", "MaxAngle", "4.25E1", 42.5},
      {"HConf", "MaxAngle", "1,234.5", 15},
      {"HConf", "MaxAngle", "inf", 15},
      {"HConf", "MaxAngle", "1e999", 15},
      {"HConf", "MaxAngle", "steep", 15},
  };
  std::vector<Probe> probes;
  // The unary plus turns the lambda, which captures nothing, into the plain function pointer that
  // Probe holds.
  for (const Case& c : longCases) probes.push_back({c, +longOf});
  for (const Case& c : byteCases) probes.push_back({c, +byteOf});
  for (const Case& c : realCases) probes.push_back({c, +realOf});
  for (const Probe& pr : probes) {
    // A new store for each probe keeps the entry of the previous one from being read again.
    test::ScriptedPlatform p;
    p.settingSet(pr.c.section, pr.c.key, pr.c.text);
    SUBSettingsRead();
    EXPECT_EQ(pr.value(), pr.c.expected) << pr.c.key << " = \"" << pr.c.text << "\"";
  }
}

// Every number is held to the range its dialog allows; outside it, the default. The ends of
// each range are kept, a step beyond either end is not.
TEST(SettingsStore, ValuesOutsideTheirDialogsRangeGiveTheDefault) {
  // Each row gives a text below the range, its two ends, a text above it, and the default expected
  // for the outer two. FontSpacing shows that the range is narrower than the type: 251 fits a byte
  // and is still refused.
  struct Range {
    const char* section;
    const char* key;
    const char* below;
    const char* min;
    const char* max;
    const char* above;
    double fallback;
    double (*value)();
  } const ranges[] = {
      {"HConf", "MaxAngle", "4.99", "5", "45", "45.01", 15, [] { return MaxAngle; }},
      {"HConf", "MaxNumbCounter", "9", "10", "1000", "1001", 100, [] { return double(MaxNumbCounter); }},
      {"HConf", "MinDigitDistance", "1", "2", "100", "101", 6, [] { return double(MinDigitDistance); }},
      {"HConf", "Timeout", "0", "1", "100", "101", 5, [] { return double(Timeout); }},
      {"HConf", "ThreadMode", "-1", "0", "1", "2", 1, [] { return double(ThreadMode); }},
      {"HConf", "ProtocolMode", "-1", "0", "3", "7", 0, [] { return double(ProtocolMode); }},
      {"HFont", "FontSize", "4", "5", "200", "201", 20, [] { return double(FontSize); }},
      {"HFont", "FontSpacing", "79", "80", "250", "251", 105, [] { return double(FontSpacing); }},
      {"HgtBilSize", "ImageDegreeX", "0.099", "0.1", "90", "1e300", 1, [] { return ImageDegreeX; }},
      {"HgtBilSize", "ImageDegreeY", "-1", "0.1", "90", "90.5", 1, [] { return ImageDegreeY; }},
      {"HgtBilSize", "PixelArcsecX", "1e-300", "0.01", "300", "301", 3, [] { return PixelArcsecX; }},
      {"HgtBilSize", "PixelArcsecY", "0", "0.01", "300", "1e300", 3, [] { return PixelArcsecY; }},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.key);
    // The ends are converted with the function from the settings code, so the expected value is
    // the very double that the text stands for. The results are dereferenced unchecked, so every
    // min and max in the table must be a valid number.
    const std::pair<const char*, double> cases[] = {{r.below, r.fallback},
                                                    {r.min, *settingToDouble(r.min)},
                                                    {r.max, *settingToDouble(r.max)},
                                                    {r.above, r.fallback}};
    for (auto [text, expected] : cases) {
      test::ScriptedPlatform p;
      p.settingSet(r.section, r.key, text);
      SUBSettingsRead();
      EXPECT_EQ(r.value(), expected) << text;
    }
  }
}

// The positions of the tile-name pattern are kept only as the pattern itself gives them;
// any other set is dropped whole, so that the next import asks for the pattern again.
TEST(SettingsStore, TilePatternPositionsMustBeThePatternsOwn) {
  // The consistent set, counted from 1: "D" is 1, "$" is 2, "<>" is 3 to 4, "#" is 5 and "[-]" is
  // 6 to 8. LatLen is 4 - 3 + 1 = 2 and LonLen is 8 - 6 + 1 = 3.
  const std::map<std::string, std::string> good = {
      {"FileKeyName", "D$<>#[-].HGT"}, {"LatSign", "2"},         {"LatStart", "3"}, {"LatEnd", "4"},
      {"LatLen", "2"},                 {"LatReplaceStr", "<>"},  {"LonSign", "5"},  {"LonStart", "6"},
      {"LonEnd", "8"},                 {"LonLen", "3"},          {"LonReplaceStr", "[-]"}};
  // Each case replaces one entry of the good set, and an empty key replaces none. The length 40
  // contradicts 4 - 3 + 1 = 2, and "D$<>.HGT" no longer holds the longitude part that the stored
  // positions 5 to 8 describe.
  struct Case {
    const char* name;
    const char* key;
    const char* value;
    bool kept;
  } const cases[] = {
      {"as written", "", "", true},
      {"a start past the name", "LonStart", "1000", false},
      {"a length that is not end - start + 1", "LatLen", "40", false},
      {"a negative sign position", "LatSign", "-3", false},
      {"a replace string the pattern does not hold", "LonReplaceStr", "E0", false},
      {"another pattern", "FileKeyName", "D$<>.HGT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPlatform p;
    for (const auto& [key, value] : good) p.settingSet("PIF", key, value);
    // Stored after the good set, so it overrides the entry of the same key.
    if (*c.key) p.settingSet("PIF", c.key, c.value);
    SUBSettingsRead();
    if (c.kept) {
      EXPECT_EQ(FileKeyName, "D$<>#[-].HGT");
      EXPECT_EQ(LonEnd, 8);
      EXPECT_EQ(LonReplaceStr, "[-]");
    } else {
      // The pattern goes along with its positions; keeping it alone would leave a name without
      // places to read from.
      EXPECT_EQ(FileKeyName, "");
      // The eight positions are checked as one sum, so a failure says that something was left over
      // but not which.
      EXPECT_EQ(LatSign + LatStart + LatEnd + LatLen + LonSign + LonStart + LonEnd + LonLen, 0);
      EXPECT_EQ(LatReplaceStr + LonReplaceStr, "");
    }
  }
  // The positions of an invalid pattern, as the import stores them, are kept; its replace
  // strings (left from an earlier pattern) are not used.
  test::ScriptedPlatform p;
  // "<>" stands at 2 to 3, but there is no longitude part. LonStart and LonEnd are not stored and
  // so are 0, and the length rule then gives 0 - 0 + 1 = 1, which is why LonLen is 1 below.
  p.settingSet("PIF", "FileKeyName", "D<>.HGT");
  p.settingSet("PIF", "LatStart", "2");
  p.settingSet("PIF", "LatEnd", "3");
  p.settingSet("PIF", "LatLen", "2");
  p.settingSet("PIF", "LonLen", "1");
  // This text does not occur in the pattern. In the "E0" case above that made the reader drop the
  // set, while here the pattern and its positions must survive.
  p.settingSet("PIF", "LatReplaceStr", "<->");
  SUBSettingsRead();
  EXPECT_EQ(FileKeyName, "D<>.HGT");
  EXPECT_EQ(LonLen, 1);
}

TEST(SettingsStore, RecentFileCaptions) {
  // 32 characters is the longest name shown unchanged. From 33 on, the caption gets "..." followed
  // by at most the last 35 characters.
  const std::string s32(32, 'a');
  const std::string s33 = std::string(32, 'a') + "b";
  const std::string s40 = "0123456789012345678901234567890123456789";
  EXPECT_EQ(RecentFileMenuCaption(1, ""), "&1 ");
  EXPECT_EQ(RecentFileMenuCaption(2, s32), "&2 " + s32);
  EXPECT_EQ(RecentFileMenuCaption(3, s33), "&3 ..." + s33);  // shorter than 35: all of it
  // Of the 40 characters the first 5 go, which leaves the 35 at the end, where the file name
  // stands.
  EXPECT_EQ(RecentFileMenuCaption(4, s40), "&4 ..." + s40.substr(5));
  // Characters, not bytes: 33 umlauts are 66 bytes but 33 characters.
  std::string umlauts;
  // Each umlaut takes two bytes in UTF-8. Keeping the last 35 of the 66 bytes would start in the
  // middle of a character.
  for (int i = 0; i < 33; ++i) umlauts += "\xC3\xA4";
  std::string shortUmlauts;
  // These are 64 bytes, so a limit counted in bytes would wrongly shorten them.
  for (int i = 0; i < 32; ++i) shortUmlauts += "\xC3\xA4";
  EXPECT_EQ(RecentFileMenuCaption(5, shortUmlauts), "&5 " + shortUmlauts);
  EXPECT_EQ(RecentFileMenuCaption(6, umlauts), "&6 ..." + umlauts);
}

TEST(SettingsStore, BooleanAndBlankRecentEntriesBecomeEmptySlots) {
  test::ScriptedPlatform p;
  // A Boolean word, English or German, empties the slot only when it is the whole entry;
  // "/data/true.fix" and "truely" below stay as file names.
  p.settingSet("Files", "File1", "TRUE");
  p.settingSet("Files", "File2", "Wahr");
  p.settingSet("Files", "File3", " ");  // an older run's empty slot
  p.settingSet("Files", "File4", "/data/true.fix");
  p.settingSet("Files", "File5", "truely");
  SUBSettingsRead();
  EXPECT_EQ(RecentFile[1], "");
  EXPECT_EQ(mnuDateinameCaption[1], "&1 TRUE");  // the caption still shows it
  EXPECT_EQ(RecentFile[2], "");
  EXPECT_EQ(mnuDateinameCaption[2], "&2 Wahr");
  EXPECT_EQ(RecentFile[3], "");
  // The blank is dropped from the caption too; otherwise two spaces would follow the digit.
  EXPECT_EQ(mnuDateinameCaption[3], "&3 ");
  EXPECT_EQ(RecentFile[4], "/data/true.fix");
  EXPECT_EQ(RecentFile[5], "truely");
  // The write stores the emptied slots, not the captions, so the word "TRUE" disappears from the
  // store although the menu caption showed it.
  SUBSettingsWrite();
  EXPECT_EQ(p.settings.at("FILES/FILE1"), "");
  EXPECT_EQ(p.settings.at("FILES/FILE3"), "");
}

TEST(SettingsStore, NumberTextsDoNotDependOnTheLocale) {
  EXPECT_EQ(settingFromDouble(15), "15");
  // 0.1 comes out short although one third must survive exactly below, so the number of digits
  // follows the value.
  EXPECT_EQ(settingFromDouble(0.1), "0.1");
  EXPECT_EQ(settingFromDouble(-2.5e-7), "-2.5e-07");
  // settingToDouble returns an optional, and an empty one equals no number, so a failed conversion
  // fails this check too.
  EXPECT_EQ(settingToDouble(settingFromDouble(1e300)), 1e300);
  EXPECT_EQ(settingToDouble(settingFromDouble(1.0 / 3.0)), 1.0 / 3.0);
  // Rounding comes before the range check: 255.4 exceeds 255 as a real but becomes 255 and fits.
  EXPECT_EQ(settingToByte("255.4"), uint8_t{255});
  EXPECT_EQ(settingToByte("255.5"), std::nullopt);  // rounds to 256
  // A tie again goes to the even neighbour, so -0.5 becomes 0 and not -1.
  EXPECT_EQ(settingToLong("-0.5"), 0);
}

}  // namespace
}  // namespace qlb
