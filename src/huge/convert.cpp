/*
 * Reads the source through slot 1 and writes the target through slot 6, one row at a time,
 * replacing each value v by (b - a) / Q * v + a. The target header is a copy of the source's with
 * at most the data type changed, so the source must be open before it is filled in, and it must be
 * complete before the target is created. The run object owns both files and ends them on every way
 * out.
 */
#include "huge/convert.h"

#include <cfloat>
#include <cmath>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/rows.h"
#include "huge/frame.h"
#include "huge/target_run.h"
#include "huge/targets.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

constexpr const char* kOperation = "Huge-image data conversion";

// A value rounded to a 32-bit float; beyond the float range is the overflow failure.
float single(double v) {
  const float f = static_cast<float>(v);
  if (std::fabs(f) == INFINITY) raiseFailure(rt::Overflow, "Overflow");
  return f;
}

}  // namespace

void SUBTilConvert(std::string& source, std::string& target, double& a, double& Q, double& b,
                   std::string& type) {
  Platform& p = platform();
  FIXErrCode = 0;
  type = FIXDataTypeName(type, false);
  // The defaults go back to the caller through the references and replace a and b even if those
  // were set. They give slope 1 and offset 0.
  if (Q == 0) {
    Q = 255;
    a = 0;
    b = 255;
  }
  if (hugeTargetRefused(kOperation, target, {source})) return;
  HugeRun run;
  qlbTrap([&] {
    // Each step is narrowed to float, so an overflow is caught before the run opens a file. With a
    // = 100, b = 50 and Q = 200 the slope is -0.25 and the offset 100; grey value 40 becomes 90.
    const float q = single(Q);
    const float d = single(b - a);
    const float slope = single(d / q);
    const float offset = single(a);
    if (!run.open(1, source))
      return run.errorExit("Huge-image data conversion: Source image mount error " + source, FIXErrCode);
    FIXHeader& h6 = LIHdr[6];
    h6 = LIHdr[1];
    if (!type.empty()) h6.ImgDTyp = type;
    if (!run.create(6, target))
      return run.errorExit("Huge-image data conversion: Target image initialzation error " + target,
                           FIXErrCode);
    if (!run.openCreated(6))
      return run.errorExit("Huge-image data conversion: Target image mount error " + target, FIXErrCode);

    const int32_t W = h6.ImgXXXX, H = h6.ImgYYYY, B = h6.ImgNofB;
    FIXLine& in = LIRowBuf[1];
    FIXLine& out = LIRowBuf[6];
    in.redim(W, B);
    out.redim(W, B);
    p.setProgressRange(p.progress().Min, static_cast<float>(H) / 20.0f);
    p.setStatusText(kOperation);
    const double s = slope, o = offset;
    int16_t no1 = run.file(1), no6 = run.file(6);
    for (int32_t r = 1; r <= H; ++r) {
      FIXLinRead(LIHdr[1], in, no1, r);
      if (FIXErrCode != 0)
        return run.errorExit("Huge-image data conversion: Source image read error " + source, FIXErrCode);
      // An overflow is noted for the whole row and raised before the row is written, so a row with
      // an infinite value does not reach the target.
      bool infinite = false;
      for (int32_t band = 1; band <= B; ++band) {
        const float* v = in.ptr(1, band);
        float* t = out.ptr(1, band);
        for (int32_t i = 0; i < W; ++i) {
          t[i] = static_cast<float>(s * v[i] + o);
          infinite |= std::fabs(t[i]) == INFINITY;
        }
      }
      if (infinite) raiseFailure(rt::Overflow, "Overflow");
      FIXLinWrite(h6, out, no6, r);
      if (FIXErrCode != 0)
        return run.errorExit("Huge-image data conversion: Target image write error " + target, FIXErrCode);
      if (hugeRowAborted(run, r, kOperation, {&in, &out})) return;
    }
    hugeRunFinish(run, "Huge-image data conversion: Target image write error " + target,
                  "Huge-image data convertion: Finished.", {&in, &out});
  });
}

}  // namespace qlb::huge
