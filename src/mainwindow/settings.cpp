#include "mainwindow/settings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "contours/search_config.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "exchange/degree_tiles.h"
#include "exchange/tile_settings.h"
#include "fonts/font_settings.h"
#include "registers/recent_files.h"

namespace qlb {

std::array<std::string, 9> mnuDateinameCaption;

namespace {

// One stored setting: where it is read and written, the global it belongs to with its
// default, and the range the setting's dialog allows. The store is a text file a user may
// edit: a value outside that range would reach code that relies on the dialog's bounds (a
// pixel spacing of 1e-300 asks for a grid of 1e304 columns), so it gives the default. The
// twelve options are held to their choices by the options module (HPOptRangeCheck).
struct LongSetting {
  int32_t* global;
  int32_t fallback;
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();
};
struct ByteSetting {
  uint8_t* global;
  uint8_t fallback;
  uint8_t min = 0;
  uint8_t max = 255;
};
struct DoubleSetting {
  double* global;
  double fallback;
  double min;
  double max;
};
struct StringSetting {
  std::string* global;
  const char* fallback;
};
// Written only, as a fixed text.
struct FixedText {
  const char* text;
};

struct Setting {
  const char* sectionRead;
  const char* sectionWritten;
  const char* keyRead;
  const char* keyWritten;
  std::variant<LongSetting, ByteSetting, DoubleSetting, StringSetting, FixedText> value;
};

// The store's layout, in the order of reading and writing. Empty recent-file slots are empty
// texts: a blank there would be taken for a file name.
const Setting kSettings[] = {
    {"Options", "Options", "OPTRelLigExp", "OptRelLigExp", LongSetting{&OptRelLigExp, 28}},
    {"Options", "Options", "OPTRelGraMod", "OptRelGraMod", LongSetting{&OptRelGraMod, 1}},
    {"Options", "Options", "OPTRelLinMod", "OptRelLinMod", LongSetting{&OptRelLinMod, 1}},
    {"Options", "Options", "OPTPicDesTy2", "OptPicDesTy2", LongSetting{&OptPicDesTy2, 1}},
    {"Options", "Options", "OPTPunPagLen", "OptPunPagLen", LongSetting{&OptPunPagLen, 2}},
    {"Options", "Options", "OPTExpMaxBit", "OptExpMaxBit", LongSetting{&OptExpMaxBit, 1}},
    {"Options", "Options", "OPTGeoIntMod", "OptGeoIntMod", LongSetting{&OptGeoIntMod, 3}},
    {"Options", "Options", "OPTGeoOutExp", "OptGeoOutExp", LongSetting{&OptGeoOutExp, 11}},
    {"Options", "Options", "OPTGeoTarMod", "OptGeoTarMod", LongSetting{&OptGeoTarMod, 1}},
    {"Options", "Options", "OPTBmpImpNrm", "OptBmpImpNrm", LongSetting{&OptBmpImpNrm, 2}},
    {"Options", "Options", "OPTMatAriTyp", "OptMatAriTyp", LongSetting{&OptMatAriTyp, 1}},
    {"Options", "Options", "OPTHarGggFac", "OptHarGggFac", LongSetting{&OptHarGggFac, 5}},
    {"HConf", "HConf", "MaxAngle", "MaxAngle", DoubleSetting{&MaxAngle, 15, 5, 45}},
    {"HConf", "HConf", "MaxNumbCounter", "MaxNumbCounter", LongSetting{&MaxNumbCounter, 100, 10, 1000}},
    {"HConf", "HConf", "MinDigitDistance", "MinDigitDistance",
     LongSetting{&MinDigitDistance, 6, 2, 100}},
    {"HConf", "HConf", "Timeout", "Timeout", LongSetting{&Timeout, 5, 1, 100}},
    {"HConf", "HConf", "ThreadMode", "ThreadMode", LongSetting{&ThreadMode, 1, 0, 1}},
    {"HConf", "HConf", "ProtocolMode", "ProtocolMode", LongSetting{&ProtocolMode, 0, 0, 3}},
    {"HFont", "HFont", "FontName", "FontName", StringSetting{&FontName, "H70-Grotesk"}},
    {"HFont", "HFont", "FontSize", "FontSize", LongSetting{&FontSize, 20, 5, 200}},
    {"HFont", "HFont", "FontSpacing", "FontSpacing", ByteSetting{&FontSpacing, 105, 80, 250}},
    {"HFont", "HFont", nullptr, "FontValue", FixedText{"<empty>"}},
    {"HgtBilSize", "HgtBilSize", "ImageDegreeX", "ImageDegreeX", DoubleSetting{&ImageDegreeX, 1, 0.1, 90}},
    {"HgtBilSize", "HgtBilSize", "ImageDegreeY", "ImageDegreeY", DoubleSetting{&ImageDegreeY, 1, 0.1, 90}},
    {"HgtBilSize", "HgtBilSize", "PixelArcsecX", "PixelArcsecX", DoubleSetting{&PixelArcsecX, 3, 0.01, 300}},
    {"HgtBilSize", "HgtBilSize", "PixelArcsecY", "PixelArcsecY", DoubleSetting{&PixelArcsecY, 3, 0.01, 300}},
    {"PIF", "PiF", "FileKeyName", "FileKeyName", StringSetting{&FileKeyName, ""}},
    {"PIF", "PiF", "LatSign", "LatSign", LongSetting{&LatSign, 0}},
    {"PIF", "PiF", "LatStart", "LatStart", LongSetting{&LatStart, 0}},
    {"PIF", "PiF", "LatEnd", "LatEnd", LongSetting{&LatEnd, 0}},
    {"PIF", "PiF", "LatLen", "LatLen", LongSetting{&LatLen, 0}},
    {"PIF", "PiF", "LatReplaceStr", "LatReplaceStr", StringSetting{&LatReplaceStr, ""}},
    {"PIF", "PiF", "LonSign", "LonSign", LongSetting{&LonSign, 0}},
    {"PIF", "PiF", "LonStart", "LonStart", LongSetting{&LonStart, 0}},
    {"PIF", "PiF", "LonEnd", "LonEnd", LongSetting{&LonEnd, 0}},
    {"PIF", "PiF", "LonLen", "LonLen", LongSetting{&LonLen, 0}},
    {"PIF", "PiF", "LonReplaceStr", "LonReplaceStr", StringSetting{&LonReplaceStr, ""}},
    {"Files", "Files", "File1", "File1", StringSetting{&RecentFile[1], ""}},
    {"Files", "Files", "File2", "File2", StringSetting{&RecentFile[2], ""}},
    {"Files", "Files", "File3", "File3", StringSetting{&RecentFile[3], ""}},
    {"Files", "Files", "File4", "File4", StringSetting{&RecentFile[4], ""}},
    {"Files", "Files", "File5", "File5", StringSetting{&RecentFile[5], ""}},
    {"Files", "Files", "File6", "File6", StringSetting{&RecentFile[6], ""}},
    {"Files", "Files", "File7", "File7", StringSetting{&RecentFile[7], ""}},
    {"Files", "Files", "File8", "File8", StringSetting{&RecentFile[8], ""}},
};

template <class T>
bool inRange(const std::optional<T>& v, T min, T max) {
  return v && *v >= min && *v <= max;
}

// Reads one setting. A value that cannot be converted, or that lies outside the range of its
// dialog, gives the default, so that a damaged store never keeps the program from starting.
void readSetting(const Setting& s) {
  if (!s.keyRead) return;
  const std::optional<std::string> text = platform().settingGet(s.sectionRead, s.keyRead);
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, LongSetting>) {
          std::optional<int32_t> n = text ? settingToLong(*text) : std::nullopt;
          *v.global = inRange(n, v.min, v.max) ? *n : v.fallback;
        } else if constexpr (std::is_same_v<T, ByteSetting>) {
          std::optional<uint8_t> n = text ? settingToByte(*text) : std::nullopt;
          *v.global = inRange(n, v.min, v.max) ? *n : v.fallback;
        } else if constexpr (std::is_same_v<T, DoubleSetting>) {
          std::optional<double> n = text ? settingToDouble(*text) : std::nullopt;
          *v.global = inRange(n, v.min, v.max) ? *n : v.fallback;
        } else if constexpr (std::is_same_v<T, StringSetting>) {
          *v.global = text.value_or(v.fallback);
        }
      },
      s.value);
}

void writeSetting(const Setting& s) {
  std::string text = std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, LongSetting>) {
          return std::to_string(*v.global);
        } else if constexpr (std::is_same_v<T, ByteSetting>) {
          return std::to_string(static_cast<int>(*v.global));
        } else if constexpr (std::is_same_v<T, DoubleSetting>) {
          return settingFromDouble(*v.global);
        } else if constexpr (std::is_same_v<T, StringSetting>) {
          return *v.global;
        } else {
          return v.text;
        }
      },
      s.value);
  platform().settingSet(s.sectionWritten, s.keyWritten, text);
}

// The tile-name pattern and its positions are one value: the import sets the positions
// from the pattern (and the replace strings when the pattern is valid). Positions that are
// not the pattern's own would cut the tile names at the wrong places, so a stored set that
// the pattern does not give back is dropped as a whole: the next import asks for it again.
void holdTilePatternToItsText() {
  const DegreeTileSyntax d = EXCDtsAnalyse(FileKeyName);
  const bool positions = d.LatSign == LatSign && d.LatStart == LatStart && d.LatEnd == LatEnd &&
                         d.LatLen == LatLen && d.LonSign == LonSign && d.LonStart == LonStart &&
                         d.LonEnd == LonEnd && d.LonLen == LonLen;
  const bool texts = EXCDtsCheck(d) != DtsFault::None ||
                     (d.LatReplaceStr == LatReplaceStr && d.LonReplaceStr == LonReplaceStr);
  if (positions && texts) return;
  FileKeyName.clear();
  LatSign = LatStart = LatEnd = LatLen = 0;
  LonSign = LonStart = LonEnd = LonLen = 0;
  LatReplaceStr.clear();
  LonReplaceStr.clear();
}

}  // namespace

std::string RecentFileMenuCaption(int k, std::string_view s) {
  std::string shown(s);
  const size_t n = textLength(s);
  if (n > 32) shown = "..." + textMid(s, n > 35 ? n - 35 : 0);
  return "&" + std::to_string(k) + " " + shown;
}

void SUBSettingsRead() {
  for (const Setting& s : kSettings) {
    readSetting(s);
    if (s.keyRead && std::string_view(s.keyRead) == "FontSpacing")
      for (int b = 1; b <= 32; ++b) FontValue[b] = 255;
  }
  holdTilePatternToItsText();
  // A slot holding only blanks is an empty slot (older runs stored one blank there).
  for (int k = 1; k <= 8; ++k)
    if (trimBlanks(RecentFile[k]).empty()) RecentFile[k].clear();
  for (int k = 1; k <= 8; ++k) mnuDateinameCaption[k] = RecentFileMenuCaption(k, RecentFile[k]);
  // Some runs stored a boolean in place of a name; the caption keeps showing it, but the
  // slot is empty and is written back as such.
  for (int k = 1; k <= 8; ++k) {
    const std::string lower = toLowerAscii(RecentFile[k]);
    if (lower == "true" || lower == "wahr") RecentFile[k].clear();
  }
}

void SUBSettingsWrite() {
  for (const Setting& s : kSettings) writeSetting(s);
  platform().settingsFlush();
}

std::optional<double> settingToDouble(std::string_view text) {
  std::string t = commaToPoint(trimBlanks(text));
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int32_t> settingToLong(std::string_view text) {
  std::optional<double> v = settingToDouble(text);
  if (!v) return std::nullopt;
  const double r = roundHalfEven(*v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

std::optional<uint8_t> settingToByte(std::string_view text) {
  std::optional<double> v = settingToDouble(text);
  if (!v) return std::nullopt;
  const double r = roundHalfEven(*v);
  if (r < 0 || r > 255) return std::nullopt;
  return static_cast<uint8_t>(r);
}

std::string settingFromDouble(double v) {
  // The shortest text that reads back as the same number.
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? ptr : buf);
}

}  // namespace qlb
