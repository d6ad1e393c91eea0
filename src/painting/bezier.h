#pragma once
// The Bezier pens of the main picture: the user presses at a segment's start and drags out
// its tangent, then presses at its end and drags out the tangent with which the next segment
// leaves it. The plot cursor (PLTCursor, PLTLastControl) holds the start point and its
// tangent point; the points below hold the rest of the segment being entered.

#include "plot/primitives.h"

namespace qlb {

// End point of the segment being entered.
extern PLTPt PLTNextPoint;
// Tangent point dragged out at the end point; it becomes the outgoing control point of the
// next segment.
extern PLTPt PLTNextCtrlPoint;
// The second inner control point: the outgoing tangent point mirrored at the end point.
extern PLTPt PLTMirrorPoint;

// Both tangent points keep their directions and move to STRAIN percent of the chord from
// their end points: PLTLastControl from PLTCursor, PLTNextCtrlPoint from PLTNextPoint. A
// tangent of zero length points at 225 degrees (column and row both decreasing).
void SUBHfmBezierInnerPoints();

// R := P + (P - Q): the mirror of Q at P.
void SUBHfmMirrorPoint(const PLTPt& P, const PLTPt& Q, PLTPt& R);

// The three points at (0, 0), as at program start.
void resetBezierPoints();

}  // namespace qlb
