#pragma once
// Control-point input on the main picture while the control-point window takes input: the
// pass point under the mouse is caught (and shown in the window's Touched label), a left
// press binds a caught point, and the release moves the bound point or adds a new one.

#include <cstdint>

#include "plot/primitives.h"

namespace qlb {

// A mouse move at pixel P with geo position G; catchX, catchY are five pixels in geo units.
// Remembers the position for the control-point commands, opens the control-point popup for
// the right button, then catches the highest-numbered pass point lying strictly within the
// catch extent on both axes: the items "New pass point" (40) and "Delete last pass point"
// (60) are disabled while a point is caught, and the pointer shows what a press would do.
void SUBHfmPassPointMove(int16_t Button, const PLTPt& P, const PLTPt& G, double catchX, double catchY);

// A press: the left button binds the caught point for moving; any other press unbinds.
void SUBHfmPassPointPress(int16_t Button);

// A left release: the bound point moves to P, G; without one a new pass point is added
// there. The binding ends. Other buttons do nothing.
void SUBHfmPassPointRelease(int16_t Button, const PLTPt& P, const PLTPt& G);

}  // namespace qlb
