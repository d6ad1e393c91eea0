#pragma once
// The rectangular graticule: vertical and horizontal lines at every multiple of a distance
// in the geo units of the image, over the whole image and its frame.

#include <cstdint>
#include <span>

#include "fix/matrix.h"

namespace qlb {

// Draws the graticule into register reg (matrix M) with pen width `width` and grey z. Both
// distances count by their size only; below 1e-6 they become 1e-6. Afterwards COORDMODE is 1
// (geo) and PENSIZE the width, also after an abort (FIXErrCode 90 from the progress poll;
// the lines drawn so far stay).
void DIPGraticule(FIXMatrix& M, int32_t reg, int32_t width, double distanceX, double distanceY,
                  std::span<const float> z);

// The command "Netzlinien zeichnen": one grey value for every band.
void DIPGraticuleOp(FIXMatrix& M, int32_t reg, int32_t& width, double& distanceX, double& distanceY, double& grey);

}  // namespace qlb
