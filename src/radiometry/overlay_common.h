#pragma once
// What the foreground copy and the knock-out broadenings share: the register check, the
// target set-up with its colour-model box, the ink mask of a drawing and the release of
// scratch registers outside test mode.

#include <cstdint>
#include <initializer_list>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

// "Band error. Too less bands or illegal band file name or suffix".

// A register number outside 0 .. 31 is a run-time failure.
void checkOverlayRegisters(std::initializer_list<int32_t> numbers);

// Sets the code 72 and returns true when the band counts of the two headers differ.
bool refuseOtherBandCounts(const FIXHeader& ha, const FIXHeader& hb);

// Fills B's 16-pixel frame with 0 in every band (B itself changes), so that it never counts
// as ink.
void clearFrame(FIXMatrix& B, int32_t bn);

// T's header becomes A's (ha) and T is marked in use. When chromaCheck is set and the colour
// models of ha and hb differ, an OK box titled title says so and T becomes a one-band "MONO"
// image. Returns the band count of the result: A's, or 1 after the box.
int32_t prepareOverlayTarget(const FIXMatrix& A, const FIXHeader& ha, const FIXHeader& hb, int32_t tn,
                             const char* title, bool chromaCheck);

// The progress bar's maximum: A's last row index / 20.
void setOverlayProgressMaximum(const FIXMatrix& A);

// Register mn becomes the ink mask of B: header of B with "MONO" and one band, the given
// name, in use, B's column and row bounds; 255 where one of B's bands 1 .. n exceeds 0.5,
// else 0. A band B lacks is a run-time failure.
void buildInkMask(const FIXMatrix& B, int32_t bn, int32_t n, FIXMatrix& M, int32_t mn, const char* name);

// Frees a scratch register unless TestFlag is -1 (test mode keeps it for inspection).
void releaseUnlessTesting(FIXMatrix& M, int32_t n);

}  // namespace qlb
