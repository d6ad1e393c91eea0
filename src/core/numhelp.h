#pragma once
// Small numeric helpers of the utility library: limiting, largest and smallest of a list,
// copying the common index range of two arrays, distances, the direction angle and the
// polar point (angles in degrees), the do-nothing procedure and the timed wait.

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

namespace qlb {

// value := low when below it, then high when above it (so crossed limits give high);
// the value is changed in place and returned.
template <class T, class L, class H>
T& QLBClamp(T& value, const L& low, const H& high) {
  if (value < low) value = static_cast<T>(low);
  if (value > high) value = static_cast<T>(high);
  return value;
}

// The largest (smallest) value; among equal ones the first.
template <class T, class... Rest>
std::common_type_t<T, Rest...> QLBVarMax(const T& first, const Rest&... rest) {
  std::common_type_t<T, Rest...> r = first;
  ((rest > r ? (r = rest, 0) : 0), ...);
  return r;
}
template <class T, class... Rest>
std::common_type_t<T, Rest...> QLBVarMin(const T& first, const Rest&... rest) {
  std::common_type_t<T, Rest...> r = first;
  ((rest < r ? (r = rest, 0) : 0), ...);
  return r;
}

// Copies target(i) := source(i) for the indices both arrays have; each array is given with
// the index of its first element.
template <class T>
void QLBArrayCopyOverlap(std::span<const T> source, int64_t sourceLow, std::span<T> target,
                         int64_t targetLow) {
  const int64_t lo = sourceLow > targetLow ? sourceLow : targetLow;
  const int64_t srcHi = sourceLow + static_cast<int64_t>(source.size()) - 1;
  const int64_t tgtHi = targetLow + static_cast<int64_t>(target.size()) - 1;
  const int64_t hi = srcHi < tgtHi ? srcHi : tgtHi;
  for (int64_t i = lo; i <= hi; ++i) target[i - targetLow] = source[i - sourceLow];
}

using QLBPointL = std::array<int32_t, 2>;

double QLBDistInt(const QLBPointL& p, const QLBPointL& q);
// Points are arrays whose elements 1 and 2 ([0], [1]) are x and y.
double QLBDist(std::span<const double> p, std::span<const double> q);
// Direction from p to q in degrees, 0 up to below 360, counted from the first axis towards
// the second; a zero difference counts as 1e-10.
double QLBAzimuth(std::span<const double> p, std::span<const double> q);
// s(1), s(2) := the point at distance d and angle a (degrees) from p; other elements of s
// stay as they are.
void QLBPolarPoint(std::span<const double> p, double d, double a, std::span<double> s);

template <class T>
void QLBNop(const T&) {}

// Returns after TimerTicks has advanced by n (n x 100 ms), showing "Wait ..." and the
// ticks on the progress bar and letting the window system process events; the status
// text is restored afterwards.
void QLBWait(uint8_t n);

}  // namespace qlb
