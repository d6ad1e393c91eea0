#pragma once
// The contour-number position store: what the position search found (the font the numbers
// were placed for, the equidistance, the searched image's size and header, and per number
// its weight, its text and one placement per character), and its text form, the Pos text,
// through which it is saved, loaded, shown and edited.
//
// The three lists share the index range 0 .. n; index 0 carries nothing, the numbers are
// 1 .. n, and n is the upper index of HlzPosDigits. Each character array of number i has
// the indices 0 .. length of its text, index 0 carrying nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

struct HlzDigitSet {
  std::vector<int32_t> DigitX;         // image column of the character's centre
  std::vector<int32_t> DigitY;         // image row of the character's centre
  std::vector<double> DigitRotation;   // degrees
  std::vector<double> DigitKappa;      // curvature angle, degrees
  // Indices 0 .. length, every element 0.
  void resize(size_t length);
  size_t length() const { return DigitX.empty() ? 0 : DigitX.size() - 1; }
};

struct HlzPosRecord {
  std::string HlzPosFontName;
  int32_t HlzPosFontSize = 0;
  uint8_t HlzPosFontSpacing = 0;
  float HlzPosFontValue[32] = {};  // bands 1 .. 32
  double HlzPosEquidistance = 0;
  double HlzPosImageX = 0;
  double HlzPosImageY = 0;
  std::string HlzPosImageHeader;
  double HlzPosReserved = 0;
  std::vector<int32_t> HlzPosPercent;  // weight in percent x 10 000
  std::vector<std::string> HlzPosText;
  std::vector<HlzDigitSet> HlzPosDigits;

  // Number count n.
  size_t count() const { return HlzPosDigits.empty() ? 0 : HlzPosDigits.size() - 1; }
  // The number lists to the single element 0 (n = 0) with character indices 0 .. 1;
  // HlzPosPercent is left alone.
  void clearNumbers();
};

inline constexpr int32_t kHlzMaxPercent = 99999999;

// The one store of the program.
extern HlzPosRecord HlzPosStore;
// Its start state: font "H70-Grotesk" of size 20, spacing 105, grey values 255, n = 0.
void resetHlzPosStore();

// The Pos text of the store (nine header lines, then one line per number, each ended by
// CR LF); clamps every number's weight in the store to 0 .. 99 999 999 first. Status
// "Convert contour line number positions into text: Finished.".
void SUBHlzPosToText(std::string& text);

// Replaces the store by the content of a Pos text. A text of fewer than 100 characters or
// without nine ended header lines only writes "Contour line number position record
// conversion error: Abort." and leaves the store alone. A header value that is no number
// raises the run-time failure 13 for the caller's trap, the store unchanged. Lines may end
// with CR LF, LF or CR; text after the last line end is not read.
void SUBHlzTextToPos(const std::string& text);

}  // namespace qlb
