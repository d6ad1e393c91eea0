#pragma once
// The base kernel of the filter shading, rotated to the exposition before use.

namespace qlb {

// Indexes 1 .. 5 in both dimensions (element 0 unused): ShadeKernel5[row][column].
extern float ShadeKernel5[6][6];

// Start-up value: row 2 holds 0, 1, 2, 1, 0, row 4 holds 0, -1, -2, -1, 0, all else 0.
void resetShadeKernel();

}  // namespace qlb
