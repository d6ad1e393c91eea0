#pragma once
// The search for contour-number positions. It draws random start points on a thread-filtered
// norm-contour image, follows the contour thread from each pixel by pixel and places the
// characters of the contour's height one after the other along it, at the distances the
// raster font will need. An attempt that fits becomes a number of the position store; one
// that does not ends in one of the events below. The search ends when enough numbers are
// found or the attempts are spent.
//
// Image coordinates: column X grows to the east, row Y to the north. Void is -9999. Every
// rounding is half to even.
//
// The norm-contour image is consumed: every pixel a walk passes becomes void, and a found
// number clears a square around itself, so no later number can start or run there.
//
// Reports: FIXErrCode (86 for a run-time failure, with FIXSysErrNumber/Text; 90 for an abort,
// the numbers found so far kept), the status line and, when nothing was found, a box. The
// progress bar is hidden while the search runs and shown again on every way out.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

// Events of an attempt (codes 0 .. 26; those not named never occur but have counters).
namespace hlz {
inline constexpr int32_t kEventCount = 27;
inline constexpr int32_t LetzteZahl = 1;       // A: enough numbers found
inline constexpr int32_t TimeoutTotal = 2;     // B: every attempt spent
inline constexpr int32_t TimeoutRow = 3;       // C: too many failures in a row
inline constexpr int32_t PosGefunden = 10;     // J: a number placed
inline constexpr int32_t KeinTreffer = 12;     // L: start point void
inline constexpr int32_t AusO = 13;            // M: east border
inline constexpr int32_t AusS = 14;            // N: south border
inline constexpr int32_t AusW = 15;            // O: west border
inline constexpr int32_t AusN = 16;            // P: north border
inline constexpr int32_t FehlstartW = 17;      // Q: no thread pixel in the start direction
inline constexpr int32_t FehlstartN = 18;      // R
inline constexpr int32_t FehlstartO = 19;      // S
inline constexpr int32_t FehlstartS = 20;      // T
inline constexpr int32_t LinZuKurz = 22;       // V: thread ends before the last character
inline constexpr int32_t LinZuWirr = 23;       // W: distance shrank (thread mode on)
inline constexpr int32_t LinZuKrumm = 24;      // X: bend between two characters too large
}  // namespace hlz

// What a search draws on besides its images: the random source (restarted with the seed 1
// at the start of every search, then uniform numbers in [0, 1)) and the steady clock in
// milliseconds that spaces the polls of the window system. Tests replace them.
struct HlzSearchSources {
  std::function<void(uint64_t seed)> seed;
  std::function<double()> random;
  std::function<int64_t()> clockMs;
};
extern HlzSearchSources HlzSources;
// The defaults: a 64-bit Mersenne twister (its sequence is fixed by the C++ standard) whose
// top 53 bits make the number, and std::chrono::steady_clock.
void resetHlzSearchSources();

// The window system is polled at most this often while a search runs.
inline constexpr int64_t kHlzPollIntervalMs = 50;

// The status text of the progress poll.
inline constexpr const char* kHlzProgressText = "Höhenlinienzahlen anordnen ... ";

// The search. FontValue holds the grey values of bands 1 .. its size. Configuration from
// MaxAngle, MaxNumbCounter, MinDigitDistance, Timeout, ThreadMode and ProtocolMode.
void SUBHlzPositionSearch(FIXMatrix& NormContours, int32_t NormReg, const FIXMatrix& Exposition,
                          int32_t ExpoReg, const FIXMatrix& Elevation, int32_t ElevReg, FIXMatrix& Target,
                          int32_t TargetReg, const std::string& FontName, int32_t FontSize,
                          uint8_t FontSpacing, std::span<const float> FontValue, double Equidistance,
                          int32_t Ratio12, int32_t Ratio23, int32_t Ratio34);

// ---- the pieces of an attempt ---------------------------------------------------------------

// The text of a contour height: its general form (7 significant digits, "."), cut to four
// decimals after the last "." or ","; one character gets a blank in front, none two blanks.
std::string hlzNumberText(float height);

// The spacing in percent the characters are placed at: the stored spacing (at least 80),
// widened for bold weights ("FETT", "BOLD" 105 %, "EXTRA" 110 %, each from the stored value,
// the last match winning) and for small sizes (1 .. 10: 116 %, 11 .. 20: 108 %). In 32 bits:
// a wide spacing of a bold small font is no failure. upperName is the font name in capitals.
int32_t hlzAdjustedSpacing(const std::string& upperName, uint8_t fontSpacing, int32_t fontSize);

// Distance in pixels from the centre of character a to that of b, at the font size and the
// adjusted spacing, from the glyph widths (row 50) of the active font: half of b's width
// plus half of a's rounded, 4 design pixels closer for "7" before "," or ".", then scaled.
int32_t hlzStepDistance(char a, char b, int32_t fontSize, int32_t spacing);

// Attempts of a search: Timeout per 100 pixels of W x H, at least 1000; failures in a row
// that end it: half of that.
int32_t hlzTotalAttempts(int32_t timeout, int32_t W, int32_t H);
int32_t hlzFailureLimit(int32_t totalAttempts);

// Bend between the expositions at two neighbouring characters, 0 .. 180 degrees.
double hlzBend(double e1, double e2);

// Curvature per character (indices 1 .. n of e; index 0 unused) from the expositions:
// differences across north count the short way round; then smoothed over three neighbours
// in order, each with the neighbour before already smoothed.
std::vector<double> hlzCurvature(const std::vector<double>& e);

// Weight of a number in percent x 10 000 by the finest equidistance its height lies on:
// 12.5 % on the 4th, 25 % on the 3rd, 50 % on the 2nd, 100 % on the 1st.
int32_t hlzPercent(float height, double equidistance, int32_t ratio12, int32_t ratio23, int32_t ratio34);

}  // namespace qlb
