/*
 * Copies the source in slot 1 to a target in slot 6 one row at a time, with the headers and row
 * buffers taken from the shared registers LIHdr and LIRowBuf. The target header is worked out
 * first, because creating and opening the file depends on it. The row loop then counts in source
 * row numbers: rows inside the source are read and copied, rows outside it are written from a zero
 * row. After each row the shared poll may end the run, otherwise the shared finish closes it.
 */
#include "huge/resize.h"

#include <algorithm>
#include <limits>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/coords.h"
#include "fix/rows.h"
#include "huge/frame.h"
#include "huge/target_run.h"
#include "huge/targets.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

constexpr const char* kOperation = "Change huge-image size";

// A new size; sums beyond the 32-bit range stay out of range, so the header check
// refuses them.
int32_t sizeSum(int64_t margin1, int64_t size, int64_t margin2) {
  // The sum is formed in 64 bits, so 2000000000 + 500000000 gives 2147483647 here instead of
  // wrapping to a negative size.
  return static_cast<int32_t>(std::clamp<int64_t>(margin1 + size + margin2,
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

Fixed4 offset(double n, double size) { return Fixed4::fromDouble(n * size); }

}  // namespace

void SUBTilResize(std::string& source, std::string& target, int32_t& L1, int32_t& L2, int32_t& L3,
                  int32_t& L4) {
  Platform& p = platform();
  FIXErrCode = 0;
  if (hugeTargetRefused(kOperation, target, {source})) return;
  HugeRun run;
  qlbTrap([&] {
    if (!run.open(1, source))
      return run.errorExit("Change huge-image size: Source image mount error " + source, FIXErrCode);
    const FIXHeader& h1 = LIHdr[1];
    const int32_t W = h1.ImgXXXX, H = h1.ImgYYYY, B = h1.ImgNofB;
    double px = 0, py = 0;
    FIXCoordPixelSize(h1, px, py);
    FIXHeader& h6 = LIHdr[6];
    // Fields not set below, such as the band count, come from the source.
    h6 = h1;
    h6.ImgXXXX = sizeSum(L1, W, L3);
    h6.ImgYYYY = sizeSum(L2, H, L4);
    // With L1 = 2 the corner moves two pixels west, with L1 = -3 three pixels east, so source
    // column 1 keeps its place.
    h6.GeoSWPX = h1.GeoSWPX + offset(-static_cast<double>(L1), px);
    h6.GeoSWPY = h1.GeoSWPY + offset(-static_cast<double>(L2), py);
    // The corners are one step less than the size apart: 95 columns span 94 pixel widths.
    h6.GeoNEPX = h6.GeoSWPX + offset(static_cast<double>(h6.ImgXXXX) - 1, px);
    h6.GeoNEPY = h6.GeoSWPY + offset(static_cast<double>(h6.ImgYYYY) - 1, py);
    if (!run.create(6, target))
      return run.errorExit("Change huge-image size: Target image initialsation error " + target, FIXErrCode);
    if (!run.openCreated(6))
      return run.errorExit("Change huge-image size: Target image mount error " + target, FIXErrCode);

    const int32_t W6 = h6.ImgXXXX;
    FIXLine& in = LIRowBuf[1];
    FIXLine& out = LIRowBuf[6];
    FIXLine zero;
    in.redim(W, B);
    out.redim(W6, B);
    zero.redim(W6, B);
    // One run covers the bands together: each takes W6 + 32 values, columns -15 to W6 + 16.
    std::fill(zero.ptr(-15, 1), zero.ptr(-15, 1) + static_cast<size_t>(W6 + 32) * B, 0.0f);
    // Target columns first .. last hold source columns first - L1 .. last - L1; the
    // others are margin. (The sizes passed the header check, the margins need not be small.)
    const int64_t first = std::max<int64_t>(1, 1 + static_cast<int64_t>(L1));
    // Example: W = 100, L1 = -10, L3 = 5 give W6 = 95, first = 1, last = 90 and from = 11; target
    // columns 91 to 95 are margin.
    const int64_t last = std::min<int64_t>(W6, static_cast<int64_t>(W) + L1);
    const int32_t from = static_cast<int32_t>(first - L1);
    // A cut that removes the whole width leaves first > last; the count 0 then also keeps the copy
    // loop from forming a pointer past the source row.
    const size_t count = first <= last ? static_cast<size_t>(last - first + 1) : 0;
    // Done once before the loop: the copy overwrites just first .. last, so the margin columns
    // stay 0.
    for (int32_t band = 1; band <= B; ++band) {
      float* t = out.ptr(1, band);
      std::fill(t, t + W6, 0.0f);
    }
    p.setProgressRange(p.progress().Min, static_cast<float>(H) / 20.0f);
    p.setStatusText(kOperation);
    int16_t no1 = run.file(1), no6 = run.file(6);
    const int64_t lastRow = static_cast<int64_t>(H) + L4;
    // With H = 50, L2 = 3 and L4 = 2, g runs from -2 to 52 and the target rows from 1 to 55. A
    // negative L2 starts g above 1 and so skips source rows.
    for (int64_t g = 1 - static_cast<int64_t>(L2); g <= lastRow; ++g) {
      int32_t row = static_cast<int32_t>(g + L2);
      if (g < 1 || g > H) {
        FIXLinWrite(h6, zero, no6, row);
      } else {
        int32_t sourceRow = static_cast<int32_t>(g);
        FIXLinRead(LIHdr[1], in, no1, sourceRow);
        if (FIXErrCode != 0)
          return run.errorExit("Change huge-image size: Source image read error " + source, FIXErrCode);
        for (int32_t band = 1; band <= B && count > 0; ++band)
          std::copy_n(in.ptr(from, band), count, out.ptr(static_cast<int32_t>(first), band));
        FIXLinWrite(h6, out, no6, row);
      }
      if (FIXErrCode != 0)
        return run.errorExit("Change huge-image size: Target image write error " + target, FIXErrCode);
      // g can leave the 32-bit range when a margin is extreme, the poll takes 32 bits.
      const int64_t shown = std::clamp<int64_t>(g, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
      if (hugeRowAborted(run, static_cast<int32_t>(shown), kOperation, {&in, &out})) return;
    }
    hugeRunFinish(run, "Change huge-image size: Target image write error " + target,
                  "Change huge-image size: Finished.", {&in, &out});
  });
}

}  // namespace qlb::huge
