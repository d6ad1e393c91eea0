#pragma once
// Cross labels: a cross with a number beside it, drawn into a register so that it can be
// taken out again without a trace. Before a label is drawn the block of pixels under it
// (columns x - 5 .. x + 35, rows y - 5 .. y + 5, every band) is kept in a label store;
// clearing the label writes the block back. Two stores (channels 1 and 2) of 800 labels
// each; the control-point window uses channel 1 on the accumulator.

#include <cstdint>
#include <vector>

#include "fix/matrix.h"
#include "plot/primitives.h"

namespace qlb {

inline constexpr int32_t kCrossLabels = 800;
inline constexpr float kCrossFree = -7999;

// One label store. Open it holds, per label n = 1 .. 800, the header cells (state -7999
// free or 0 set, x, y) and the 41 x 11 saved pixels of every band it was opened for.
class PLTCrossStore {
 public:
  // Open exactly while it is dimensioned for labels (bands >= 1).
  bool isOpen() const { return bands_ > 0; }
  int32_t bands() const { return bands_; }
  // Header cells of label n: row 1 state, 2 x, 3 y.
  float header(int32_t n, int32_t row) const { return cells_[index(n, -1, row, 1)]; }
  float& header(int32_t n, int32_t row) { return cells_[index(n, -1, row, 1)]; }
  // Saved pixel of label n: column slot c 0 .. 40, row slot r 0 .. 10, band b.
  float& saved(int32_t n, int32_t c, int32_t r, int32_t b) { return cells_[index(n, c, r, b)]; }
  float saved(int32_t n, int32_t c, int32_t r, int32_t b) const { return cells_[index(n, c, r, b)]; }

  // Dimensioned for the bands given, every cell 0 (0 bands: closed, nothing held).
  void dimension(int32_t bands);

 private:
  static constexpr int32_t kColumns = 42;  // slot -1 (header) and 0 .. 40
  static constexpr int32_t kRows = 11;
  size_t index(int32_t n, int32_t c, int32_t r, int32_t b) const {
    return ((static_cast<size_t>(b - 1) * kCrossLabels + static_cast<size_t>(n - 1)) * kRows + static_cast<size_t>(r)) *
               kColumns +
           static_cast<size_t>(c + 1);
  }
  int32_t bands_ = 0;
  std::vector<float> cells_;
};

extern PLTCrossStore PLTCrossStore1;  // channel 1: VPA's channel 1 and the control-point window
extern PLTCrossStore PLTCrossStore2;  // channel 2: VPA only

// The store of a channel number; nullptr for any other number than 1 and 2.
PLTCrossStore* PLTCrossChannel(int32_t channel);

// Opens the store for the bands of M; labels of an earlier opening are dropped without
// restoring the image.
void PLTCrossOpen(FIXMatrix& M, int32_t R, PLTCrossStore& store);
// Draws label n (1 .. 800) at p, read in COORDMODE through register R's header: the block
// under it is saved first, then the cross and the digits of n are drawn as a halo of fat
// pixels in the register's white level and single pixels in its black level on top. Nothing
// happens on a closed store, a store of other bands than M or a number out of range.
// Setting a label that is set already saves the pixels with the first drawing in them.
void PLTCrossSet(FIXMatrix& M, int32_t R, const PLTPt& p, int32_t n, PLTCrossStore& store);
// Writes back the block saved for label n and frees it; nothing for a free label.
void PLTCrossClear(FIXMatrix& M, int32_t R, int32_t n, PLTCrossStore& store);
// Clears every set label from 800 down to 1 and closes the store.
void PLTCrossClose(FIXMatrix& M, int32_t R, PLTCrossStore& store);
// Closes the store and leaves the labels in the image.
void PLTCrossAbort(FIXMatrix& M, int32_t R, PLTCrossStore& store);

// Both stores closed, as at program start.
void resetCrossStores();

}  // namespace qlb
