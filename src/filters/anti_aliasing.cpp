/*
 * Softens staircase edges directly in Q by comparing neighbouring pixels for exact equality and
 * overwriting those on a step with values between its two sides. Both entry points run the dust
 * filter and then pass I; the second adds pass II on that result. Each stage yields a bool, and a
 * false one keeps the later stages from running.
 */
#include "filters/anti_aliasing.h"

#include <cstddef>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "filters/in_place_sweep.h"
#include "filters/line_filters.h"

namespace qlb {

namespace {

// The sum is formed in double, so two values near the float maximum do not overflow before the
// halving.
float mean(float a, float b) { return static_cast<float>((double{a} + b) / 2); }
// The ramp value next to the run of p.
float near(float p, float q) { return static_cast<float>((3 * double{p} + q) / 4); }

bool passI(FIXMatrix& Q) {
  return sweepInPlace(Q, 1, "Anti-aliasing filter I, band ", [](float* const* q, int64_t i) {
    float* m = q[1];  // y - 1
    float* c = q[2];
    float* u = q[3];  // y + 1
    float a = u[i + 1], b = m[i - 1];
    // The old c[i] is not tested: with 100 above and to the right, 20 below and to the left, it
    // becomes 60.
    if (a != b && u[i] == a && c[i + 1] == a && m[i] == b && c[i - 1] == b) c[i] = mean(a, b);
    a = m[i + 1];
    b = u[i - 1];
    // Cannot match after the first test did: it needs m[i] == c[i + 1], which there were the
    // differing b and a.
    if (a != b && m[i] == a && c[i + 1] == a && u[i] == b && c[i - 1] == b) c[i] = mean(a, b);
  });
}

bool passII(FIXMatrix& Q) {
  return sweepInPlace(Q, 2, "Anti-aliasing filter II, band ", [](float* const* q, int64_t i) {
    // q[2 + dy][i + dx] is the pixel (x + dx, y + dy).
    auto at = [q, i](int dx, int dy) -> float& { return q[2 + dy][i + dx]; };
    float p = at(1, 2), r = at(-1, -2);
    if (p != r && at(1, 1) == p && at(1, 0) == p && at(1, -1) == p && at(1, -2) == p && at(0, 2) == p &&
        at(-1, -1) == r && at(-1, 0) == r && at(-1, 1) == r && at(-1, 2) == r && at(0, -2) == r) {
      // For p = 100 and r = 20 the column gets 80, 60, 40, falling from (0, 2) towards (0, -2).
      at(0, 1) = near(p, r);
      at(0, 0) = mean(p, r);
      at(0, -1) = near(r, p);
    }
    p = at(2, 1);
    r = at(-2, -1);
    if (p != r && at(1, 1) == p && at(0, 1) == p && at(-1, 1) == p && at(-2, 1) == p && at(2, 0) == p &&
        at(-1, -1) == r && at(0, -1) == r && at(1, -1) == r && at(2, -1) == r && at(-2, 0) == r) {
      at(1, 0) = near(p, r);
      at(0, 0) = mean(p, r);
      at(-1, 0) = near(r, p);
    }
    p = at(1, -2);
    r = at(-1, 2);
    if (p != r && at(1, -1) == p && at(1, 0) == p && at(1, 1) == p && at(1, 2) == p && at(0, -2) == p &&
        at(-1, 1) == r && at(-1, 0) == r && at(-1, -1) == r && at(-1, -2) == r && at(0, 2) == r) {
      at(0, -1) = near(p, r);
      at(0, 0) = mean(p, r);
      at(0, 1) = near(r, p);
    }
    p = at(-2, 1);
    r = at(2, -1);
    if (p != r && at(-1, 1) == p && at(0, 1) == p && at(1, 1) == p && at(2, 1) == p && at(-2, 0) == p &&
        at(1, -1) == r && at(0, -1) == r && at(-1, -1) == r && at(-2, -1) == r && at(2, 0) == r) {
      at(-1, 0) = near(p, r);
      at(0, 0) = mean(p, r);
      at(1, 0) = near(r, p);
    }
  });
}

// Runs a pass inside the operation trap; true when it ran through.
bool runPass(FIXMatrix& Q, bool (*pass)(FIXMatrix&), const char* finishedText) {
  bool finished = false;
  // A failure inside pass skips the assignment, so finished stays false just as after an abort.
  qlbTrap([&] { finished = pass(Q); });
  if (finished) platform().setStatusText(finishedText);
  return finished;
}

bool antiAliasing1(FIXMatrix& Q) {
  return dustFilter(Q) && runPass(Q, passI, "Anti-aliasing filter I: Finished.");
}

}  // namespace

void SUBFilAntiAliasing1(FIXMatrix& S, int32_t sn, FIXMatrix& Q, int32_t tn) { antiAliasing1(Q); }

void SUBFilAntiAliasing2(FIXMatrix& S, int32_t sn, FIXMatrix& Q, int32_t tn) {
  if (antiAliasing1(Q)) runPass(Q, passII, "Anti-aliasing filter II: Finished.");
}

}  // namespace qlb
