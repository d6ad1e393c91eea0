#pragma once
// What the colour operations share: their walk over the image and their failure trap.
//
// They compute column by column and poll after every column whose index is a multiple of
// 20, so an abort keeps whole columns. The walk takes the columns between two polls as one
// block and goes through it row by row, which touches the same pixels in far fewer passes
// over memory than single columns would.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/matrix.h"

namespace qlb::colour {

// The blocks of columns between two polls: f(x0, x1) for each, left to right, x1 the first
// multiple of 20 at or after x0 (or the last column).
template <class Block>
void forEachBlock(int32_t lc, int32_t uc, Block&& f) {
  for (int32_t x0 = lc; x0 <= uc;) {
    // Integer division truncates towards 0.
    int32_t x1 = x0 >= 0 ? (x0 + 19) / 20 * 20 : x0 / 20 * 20;
    if (x1 > uc) x1 = uc;
    f(x0, x1);
    x0 = x1 + 1;
  }
}

// Calls span(y, x0, n) for the n columns x0 .. x0 + n - 1 of every row y of S's bounds, block
// by block; polls after each block that ends on a multiple of 20. False after an abort.
template <class Span>
bool columnBlocks(const FIXMatrix& S, const std::string& text, Span&& span) {
  const int32_t lc = S.lbound(1), uc = S.ubound(1), lr = S.lbound(2), ur = S.ubound(2);
  bool aborted = false;
  forEachBlock(lc, uc, [&](int32_t x0, int32_t x1) {
    if (aborted) return;
    const size_t n = static_cast<size_t>(x1 - x0 + 1);
    for (int32_t y = lr; y <= ur; ++y) span(y, x0, n);
    aborted = DIPProgress(x1, text) != 0;
  });
  return !aborted;
}

// Sets the columns from x on of every row and band of M to 0.
void clearColumnsFrom(FIXMatrix& M, int32_t x);

// The polls of columnBlocks(S, text, ...) over an `out` whose spans are all made: an abort
// clears the columns beyond the block it came after, as columnBlocks would have left them.
inline bool pollBlocks(const FIXMatrix& S, FIXMatrix& out, const std::string& text) {
  int32_t done = S.lbound(1) - 1;  // the last column of the last block polled
  const bool finished = columnBlocks(S, text, [&](int32_t, int32_t x0, size_t n) {
    done = x0 + static_cast<int32_t>(n) - 1;
  });
  if (!finished) clearColumnsFrom(out, done + 1);
  return finished;
}

// What columnBlocks(S, text, span) leaves in `out` (whose every element is 0 before), for a
// span that writes only its own columns of `out` and reads nothing it writes: the spans run
// row by row, each row's blocks left to right, then the polls go through the blocks as
// before. Block by block, every row of the image costs a page walk per block; row by row the
// pages come in order. An abort clears the columns beyond the block it came after again; a
// failure raised by a span clears `out` and runs columnBlocks itself, which fails where and
// as it does.
template <class Span>
bool rowsThenBlocks(const FIXMatrix& S, FIXMatrix& out, const std::string& text, Span&& span) {
  const int32_t lc = S.lbound(1), uc = S.ubound(1), lr = S.lbound(2), ur = S.ubound(2);
  try {
    for (int32_t y = lr; y <= ur; ++y)
      forEachBlock(lc, uc, [&](int32_t x0, int32_t x1) { span(y, x0, static_cast<size_t>(x1 - x0 + 1)); });
  } catch (const QlbFailure&) {
    clearColumnsFrom(out, out.lbound(1));
    return columnBlocks(S, text, std::forward<Span>(span));
  }
  return pollBlocks(S, out, text);
}

// The trap of the colour operations: a failure sets code 86 (lack of memory included) and
// keeps its number and description; no box, the caller reports. TestFlag -1: no trap.
template <class Body>
void colourTrap(Body&& body) {
  qlbTrap(std::forward<Body>(body), [] { FIXErrCode = err::Trapped; });
}

// A result row beyond the 32-bit float range fails as the legacy runtime's store did; values
// that were already infinite or not a number in a source row pass as they are.
void requireFinite(const float* out, size_t n, std::initializer_list<const float*> sources);

// Raises "Subscript out of range" unless S has at least the given bands.
void requireBands(const FIXMatrix& S, int32_t bands);

// Sets the progress bar's maximum to the last column / 20 and its value to 0.
void progressStart(const FIXMatrix& S);
// Sets the progress bar's value to 0.
void progressEnd();

}  // namespace qlb::colour
