/*
 * Builds compacted Roman numerals for status texts and drives the platform's status field and
 * progress bar during row loops. fixProgressStart sets the bar's range, FIXProgress is then called
 * row by row, and fixProgressEnd puts the bar back to 0. An abort request arrives through the
 * shared FIXAbortFlag, which FIXProgress clears and turns into FIXErrCode and a result of -1.
 */
#include "fix/progress.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"

namespace qlb {

namespace {

// One round of compaction: every pattern in turn replaces its occurrences, but text
// that this round has already put in is left for the next round.
void compactRound(std::string& s) {
  // The order counts: 499 arrives as CDXCIX, and XCIX is tried before CDXC, so it becomes CDIC.
  static constexpr std::pair<std::string_view, std::string_view> kRules[] = {
      {"XLIX", "IL"}, {"XCIX", "IC"}, {"XDIX", "ID"},
      {"XMIX", "IM"}, {"CDXC", "XD"}, {"CMXC", "XM"},
  };
  // Marks characters put in during this round; it is rebuilt along with the string, so both keep
  // the same length.
  std::vector<bool> fresh(s.size(), false);
  for (const auto& [from, to] : kRules) {
    std::string out;
    std::vector<bool> outFresh;
    size_t i = 0;
    while (i < s.size()) {
      bool match = s.compare(i, from.size(), from) == 0;
      for (size_t k = 0; match && k < from.size(); ++k)
        if (fresh[i + k]) match = false;
      if (match) {
        out += to;
        outFresh.insert(outFresh.end(), to.size(), true);
        i += from.size();
      } else {
        out += s[i];
        outFresh.push_back(fresh[i]);
        ++i;
      }
    }
    s = std::move(out);
    fresh = std::move(outFresh);
  }
}

}  // namespace

std::string FIXRomanNumber(double n) {
  static constexpr const char* kThousands[] = {"", "M", "MM", "MMM", "MMMM"};
  static constexpr const char* kHundreds[] = {"",  "C",  "CC",  "CCC",  "CD",
                                              "D", "DC", "DCC", "DCCC", "CM"};
  static constexpr const char* kTens[] = {"",  "X",  "XX",  "XXX",  "XL",
                                          "L", "LX", "LXX", "LXXX", "XC"};
  static constexpr const char* kUnits[] = {"",  "I",  "II",  "III",  "IV",
                                           "V", "VI", "VII", "VIII", "IX"};
  const int32_t a = std::abs(vbCLng(std::fabs(n)));
  std::string r;
  const int32_t th = (a / 1000) % 10;
  // A larger thousands digit adds nothing here; the general format replaces r for such numbers.
  if (th <= 4) r += kThousands[th];
  r += kHundreds[(a / 100) % 10];
  r += kTens[(a / 10) % 10];
  r += kUnits[a % 10];
  for (int round = 0; round < 3; ++round) compactRound(r);

  std::string result;
  if (n > 4000)
    result = formatGeneral(n);
  else
    result = a == 0 ? "0" : r;
  // The digits came from the magnitude, so without this line -2 would read II.
  if (n < 0) result = formatGeneral(n);
  if (n == 4) result = "IIII";
  return result;
}

int16_t FIXProgress(int32_t row, const std::string& text) {
  if (row % 16 != 0) return 0;
  Platform& p = platform();
  float v = static_cast<float>(row / 16);
  if (v < p.progress().Min) v = p.progress().Min;
  if (v > p.progress().Max) v = p.progress().Max;
  p.setProgressValue(v);
  p.setStatusText(text + ": Zeile " + std::to_string(row));
  p.processEvents();
  // Tested after processEvents, since events handled there can set the flag. Clearing it keeps one
  // request from stopping the next operation too.
  if (FIXAbortFlag == -1) {
    FIXAbortFlag = 0;
    FIXErrCode = err::Abort;
    // The reader leaves its loop at once and does not reach its own reset of the bar.
    p.setProgressValue(p.progress().Min);
    p.setStatusText(text + ": aborted.");
    return -1;
  }
  return 0;
}

void fixProgressStart(FixUi ui, int32_t y) {
  if (!fixShowsProgress(ui)) return;
  // For y = 100 the range ends at 7.25, while row 112, the last one acted on, gives 7.
  platform().setProgressRange(0.0f, static_cast<float>((static_cast<double>(y) + 16.0) / 16.0));
  platform().setProgressValue(0.0f);
}

void fixProgressEnd(FixUi ui) {
  if (fixShowsProgress(ui)) platform().setProgressValue(0.0f);
}

void fixStatus(FixUi ui, const std::string& text) {
  if (fixShowsStatus(ui)) platform().setStatusText(text);
}

}  // namespace qlb
