#pragma once
// Projection engines D and E: a user's RTA program run forward, from the source geometry to
// the target geometry.
//
// Steps per pixel q (clamped into 0.1 .. 10 and written back) refine the source grid: the
// sample positions are 1, 1 + s, 1 + 2s, ... (s = 1/q, each the previous plus s, in double)
// while not beyond the last pixel centre X (columns) or Y (rows).
//
// D, the direct transformator, scatters the source in RM04 into a target of the geometry of
// OptGeoTarMod (the source's header with the frame's size and geo fields, every band -9999
// first). Each sample's x', y' becomes a target pixel position (c, r); the sample lands when
// 1 <= c <= Xt and 1 <= r <= Yt on the unrounded values and then writes [c], [r] (halves to
// even). Mode 1 copies the bands of source pixel ([x], [y]); another mode interpolates them
// at (x, y). A sample whose band 1 is -9999 writes nothing; of several samples in one target
// pixel the last in row-then-column order wins. Each sample row hands the progress poll its
// rounded row and first every multiple of 20 that it stepped over, so a coarse q can still
// be aborted.
//
// E, the direct generator, stores the program's x', y' (limited to +-1e36) for every point
// of the refined grid in a two-band SINGLE image of (X - 1) q + 1 by (Y - 1) q + 1 pixels
// (half to even) with the source's geo fields; the frame only gives the set-up its target
// geometry. The source's pixels are not read.
//
// Codes: 37 an empty program, 86 a trapped failure (a missing program file included),
// 90/91 an abort, the header reader's code for an unreadable geometry file. The target
// register changes only after the assembly passed.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

void SUBRttDirectTransformator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& q, int32_t& mode,
                               std::string& program);
void SUBRttDirectGenerator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& q, std::string& program);

// The size of the direct generator image along an axis of n source pixels.
int32_t RttDirectGeneratorSize(int32_t n, double q);

}  // namespace qlb
