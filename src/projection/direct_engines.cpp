/*
 * Runs a user's RTA program point by point over a refined source grid and either scatters source
 * pixels into a target image or stores the program's results as a generator image. Both entry
 * points limit q, then work inside qlbTrap: load program and frame, derive the output header,
 * assemble, store the output matrix, and only then run the row loop. The loops exchange data with
 * the program through shared state: RttRunAt takes the geo position, and the result is read from
 * RTASymbols at RTAAdrX2 and RTAAdrY2 before the next run. A step that returns false ends the
 * engine at once.
 */
#include "projection/direct_engines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "geometry/kernels.h"
#include "geometry/resample.h"
#include "projection/engine_frame.h"
#include "registers/registers.h"
#include "rta/tables.h"

namespace qlb {

namespace {


// The lower limit keeps 1 / q finite and positive, so the sampling loops always advance.
void limitSteps(double& q) {
  if (!(q >= 0.1)) q = 0.1;  // a NaN too
  if (q > 10) q = 10;
}

// The sample positions 1, 1 + s, ... not beyond n, each the previous plus s.
std::vector<double> samplePositions(int32_t n, double s) {
  std::vector<double> v;
  // With n = 4 and q = 0.5 the step is 2 and the positions are 1 and 3, so the last pixel centre
  // is not sampled.
  for (double p = 1; p <= n; p += s) v.push_back(p);
  return v;
}

// The sample rows of D. False when the user aborted (the text is written, the code stays).
bool scatterRows(const FIXMatrix& S, int32_t sn, FIXMatrix& T, const FIXHeader& sourceHdr,
                 const FIXHeader& targetHdr, double q, int32_t mode) {
  const RttEngineTexts& texts = rttTexts(RttEngine::DirectTransformator);
  const RttGeoAxes from(sourceHdr), to(targetHdr);
  const int32_t bands = std::min(S.ubound(3), T.ubound(3));
  const double xt = targetHdr.ImgXXXX, yt = targetHdr.ImgYYYY;
  const std::vector<double> columns = samplePositions(sourceHdr.ImgXXXX, 1 / q);
  std::vector<double> geoColumns(columns.size());
  // The geo column does not depend on the row, so it is computed once here instead of for every
  // sample.
  for (size_t k = 0; k < columns.size(); ++k) geoColumns[k] = from.geoX(columns[k]);
  const std::string progress =
      texts.progressPrefix + RTAProgName + (mode == 1 ? ", next neighbour" : ", bilinear or cubic");
  const char* abortText = mode == 1 ? texts.processAbort : "Projection engine/direct transformator: Prozess aborted.";
  const size_t sBand = S.bandStride(), tBand = T.bandStride();
  BandValues values;
  values.redim(bands);
  int32_t kernelMode = mode;
  int32_t polled = 0;
  const double s = 1 / q;
  // Rows advance by the same running sum as samplePositions, so both axes are sampled alike.
  for (double y = 1; y <= sourceHdr.ImgYYYY; y += s) {
    const double gy = from.geoY(y);
    const int32_t sj = RttHalf(y);
    for (size_t k = 0; k < columns.size(); ++k) {
      if (!RttRunAt(geoColumns[k], gy, abortText)) return false;
      const double c = to.imgX(RTASymbols[RTAAdrX2].Value);
      const double r = to.imgY(RTASymbols[RTAAdrY2].Value);
      // The negated test also drops a NaN position. With xt = 100, c = 100.4 would round to 100
      // but is skipped; what passes rounds into 1 .. xt and 1 .. yt.
      if (!(c >= 1 && c <= xt && r >= 1 && r <= yt)) continue;
      float* t = T.ptr(RttHalf(c), RttHalf(r), 1);
      if (mode == 1) {
        const float* p = S.ptr(RttHalf(columns[k]), sj, 1);
        // Band 1 alone decides; the other bands are copied as they are, -9999 included.
        if (*p == kEmptyPixel) continue;
        for (int32_t b = 0; b < bands; ++b) t[b * tBand] = p[b * sBand];
      } else {
        SUBGeoLagrangePixel(S, sn, values, 0, columns[k], y, kernelMode);
        if (values(1) == kEmptyPixel) continue;
        for (int32_t b = 0; b < bands; ++b) t[b * tBand] = values(b + 1);
      }
    }
    // With q = 0.1 the rows are 1, 11, 21, ..., none a multiple of 20; polled carries the state
    // between rows so that the step from 11 to 21 still counts 20.
    if (RttProgressRows(polled, sj, progress) == -1) return false;
  }
  return true;
}

// The rows of E. False when the user aborted.
bool generatorRows(FIXMatrix& T, const FIXHeader& generatorHdr) {
  const RttEngineTexts& texts = rttTexts(RttEngine::DirectGenerator);
  const RttGeoAxes grid(generatorHdr);
  const int32_t X = generatorHdr.ImgXXXX, Y = generatorHdr.ImgYYYY;
  const std::string progress = texts.progressPrefix + RTAProgName + ", next neighbour";
  for (int32_t j = 1; j <= Y; ++j) {
    float* bx = T.ptr(1, j, 1);
    float* by = T.ptr(1, j, 2);
    const double gy = grid.geoY(j);
    for (int32_t i = 1; i <= X; ++i) {
      if (!RttRunAt(grid.geoX(i), gy, texts.processAbort)) return false;
      // Limiting to 1e36 comes before the cast, because a double beyond the float range must not
      // be narrowed.
      bx[i - 1] = static_cast<float>(RttLimited(RTASymbols[RTAAdrX2].Value));
      by[i - 1] = static_cast<float>(RttLimited(RTASymbols[RTAAdrY2].Value));
    }
    if (DIPProgress(j, progress) == -1) return false;
  }
  return true;
}

// E's own words at the end.
void generatorEndReport() {
  const std::string named = std::string(rttTexts(RttEngine::DirectGenerator).endName) + ", " + RTAProgName;
  RttEndReport(named + ": Complete.", named + " finished. No error.");
}

}  // namespace

// n pixels span n - 1 intervals of q steps, plus the first point: n = 100, q = 2 gives 199; n = 4,
// q = 0.5 gives 2.5 and so 2. The range is tested before the cast, which is undefined for larger
// values.
int32_t RttDirectGeneratorSize(int32_t n, double q) {
  const double v = std::nearbyint((n - 1.0) * q + 1);
  if (!(v <= 2147483647.0)) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<int32_t>(v);
}

void SUBRttDirectTransformator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& q, int32_t& mode,
                               std::string& program) {
  limitSteps(q);
  const RttEngineTexts& texts = rttTexts(RttEngine::DirectTransformator);
  qlbTrap([&] {
    platform().setAuxText("OPEN");
    std::string text;
    FIXHeader frame;
    if (!RttProgramAndFrame(program, texts, text, frame)) return;
    // A copy, so the row loop keeps the source geometry even if storing the target changes that
    // register.
    const FIXHeader source = RMHdr[sn];
    FIXHeader target = source;
    SUBGeoTargetTakeGeometry(frame, target);
    // Declared at this level so that it outlives the set-up and spans every program run of the
    // pass.
    RTAEngineLock lock;
    if (!SUBRttSetup(lock, text, source, target, texts)) return;
    platform().setAuxText("INIT PASS");
    if (!RttStoreTarget(texts, target, T, tn)) return;
    platform().setProgressRange(0, static_cast<float>(source.ImgYYYY) / 20);
    platform().setAuxText("TRANSFORMATION PASS");
    if (!scatterRows(S, sn, T, source, target, q, mode)) return;
    platform().setProgressValue(0);
    platform().setAuxText("");
    RttEndReport(texts.endName);
  });
}

void SUBRttDirectGenerator(FIXMatrix&, int32_t sn, FIXMatrix& T, int32_t tn, double& q, std::string& program) {
  limitSteps(q);
  const RttEngineTexts& texts = rttTexts(RttEngine::DirectGenerator);
  qlbTrap([&] {
    platform().setAuxText("OPEN");
    platform().setAuxText("INIT");
    std::string text;
    FIXHeader frame;
    if (!RttProgramAndFrame(program, texts, text, frame)) return;
    const FIXHeader source = RMHdr[sn];
    FIXHeader generator = source;
    // Sizes are worked out before the assembly, so an overflow ends the run while the target
    // register is still unchanged.
    generator.ImgXXXX = RttDirectGeneratorSize(source.ImgXXXX, q);
    generator.ImgYYYY = RttDirectGeneratorSize(source.ImgYYYY, q);
    RttGeneratorHeader(generator, 2);
    RTAEngineLock lock;
    if (!SUBRttSetup(lock, text, source, frame, texts)) return;
    platform().setAuxText("INIT PASS");
    if (!RttStoreTarget(texts, generator, T, tn)) return;
    platform().setProgressRange(0, static_cast<float>(generator.ImgYYYY) / 20);
    platform().setAuxText("GENERATION PASS");
    if (!generatorRows(T, generator)) return;
    platform().setProgressValue(0);
    generatorEndReport();
  });
}

}  // namespace qlb
