/*
 * Puts numbered marks into an image and takes them out again from a saved copy of the pixels
 * beneath. A store has to be opened with the image's band count before a label is set. Setting
 * copies the block around the rounded position into the store and then draws; clearing works out
 * the same block from the position kept in the header, copies it back and frees the label. The
 * register's size must not change in between, or the two blocks differ.
 */
#include "plot/cross_labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/globals.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "plot/pixeltext.h"
#include "registers/registers.h"

namespace qlb {

PLTCrossStore PLTCrossStore1;
PLTCrossStore PLTCrossStore2;

namespace {

// With the position itself these give 5 + 1 + 35 = 41 columns and 5 + 1 + 5 = 11 rows, the slots a
// label has in the store.
constexpr int32_t kLeft = 5, kRight = 35, kHalf = 5;
constexpr char kCrossGlyph = 18;

// Positions far outside any image are held where the whole block still misses the matrix.
int64_t wholePixel(double v) {
  constexpr double kFar = 1e9;
  // The negated test also catches a NaN, which ends at -1e9 and so yields an empty block.
  if (!(v > -kFar)) return static_cast<int64_t>(-kFar);
  if (!(v < kFar)) return static_cast<int64_t>(kFar);
  return static_cast<int64_t>(std::nearbyint(v));
}

// The part of the block of a label at (x, y) that lies in the matrix with its frame but for
// the last frame column and row.
struct Block {
  int64_t c1 = 0, c2 = -1, r1 = 0, r2 = -1;
  Block(const FIXMatrix& M, int32_t R, int64_t x, int64_t y) {
    const int64_t lastColumn = std::min<int64_t>(int64_t{RMHdr[R].ImgXXXX} + kFrame - 1, M.ubound(1));
    const int64_t lastRow = std::min<int64_t>(int64_t{RMHdr[R].ImgYYYY} + kFrame - 1, M.ubound(2));
    // Clipping only narrows the block, so c - x + kLeft stays within 0 .. 40: at x = 100, column
    // 95 goes to slot 0 and column 135 to slot 40.
    c1 = std::max<int64_t>({x - kLeft, 1 - kFrame, M.lbound(1)});
    c2 = std::min<int64_t>(x + kRight, lastColumn);
    r1 = std::max<int64_t>({y - kHalf, 1 - kFrame, M.lbound(2)});
    r2 = std::min<int64_t>(y + kHalf, lastRow);
  }
};

// The pixel loops take the store's band count for the matrix too, so the two must agree.
bool fits(const FIXMatrix& M, const PLTCrossStore& store, int32_t n) {
  return store.isOpen() && store.bands() == M.ubound(3) && n >= 1 && n <= kCrossLabels;
}

std::string labelText(int32_t n) { return std::string(1, kCrossGlyph) + std::to_string(n); }

// Draws the text in every band's grey value v with the tip of mode `mode`.
void drawLabelText(FIXMatrix& M, int32_t R, const PLTPt& p, const std::string& text, float v, int32_t mode) {
  std::fill(TEXTVALUE + 1, TEXTVALUE + 1 + kPlotBands, v);
  PLTSet("TEXTMODE", static_cast<double>(mode));
  PLTPixelText(M, R, p, text);
}

}  // namespace

void PLTCrossStore::dimension(int32_t bands) {
  bands_ = std::max(bands, 0);
  cells_.assign(static_cast<size_t>(bands_) * kCrossLabels * kRows * kColumns, 0.0f);
  // Assigning no cells keeps the old capacity; this asks for the memory of a closed store back.
  cells_.shrink_to_fit();
}

PLTCrossStore* PLTCrossChannel(int32_t channel) {
  if (channel == 1) return &PLTCrossStore1;
  if (channel == 2) return &PLTCrossStore2;
  return nullptr;
}

void PLTCrossOpen(FIXMatrix& M, int32_t, PLTCrossStore& store) {
  store.dimension(std::max(M.ubound(3), 1));
  // A zeroed state cell would mean a set label, so each header is marked free here.
  for (int32_t n = 1; n <= kCrossLabels; ++n)
    for (int32_t row = 1; row <= 3; ++row) store.header(n, row) = kCrossFree;
}

void PLTCrossSet(FIXMatrix& M, int32_t R, const PLTPt& p, int32_t n, PLTCrossStore& store) {
  if (!fits(M, store, n)) return;
  if (PLTInitDone == 0) PLTInit();
  const PLTPt at = PLTConvertFigure(R, p, false);
  const int64_t x = wholePixel(at[0]), y = wholePixel(at[1]);

  const Block block(M, R, x, y);
  for (int32_t b = 1; b <= store.bands(); ++b)
    for (int64_t r = block.r1; r <= block.r2; ++r)
      for (int64_t c = block.c1; c <= block.c2; ++c)
        store.saved(n, static_cast<int32_t>(c - x + kLeft), static_cast<int32_t>(r - y + kHalf), b) =
            M(static_cast<int32_t>(c), static_cast<int32_t>(r), b);
  store.header(n, 1) = 0;
  store.header(n, 2) = static_cast<float>(x);
  store.header(n, 3) = static_cast<float>(y);

  // The drawing parameters of the caller come back however the drawing ends.
  struct Kept {
    int32_t size = TEXTSIZE, mode = TEXTMODE, shift1 = TEXTSHIFT[1], shift2 = TEXTSHIFT[2];
    float value[kPlotBands + 1];
    Kept() { std::copy(TEXTVALUE, TEXTVALUE + kPlotBands + 1, value); }
    ~Kept() {
      TEXTMODE = mode;
      TEXTSIZE = size;
      TEXTSHIFT[1] = shift1;
      TEXTSHIFT[2] = shift2;
      std::copy(value, value + kPlotBands + 1, TEXTVALUE);
    }
  } kept;
  TEXTSIZE = 1;
  TEXTSHIFT[1] = TEXTSHIFT[2] = 0;
  const std::string text = labelText(n);
  // The white halo comes first; drawn after the black text it would cover it.
  drawLabelText(M, R, p, text, static_cast<float>(RMHdr[R].RadWLev.toDouble()), 1);
  drawLabelText(M, R, p, text, static_cast<float>(RMHdr[R].RadBLev.toDouble()), 0);
  PLTSet("TEXTMODE", static_cast<double>(kept.mode));
}

void PLTCrossClear(FIXMatrix& M, int32_t R, int32_t n, PLTCrossStore& store) {
  if (!fits(M, store, n)) return;
  for (int32_t row = 1; row <= 3; ++row)
    if (store.header(n, row) == kCrossFree) return;
  const int64_t x = wholePixel(store.header(n, 2)), y = wholePixel(store.header(n, 3));
  const Block block(M, R, x, y);
  for (int32_t b = 1; b <= store.bands(); ++b)
    for (int64_t r = block.r1; r <= block.r2; ++r)
      for (int64_t c = block.c1; c <= block.c2; ++c)
        M(static_cast<int32_t>(c), static_cast<int32_t>(r), b) =
            store.saved(n, static_cast<int32_t>(c - x + kLeft), static_cast<int32_t>(r - y + kHalf), b);
  // A second clear now returns early and cannot overwrite pixels drawn since.
  for (int32_t row = 1; row <= 3; ++row) store.header(n, row) = kCrossFree;
}

void PLTCrossClose(FIXMatrix& M, int32_t R, PLTCrossStore& store) {
  if (!store.isOpen()) return;
  // Downward, because labels set in ascending order may overlap: label 2's block can hold parts of
  // label 1, so it must go back before label 1's own block does.
  for (int32_t n = kCrossLabels; n >= 1; --n)
    if (store.header(n, 1) != kCrossFree) PLTCrossClear(M, R, n, store);
  store.dimension(0);
}

void PLTCrossAbort(FIXMatrix&, int32_t, PLTCrossStore& store) { store.dimension(0); }

void resetCrossStores() {
  PLTCrossStore1.dimension(0);
  PLTCrossStore2.dimension(0);
}

}  // namespace qlb
