#include "registers/transpose.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr const char* kOperation = "Transposition";

bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }
bool keepsShape(int32_t mode) { return mode == 2 || mode == 4 || mode == 6; }

// The last row of the block that starts at y: the next row on which the progress poll acts
// (a multiple of 20), so that an abort stops exactly after that row.
int32_t blockEnd(int32_t y, int32_t last) {
  const int32_t toNext = ((-y) % 20 + 20) % 20;
  return std::min(last, y + toNext);
}

class Transposer {
 public:
  Transposer(const FIXMatrix& s, FIXMatrix& t, int32_t mode)
      : S(s), T(t), mode_(mode), cl(s.lbound(1)), cu(s.ubound(1)), rl(s.lbound(2)), ru(s.ubound(2)),
        bands(s.ubound(3)), X(cu - kFrame), Y(ru - kFrame) {}

  // Runs the row loop with the poll; false when the user aborted.
  bool run() {
    for (int32_t y0 = rl + 1; y0 <= ru;) {
      const int32_t y1 = blockEnd(y0, ru);
      if (keepsShape(mode_)) {
        keptRows(y0, y1);
      } else {
        swappedRows(y0, y1);
      }
      for (int32_t y = y0; y <= y1; ++y)
        if (DIPProgress(y, kOperation) != 0) return false;
      y0 = y1 + 1;
    }
    return true;
  }

 private:
  // Modes 2, 4, 6: row y goes to row y or Y + 1 - y, its columns kept or reversed.
  void keptRows(int32_t y0, int32_t y1) {
    const bool flipRows = mode_ != 6;
    const bool flipColumns = mode_ != 4;
    const size_t n = static_cast<size_t>(cu - cl);  // columns cl + 1 .. cu
    for (int32_t y = y0; y <= y1; ++y) {
      const int32_t ty = flipRows ? Y + 1 - y : y;
      for (int32_t b = 1; b <= bands; ++b) {
        const float* s = S.row(y, b) + 1;  // column cl + 1
        float* t = T.row(ty, b);
        if (!flipColumns) {
          std::memcpy(t + 1, s, n * sizeof(float));
        } else {
          // Column x goes to X + 1 - x, that is offset (X + 1 - x) - cl.
          float* tEnd = t + (X + 1 - (cl + 1) - cl);
          for (size_t i = 0; i < n; ++i) tEnd[-static_cast<ptrdiff_t>(i)] = s[i];
        }
      }
    }
  }

  // Modes 1, 3, 5, 7: source column x becomes target row x or X + 1 - x, source row y
  // target column y or Y + 1 - y. A block of source rows is read column by column, so
  // that each target row receives a run of neighbouring values at once.
  void swappedRows(int32_t y0, int32_t y1) {
    const bool flipColumnsToRows = mode_ == 1 || mode_ == 5;  // target row X + 1 - x
    const bool flipRowsToColumns = mode_ == 3 || mode_ == 5;  // target column Y + 1 - y
    const int32_t h = y1 - y0 + 1;
    const int32_t tcl = T.lbound(1);
    rows_.resize(static_cast<size_t>(h));
    for (int32_t b = 1; b <= bands; ++b) {
      for (int32_t j = 0; j < h; ++j) rows_[j] = S.row(y0 + j, b) - cl;  // index by x
      // Target columns of the block: ascending from y0, or descending from Y + 1 - y0.
      const int32_t firstColumn = flipRowsToColumns ? Y + 1 - y0 : y0;
      const ptrdiff_t dir = flipRowsToColumns ? -1 : 1;
      for (int32_t x = cl + 1; x <= cu; ++x) {
        const int32_t ty = flipColumnsToRows ? X + 1 - x : x;
        float* t = T.row(ty, b) + (firstColumn - tcl);
        for (int32_t j = 0; j < h; ++j) t[dir * j] = rows_[j][x];
      }
    }
  }

  const FIXMatrix& S;
  FIXMatrix& T;
  int32_t mode_;
  int32_t cl, cu, rl, ru, bands, X, Y;
  std::vector<const float*> rows_;
};

}  // namespace

void DIPTranspose(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode) {
  if (!validRegister(sn) || !validRegister(tn)) return;
  if (mode < 1 || mode > 7) {
    // A mode that maps nothing would leave an image of zeros behind.
    FIXErrCode = err::IllegalParameter;
    return;
  }
  Platform& p = platform();
  bool finished = false;
  qlbTrap(
      [&] {
        // The source must be an image (frame of 16 on every side) before the target is
        // touched: the pixel mapping takes the image size from these bounds.
        if (!S.hasDims() || S.lbound(1) != 1 - kFrame || S.lbound(2) != 1 - kFrame ||
            S.ubound(1) <= kFrame || S.ubound(2) <= kFrame || S.lbound(3) != 1)
          raiseSubscriptOutOfRange();
        const int32_t cl = S.lbound(1), cu = S.ubound(1), rl = S.lbound(2), ru = S.ubound(2);
        const int32_t bands = S.ubound(3);
        RMUsed[tn] = -1;
        TargetMatrix target(S, T);
        FIXMatrix& out = target.get();
        FIXHeader hdr = RMHdr[sn];
        if (keepsShape(mode)) {
          out.redim(cl, cu, rl, ru, 1, bands);
        } else {
          out.redim(rl, ru, cl, cu, 1, bands);
          std::swap(hdr.ImgXXXX, hdr.ImgYYYY);
          std::swap(hdr.GeoSWPX, hdr.GeoSWPY);
          std::swap(hdr.GeoNEPX, hdr.GeoNEPY);
        }
        RMHdr[tn] = hdr;
        p.refreshRegisterPanel(tn);
        p.setProgressRange(0, static_cast<float>(ru / 20));
        finished = Transposer(S, out, mode).run();
      },
      [] { HPErrMessage("Transposition: Error"); });
  if (finished) p.setStatusText("Transposition: Finished.");
}

}  // namespace qlb
