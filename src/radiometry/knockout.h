#pragma once
// Knock-out broadening: a foreground drawing B (lettering, signs) laid over a background A
// lightens A in a halo around the drawing, so that the drawing stays legible. Grey values
// are read in the printing norm (0 white, 255 full ink).
//
// The halo grows from the drawing's ink by an octagonal growth (line maxima horizontal,
// vertical, diagonal and anti-diagonal, their lengths taken from the width) and gets a soft
// edge from a box filter whose size follows width and durability. Both are shared with the
// intelligent broadening and the point signature.
//
// B is read at the nearest pixel of each geo position of A, B's frame counting as inside
// (it is set to 0 first). The scratch registers RM28 (halo), RM29 (intermediate) and RM30
// (mask) are released afterwards unless TestFlag is -1. An abort inside a filter pass ends
// that pass only: the broadening goes on with the partial result and the code 90 stays. A
// run-time failure ends the operation with code 86; with TestFlag -1 nothing is trapped.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// The line lengths of the octagonal growth of width w (1 .. 20): H(w) of the horizontal and
// vertical maxima, D(w) of the two diagonal ones; 1 (a plain copy) outside 1 .. 20.
int32_t SUBAriGrowthLineSize(int32_t width);
int32_t SUBAriGrowthDiagonalSize(int32_t width);

// One octagonal growth of S into T through M: S -> M horizontal maximum, M -> T vertical,
// T -> M diagonal, M -> T anti-diagonal, every band. S and T may be one register. With
// stopOnAbort an abort (code 90) ends the growth after its pass; otherwise the remaining
// passes run on the partial result.
void SUBAriOctagonalGrowth(FIXMatrix& S, int32_t sn, FIXMatrix& M, int32_t mn, FIXMatrix& T, int32_t tn,
                           int32_t width, bool stopOnAbort);

// The box size of the edge smoothing: t = (100 - durability) / 100 x 2 x width rounded half
// to even, k = 2 x (t div 2) + 1, at most 33.
int32_t SUBAriSmoothingSize(int32_t width, int32_t durability);

// Edge smoothing of R through M with a k-pixel box filter (nothing for k below 3): a k-row
// column pass R -> M, then a k-column row pass M -> R, both with the shared filter matrix
// set to ones, factor 1 / k. stopOnAbort as for the growth.
void SUBAriEdgeSmooth(FIXMatrix& R, int32_t rn, FIXMatrix& M, int32_t mn, int32_t k, bool stopOnAbort);

// Where B has ink (any band above 0.5) T takes B's values; elsewhere T = A x (255 - h x o)
// / 255 with the halo h and the opacity o. Different band counts give code 72 with nothing
// changed; different colour models a "MONO" result of band 1 after a box. Width above 20 is
// set to 20, opacity and durability are clamped into 0 .. 100 (all written back).
void SUBAriBroadenMulticolor(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                             int32_t& width, int32_t& opacity, int32_t& durability);

// B clipped into 0 .. 255 (its band 1) is printed as black ink m over the lightened
// background N: T = m x m / 255 + (1 - m / 255) x N. In a CMYK image only band 4 gets the
// ink, the other bands N. Band counts and parameters as for the multicolour variant; no
// colour-model check.
void SUBAriBroadenBlackWhite(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                             int32_t& width, int32_t& opacity, int32_t& durability);

}  // namespace qlb
