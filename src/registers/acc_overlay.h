#pragma once
// Marks that a window draws into the accumulator only to show them (the control-point
// labels). No command, undo copy, save or register copy may take them along, and a command
// that replaces the accumulator must not receive blocks saved from the old image. The owner
// of the marks installs the two functions; the engine and the writers keep the marks aside
// for the length of their work and let the owner draw them again afterwards.

#include <functional>

namespace qlb {

struct AccOverlay {
  std::function<void()> remove;   // takes the marks out, the image as it was without them
  std::function<void()> restore;  // draws them again on whatever the accumulator holds now
};
extern AccOverlay AccumulatorOverlay;

// Keeps the marks out of the accumulator while it lives; nested uses count once.
class AccOverlayAside {
 public:
  AccOverlayAside();
  ~AccOverlayAside();
  AccOverlayAside(const AccOverlayAside&) = delete;
  AccOverlayAside& operator=(const AccOverlayAside&) = delete;
};

}  // namespace qlb
