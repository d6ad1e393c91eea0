#pragma once
// One brush dab at a point in plot coordinates (COORDMODE): the point is turned into a
// pixel position of the register and handed to the brush tip (brush_tips.h). BRUSHSIZE 0
// switches all four off. In COORDMODE 0 a point is rounded half to even; in the other modes
// the position keeps its fraction and the tip rounds every brush pixel.

#include <cstdint>
#include <span>

#include "fix/matrix.h"
#include "plot/primitives.h"

namespace qlb {

// Paints the grey vector z.
void PLTBrush(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z);
// Copies the pixels around the source point to the target point of the same image.
void PLTCopyBrush(FIXMatrix& M, int32_t reg, const PLTPt& target, const PLTPt& source);
// Copies the pixels around the source point of one register to the target point of another,
// each point converted with its own register's header.
void PLTCloneBrush(FIXMatrix& Ms, int32_t sreg, FIXMatrix& Mt, int32_t treg, const PLTPt& source,
                   const PLTPt& target);
// Softens the pixels around the point with the 5 x 5 binomial filter; nothing when the
// position lies outside columns -15 .. ImgXXXX + 15 or rows -15 .. ImgYYYY + 15.
void PLTFilterBrush(FIXMatrix& M, int32_t reg, const PLTPt& p);

}  // namespace qlb
