#pragma once
// Foreground and background copy: two drawing masters combined into one image. The
// secondary image B is read at the nearest pixel of each geo position of the accumulator
// image A, B's frame counting as inside; the result T gets A's header, bounds and frame.
// Every result is capped at 255, the full ink of the printing norm. Images of different
// colour models give a one-band "MONO" result after a message box. A run-time failure (a
// band B lacks, a register number outside 0 .. 31) ends the operation with code 86; an
// abort keeps the rows done. With TestFlag -1 nothing is trapped.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Where any band of B exceeds 0.5 (the ink mask, kept in RM30 in test mode), T is the blend
// (1 - w) A + w B with w = weight / 100, elsewhere A. Different band counts give code 72
// before anything changes; otherwise the weight is clamped into 0 .. 100 (written back) and
// B's frame is set to 0, so that it never counts as ink.
void SUBAriForegroundCopy(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                          int32_t& weight);

// T = the largest of a, g and a x f + g (a from A, g from B, 0 outside B), f = percentage /
// 100 after clamping into 0 .. 100 (written back).
void SUBAriBackgroundCopy(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                          int32_t& percentage);

}  // namespace qlb
