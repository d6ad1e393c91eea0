/*
 * Runs 3 x 3 neighbourhood tests on exact grey values in two ways. The thread filter and the
 * neighbour counter read the source and write a separate output: runSweep prepares it inside the
 * trap, and sweepInner feeds their pixel functions with three row pointers. The dust filter
 * changes its matrix in place through sweepInPlace, so its result depends on the sweep direction.
 * In both ways a flag set inside the trap decides whether the finishing text appears.
 */
#include "filters/line_filters.h"

#include <cstddef>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/filter_common.h"
#include "filters/in_place_sweep.h"
#include "fix/progress.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr float kEmpty = kEmptyPixel;

// Runs a source-to-target sweep inside the operation trap (code 86, no box of its own):
// prepares the target, then rows(out, B), which returns false when the user aborted;
// writes finishedText when it ran through.
template <class Rows>
void runSweep(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const std::string& finishedText, Rows&& rows) {
  // Stays false when the trap catches a failure before the assignment as well as after an abort,
  // so the finishing text stands only for a complete sweep.
  bool finished = false;
  qlbTrap([&] {
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    const int32_t B = prepareTargetRegister(S, sn, out, tn);
    finished = rows(out, B);
  });
  if (finished) platform().setStatusText(finishedText);
}

// Calls pixel(t, below, here, above, i) for every inner column i of every row but the
// outermost two, band by band, with the poll after each row. False after an abort.
template <class Pixel>
bool sweepInner(const FIXMatrix& S, FIXMatrix& out, int32_t B, const std::string& text, Pixel&& pixel) {
  const int32_t LR = S.lbound(2), UR = S.ubound(2);
  const int64_t n = int64_t{S.ubound(1)} - S.lbound(1) + 1;
  for (int32_t b = 1; b <= B; ++b) {
    const std::string bandText = text + FIXRomanNumber(b);
    for (int32_t y = LR + 1; y <= UR - 1; ++y) {
      const float* below = S.row(y - 1, b);
      const float* here = S.row(y, b);
      const float* above = S.row(y + 1, b);
      float* t = out.row(y, b);
      // i counts from the lower column bound: with bounds 1 .. 5, n is 5 and i runs 1 .. 3, the
      // columns 2 .. 4. With fewer than three columns the loop does not run.
      for (int64_t i = 1; i < n - 1; ++i) pixel(t, below, here, above, i);
      if (DIPProgress(y, bandText) != 0) return false;
    }
  }
  return true;
}

}  // namespace

void SUBFilThread(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  runSweep(S, sn, T, tn, "Thread filter: Finished.", [&](FIXMatrix& out, int32_t B) {
    return sweepInner(S, out, B, "Thread filter, band ",
                      [](float* t, const float* below, const float* here, const float* above, int64_t i) {
                        const float c = here[i];
                        const float l = here[i - 1], u = above[i], r = here[i + 1], d = below[i];
                        // For c = 7 with 7 left and right and empty pixels above and below, e = 2
                        // and v = 2, so the pixel stays; a bend passes too. A line end has e = 1
                        // and a third grey value makes v smaller, so both are emptied. An empty c
                        // gives empty either way.
                        const int e = (l == c) + (u == c) + (r == c) + (d == c);
                        const int v = (l == kEmpty) + (u == kEmpty) + (r == kEmpty) + (d == kEmpty);
                        t[i] = e == 2 && v == 2 ? c : kEmpty;
                      });
  });
}

void SUBFilNeighbourCount(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& neighbourhood) {
  const std::string name = "Count-Filter (" + std::to_string(neighbourhood) + "x" + std::to_string(neighbourhood);
  const bool direct = neighbourhood == 4;
  runSweep(S, sn, T, tn, name + " neighbourhood): Finished.", [&](FIXMatrix& out, int32_t B) {
    return sweepInner(S, out, B, name + " neighbbourhood), band ",
                      [direct](float* t, const float* below, const float* here, const float* above, int64_t i) {
                        const float c = here[i];
                        int e = (here[i - 1] == c) + (above[i] == c) + (here[i + 1] == c) + (below[i] == c);
                        if (!direct)
                          e += (above[i - 1] == c) + (above[i + 1] == c) + (below[i + 1] == c) + (below[i - 1] == c);
                        // Gives 0 for an isolated pixel and 4 or 8 inside a uniform area, the
                        // empty background included.
                        t[i] = static_cast<float>(e);
                      });
  });
}

namespace {

// False when the user aborted.
bool dustSweep(FIXMatrix& P) {
  return sweepInPlace(P, 1, "Pixel filter, band ", [](float* const* q, int64_t i) {
    const float* m = q[1];  // finished already
    float* c = q[2];
    const float* u = q[3];  // not reached yet
    float v = c[i];
    float r = c[i + 1];
    // Example: a 3 whose right neighbour is 5, with 5 in the four pixels above, below and beside
    // that neighbour, becomes 5. Any two of the four tests share a pixel that must hold their
    // value, so tests that hold agree on it and at most one changes c[i]. Updating v keeps the
    // later comparisons on the current value.
    if (v != r && u[i + 1] == r && m[i + 1] == r && u[i] == r && m[i] == r) c[i] = v = r;
    r = c[i - 1];
    if (v != r && m[i - 1] == r && u[i - 1] == r && m[i] == r && u[i] == r) c[i] = v = r;
    r = u[i];
    if (v != r && u[i + 1] == r && u[i - 1] == r && c[i + 1] == r && c[i - 1] == r) c[i] = v = r;
    r = m[i];
    if (v != r && m[i + 1] == r && m[i - 1] == r && c[i + 1] == r && c[i - 1] == r) c[i] = r;
  });
}

}  // namespace

bool dustFilter(FIXMatrix& P) {
  bool finished = false;
  qlbTrap([&] { finished = dustSweep(P); });
  if (finished) platform().setStatusText("Pixel filter: Finished.");
  return finished;
}

void SUBFilDust(FIXMatrix& S, int32_t sn, FIXMatrix& P, int32_t tn) { dustFilter(P); }

}  // namespace qlb
