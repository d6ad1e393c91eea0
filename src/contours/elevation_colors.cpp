#include "contours/elevation_colors.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "numerics/matfile.h"
#include "numerics/matlib.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kPrintingNorm = 1;
constexpr const char* kText = "Elevation colors";

// A number of the scale as a 32-bit float; beyond the float range it is the infinity of its
// sign, what the conversion gives on every machine we run on, written out because C++ leaves
// the conversion of such a value undefined.
float single(double v) {
  if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// The scale ready for the rows. The row a height h takes is the first whose bound exceeds
// h; since a bound exceeds h exactly when the largest bound up to it does, that row is the
// number of leading prefix maxima that do not exceed h, and the prefix maxima ascend.
struct Steps {
  std::vector<float> reach;                // prefix maxima of the bounds
  std::vector<std::vector<float>> colour;  // per channel: one value per row, then 0 for no row
  size_t count() const { return reach.size(); }
};

Steps prepare(const MATMatrix& m, int32_t channels) {
  Steps s;
  const int32_t n = m.rows();
  s.reach.resize(n);
  float top = -std::numeric_limits<float>::infinity();
  for (int32_t i = 1; i <= n; ++i) {
    const float b = single(m(i, 1));
    if (b > top) top = b;
    s.reach[i - 1] = top;
  }
  s.colour.assign(channels, std::vector<float>(n + 1, 0.0f));
  for (int32_t k = 1; k <= channels; ++k)
    for (int32_t i = 1; i <= n; ++i) s.colour[k - 1][i - 1] = single(m(i, k + 1));
  return s;
}

// Scales of up to this many rows count the prefix maxima in vector lanes; longer ones search.
constexpr size_t kCountedSteps = 48;

// The row of each height, count() when none: !(reach > h) counts the rows passed, and a
// height that is no number passes all of them.
[[gnu::target_clones("avx2", "default")]] void stepRow(const float* h, int32_t* row, size_t n, const float* reach,
                                                       size_t steps) {
  if (steps <= kCountedSteps) {
    std::fill(row, row + n, 0);
    for (size_t k = 0; k < steps; ++k) {
      const float r = reach[k];
      for (size_t i = 0; i < n; ++i) row[i] += !(r > h[i]);
    }
    return;
  }
  for (size_t i = 0; i < n; ++i)
    row[i] = static_cast<int32_t>(std::upper_bound(reach, reach + steps, h[i]) - reach);
}

[[gnu::target_clones("avx2", "default")]] void colourRow(const int32_t* row, const float* colour, float* out,
                                                         size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = colour[row[i]];
}

void refuse(const ColourScaleModel& model, int32_t columns) {
  platform().showMessage(std::string("The color model ") + model.name + " has " + std::to_string(model.channels) +
             " color channels, but the csc file only contains " + std::to_string(columns - 1) +
             ".\r\n\r\nElevation color generation is not executable.", "Elevation colors: Error");
}

}  // namespace

ColourScaleModel colourScaleModel(const std::string& title) {
  const std::string t = toUpperText(title);
  if (t.starts_with("CMYK")) return {"CMYK", 4};
  if (t.starts_with("RGB")) return {"RGB", 3};
  if (t.starts_with("MONO")) return {"MONO", 1};
  return {"RGB", 3};
}

void SUBRelElevationColors(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const std::string& path) {
  qlbTrap([&] {
    std::string title;
    double user1 = 0, user2 = 0;
    MATMatrix scale;
    // A file that cannot be read leaves a 1 x 1 matrix, which the check below refuses; its
    // read failure is then left as the error code, so that the command does not end as a
    // success. A readable scale with too few columns is refused by the box alone.
    MATErrCode = 0;
    MATRead(path, title, user1, user2, scale);
    const uint8_t readFailure = MATErrCode;
    const ColourScaleModel model = colourScaleModel(title);
    const int32_t c = model.channels;
    if (scale.cols() < c + 1) {
      refuse(model, scale.cols());
      if (readFailure != 0) FIXErrCode = readFailure;
      return;
    }
    HPErrSubtextSet("Elevation colors: Error");
    const Steps steps = prepare(scale, c);

    T.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, c);
    RMHdr[tn] = RMHdr[sn];
    RMHdr[tn].RadMode = model.name;
    RMHdr[tn].ImgNofB = c;
    RMUsed[tn] = -1;
    // The rows read band 1 of the source.
    if (!S.inBounds(S.lbound(1), S.lbound(2), 1)) raiseSubscriptOutOfRange();

    Platform& p = platform();
    p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
    const size_t n = S.rowStride();
    std::vector<int32_t> row(n);
    for (int32_t y = S.lbound(2); y <= S.ubound(2); ++y) {
      stepRow(S.row(y, 1), row.data(), n, steps.reach.data(), steps.count());
      for (int32_t k = 1; k <= c; ++k) colourRow(row.data(), steps.colour[k - 1].data(), T.row(y, k), n);
      if (DIPProgress(y, kText) == -1) {
        p.setStatusText("Elevation colors: Aborted");
        return;
      }
    }
    p.setStatusText("Elevation colors: Finished.");
    QLBNormSet(RMHdr[tn], kPrintingNorm);
  });
}

}  // namespace qlb
