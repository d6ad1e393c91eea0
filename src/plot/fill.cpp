#include "plot/fill.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/tips.h"
#include "registers/registers.h"

namespace qlb {

PLTFillLimits PLTFillLimit;

void resetPlotFill() { PLTFillLimit = PLTFillLimits{}; }

namespace {

constexpr char kSignFillStart = 8;

void status(const std::string& text) { platform().setStatusText(text); }

void fail(uint8_t code, const std::string& text) {
  status(text);
  FIXErrCode = code;
}

// A whole number with its digits grouped by threes.
std::string grouped(int64_t v) {
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out = v < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The grey values of one pixel, band after band: equal to a vector in every band.
struct BandCompare {
  int32_t bands = 0;
  size_t stride = 0;
  const float* border = nullptr;
  const float* fill = nullptr;
  bool blocked(const float* p) const {
    bool onBorder = true, filled = true;
    for (int32_t b = 0; b < bands; ++b) {
      const float v = p[static_cast<size_t>(b) * stride];
      onBorder = onBorder && v == border[b];
      filled = filled && v == fill[b];
      if (!onBorder && !filled) return false;
    }
    return true;
  }
};

int32_t bandCount(const FIXMatrix& M) { return M.hasDims() ? M.ubound(3) : 0; }

void needBorderValues(const FIXMatrix& M, std::span<const float> border) {
  if (static_cast<int64_t>(border.size()) < bandCount(M)) raiseSubscriptOutOfRange();
}

// The scanline fill: rows are filled piece by piece, and every filled piece leaves the
// pieces of the rows above and below it that still need a look on a stack (each with the
// direction it goes on in), so that every 4-connected free pixel is reached and each is
// filled once.
class Filler {
 public:
  Filler(FIXMatrix& M, int32_t reg, std::span<const float> border, const float* fill)
      : M_(M), writer_(M, std::span<const float>(fill, kPlotBands)) {
    cmp_.bands = bandCount(M);
    cmp_.stride = M.bandStride();
    cmp_.border = border.data();
    cmp_.fill = fill;
    xmin_ = M.lbound(1) > 1 ? M.lbound(1) : 1;
    ymin_ = M.lbound(2) > 1 ? M.lbound(2) : 1;
    xmax_ = RMHdr[reg].ImgXXXX < M.ubound(1) ? RMHdr[reg].ImgXXXX : M.ubound(1);
    ymax_ = RMHdr[reg].ImgYYYY < M.ubound(2) ? RMHdr[reg].ImgYYYY : M.ubound(2);
  }

  void run(int32_t x, int32_t y) {
    status("Vector plot: Filling ... ");
    if (inWindow(x, y) && isFree(rowOf(y), x)) {
      if (!push(y, x, x, 1) || !push(y + 1, x, x, -1)) return;
    }
    while (!stack_.empty()) {
      const Piece s = stack_.back();
      stack_.pop_back();
      if (!scan(s.y + s.dy, s.xl, s.xr, s.dy)) return;
      if (!poll()) return;
    }
    status("Vector plot: Fläche füllen fertig.");
  }

 private:
  struct Piece {
    int32_t y, xl, xr, dy;
  };

  bool inWindow(int32_t x, int32_t y) const { return x >= xmin_ && x <= xmax_ && y >= ymin_ && y <= ymax_; }
  const float* rowOf(int32_t y) const { return M_.ptr(0, y, 1); }
  bool isFree(const float* row, int32_t x) {
    ++tests_;
    return !cmp_.blocked(row + x);
  }
  // A free pixel met past the test limit ends the fill.
  bool timedOut() const { return tests_ > PLTFillLimit.tests; }

  // The piece xl .. xr of row y - dy has been filled: look at row y (then go on in
  // direction dy). A piece is kept only when its next row lies in the image.
  bool push(int32_t y, int32_t xl, int32_t xr, int32_t dy) {
    if (y + dy < ymin_ || y + dy > ymax_) return true;
    if (static_cast<int64_t>(stack_.size()) + 1 >= PLTFillLimit.stack) {
      fail(err::OutOfMemory, "Vector plot: Filling stack overflow - stack pointer >" +
                                 std::to_string(PLTFillLimit.stack) + ". Split the filling area!");
      return false;
    }
    stack_.push_back({y, xl, xr, dy});
    return true;
  }

  void fillPiece(int32_t x1, int32_t x2, int32_t y) {
    if (x1 > x2) return;
    writer_.fillRun(x1, x2, y);
    pixels_ += x2 - x1 + 1;
  }

  bool timeout() {
    fail(89, "Vector plot: Filling timeout abort.");
    return false;
  }

  // Row y beside the filled piece x1 .. x2 of row y - dy.
  bool scan(int32_t y, int32_t x1, int32_t x2, int32_t dy) {
    const float* row = rowOf(y);
    int32_t x = x1;
    bool late = false;
    while (x >= xmin_ && isFree(row, x)) {
      if ((late = timedOut())) break;
      --x;
    }
    int32_t l = x + 1;
    if (late) {
      fillPiece(l, x1, y);
      return timeout();
    }
    if (l <= x1) {
      // The piece reaches back beyond x1: what lies before x1 also borders row y - dy.
      if (l < x1 && !push(y, l, x1 - 1, -dy)) return false;
      if (!runRight(row, y, l, x1 + 1, x2, dy, x)) return false;
    }
    for (;;) {
      for (++x; x <= x2 && !isFree(row, x); ++x) {
      }
      if (x > x2) return true;
      if (!runRight(row, y, x, x, x2, dy, x)) return false;
    }
  }

  // Fills the piece of row y that starts at l and runs on from `from`; x becomes the first
  // pixel after it.
  bool runRight(const float* row, int32_t y, int32_t l, int32_t from, int32_t x2, int32_t dy, int32_t& x) {
    x = from;
    bool late = false;
    while (x <= xmax_ && isFree(row, x)) {
      if ((late = timedOut())) break;
      ++x;
    }
    fillPiece(l, x - 1, y);
    if (late) return timeout();
    if (!push(y, l, x - 1, dy)) return false;
    // Beyond x2 the piece borders row y - dy where that row was not filled from here.
    if (x > x2 + 1 && !push(y, x2 + 1, x - 1, -dy)) return false;
    return true;
  }

  // Progress text and the operator's abort at every progress step of the tests.
  bool poll() {
    const int64_t step = PLTFillLimit.progressStep;
    if (tests_ / step == lastMark_ / step) return true;
    status("Vector plot: Filling ... actual stack depth " + grouped(static_cast<int64_t>(stack_.size()) + 1) + "/" +
           grouped(PLTFillLimit.stack) + ". Punkt/Zyklus/Timeout: " + grouped(pixels_) + "/" + grouped(tests_) +
           "/" + grouped(PLTFillLimit.tests) + " ");
    platform().processEvents();
    if (FIXAbortFlag == -1) {
      fail(err::Abort, "Vector plot: Filling abort by operator.");
      FIXAbortFlag = 0;
      return false;
    }
    const int64_t show = PLTFillLimit.showStep;
    if (tests_ / show != lastMark_ / show && TestFlag == -1) platform().showRegister(0);
    lastMark_ = tests_;
    return true;
  }

  FIXMatrix& M_;
  PLTPixelWriter writer_;
  BandCompare cmp_;
  int32_t xmin_ = 1, xmax_ = 0, ymin_ = 1, ymax_ = 0;
  std::vector<Piece> stack_;
  int64_t tests_ = 0, pixels_ = 0, lastMark_ = 0;
};

}  // namespace

bool PLTFillBlocked(const FIXMatrix& M, int32_t reg, int32_t x, int32_t y, std::span<const float> border,
                    std::span<const float> fill, int64_t& tests) {
  ++tests;
  if (x <= 0 || x > RMHdr[reg].ImgXXXX || y <= 0 || y > RMHdr[reg].ImgYYYY) return true;
  needBorderValues(M, border);
  if (!M.inBounds(x, y, 1)) raiseSubscriptOutOfRange();
  const PLTGrey32 fill32(fill);
  const BandCompare cmp{bandCount(M), M.bandStride(), border.data(), fill32.v};
  return cmp.blocked(M.ptr(x, y, 1));
}

void PLTFill(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> border,
             std::span<const float> fill) {
  FIXAbortFlag = 0;
  if (PLTInitDone == 0) PLTInit();
  if (RMHdr[reg].ImgXXXX > PLTFillLimit.imageSize || RMHdr[reg].ImgYYYY > PLTFillLimit.imageSize) {
    fail(48, "Vector plot: Too large image. More then 32750*32750 lines/colomns");
    return;
  }
  const PLTGrey32 fill32(fill);
  const PLTPt P = PLTConvertFigure(reg, p, false);
  if (PLTSkeletonMode == -1) {
    PLTSkeletonSign(M, P, kSignFillStart);
    return;
  }
  const double x = std::nearbyint(P[0]), y = std::nearbyint(P[1]);
  const double xHigh = static_cast<double>(RMHdr[reg].ImgXXXX) + kFrame;
  const double yHigh = static_cast<double>(RMHdr[reg].ImgYYYY) + kFrame;
  const bool inside = x >= 1 - kFrame && x <= xHigh && y >= 1 - kFrame && y <= yHigh &&
                      M.hasDims() && M.inBounds(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
  if (inside) needBorderValues(M, border);
  if (!inside || BandCompare{bandCount(M), M.bandStride(), border.data(), border.data()}.blocked(
                     M.ptr(static_cast<int32_t>(x), static_cast<int32_t>(y), 1))) {
    fail(97, "Vector plot: Illegal filling start point. On border or out of image.");
    return;
  }
  Filler(M, reg, border, fill32.v).run(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

}  // namespace qlb
