#pragma once
// Conversion of an elliptic arc from the endpoint form of SVG path data (start point, end
// point, semi-axes, axis angle, large-arc and sweep flags) into the centre form the curve
// plotters draw from: centre, corrected semi-axes, start angle and signed sweep angle.

#include <array>

namespace qlb {

struct BezArcInput {
  double x1 = 0, y1 = 0;  // start point
  double x2 = 0, y2 = 0;  // end point
  double rx = 0, ry = 0;  // semi-axes; only their absolute values count
  double phi = 0;         // angle of the first semi-axis against the x axis, degrees
  bool largeArc = false;
  bool sweep = false;
};

struct BezArcResult {
  // Start point equals end point; no other field is then set.
  bool coincident = false;
  double rx = 0, ry = 0;    // semi-axes after the radius correction
  double lambda = 1;        // radius correction factor, at least 1
  double phir = 0;          // phi in radians
  double cx = 0, cy = 0;    // centre of the ellipse that carries the arc
  double cx2 = 0, cy2 = 0;  // the centre the two flags reject
  double theta1 = 0;        // start angle, 0 <= theta1 < two pi
  double dtheta = 0;        // signed sweep angle; positive with the sweep flag
  int thetaFlag = 1;        // +1: theta1 is the arc cosine itself, -1: its negative was taken
};

BezArcResult BezArcToCentre(const BezArcInput& in);

// The point at parameter angle t of the ellipse with centre (mx, my) and the corrected
// semi-axes and angle of r.
std::array<double, 2> BezArcPoint(const BezArcResult& r, double mx, double my, double t);

}  // namespace qlb
