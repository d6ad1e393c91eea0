#pragma once
// The brush tips: unlike the tips of tips.h they blend a new value into every pixel the
// brush covers, each pixel with its own weight from PLTBrushTable: new := c x value +
// (1 - c) x old, c = w / 10000. They differ in where the value comes from. Positions are
// matrix columns and rows; the pixel of entry (dx, dy, w) at (x, y) is (nint(x + dx),
// nint(y + dy)), used when it lies in columns -15 .. C - 1 and rows -15 .. R - 1 of its
// matrix (C, R its upper bounds). Every tip builds the brush first when PLTBrushRegen asks
// for it and records each pixel's old values in the stroke journal while that is open and
// has room. An empty table draws nothing.

#include <span>

#include "fix/matrix.h"

namespace qlb {

// Blends Z[b - 1] into band b. A dab arriving while PLTBrushDabBusy is raised is dropped.
// Bands beyond the values of Z keep theirs.
void PLTTipBrush(FIXMatrix& M, double x, double y, std::span<const float> Z);

// Blends the pixel at the same offset from (x0, y0) into the one around (x1, y1), in place
// and in table order: a later entry may read a pixel an earlier one of the same dab wrote.
void PLTTipCopyBrush(FIXMatrix& M, double x1, double y1, double x0, double y0);

// Blends band b of the pixel around (xs, ys) in Ms into band b of the one around (xt, yt)
// in Mt. With unequal band counts only the bands both have are blended.
void PLTTipCloneBrush(FIXMatrix& Ms, FIXMatrix& Mt, double xs, double ys, double xt, double yt);

// Blends the 5 x 5 binomial mean of the pixel's neighbourhood into it, in place and in table
// order; only pixels whose whole neighbourhood lies in the matrix (columns -13 .. C - 3,
// rows -13 .. R - 3). Each product and partial sum of the mean, and the blend, are rounded
// to 32-bit floats. A dab arriving while PLTFilterBrushBusy is raised is dropped.
void PLTTipFilterBrush(FIXMatrix& M, double x, double y);

}  // namespace qlb
