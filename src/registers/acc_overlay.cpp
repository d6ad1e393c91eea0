#include "registers/acc_overlay.h"

namespace qlb {

AccOverlay AccumulatorOverlay;

namespace {
int depth = 0;
}  // namespace

AccOverlayAside::AccOverlayAside() {
  if (depth++ == 0 && AccumulatorOverlay.remove) AccumulatorOverlay.remove();
}

AccOverlayAside::~AccOverlayAside() {
  if (--depth == 0 && AccumulatorOverlay.restore) {
    try {
      AccumulatorOverlay.restore();
    } catch (...) {
      // Drawing marks for the eye must not turn a finished command into a failure.
    }
  }
}

}  // namespace qlb
