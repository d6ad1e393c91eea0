#pragma once
// Single-sweep 3 x 3 filters for line images (areas and lines of uniform grey value on an
// empty background): the thread filter, the dust filter and the neighbour counter. Grey
// values are compared for exact equality; -9999 is a value like any other unless said
// otherwise. All visit every band over the whole matrix but its outermost ring.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Target (x, y) := source (x, y) where exactly two of its four direct neighbours hold its
// value and the other two are empty, else -9999. The target gets the source's header,
// bounds and bands and is marked in use; its outermost ring stays 0.
void SUBFilThread(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

// In place on P: a pixel takes the value n of a direct neighbour when that neighbour, the
// two pixels beside it and the pixel's two direct neighbours across that direction all
// hold n; every change is seen at once by the tests that follow. The other arguments are
// not used.
void SUBFilDust(FIXMatrix& S, int32_t sn, FIXMatrix& P, int32_t tn);

// Target (x, y) := number of its 4 direct (neighbourhood 4) or 8 (any other value)
// neighbours that hold the source value at (x, y). Target as for SUBFilThread.
void SUBFilNeighbourCount(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& neighbourhood);

// SUBFilDust for the filters that run it first: true when it ran through (no abort, no
// trapped failure).
bool dustFilter(FIXMatrix& P);

}  // namespace qlb
