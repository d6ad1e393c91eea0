#pragma once
// Sub-pixel interpolation: the value of every band at a position between pixel centres,
// from the 4 x 4 neighbourhood of the position and weights looked up in precomputed
// tables. One scheme serves all four modes: four equally spaced samples X(-1), X(0), X(1),
// X(2) weighed by Q, R, S, T, first along the four rows of the neighbourhood, then across
// the four row results.
//
// Modes (the same numbering everywhere): 1 next neighbour, 2 linear, 3 cubic through four
// points (Lagrange), 4 cubic splines (Hermite with the slopes of the neighbours).
//
// Every resampler calls the interpolation once per pixel; a call allocates nothing and
// rebuilds the tables only when it asks for another mode than the last one.

#include <cstdint>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

// A vector of Doubles with the bounds lo .. hi (the weight tables run from -2n to 3n).
class KernelWeights {
 public:
  // New bounds, every element 0 (earlier contents are dropped).
  void redim(int32_t lo, int32_t hi) {
    lo_ = lo;
    v_.assign(static_cast<size_t>(int64_t{hi} - lo + 1), 0.0);
  }
  int32_t lbound() const { return lo_; }
  int32_t ubound() const { return lo_ + static_cast<int32_t>(v_.size()) - 1; }
  bool empty() const { return v_.empty(); }
  double& operator[](int32_t k) { return v_[static_cast<size_t>(k - lo_)]; }
  double operator[](int32_t k) const { return v_[static_cast<size_t>(k - lo_)]; }
  // The element of index 0 (the tables' offsets run around it).
  const double* zero() const { return v_.data() - lo_; }

 private:
  std::vector<double> v_;
  int32_t lo_ = 0;
};

// The four weight tables of one mode: entry k weighs the samples for the offset k/n from
// X(0); Q weighs X(-1), R X(0), S X(1), T X(2).
struct KernelTables {
  KernelWeights Q, R, S, T;
};

// A vector of 32-bit floats indexed from 1 (one value per band).
class BandValues {
 public:
  // Bounds 1 .. bands, every element 0; no bands for 0 or less.
  void redim(int32_t bands) { v_.assign(bands > 0 ? static_cast<size_t>(bands) + 1 : 0, 0.0f); }
  // The upper bound (0 when not dimensioned).
  int32_t ubound() const { return v_.empty() ? 0 : static_cast<int32_t>(v_.size()) - 1; }
  float& operator()(int32_t b) { return v_[static_cast<size_t>(b)]; }
  float operator()(int32_t b) const { return v_[static_cast<size_t>(b)]; }
  // Pointer to element 1 (nullptr when not dimensioned).
  float* first() { return v_.empty() ? nullptr : v_.data() + 1; }

 private:
  std::vector<float> v_;
};

// The tables of the interpolation (built for n = 10000) and the mode they were built for;
// 0 while no tables exist.
extern KernelTables GEOLagrangeTab;
extern int32_t GEOLagrangeMode;
// The band values of the last interpolation; callers dimension it to their source's bands.
extern BandValues GEOBandValues;

// Steps per pixel of the interpolation's tables.
inline constexpr int32_t kKernelSteps = 10000;

// Start-up state: no tables, no band values.
void resetGeometryKernels();

// Builds the four tables of a mode for n steps per pixel, each dimensioned -2n .. 3n. n is
// clamped to 2 .. 10000 and mode to 1 .. 4, both written back. No status text, no trap.
void SUBGeoKernelTables(int32_t& n, int32_t& mode, KernelWeights& Q, KernelWeights& R,
                        KernelWeights& S, KernelWeights& T);

// The values of all bands of a register's matrix at the position (x, y) in matrix index
// units (the centre of pixel (i, j) at (i, j)), written to values(1 .. B), B the smaller of
// the source's band count and values' upper bound. The register number and the flag are
// not read. A mode other than the cached one rebuilds the tables (clamping mode in place).
// The position is nudged by (+0.0003, -0.0002) first, so that exact halves do not occur.
// Where the reference pixel (the one nearest to the nudged position) is -9999 in a band,
// every band of the result is -9999; other void neighbours take the reference value. A
// neighbourhood reaching outside the matrix raises "Subscript out of range".
void SUBGeoLagrangePixel(const FIXMatrix& source, int32_t sourceReg, BandValues& values,
                         int32_t flag, double x, double y, int32_t& mode);

// SUBGeoLagrangePixel for many positions of one source in one mode, for the pixel loops of
// the engines: the tables are made sure of once, and band b (of the smaller of the source's
// band count and bands) goes to out[b * stride]. No other mode may be used until the
// sampler is done with.
class GeoLagrangeSampler {
 public:
  GeoLagrangeSampler(const FIXMatrix& source, int32_t bands, int32_t& mode);
  void sample(double x, double y, float* out, size_t stride) const;
  // sample() at the n positions (x[k], y[k]) in turn, band b of position k to
  // out[k + b * stride]: the same values, and a failure at the same position.
  void sampleRow(const double* x, const double* y, int32_t n, float* out, size_t stride) const;

 private:
  int32_t sampleRowInLanes(const double* x, const double* y, int32_t n, float* out, size_t stride) const;

  const FIXMatrix& source_;
  std::vector<double> quads_;  // the weights q, r, s, t of offset k at 4 k .. 4 k + 3
  int32_t bands_;
};

// One axis of a position, for resamplers that weigh the rows of a neighbourhood once and
// use them for several positions: the first of the four samples in matrix index units, the
// sample (0 .. 3 from the first) the void test looks at, and the four weights, after the
// same nudge, table build and range check as SUBGeoLagrangePixel (column: x, row: y).
struct GEOAxisSample {
  int32_t first;
  int32_t nearest;
  double q, r, s, t;
};
GEOAxisSample SUBGeoColumnSample(const FIXMatrix& source, double x, int32_t& mode);
GEOAxisSample SUBGeoRowSample(const FIXMatrix& source, double y, int32_t& mode);
// The weighted sum of four samples as SUBGeoLagrangePixel forms it (in double, in this order).
template <class T>
inline double SUBGeoWeigh(const GEOAxisSample& a, const T* p) {
  return a.q * p[0] + a.r * p[1] + a.s * p[2] + a.t * p[3];
}

// Where a position's value in mode 1 is one source pixel: the column (from x) or row (from
// y) of the pixel whose weight is 1 and which the void test looks at, in matrix index
// units, after the same nudge and range check as SUBGeoLagrangePixel (which raises
// "Subscript out of range" alike). Builds the tables of mode as SUBGeoLagrangePixel does.
// False when mode is not 1 or the weights at the position are not one 1 and three zeros
// on that pixel; the caller then interpolates.
bool SUBGeoNearestColumn(const FIXMatrix& source, double x, int32_t& mode, int32_t& column);
bool SUBGeoNearestRow(const FIXMatrix& source, double y, int32_t& mode, int32_t& row);

// The same in a byte matrix (the source of the large-image operations): no nudge, no void
// test, and all of the source's bands are written; values with fewer elements than the
// source has bands raise "Subscript out of range".
void SUBGeoLagrangePixelLarge(const FIXByteMatrix& source, int32_t sourceReg, BandValues& values,
                              int32_t flag, double x, double y, int32_t& mode);

}  // namespace qlb
