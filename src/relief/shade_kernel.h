#pragma once
// The 5 x 5 kernel of the oblique filter shadings and its copy turned to a light direction.
//
// Both are indexed 1 .. 5 in both dimensions (element 0 unused): K[i][j] is the weight of
// the neighbour at the row offset dy = i - 3 and the column offset dx = j - 3, rows growing
// to the north and columns to the east:
//
//            dx: -2  -1   0  +1  +2
//   i = 5  dy +2   0   0   0   0   0
//   i = 4  dy +1   0  -1  -2  -1   0     the row north of the centre
//   i = 3  dy  0   0   0   0   0   0
//   i = 2  dy -1   0   1   2   1   0     the row south of the centre
//   i = 1  dy -2   0   0   0   0   0
//
// Unturned it is the kernel for light from the north: the response is positive where the
// terrain falls towards the light. The zero border leaves room for the turned copies.

#include <cstdint>

namespace qlb {

extern float FIRShadeKernel[6][6];
// The kernel of the last oblique filter pass.
extern float FIRShadeKernelRotated[6][6];

// Start-up value of FIRShadeKernel (the table above); FIRShadeKernelRotated all 0.
void resetShadeKernel();

// The kernel for light from the azimuth e (degrees clockwise from north): the weight at an
// offset d is the weight of FIRShadeKernel at d turned counter-clockwise by e, interpolated
// bilinearly between the four weights around it (0 outside the 5 x 5 kernel) and rounded to
// a 32-bit float. Turned positions within 1e-9 of a whole offset count as that offset, so
// e = 0, 90, 180, 270 and 360 give exactly turned weights.
void turnShadeKernel(double e, float (&turned)[6][6]);

// FIRShadeKernelRotated := the kernel turned to e. In test mode (TestFlag -1) register 20
// also receives the unturned and register 21 the turned kernel as 5 x 5 images (image
// pixel (j, 6 - i) holds K[i][j]), both with the black level 2 and the white level -2.
void QLBShadeKernelRotate(double e);

}  // namespace qlb
