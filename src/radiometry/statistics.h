#pragma once
// Grey-value statistics of a register's first band (columns 1 .. ImgXXXX, rows 1 ..
// ImgYYYY, the frame not measured) and the plain minimum and maximum of one band. Neither
// is a command: the statistics window, the level items of the Image parameters menu, the
// shadings and the elevation importers call them directly.

#include <cstdint>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

constexpr int32_t kStaHistoLow = -220000;
constexpr int32_t kStaHistoHigh = 220000;

// The results of the last SUBStaStatistics call, read by its callers.
struct StatisticsRecord {
  double MinValue = 1e38;   // empty pixels included
  double MaxValue = -1e38;  // empty pixels included
  double Sum = 0;
  double Mean = 0;
  double Sigma = 0;  // of the histogram cells, about Mean
  double MinFilled = 1e38;
  double SumFilled = 0;
  double Pixels = 0;
  double Filled = 0;
  double Empty = 0;  // exactly -9999
  double Below = 0;    // below the lower of the two levels
  double InRange = 0;  // between the levels, both included
  double Above = 0;    // above the higher level
  double Zeros = 0;    // exactly 0
  double Limit99 = 0;
  double Limit95 = 0;
  double Limit5 = 0;
  double Limit1 = 0;
  double ModeCount = 0;
  double ModeValue = 0;  // kept from the previous call until a larger count turns up
  // Counts per integer grey value k at index k - kStaHistoLow, scaled to the whole image;
  // the outermost cells collect the values beyond +-220000.
  std::vector<double> Histogram;

  double cell(int32_t k) const {
    return Histogram.empty() ? 0.0 : Histogram[static_cast<size_t>(k - kStaHistoLow)];
  }
};

extern StatisticsRecord STAResults;

// The record as at start-up (histogram not yet created).
void resetStatisticsGlobals();

// Full statistics of band 1 of the matrix, with the header of register rn giving the size
// and the levels. The step width is limited to 1 .. 16 and written back; the histogram
// samples every stepWidth-th row and column and is scaled by its square. A failure ends it
// with code 86 (TestFlag -1: the failure goes to the caller); an abort leaves code 90 and
// the results computed so far. NaN pixels are kept out of the histogram.
void SUBStaStatistics(const FIXMatrix& M, int32_t rn, int32_t& stepWidth);
inline void SUBStaStatistics(const FIXMatrix& M, int32_t rn) {
  int32_t s = 1;
  SUBStaStatistics(M, rn, s);
}

// Smallest and largest grey value of the image's last band; with ignoreEmpty non-zero the
// pixels that are exactly -9999 are skipped (all empty: 1e38 and -1e38 stay). No trap.
void SUBStaMinMax(const FIXMatrix& M, int32_t rn, float& minimum, float& maximum, int16_t ignoreEmpty);

}  // namespace qlb
