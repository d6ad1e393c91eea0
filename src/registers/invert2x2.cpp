/*
 * Inverts a 2x2 matrix per pixel with the adjugate divided by the determinant, computed in double
 * and stored as float. The target is first made a copy of the source, which gives it its size and
 * header, and is then overwritten row by row. In test mode RM24 is sized by a second copy and
 * filled with the product. Failures inside the work go through qlbTrap, and the closing message
 * appears only after a full run.
 */
#include "registers/invert2x2.h"

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kOperation = "4 channel 2x2 matrix inversion";
constexpr double kLimit = 1E36;

bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }

// Keeps the double within what a float can hold before the cast, since 1E36 is below the float
// maximum of about 3.4E38.
inline float limited(double v) {
  if (v > kLimit) v = kLimit;
  if (v < -kLimit) v = -kLimit;
  return static_cast<float>(v);
}

}  // namespace

void DIPInvert2x2(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  if (!validRegister(sn) || !validRegister(tn)) return;
  if (!S.hasDims() || S.ubound(3) < 4) {
    FIXErrCode = err::BandAboveCount;
    return;
  }
  Platform& p = platform();
  bool finished = false;
  qlbTrap(
      [&] {
        // The work copy leaves register 4 as it was, so it must not use up the undo copy
        // that the copy routine takes it for.
        const int16_t undo = RMUndoValid;
        if (sn != tn) {
          DIPRegCopy(S, sn, T, tn);
          // Restored before the error check, so the undo state survives a failed copy too.
          RMUndoValid = undo;
          if (FIXErrCode != 0) {
            p.setStatusText("Image memory allocation error");
            return;
          }
        }
        const bool check = TestFlag == -1;
        if (check) {
          DIPRegCopy(S, sn, RM24, 24);
          RMUndoValid = undo;
          if (FIXErrCode != 0) {
            p.setStatusText("Image memory allocation error");
            DIPRegFree(T, tn);
            return;
          }
        }
        p.setProgressRange(0, static_cast<float>(S.ubound(2) / 20));
        const int32_t xFirst = S.lbound(1) + 1, xLast = S.ubound(1);
        for (int32_t y = S.lbound(2) + 1; y <= S.ubound(2); ++y) {
          const float* sa = S.ptr(xFirst, y, 1);
          const float* sb = S.ptr(xFirst, y, 2);
          const float* sc = S.ptr(xFirst, y, 3);
          const float* sd = S.ptr(xFirst, y, 4);
          float* ta = T.ptr(xFirst, y, 1);
          float* tb = T.ptr(xFirst, y, 2);
          float* tc = T.ptr(xFirst, y, 3);
          float* td = T.ptr(xFirst, y, 4);
          const int32_t n = xLast - xFirst + 1;
          for (int32_t i = 0; i < n; ++i) {
            // All four elements are read before any is written, which is what allows source and
            // target to be the same register.
            const double a = sa[i], b = sb[i], c = sc[i], d = sd[i];
            double det = a * d - b * c;
            // Avoids a division by zero. For 1, 2, 2, 4 the determinant is 0, e11 becomes 4E100
            // and is stored as 1E36, e12 as -1E36; a zero element stays 0.
            if (det == 0) det = 1E-100;
            const double e11 = d / det, e12 = -b / det, e21 = -c / det, e22 = a / det;
            if (check) {
              const int32_t x = xFirst + i;
              // The product uses the unlimited elements, so it can differ from one formed with the
              // stored target.
              RM24(x, y, 1) = limited(a * e11 + b * e21);
              RM24(x, y, 2) = limited(a * e12 + b * e22);
              RM24(x, y, 3) = limited(c * e11 + d * e21);
              RM24(x, y, 4) = limited(c * e12 + d * e22);
            }
            ta[i] = limited(e11);
            tb[i] = limited(e12);
            tc[i] = limited(e21);
            td[i] = limited(e22);
          }
          // Stopping here leaves the rows done so far inverted and finished false.
          if (DIPProgress(y, kOperation) != 0) return;
        }
        finished = true;
      },
      [] { HPErrMessage("4 channel 2x2 matrix inversion: Error"); });
  if (finished) p.setStatusText("4 channel 2x2 matrix inversion: Finished.");
}

}  // namespace qlb
