#pragma once
// Hardy multiquadric mapping ("multiquadratic interpolation", MQI): a plane mapping through a
// sum of kernels sqrt(r^2 + c), one at each node, plus the mean of the values as constant
// term, fitted so that every node maps exactly onto the values given for it.

#include <cstdint>

#include "geometry/resample.h"
#include "numerics/matlib.h"

namespace qlb {

// One fitted mapping. A fresh set is all zero (Count 0); SUBHarInit fills it.
struct HARCoefSet {
  int32_t Count = 0;
  MATMatrix NodeX, NodeY;  // node coordinates (after the jitter), rows 1..Count
  MATMatrix CoefU, CoefV;  // kernel coefficients of the two outputs
  double MeanU = 0, MeanV = 0;
  double Smooth = 0;  // c = k * d^2, d the smallest distance between two nodes
};

// The factor k of OptHarGggFac 1..9 (0.006 .. 60); 0 for any other value, which leaves the
// smoothing constant as the set holds it.
double SUBHarSmoothFactor(int32_t option);

// Fits Set from the nodes (NodeX, NodeY) to the values (ValU, ValV), row i of all four
// belonging to node i; the node count is the smallest of their row counts. Jitter -1 first
// shifts the caller's node columns by the jitter table times a thousand pixel sizes of the
// accumulator. The n x n system is inverted in the precision of OptMatAriTyp (MATIdaDigits
// as it was afterwards, on every way out). FIXErrCode is written only on failure: the
// inversion's or product's code (MATErrCode cleared), 21 for two nodes at one position (as
// given, before any jitter: the system would be singular), 86 for a trapped run-time
// failure, fewer than two nodes among them (the smoothing constant overflows).
void SUBHarInit(MATMatrix& ValU, MATMatrix& ValV, MATMatrix& NodeX, MATMatrix& NodeY, HARCoefSet& Set,
                int16_t Jitter);

// The mapping of Set at (X, Y). An empty set gives code 75 and leaves U and V as they are.
void SUBHarEval(double X, double Y, const HARCoefSet& Set, double& U, double& V);

// The mapping of a set as the resamplers take it: one point (detection) and whole rows
// (pixel loops). The row form gives the same values as SUBHarEval, bit for bit. The set is
// referred to, not copied.
GeoPointMapping SUBHarPointMapping(const HARCoefSet& set);
GeoRowMapping SUBHarRowMapping(const HARCoefSet& set);

}  // namespace qlb
