#pragma once
// The control-point table shared by the control-point window, the main picture's mouse
// handling and the commands that work with control points.

#include <cstdint>

#include "numerics/matlib.h"

namespace qlb {

// 800 rows of five values (flag, point X, point Y, ground X, ground Y); row r is control
// point r, its X and Y in the geo coordinates of the image.
extern MATMatrix GEOPassPointTable;
// Number of pass points entered (rows 1 .. GEOPassCount).
extern int32_t GEOPassCount;

inline constexpr int32_t kPassPointRows = 800;
inline constexpr int32_t kPassPointColumns = 5;

// Start-up state: an all-zero table and no points.
void resetControlPointTable();

}  // namespace qlb
