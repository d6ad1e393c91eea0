#pragma once
// The protocol of the contour-number position search: switches set from ProtocolMode at the
// start of every search (0 off, 1 short, 2 long, 3 long with image), the event counters and
// texts, the protocol text shown in the text window at the end, and the protocol image in
// RM18, where every walk is drawn in the grey of its attempt, every start point as a void
// plus, every placed character by its index, every found number's cleared square with its
// diagonals and every failure but a void start point by its event letter.
//
// The search calls the hooks below; each does nothing when its switch is off.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "contours/position_search.h"

namespace qlb {

extern int16_t HlzProtocolShort;  // -1 for modes 1, 2, 3
extern int16_t HlzProtocolLong;   // -1 for modes 2, 3
extern int16_t HlzProtocolImage;  // -1 for mode 3
// The event letters while a search runs, the whole protocol after it.
extern std::string HlzProtocolText;
extern int32_t HlzEventCounter[hlz::kEventCount];
// The text of the last event of each code; empty when none occurred.
extern std::string HlzEventText[hlz::kEventCount];

void resetHlzProtocol();

inline constexpr int32_t kHlzProtocolReg = 18;
// The event letters stop once the text is longer than this.
inline constexpr size_t kHlzMaxEventLetters = 65535;

// The grey of attempt j in the protocol image: 16 .. 255 in a cycle of 240 attempts.
inline float hlzAttemptGrey(int32_t j) { return static_cast<float>(j % 240 + 16); }
// The letter of an event code (64 + code: "@" for 0, "A" .. "Z" for 1 .. 26).
inline char hlzEventLetter(int32_t e) { return static_cast<char>(64 + e); }
// The fixed text of an event code (empty for codes that never occur).
const char* hlzEventMessage(int32_t e);

// Switches from the mode; with the image on, RM18 becomes a cleared one-band Fixpoint image
// of the accumulator's size with the exposition register's geo corners. False when that image
// could not be made (FIXErrCode tells why).
bool HlzProtocolStart(int32_t protocolMode, int32_t expoReg);
// Clears the tables and the text; with the image on, sets up the plot library.
void HlzProtocolClear();
void HlzProtocolAttemptStart(int32_t j);
void HlzProtocolWalkStep(int32_t j, int32_t x, int32_t y);
void HlzProtocolStartPoint(int32_t x, int32_t y);
// The character positions 1 .. n of a found number (index 0 unused).
void HlzProtocolFound(const std::vector<int32_t>& X, const std::vector<int32_t>& Y);
void HlzProtocolFoundSquare(int32_t cx, int32_t cy, int32_t halfSide, int32_t found);
void HlzProtocolEvent(int32_t e, int32_t j, int32_t x, int32_t y);

// What the protocol text reports of a search.
struct HlzSearchReport {
  int32_t NormReg = 0, ExpoReg = 0, ElevReg = 0, TargetReg = 0;
  std::string FontName;
  int32_t FontSize = 0;
  uint8_t FontSpacing = 0;
  int32_t spacing = 0;  // as the characters were placed
  std::span<const float> FontValue;
  double Equidistance = 0;
  std::string imageHeader;
  int32_t attempt = 0;  // the attempt that ended the search
  int64_t pixels = 0;   // W x H of the elevation register
  int32_t totalAttempts = 0;
  int32_t failureLimit = 0;
  int32_t found = 0;
  int32_t endEvent = 0;  // 1, 2 or 3
};

// The protocol text of a finished search (lines ending in CR LF), with the event letters of
// HlzProtocolText in the long forms.
std::string hlzProtocolText(const HlzSearchReport& r);
// Short on: HlzProtocolText := the protocol, shown in the text window.
void HlzProtocolEnd(const HlzSearchReport& r);
// Image on: the legend into RM18, then RM18 shown.
void HlzProtocolImageEnd();

}  // namespace qlb
