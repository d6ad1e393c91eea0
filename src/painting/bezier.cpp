/*
 * Computes a Bezier segment's inner control points in shared globals: the mouse tools first set
 * both tangent lengths, then mirror the end tangent, so the mirrored point uses the adjusted
 * length.
 */
#include "painting/bezier.h"

#include "core/numhelp.h"
#include "plot/globals.h"
#include "plot/journal.h"

namespace qlb {

PLTPt PLTNextPoint{0, 0};
PLTPt PLTNextCtrlPoint{0, 0};
PLTPt PLTMirrorPoint{0, 0};

void SUBHfmBezierInnerPoints() {
  const double chord = QLBDist(PLTCursor, PLTNextPoint);
  // With STRAIN 30 and a chord of 200, r is 60 for both tangents.
  const double r = STRAIN / 100.0 * chord;
  const double a1 = QLBAzimuth(PLTCursor, PLTLastControl);
  const double a2 = QLBAzimuth(PLTNextPoint, PLTNextCtrlPoint);
  QLBPolarPoint(PLTCursor, r, a1, PLTLastControl);
  QLBPolarPoint(PLTNextPoint, r, a2, PLTNextCtrlPoint);
}

void SUBHfmMirrorPoint(const PLTPt& P, const PLTPt& Q, PLTPt& R) {
  // Q may be R itself: both differences are taken before R is written.
  const PLTPt m{P[0] + (P[0] - Q[0]), P[1] + (P[1] - Q[1])};
  R = m;
}

void resetBezierPoints() {
  PLTNextPoint = {0, 0};
  PLTNextCtrlPoint = {0, 0};
  PLTMirrorPoint = {0, 0};
}

}  // namespace qlb
