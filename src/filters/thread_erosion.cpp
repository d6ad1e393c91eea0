#include "filters/thread_erosion.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/progress.h"
#include "registers/margin.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kScratch = 25;
constexpr const char* kScratchName = "<Thread erosion filter scratch image>";
constexpr int32_t kMaxIterations = 20;
constexpr float kEmpty = kEmptyPixel;

using Word = uint64_t;

// Which pixels of one band plane are set, over the whole matrix: bit j of word k of a row
// stands for column LC + 64 k + j. The passes only ask set or empty, so they run on these
// bits, 64 pixels a step; the float planes are written only where a pixel changes.
// Every row has an empty word on either side, so neighbours need no edge test.
class Bitmap {
 public:
  void build(const float* plane, size_t stride, size_t rows, size_t cols) {
    words_ = (cols + 63) / 64;
    span_ = words_ + 2;
    bits_.assign(span_ * rows, 0);
    for (size_t r = 0; r < rows; ++r) {
      const float* f = plane + r * stride;
      Word* w = row(r);
      for (size_t k = 0; k < words_; ++k) {
        const size_t n = std::min<size_t>(64, cols - 64 * k);
        Word v = 0;
        for (size_t j = 0; j < n; ++j) v |= Word{f[64 * k + j] != kEmpty} << j;
        w[k] = v;
      }
    }
  }
  Word* row(size_t r) { return bits_.data() + r * span_ + 1; }
  size_t words() const { return words_; }

 private:
  size_t words_ = 0, span_ = 0;
  std::vector<Word> bits_;
};

// Template cells: bit (dy + 1) * 3 + (dx + 1) for the neighbour (dx, dy).
constexpr uint16_t cell(int dx, int dy) { return static_cast<uint16_t>(1u << ((dy + 1) * 3 + (dx + 1))); }

struct PassSpec {
  uint16_t set, empty;
  bool adds;  // the two bridging passes add pixels; the others empty them
  int ax, ay, bx, by;  // an added pixel gets the mean of these two neighbours
  const char* text;
};

// The directional passes 1 to 8, then the bridging passes A and B; the even entries read
// the target and write the scratch register, the odd ones the other way round.
constexpr PassSpec kPasses[10] = {
    {cell(-1, -1) | cell(-1, 0) | cell(-1, 1), cell(1, -1) | cell(1, 0) | cell(1, 1), false, 0, 0, 0, 0,
     "Thread erosion, pass 1/8, band "},
    {cell(0, -1) | cell(1, -1) | cell(1, 0), cell(-1, 0) | cell(-1, 1) | cell(0, 1), false, 0, 0, 0, 0,
     "Thread erosion, pass 2/8, band "},
    {cell(-1, 1) | cell(0, 1) | cell(1, 1), cell(-1, -1) | cell(0, -1) | cell(1, -1), false, 0, 0, 0, 0,
     "Thread erosion, pass 3/8, band "},
    {cell(-1, -1) | cell(-1, 0) | cell(0, -1), cell(0, 1) | cell(1, 0) | cell(1, 1), false, 0, 0, 0, 0,
     "Thread erosion, pass 4/8, band "},
    {cell(1, -1) | cell(1, 0) | cell(1, 1), cell(-1, -1) | cell(-1, 0) | cell(-1, 1), false, 0, 0, 0, 0,
     "Thread erosion, pass 5/8, band "},
    {cell(-1, 0) | cell(-1, 1) | cell(0, 1), cell(0, -1) | cell(1, -1) | cell(1, 0), false, 0, 0, 0, 0,
     "Thread erosion, pass 6/8, band "},
    {cell(-1, -1) | cell(0, -1) | cell(1, -1), cell(-1, 1) | cell(0, 1) | cell(1, 1), false, 0, 0, 0, 0,
     "Thread erosion, pass 7/8, band "},
    {cell(0, 1) | cell(1, 0) | cell(1, 1), cell(-1, -1) | cell(-1, 0) | cell(0, -1), false, 0, 0, 0, 0,
     "Thread erosion, pass 8/8, band "},
    {cell(-1, 0) | cell(0, -1), cell(0, 0) | cell(-1, -1) | cell(0, 1) | cell(1, 0) | cell(1, 1), true, -1, 0, 0, -1,
     "Thread erosion, 8x8 pass  A, band "},
    {cell(1, 0) | cell(0, 1), cell(0, 0) | cell(-1, -1) | cell(-1, 0) | cell(0, -1) | cell(1, 1), true, 1, 0, 0, 1,
     "Thread erosion, 8x8 pass  B, band "},
};

// The bits of row w for the neighbour dx columns away.
template <int DX>
Word shifted(const Word* w, size_t k) {
  if constexpr (DX == 0) return w[k];
  else if constexpr (DX < 0) return (w[k] << 1) | (w[k - 1] >> 63);
  else return (w[k] >> 1) | (w[k + 1] << 63);
}

template <int P, int J>
Word term(const Word* const* r, size_t k) {
  constexpr PassSpec s = kPasses[P];
  constexpr uint16_t bit = static_cast<uint16_t>(1u << J);
  if constexpr (((s.set | s.empty) & bit) == 0) {
    return ~Word{0};
  } else {
    const Word v = shifted<J % 3 - 1>(r[J / 3], k);
    if constexpr ((s.set & bit) != 0) return v;
    else return ~v;
  }
}

// The pixels of word k whose neighbourhood fits the template of pass P; r[0 .. 2] are the
// rows y - 1, y and y + 1.
template <int P, int... J>
Word matchWord(const Word* const* r, size_t k, std::integer_sequence<int, J...>) {
  return (~Word{0} & ... & term<P, J>(r, k));
}

// One band plane of a register and its bitmap.
struct Plane {
  float* f;
  Bitmap* bits;
};

struct Sweep {
  int32_t LR, UR;
  size_t stride, cols;
  std::vector<Word> inner;  // the columns a pass visits: all but the first and the last
  int64_t removed = 0;      // pixels emptied in this iteration
};

// Runs pass P of one band from in to out, row by row with the poll. full: out has never
// been written, so every visited pixel is written, not just the changed ones.
template <int P>
bool runPass(Sweep& s, Plane in, Plane out, bool full, const std::string& text) {
  constexpr PassSpec pass = kPasses[P];
  const size_t nw = in.bits->words();
  const ptrdiff_t stride = static_cast<ptrdiff_t>(s.stride);
  const ptrdiff_t offA = pass.ax + pass.ay * stride, offB = pass.bx + pass.by * stride;
  for (int32_t y = s.LR + 1; y <= s.UR - 1; ++y) {
    const size_t ry = static_cast<size_t>(y - s.LR);
    const Word* const r[3] = {in.bits->row(ry - 1), in.bits->row(ry), in.bits->row(ry + 1)};
    Word* o = out.bits->row(ry);
    const float* fin = in.f + ry * s.stride;
    float* fout = out.f + ry * s.stride;
    if (full && s.cols > 2) std::memcpy(fout + 1, fin + 1, (s.cols - 2) * sizeof(float));
    int64_t removed = 0;
    for (size_t k = 0; k < nw; ++k) {
      const Word inner = s.inner[k];
      const Word match = matchWord<P>(r, k, std::make_integer_sequence<int, 9>{}) & inner;
      const Word was = r[1][k];
      Word added = 0, now;
      if constexpr (pass.adds) {
        added = match & ~was;
        now = was | added;
      } else {
        removed += std::popcount(was & match);
        now = was & ~match;
      }
      const Word old = o[k];
      now = (now & inner) | (old & ~inner);
      o[k] = now;
      // A pixel whose state stays keeps its value: it is set in both planes only when no
      // pass between emptied it.
      Word touch = (((full ? was : old) ^ now) | added) & inner;
      while (touch != 0) {
        const int j = std::countr_zero(touch);
        touch &= touch - 1;
        const size_t x = 64 * k + static_cast<size_t>(j);
        float v = kEmpty;
        if ((now >> j) & 1) {
          if ((added >> j) & 1) {
            v = static_cast<float>((double{fin[x + offA]} + fin[x + offB]) / 2);
          } else {
            v = fin[x];
          }
        }
        fout[x] = v;
      }
    }
    s.removed += removed;
    if (DIPProgress(y, text) != 0) return false;
  }
  return true;
}

template <int... P>
bool runPassByIndex(int p, Sweep& s, Plane in, Plane out, bool full, const std::string& text,
                    std::integer_sequence<int, P...>) {
  bool ok = true;
  ((p == P ? (ok = runPass<P>(s, in, out, full, text), true) : false) || ...);
  return ok;
}

// The iterations on the prepared target T and scratch R; false after an abort.
bool iterate(FIXMatrix& T, int32_t tn, FIXMatrix& R) {
  Platform& p = platform();
  Sweep s;
  s.LR = T.lbound(2);
  s.UR = T.ubound(2);
  s.stride = T.rowStride();
  s.cols = static_cast<size_t>(int64_t{T.ubound(1)} - T.lbound(1) + 1);
  const size_t rows = static_cast<size_t>(int64_t{s.UR} - s.LR + 1);
  const int32_t B = T.ubound(3);
  const size_t nw = (s.cols + 63) / 64;
  s.inner.assign(nw, 0);
  for (size_t x = 1; x + 1 < s.cols; ++x) s.inner[x / 64] |= Word{1} << (x % 64);

  Bitmap tBits, rBits;
  int32_t cached = 0;
  std::vector<bool> rWritten(static_cast<size_t>(B) + 1, false);
  int32_t i = 0;
  bool again = true;
  while (again) {
    again = false;
    ++i;
    s.removed = 0;
    p.setAuxText(std::to_string(i) + " ...");
    for (int32_t b = 1; b <= B; ++b) {
      Plane t{T.row(s.LR, b), &tBits}, r{R.row(s.LR, b), &rBits};
      if (cached != b) {
        tBits.build(t.f, s.stride, rows, s.cols);
        rBits.build(r.f, s.stride, rows, s.cols);
        cached = b;
      }
      for (int k = 0; k < 10; ++k) {
        const bool intoScratch = k % 2 == 0;
        const bool full = intoScratch && !rWritten[b];
        const std::string text = kPasses[k].text + FIXRomanNumber(b);
        if (!runPassByIndex(k, s, intoScratch ? t : r, intoScratch ? r : t, full, text,
                            std::make_integer_sequence<int, 10>{}))
          return false;
        if (intoScratch) rWritten[b] = true;
        if (k < 8)
          p.setAuxText(std::to_string(i) + "/" + std::to_string(k + 1) + ": " + std::to_string(s.removed) + " PIXEL");
        else
          p.setAuxText(k == 8 ? "A" : "B");
      }
      if (s.removed > 0 && i < kMaxIterations) {
        const float barMax = p.progress().Max;
        p.showRegister(tn);
        p.setProgressRange(p.progress().Min, barMax);
        again = true;
        break;
      }
    }
  }
  return true;
}

}  // namespace

void SUBFilThreadErosion(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  bool finished = false;
  qlbTrap([&] {
    if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) raiseSubscriptOutOfRange();
    RMHdr[tn] = RMHdr[sn];
    RMUsed[tn] = -1;
    FIXMatrix& R = RMMatrix(kScratch);
    R.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, S.ubound(3));
    RMHdr[kScratch] = RMHdr[sn];
    RMUsed[kScratch] = -1;
    RMFile[kScratch] = kScratchName;
    // The copy re-dimensions the target. Copying register 4 would mark the undo copy as
    // lost, which it is not: register 4 is only read.
    const int16_t undoValid = RMUndoValid;
    DIPRegCopy(S, sn, T, tn);
    RMUndoValid = undoValid;
    if (FIXErrCode != 0) return;
    if (S.lbound(3) > 1) raiseSubscriptOutOfRange();
    int32_t mode = 1;
    double value = kEmpty;
    SUBResOuterMargin(T, tn, mode, value);
    Platform& p = platform();
    p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
    finished = iterate(T, tn, R);
  });
  if (finished) platform().setStatusText("Thread erosion: Finished.");
}

}  // namespace qlb
