#pragma once
// The matrix an operation fills for its target register: the register's own (whose buffer
// is reused when it has the size already), or, when source and target are one register, a
// matrix built aside that takes the register's place however the operation ends.

#include <utility>

#include "fix/matrix.h"

namespace qlb {

class TargetMatrix {
 public:
  TargetMatrix(const FIXMatrix& source, FIXMatrix& target)
      : TargetMatrix(target, &source == &target) {}
  // The same for an operation with several sources: aliased tells whether the target is
  // one of them.
  TargetMatrix(FIXMatrix& target, bool aliased) : target_(target), out_(aliased ? aside_ : target) {}
  ~TargetMatrix() {
    if (aside_.hasDims()) target_ = std::move(aside_);
  }
  TargetMatrix(const TargetMatrix&) = delete;
  TargetMatrix& operator=(const TargetMatrix&) = delete;

  FIXMatrix& get() { return out_; }

 private:
  FIXMatrix& target_;
  FIXMatrix aside_;
  FIXMatrix& out_;
};

}  // namespace qlb
