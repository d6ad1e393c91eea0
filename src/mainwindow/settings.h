#pragma once
// The user settings kept between runs: the twelve program options and the settings of the
// contour-number search, the type-setting font, the elevation-tile import and the recent
// files. They are read at every program initialisation and written at the normal end.
//
// Every value is stored as text under the application "Quelba", a section and a key; the
// store matches section and key names without regard to case, because they are read and
// written in different spellings ("OPTRelLigExp" / "OptRelLigExp", "PIF" / "PiF").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/globals.h"

namespace qlb {

// Captions of the recent-file items of the File menu, items 1 .. 8 (element 0 unused).
extern std::array<std::string, 9> mnuDateinameCaption;

// ---- the store --------------------------------------------------------------------------
inline constexpr const char* kSettingsApplication = "Quelba";

// Reads every setting from the platform's store into its global; a missing section or key,
// a text that cannot be converted to the global's type, and a value outside the range its
// dialog allows give the default (the tile-name pattern's positions count as one value with
// the pattern). Sets FontValue to 255 in every band and builds the recent-file menu captions.
// The twelve options are held to their ranges by HPOptRangeCheck, the next start-up step.
void SUBSettingsRead();

// Writes every setting back (with "FontValue" as "<empty>"); missing sections and keys
// are created.
void SUBSettingsWrite();

// The caption of recent-file item k (1 .. 8) for the file name s: "&k " followed by the name,
// or by "..." and its last 35 characters when it is longer than 32 characters.
std::string RecentFileMenuCaption(int k, std::string_view s);

// ---- conversions between stored texts and values -----------------------------------------
// Numbers are written with "." whatever the machine's locale; reading also takes "," as the
// decimal separator (texts an older run wrote in a German number format). Leading and
// trailing blanks are ignored. An empty optional: the text is not a number of the type.
std::optional<double> settingToDouble(std::string_view text);
// A whole number of the type's range; a fraction is rounded half to even.
std::optional<int32_t> settingToLong(std::string_view text);
std::optional<uint8_t> settingToByte(std::string_view text);
std::string settingFromDouble(double v);

}  // namespace qlb
