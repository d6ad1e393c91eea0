#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fix/matrix.h"
#include "geometry/kernels.h"

namespace qlb {

// The interpolating modes one target row at a time, for resamplers whose target columns
// have fixed source positions xs and whose rows each take one row position. The kernel
// weighs each of the four source rows of a position along the row first; those sums depend
// only on the source row and the target column, so each source row is weighed once per
// target column and kept while the target rows use it. A position whose neighbourhood holds
// a void pixel goes through the kernel, which replaces voids by the nearest pixel; a void
// nearest pixel in any band voids every band, as in the kernel. Every value is the kernel's
// bit for bit.
class GeoRowWeighing {
 public:
  explicit GeoRowWeighing(int32_t bands) : B_(bands), cache_(static_cast<size_t>(bands) * kSlots) {}
  bool ready() const { return ready_; }
  bool anyInside() const { return anyInside_; }
  bool allInside() const { return allInside_; }

  // The column samples of the target columns whose neighbourhood lies inside the source
  // (sx0 + 3 < x < sx1 - 3).
  void prepare(const FIXMatrix& S, const std::vector<double>& xs, double sx0, double sx1, int32_t& mode);
  // One target row at row sample ry (position ys) into rows[b] (band b + 1, indexed from the
  // first target column); the columns outside get -9999.
  void row(const FIXMatrix& S, int32_t sn, const GEOAxisSample& ry, const std::vector<double>& xs, double ys,
           std::vector<float*>& rows, int32_t& mode);

 private:
  static constexpr size_t kSlots = 4;  // four consecutive source rows never share a slot
  struct Weighed {
    int32_t sourceRow = 0;
    bool valid = false;
    std::vector<double> sums;    // by target column
    std::vector<uint8_t> voids;  // 1 where the four samples hold a void pixel
    bool anyVoids = false;       // a 1 among them
  };

  // Source row r of band b (from 0) weighed along the row for every target column.
  const Weighed& weighed(const FIXMatrix& S, int32_t b, int32_t r);

  const int32_t B_;
  bool ready_ = false, anyInside_ = false, allInside_ = true;
  std::vector<uint8_t> inside_;
  // The column samples of the target columns (0 where outside), one array per member.
  std::vector<int32_t> first_;
  std::vector<double> q_, r_, s_, t_;
  std::vector<size_t> nearest_;  // the column of the nearest pixel, where inside
  std::vector<Weighed> cache_;
};

}  // namespace qlb
