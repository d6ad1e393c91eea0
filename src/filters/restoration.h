#pragma once
// Completion of empty (-9999) pixels: the inner margins of an image that its data cover
// only partly, small gaps closed by binomially weighted means, and larger gaps interpolated
// by inverse distance from data on two opposite sides.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Fills the empty border zones of the image proper of register n (in place in M) through
// the margin-pixel rule in the given margin mode, from the first pixel with data inward of
// them: south, north, west and east pass per band, each searching only its side's
// triangle up to the middle row or column. Width, height and bands come from register n's
// header; a header larger than M is a run-time failure (code 86, the pixels filled so far
// stay filled), as is an overflow of 2h - C. In test mode the failure passes through.
void SUBResInnerMargin(FIXMatrix& M, int32_t n, int32_t mode);

// Every empty pixel of the image and of the inner 8 frame pixels whose non-empty neighbours
// in the 5 x 5 window (weights 1 4 6 4 1 by 1 4 6 4 1, centre left out) weigh at least
// strength becomes their weighted mean; the others stay -9999, pixels with data are copied.
// The source's frame counts as empty during the run. strength is clamped to 8 .. 220 and
// written back. The target gets the source's header, bounds and bands; its outer 8 frame
// pixels stay 0. RM31 holds the source's copy meanwhile; the source, frame included, and
// RMUndoValid are as before the call however it ends. A user's abort gives code 90 with
// the rows done so far in the target; a run-time failure code 86.
void SUBResGapRestore(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& strength);

// Every empty pixel of the image proper becomes the inverse-distance-weighted mean of the
// non-empty pixels in the (2R + 1) x (2R + 1) window around it, scanned by rings in eight
// sectors (points on an axis or a diagonal count twice), when two opposite sectors hold
// data; otherwise it stays -9999. radius is clamped to 1 .. 16 and written back. Target,
// frame, RM31, undo flag, abort and failures as for SUBResGapRestore; the target's whole
// frame stays 0.
void SUBResGapInterpolate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& radius);

}  // namespace qlb
