#pragma once
// The rank-order filter: minimum, median or maximum of the source values in a square,
// disc, line, cross or octagon outline around each pixel.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

enum class RankShape { Quadratic, Rounded, Horizontal, Vertical, Diagonal, Antidiagonal, Crossed, Octagonic };
enum class RankKind { Minimum, Median, Maximum };

// Shape and rank named by the keywords of an option text, in any case and position.
RankShape rankShapeOf(const std::string& option);
RankKind rankKindOf(const std::string& option);

// The (dx, dy) offsets of a shape of odd size n, rows outer, columns inner; OCTAGONIC lists
// a pair once for every one of its conditions that holds.
std::vector<std::pair<int32_t, int32_t>> rankOffsets(RankShape shape, int32_t n);

// Target (x, y) := minimum, median (element N \ 2 + 1 in ascending order) or maximum of the
// source values at the shape's offsets, for rows LR + r .. UR - r and columns LC + r .. UC - r
// (r = n \ 2); the outer r rings stay 0. The target gets the source's header, bounds and
// bands. n below 3 copies the source register; n above 33 is taken as 33 and an even n as
// n - 1, written back. A run-time failure sets code 86 and keeps the rows done.
void SUBFilRankOrder(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& n, const std::string& option);

}  // namespace qlb
