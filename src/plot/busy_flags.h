#pragma once
// Busy flags of the plot library's brush routines. The main window's tick timer clears the
// flag of the brush dab; the generation flag is held by a scoped guard only.

#include <cstdint>

namespace qlb {

extern int16_t PLTBrushDabBusy;     // -1 while the brush dab routine runs
extern int16_t PLTBrushGenBusy;     // -1 while a pen or a brush is generated
extern int16_t PLTFilterBrushBusy;  // -1 while a filter brush dab runs

void resetPlotBusyFlags();

// Raises a busy flag for its lifetime when the flag was lowered; a flag found raised is
// left alone and held() is false, so that a nested call can return at once. Lowered on
// every way out, failures included. The pen and the brush generation share
// PLTBrushGenBusy: both build their shapes in the work images RM26 and RM27, and a
// generation started from the event poll of another would free them under it.
class PLTBusyScope {
 public:
  explicit PLTBusyScope(int16_t& flag) : flag_(flag), held_(flag == 0) {
    if (held_) flag_ = -1;
  }
  ~PLTBusyScope() {
    if (held_) flag_ = 0;
  }
  PLTBusyScope(const PLTBusyScope&) = delete;
  PLTBusyScope& operator=(const PLTBusyScope&) = delete;
  bool held() const { return held_; }

 private:
  int16_t& flag_;
  bool held_;
};

}  // namespace qlb
