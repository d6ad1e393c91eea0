#include "projection/direct_translators.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/bytematrix.h"
#include "fix/file_ops.h"
#include "fix/rows.h"
#include "geometry/kernels.h"
#include "geometry/resample.h"
#include "huge/targets.h"
#include "projection/engine_frame.h"
#include "projection/row_files.h"
#include "registers/registers.h"

namespace qlb {

namespace {

void tooFewBandsBox(const char* text) {
  platform().showMessage(text);
  FIXErrCode = err::BandAboveCount;
}

// The row F hands the poll for a generator row: the source row it lies on, or the generator
// row where that is no whole number an int holds.
int32_t pollRow(double sy, int32_t j) {
  return std::isfinite(sy) && std::fabs(sy) < 2e9 ? RttHalf(sy) : j;
}

// Where n generator pixels of a row go: the offset of the target pixel from the target's
// first one, or -1 for a pixel that does not take part (its source column outside the source,
// an empty generator pixel, a target position outside the target). Apart from the pixel loop,
// so that the divisions and tests run in vector lanes.
struct TargetGrid {
  RttGeoAxes to;
  double xt, yt;    // the target's last column and row
  int32_t x0, y0;   // the target matrix's first column and row
  int64_t row;      // its row stride
};
//   A position that takes part lies between 1 and the target's size, where the rounding
// without a branch gives RttHalf's; the others are replaced by 1 before they are rounded. So
// the rounding stays in the lanes too.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void targetOffsets(
    const float* __restrict gx, const float* __restrict gy, const int32_t* __restrict sourceColumns, int32_t n,
    TargetGrid t, int64_t* __restrict offsets) {
  for (int32_t k = 0; k < n; ++k) {
    const double c = t.to.imgX(gx[k]), r = t.to.imgY(gy[k]);
    // Every test taken, without the branches of &&, which would keep the loop out of the lanes.
    const bool takes = (sourceColumns[k] >= 0) & (gx[k] != kEmptyPixel) & (gy[k] != kEmptyPixel) & (c >= 1) &
                       (c <= t.xt) & (r >= 1) & (r <= t.yt);
    const double cc = takes ? c : 1.0, rr = takes ? r : 1.0;
    const auto ci = static_cast<int32_t>(roundHalfEvenBelow2p51(cc));
    const auto ri = static_cast<int32_t>(roundHalfEvenBelow2p51(rr));
    offsets[k] = takes ? static_cast<int64_t>(ri - t.y0) * t.row + (ci - t.x0) : -1;
  }
}

// F's generator rows. False when the user aborted.
bool translateRows(const FIXMatrix& S, int32_t sn, const FIXMatrix& G, const FIXHeader& generatorHdr, FIXMatrix& T,
                   const FIXHeader& targetHdr, int32_t mode) {
  const RttEngineTexts& texts = rttTexts(RttEngine::DirectTranslator);
  const FIXHeader& sourceHdr = RMHdr[sn];
  const RttGeoAxes gen(generatorHdr), from(sourceHdr), to(targetHdr);
  const double xs = sourceHdr.ImgXXXX, ys = sourceHdr.ImgYYYY, xt = targetHdr.ImgXXXX, yt = targetHdr.ImgYYYY;
  const int32_t xg = std::min(generatorHdr.ImgXXXX, G.ubound(1)), yg = std::min(generatorHdr.ImgYYYY, G.ubound(2));
  const int32_t bands = std::min(S.ubound(3), T.ubound(3));
  const size_t sBand = S.bandStride(), tBand = T.bandStride();
  const std::string progress = std::string(texts.progressPrefix) + (mode == 1 ? "next neighbour" : "bilinear or cubic");
  // The source column of every generator column, taken once.
  std::vector<double> columns(static_cast<size_t>(std::max(xg, 0)) + 1);
  for (int32_t i = 1; i <= xg; ++i) columns[i] = from.imgX(gen.geoX(i));
  BandValues values;
  values.redim(bands);
  int32_t kernelMode = mode;
  int32_t polled = 0;
  // The nearest source column of every generator column inside the source, -1 elsewhere.
  std::vector<int32_t> nearestColumns(columns.size(), -1);
  for (int32_t i = 1; i <= xg; ++i)
    if (columns[i] >= 1 && columns[i] <= xs) nearestColumns[i] = RttHalf(columns[i]);
  // Pixels are reached on the matrices' own pointers: the loop then holds its bounds and
  // strides in registers instead of reading them through the matrices for every pixel.
  float* const tOrigin = T.ptr(T.lbound(1), T.lbound(2), 1);
  const int32_t tx0 = T.lbound(1), ty0 = T.lbound(2);
  const size_t tRow = T.rowStride();
  const TargetGrid grid{to, xt, yt, tx0, ty0, static_cast<int64_t>(tRow)};
  // The target pixel of every generator pixel of a row (index i - 1).
  std::vector<int64_t> offsets(columns.size());
  for (int32_t j = 1; j <= yg; ++j) {
    const double sy = from.imgY(gen.geoY(j));
    const float* gx = G.ptr(0, j, 1);
    const float* gy = G.ptr(0, j, 2);
    if (sy >= 1 && sy <= ys) {
      const int32_t sj = RttHalf(sy);
      const float* const sRow = S.ptr(0, sj, 1);  // indexed by the column
      targetOffsets(gx + 1, gy + 1, nearestColumns.data() + 1, xg, grid, offsets.data());
      for (int32_t i = 1; i <= xg; ++i) {
        if (offsets[i - 1] < 0) continue;
        float* t = tOrigin + offsets[i - 1];
        const double sx = columns[i];
        if (mode == 1) {
          const float* p = sRow + nearestColumns[i];
          if (*p == kEmptyPixel) continue;
          for (int32_t b = 0; b < bands; ++b) t[b * tBand] = p[b * sBand];
        } else {
          SUBGeoLagrangePixel(S, sn, values, 0, sx, sy, kernelMode);
          if (values(1) == kEmptyPixel) continue;
          for (int32_t b = 0; b < bands; ++b) t[b * tBand] = values(b + 1);
        }
      }
    }
    if (RttProgressRows(polled, pollRow(sy, j), progress) == -1) return false;
  }
  return true;
}

// ---- FX ---------------------------------------------------------------------------------

constexpr int32_t kSourceSlot = 1, kGeometrySlot = 2, kGeneratorSlot = 3, kGeneratorYSlot = 4;
constexpr int32_t kTargetSlot = 5;  // of GEOHdr

void statusWithCode(const std::string& text) { platform().setStatusText(text + std::to_string(FIXErrCode)); }

bool readHeader(int32_t slot, const std::string& file, const char* failure) {
  FIXHdrRead(LIHdr[slot], file);
  if (FIXErrCode == 0) return true;
  statusWithCode(failure);
  return false;
}

// A generator file must cover the source pixel by pixel.
bool sameSize(const FIXHeader& generator, const FIXHeader& source) {
  if (generator.ImgXXXX != source.ImgXXXX) FIXErrCode = err::OtherWidth;
  else if (generator.ImgYYYY != source.ImgYYYY) FIXErrCode = err::OtherHeight;
  else return true;
  platform().setStatusText(std::string(rttTexts(RttEngine::LargeDirectTranslator).reportName) + ": " +
                           FIXDescErrorText(FIXErrCode) + ". Abort. Error code: " + std::to_string(FIXErrCode));
  return false;
}

// A grey value as a byte of the target; beyond 0 .. 255 the conversion fails.
uint8_t toByte(float v) {
  const double r = std::nearbyint(static_cast<double>(v));
  if (!(r >= 0 && r <= 255)) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<uint8_t>(r);
}

// The TRANSLATION PASS. False when it ended (the text is written, the code set).
bool scatterFileRows(RttRowFiles& files, bool twoFiles, FIXByteMatrix& target, const FIXHeader& targetHdr) {
  const FIXHeader& source = LIHdr[kSourceSlot];
  const RttGeoAxes to(targetHdr);
  const int32_t X = source.ImgXXXX, Y = source.ImgYYYY, bands = source.ImgNofB;
  const double c0 = -15, c1 = targetHdr.ImgXXXX + 16.0, r0 = -15, r1 = targetHdr.ImgYYYY + 16.0;
  const size_t band = target.bandStride();
  FIXLine& sourceRow = LIRowBuf[1];
  FIXLine& xRow = LIRowBuf[2];
  FIXLine& yRow = LIRowBuf[3];
  const char* progress = rttTexts(RttEngine::LargeDirectTranslator).progressPrefix;
  platform().setProgressRange(0, static_cast<float>(Y) / 20);
  for (int32_t L = 1; L <= Y; ++L) {
    if (!files.read(kSourceSlot, sourceRow, L, "Source image read error. Abort. error code: ")) return false;
    if (!files.read(kGeneratorSlot, xRow, L, "Generator image read error. Abort. Error code: ")) return false;
    if (twoFiles && !files.read(kGeneratorYSlot, yRow, L, "2nd generator image read error. Abort. Error code: "))
      return false;
    const float* xs = xRow.ptr(0, 1);
    const float* ys = twoFiles ? yRow.ptr(0, 1) : xRow.ptr(0, 2);
    for (int32_t n = 1; n <= X; ++n) {
      if (xs[n] == kEmptyPixel || ys[n] == kEmptyPixel) continue;
      const double c = to.imgX(xs[n]), r = to.imgY(ys[n]);
      if (!(c >= c0 && c <= c1 && r >= r0 && r <= r1)) continue;
      uint8_t* t = target.ptr(RttHalf(c), RttHalf(r), 1);
      for (int32_t b = 1; b <= bands; ++b) t[(b - 1) * band] = toByte(sourceRow(n, b));
    }
    if (DIPProgress(L, progress) == -1) return false;
  }
  return true;
}

}  // namespace

void SUBRttDirectTranslator(FIXMatrix& S, int32_t sn, FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn,
                            int32_t& mode) {
  mode = std::clamp(mode, 1, 4);
  const RttEngineTexts& texts = rttTexts(RttEngine::DirectTranslator);
  qlbTrap([&] {
    if (!G.hasDims() || G.ubound(3) < 2) {
      tooFewBandsBox("Projection engine/direct translator: Generator image has less than 2 bands. Abort.");
      return;
    }
    FIXHeader frame;
    if (!RttTargetFrame(texts, frame)) return;
    FIXHeader target = RMHdr[sn];
    SUBGeoTargetTakeGeometry(frame, target);
    const FIXHeader generator = RMHdr[gn];
    if (!RttStoreTarget(texts, target, T, tn)) return;
    RMFile[tn] = "<Translatorbild>";
    platform().setProgressRange(0, static_cast<float>(RMHdr[sn].ImgYYYY) / 20);
    if (!translateRows(S, sn, G, generator, T, target, mode)) return;
    platform().setProgressValue(0);
    platform().setStatusText(std::string(texts.reportName) + ": Finished.");
  });
}

void SUBRttLargeDirectTranslator(std::string& source, std::string& targetGeometry, std::string& generator,
                                 std::string& target, int32_t&, double&, std::string& generatorY) {
  const RttEngineTexts& texts = rttTexts(RttEngine::LargeDirectTranslator);
  const bool twoFiles = !generatorY.empty();
  FIXByteMatrix matrix;
  qlbTrap([&] {
    FIXErrCode = 0;
    if (huge::hugeTargetRefused(texts.reportName, target, {source, targetGeometry, generator, generatorY})) return;
    platform().setAuxText("OPEN");
    if (!readHeader(kSourceSlot, source, "Source image read error. Abort. error code: ")) return;
    if (!readHeader(kGeometrySlot, targetGeometry, "Target geometry image read error. Abort. Error code: ")) return;
    if (!readHeader(kGeneratorSlot, generator, "Generator image read error. Abort. Error code: ")) return;
    if (twoFiles && !readHeader(kGeneratorYSlot, generatorY, "2nd generator image read error. Abort. Error code: "))
      return;
    if (!twoFiles && LIHdr[kGeneratorSlot].ImgNofB < 2) {
      tooFewBandsBox("Projection engine/large-image direct translator: Generator image has less than 2 bands. Abort.");
      return;
    }
    if (!sameSize(LIHdr[kGeneratorSlot], LIHdr[kSourceSlot])) return;
    if (twoFiles && !sameSize(LIHdr[kGeneratorYSlot], LIHdr[kSourceSlot])) return;
    FIXHeader& targetHdr = GEOHdr[kTargetSlot];
    targetHdr = LIHdr[kSourceSlot];
    SUBGeoTargetTakeGeometry(LIHdr[kGeometrySlot], targetHdr);

    platform().setAuxText("INIT PASS");
    // A target the format cannot hold is refused before its matrix is made and the pass runs.
    FIXHeader probe = targetHdr;
    FIXFilLength(probe);
    if (FIXErrCode != 0) return statusWithCode("Target image initialization error, error code ");
    const std::vector<uint8_t> zeros(static_cast<size_t>(std::max(targetHdr.ImgNofB, 1)), 0);
    FIXBytClear(targetHdr, matrix, zeros, FixUi::StatusAndProgress);
    if (FIXErrCode != 0) return statusWithCode("Target image initialization error, error code ");
    RttRowFiles files(RttCodeWords::Code);  // the inputs are read only and closed untouched on every way out
    if (!files.open(kSourceSlot, source, "Source image mount error. Error code: ")) return;
    if (!files.open(kGeneratorSlot, generator, "Generator image mount error. Error code: ")) return;
    if (twoFiles && !files.open(kGeneratorYSlot, generatorY, "2nd generator image mount error. Error code: ")) return;

    platform().setAuxText("TRANSLATION PASS");
    if (!scatterFileRows(files, twoFiles, matrix, targetHdr)) return;

    platform().setAuxText("WRITE PASS");
    FIXBytWrite(targetHdr, matrix, target, FixUi::StatusAndProgress);
    if (FIXErrCode != 0) return statusWithCode("Target image write error. Abort. Error code: ");
    platform().setProgressValue(0);
    platform().setAuxText("");
    files.quitAll();
    platform().setStatusText(std::string(texts.reportName) + ": Finished.");
  });
  matrix.erase();
  for (int32_t b = 1; b <= 3; ++b) LIRowBuf[b].erase();
}

}  // namespace qlb
