#include "geometry/enlarge.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/constants.h"
#include "fix/coords.h"
#include "fix/image_io.h"
#include "geometry/kernels.h"
#include "geometry/row_weighing.h"
#include "registers/margin.h"
#include "registers/operation.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {


// The source position of target index i on an axis scaled by f.
double sourcePosition(int32_t i, double f) { return (i - 1) / f + 1.000001; }

void run(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double fx, double fy, int32_t& mode) {
  Platform& p = platform();
  if (!(fx > 0) || !(fy > 0)) raiseFailure(rt::InvalidCall, "Invalid procedure call or argument");
  const FIXHeader& sh = RMHdr[sn];
  const double nx = SUBGeoEnlargedCount(sh.ImgXXXX, fx), ny = SUBGeoEnlargedCount(sh.ImgYYYY, fy);
  // Refused before the target changes: the clearing could not hold such a side.
  if (!(nx <= FIXMAXCOREX) || !(ny <= FIXMAXCOREY)) {
    FIXErrCode = err::TargetTooBig;
    return;
  }
  const int32_t X1 = static_cast<int32_t>(nx), Y1 = static_cast<int32_t>(ny);

  // The source's frame continues its image linearly; done while its header still describes
  // it, also when source and target are one register.
  int32_t marginMode = 4;
  double marginValue = 0;
  SUBResOuterMargin(S, sn, marginMode, marginValue);

  RMUsed[tn] = -1;
  const FIXHeader source = sh;
  RMHdr[tn] = source;
  FIXHeader& th = RMHdr[tn];
  const int32_t B = S.ubound(3);
  GEOBandValues.redim(B);
  th.ImgXXXX = X1;
  th.ImgYYYY = Y1;
  double px = 1, py = 1;
  FIXCoordPixelSize(source, px, py);
  px /= fx;
  py /= fy;
  th.GeoNEPX = Fixed4::fromDouble(th.GeoSWPX.toDouble() + (X1 - 1) * px);
  th.GeoNEPY = Fixed4::fromDouble(th.GeoSWPY.toDouble() + (Y1 - 1) * py);

  TargetMatrix aside(S, T);
  FIXMatrix& out = aside.get();
  FIXMatClear(th, out, std::span<const float>(BandEmpty + 1, kMaxBands), FixUi::StatusAndProgress);
  if (FIXErrCode != 0) return;

  const int32_t x0 = out.lbound(1), x1 = out.ubound(1), y0 = out.lbound(2), y1 = out.ubound(2);
  const double sx0 = S.lbound(1), sx1 = S.ubound(1), sy0 = S.lbound(2), sy1 = S.ubound(2);
  const size_t bs = S.bandStride();
  const bool nearest = mode == 1;
  const std::string text = nearest ? "Enlargement" : "Enlargment";
  std::vector<double> xs(static_cast<size_t>(x1 - x0 + 1));
  for (int32_t i = x0; i <= x1; ++i) xs[i - x0] = sourcePosition(i, fx);
  std::vector<float*> rows(static_cast<size_t>(B));

  GeoRowWeighing weighed(B);
  p.setProgressRange(0, static_cast<float>(y1 / 20));
  for (int32_t j = y0; j <= y1; ++j) {
    const double ys = sourcePosition(j, fy);
    for (int32_t b = 0; b < B; ++b) rows[b] = out.row(j, b + 1);
    if (nearest) {
      if (ys > sy0 && ys < sy1) {
        const int32_t sj = static_cast<int32_t>(std::nearbyint(ys));
        for (int32_t i = 0; i <= x1 - x0; ++i) {
          const double s = xs[i];
          if (!(s > sx0 && s < sx1)) continue;
          const float* src = S.ptr(static_cast<int32_t>(std::nearbyint(s)), sj, 1);
          for (int32_t b = 0; b < B; ++b) rows[b][i] = src[b * bs];
        }
      }
    } else {
      const bool rowInside = ys > sy0 + 3 && ys < sy1 - 3;
      if (rowInside) {
        // Built at the first row that needs them, where the kernel was first called.
        if (!weighed.ready()) weighed.prepare(S, xs, sx0, sx1, mode);
      }
      if (rowInside && weighed.anyInside()) {
        weighed.row(S, sn, SUBGeoRowSample(S, ys, mode), xs, ys, rows, mode);
      } else {
        for (int32_t b = 0; b < B; ++b) std::fill(rows[b], rows[b] + (x1 - x0 + 1), kEmptyPixel);
      }
    }
    if (DIPProgress(j, text) != 0) return;
  }
  GEOBandValues.redim(1);
  p.setStatusText("Enlargement: Finished.");
}

}  // namespace

double SUBGeoEnlargedCount(int32_t n, double f) { return std::nearbyint((n - 1.0) * f + 1.000001); }

void SUBGeoEnlarge(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& fx, double& fy, int32_t& mode) {
  // Armed whatever TestFlag says; a failure is reported, not passed over as success.
  runOperation({.trap = OpTrap::StoreAlways}, [&] {
    run(S, sn, T, tn, fx, fy, mode);
    return true;
  });
}

}  // namespace qlb
