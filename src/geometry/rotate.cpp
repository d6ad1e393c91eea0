/*
 * Turns a rotation or rotation-stretch request into control-point pairs and hands them to
 * SUBGeoSolveAndResample with the run's names. Both drivers first copy the source's header into
 * the target register, since the centre is read from that copy, then build the pairs around it.
 * The whole sequence runs inside qlbTrap.
 */
#include "geometry/rotate.h"

#include <cmath>
#include <string>

#include "core/constants.h"
#include "core/errors.h"
#include "geometry/pass_transform.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr double kArm = 1000;  // distance of the moved points from the centre, in geo units
constexpr const char* kSolveFailed = "Geometrical transformation: Abort. Equation system not solvable.";

double radians(double degrees) { return degrees * QLBPi / Deg180; }

// Columns 1 and 2 hold the point before the move, columns 3 and 4 the same point after it.
void setRow(MATMatrix& pairs, int32_t r, double px, double py, double gx, double gy) {
  pairs(r, 1) = px;
  pairs(r, 2) = py;
  pairs(r, 3) = gx;
  pairs(r, 4) = gy;
}

// The target takes the source's header before the pairs are built from it.
void takeSourceHeader(int32_t sn, int32_t tn, double& cx, double& cy) {
  RMUsed[tn] = -1;
  RMHdr[tn] = RMHdr[sn];
  SUBGeoRotationCentre(RMHdr[tn], cx, cy);
}

GeoSolveRun solveRun(const char* tag, const char* pairTitle, const char* solveName, const char* resampleName) {
  GeoSolveRun run;
  run.tag = tag;
  run.pairTitle = pairTitle;
  run.solveName = solveName;
  run.resampleName = resampleName;
  run.failureStatus = kSolveFailed;
  return run;
}

}  // namespace

void SUBGeoRotationCentre(const FIXHeader& h, double& cx, double& cy) {
  cx = (h.GeoSWPX.toDouble() + h.GeoNEPX.toDouble()) / 2;
  cy = (h.GeoSWPY.toDouble() + h.GeoNEPY.toDouble()) / 2;
}

// Two pairs give four equations, just enough for the four Helmert coefficients. Sine goes with x
// and cosine with y because the angle counts clockwise from north: 90 degrees moves the north
// point to (cx + 1000, cy).
void SUBGeoRotationPairs(double cx, double cy, double angle, MATMatrix& pairs) {
  const double a = radians(angle);
  MATZeroSet(2, 4, pairs);
  setRow(pairs, 1, cx, cy, cx, cy);
  setRow(pairs, 2, cx, cy + kArm, cx + kArm * std::sin(a), cy + kArm * std::cos(a));
}

void SUBGeoRotStretchPairs(double cx, double cy, double percent, double rotation, double shear, MATMatrix& pairs) {
  const double e = percent / 100 * kArm;
  // Both directions are counted anticlockwise from east, hence the negated rotation. With 200 per
  // cent, rotation 90 and shear 0, e is 2000, t is -90 and u is 0 degrees: the east point lands at
  // (cx, cy - 2000), the north point at (cx + 2000, cy). A shear of 90 makes u equal t, so both
  // points coincide and the mapping has no inverse.
  const double t = radians(-rotation), u = radians(90 - rotation - shear);
  MATZeroSet(3, 4, pairs);
  setRow(pairs, 1, cx, cy, cx, cy);
  setRow(pairs, 2, cx + kArm, cy, cx + e * std::cos(t), cy + e * std::sin(t));
  setRow(pairs, 3, cx, cy + kArm, cx + e * std::cos(u), cy + e * std::sin(u));
}

void SUBGeoRotate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& angle, int32_t& mode) {
  qlbTrap([&] {
    double cx = 0, cy = 0;
    takeSourceHeader(sn, tn, cx, cy);
    MATMatrix pairs;
    SUBGeoRotationPairs(cx, cy, angle, pairs);
    SUBGeoSolveAndResample(S, sn, T, tn, pairs, mode,
                           solveRun("tmp_ro0", "QUELBA pass point file (rotation)", "Helmert transformation",
                                    "Helmerttransformation"));
  });
}

void SUBGeoRotStretch(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& percent, double& rotation,
                      double& shear, int32_t& mode) {
  qlbTrap([&] {
    double cx = 0, cy = 0;
    takeSourceHeader(sn, tn, cx, cy);
    MATMatrix pairs;
    SUBGeoRotStretchPairs(cx, cy, percent, rotation, shear, pairs);
    GeoSolveRun run = solveRun("tmp_rx2", "QUELBA pass point file (rotation/shearing)", "Affintransformation",
                               "Affintransformation");
    run.doublePrecision = true;
    SUBGeoSolveAndResample(S, sn, T, tn, pairs, mode, run);
  });
}

}  // namespace qlb
