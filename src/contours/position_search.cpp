/*
 * Walks random contour threads on a norm-contour image and turns those long and straight enough
 * into entries of HlzPosStore. SUBHlzPositionSearch opens the protocol, activates the font, seeds
 * the random source and resets the store, in that order, before PositionSearch::run starts its
 * attempts. Each attempt draws a pixel, lets walk() move along the thread from character to
 * character, and hands the finished places to accept(), which appends to the store and voids the
 * surroundings. Outcomes of an attempt pass through event(), which keeps the failure count that
 * run() checks. The free functions at the end do the arithmetic for text, distances, bend,
 * curvature and weight.
 */
#include "contours/position_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "contours/pos_store.h"
#include "contours/search_config.h"
#include "contours/search_protocol.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/poll.h"
#include "core/progress.h"
#include "core/text.h"
#include "fix/headerline.h"
#include "fonts/activation.h"
#include "fonts/glyph_table.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// Shared by the default seed and random functions. Putting the default sources back does not
// restart its sequence; only a call of seed does.
std::mt19937_64 generator;

HlzSearchSources defaultSources() {
  HlzSearchSources d;
  d.seed = [](uint64_t s) { generator.seed(s); };
  // 53 random bits give every double of [0, 1) on the grid 2^-53, whatever the standard
  // library's distributions would do.
  d.random = [] { return static_cast<double>(generator() >> 11) * 0x1.0p-53; };
  d.clockMs = [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
  };
  return d;
}

}  // namespace

HlzSearchSources HlzSources = defaultSources();

void resetHlzSearchSources() { HlzSources = defaultSources(); }

namespace {

constexpr const char* kSubtext = "Error during contour line number position search algorithm";
constexpr const char* kNothingFound =
    "Contour line numbers - position search algorithm failed. No positions found.";
constexpr const char* kNothingFoundTitle = "Contour line numbers - position search algorithm: Error message";
constexpr int32_t kDesignHeight = 40;
constexpr int32_t kMinSpacing = 80;

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// A difference of two azimuths the short way round, in (-180, 180].
double wrapDifference(double d) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction by 360 is
  // enough. 350 - 10 = 340 becomes -20, and -180 becomes 180.
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

int32_t glyphWidth(char c) {
  // The cast through unsigned char keeps bytes above 127 from becoming negative codes. A code
  // outside the glyph table takes the width of the nearest end of the table.
  int32_t code = static_cast<unsigned char>(c);
  QLBClamp(code, RAFGlyphLo, RAFGlyphHi);
  return static_cast<int32_t>(RAFGlyphRows.at(code, kRafBaselineRow).size());
}

// The quotient as a 32-bit real is a whole number. A divisor of 0 is the run-time failure
// the division would raise.
bool wholeQuotient(double h, double divisor) {
  if (divisor == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  // Narrowing to single hides the representation error of the height: 12.3 stored as a single and
  // divided by 0.1 gives about 123.000002 in double, which is 123 as a single. The finite test is
  // needed because trunc leaves an infinity equal to itself.
  const float q = vbCSng(h / divisor);
  return std::isfinite(q) && q == std::trunc(q);
}

// Hides the progress bar for the search and shows it again however the search ends.
struct HiddenProgressBar {
  HiddenProgressBar() { setProgressBarVisible(false); }
  ~HiddenProgressBar() { setProgressBarVisible(true); }
  // A copy's destructor would show the bar while the search is still running.
  HiddenProgressBar(const HiddenProgressBar&) = delete;
  HiddenProgressBar& operator=(const HiddenProgressBar&) = delete;
};

// State of one search: the counters start at zero and are not reset by run(), so each search takes
// a new object. The matrices are held by reference and must outlive it; norm_ is written to, expo_
// is only read.
class PositionSearch {
 public:
  PositionSearch(FIXMatrix& norm, int32_t normReg, const FIXMatrix& expo, int32_t expoReg, int32_t elevReg)
      : norm_(norm), expo_(expo), W_(RMHdr[normReg].ImgXXXX), H_(RMHdr[normReg].ImgYYYY),
        expoH_(RMHdr[expoReg].ImgYYYY) {
    report_.NormReg = normReg;
    report_.ExpoReg = expoReg;
    report_.ElevReg = elevReg;
  }

  HlzSearchReport& report() { return report_; }

  // Everything from the first attempt to the search's end. False after an abort.
  bool run(const std::string& upperName, int32_t fontSize, double equidistance, int32_t r12, int32_t r23,
           int32_t r34) {
    fontSize_ = fontSize;
    f_ = fontSize / 2.0;
    equidistance_ = equidistance;
    r12_ = r12;
    r23_ = r23;
    r34_ = r34;
    report_.spacing = spacing_ = hlzAdjustedSpacing(upperName, report_.FontSpacing, fontSize);
    const FIXHeader& elev = RMHdr[report_.ElevReg];
    // Widened before the multiplication, so a large image does not overflow 32 bits.
    report_.pixels = int64_t{elev.ImgXXXX} * elev.ImgYYYY;
    report_.totalAttempts = total_ = hlzTotalAttempts(Timeout, elev.ImgXXXX, elev.ImgYYYY);
    report_.failureLimit = limit_ = hlzFailureLimit(total_);
    lastPoll_ = HlzSources.clockMs();
    // Both limits are tested before an attempt, so exactly total_ attempts can run and j_ is
    // total_ + 1 when they are spent. With 1000 attempts limit_ is 500, and the 501st failure in a
    // row ends the search.
    for (j_ = 1;; ++j_) {
      if (j_ > total_) return finish(hlz::TimeoutTotal);
      if (failures_ > limit_) return finish(hlz::TimeoutRow);
      HlzProtocolAttemptStart(j_);
      if (attempt()) return finish(hlz::LetzteZahl);
      poll();
      progress();
      // Numbers accepted before an abort are already in the store, since accept() writes there
      // directly.
      if (DIPAbortTest(kHlzProgressText) == -1) return false;
    }
  }

 private:
  struct Point {
    int32_t x, y;
  };

  // One attempt; true when it found the last number wanted.
  bool attempt() {
    // Two separate statements fix the order of the draws, column first and then row; the same seed
    // would otherwise not be sure to give the same start points.
    const double r1 = HlzSources.random();
    const double r2 = HlzSources.random();
    // Rounding makes both 0 and W_ (or H_) possible. A start on a thread too near the edge is
    // turned away by the border tests in walk().
    const Point start{vbCLng(W_ * r1), vbCLng(H_ * r2)};
    const float h = norm_.at(start.x, start.y, 1);
    if (h == kEmptyPixel) return event(hlz::KeinTreffer, start);
    const std::string text = hlzNumberText(h);
    const int32_t n = static_cast<int32_t>(text.size());
    // Places count from 1 like the store's character arrays, while text counts from 0: character a
    // is text[a - 1] and stands at P_[a].
    P_.assign(n + 1, Point{0, 0});
    P_[1] = start;
    firstStep_ = true;
    Point c = start;
    for (int32_t a = 1;; ++a) {
      poll();
      platform().setAuxText(std::to_string(found_) + "/" + std::to_string(failures_) + "/" +
                            std::to_string(limit_));
      if (a == n) break;
      const int32_t D = hlzStepDistance(text[a - 1], text[a], fontSize_, spacing_);
      // c is carried over from one character to the next, so each walk begins exactly on the place
      // of the character before it.
      int32_t failure = walk(P_[a], D, c);
      if (failure != 0) return event(failure, c);
      P_[a + 1] = c;
    }
    return accept(h, text);
  }

  // Walks the thread from c until it is at least D from p (c then holds the place), or an
  // event ends the attempt (its code returned, c at the place).
  int32_t walk(const Point& p, int32_t D, Point& c) {
    double previous = 0;
    for (;;) {
      HlzProtocolWalkStep(j_, c.x, c.y);
      // Half a font size is kept free at each border: size 20 allows columns 10 to W_ - 10. The
      // order of the tests decides the event in a corner, so west comes before south.
      if (c.x < f_) return hlz::AusW;
      if (c.y < f_) return hlz::AusS;
      if (c.x > W_ - f_) return hlz::AusO;
      if (c.y > expoH_ - f_) return hlz::AusN;
      const double d = QLBDistInt({p.x, p.y}, {c.x, c.y});
      // Each walk begins at p with distance 0 and previous 0, so this cannot fire on its first
      // pass. Later it compares with the last distance rounded to a whole number.
      if (ThreadMode != 0 && d < previous) return hlz::LinZuWirr;
      // Leaves before the pixel is voided, so a character's own pixel stays on the thread until
      // the next walk starts from it or clearSquare() removes it.
      if (d >= D) return 0;
      previous = roundHalfEven(d);
      // Without this the neighbour test below would step straight back to the pixel just left. The
      // trail stays void even if the attempt fails later.
      norm_.at(c.x, c.y, 1) = kEmptyPixel;
      if (firstStep_) {
        HlzProtocolStartPoint(c.x, c.y);
        const int32_t failure = startStep(c);
        if (failure >= 0) {
          if (failure != 0) return failure;
          firstStep_ = false;
          // Back to the top, so that the new pixel passes the border and distance tests before
          // another step is taken.
          continue;
        }
      }
      // Every later step: the first thread pixel of east, north, west, south.
      if (onThread(c.x + 1, c.y)) {
        ++c.x;
      } else if (onThread(c.x, c.y + 1)) {
        ++c.y;
      } else if (onThread(c.x - 1, c.y)) {
        --c.x;
      } else if (onThread(c.x, c.y - 1)) {
        --c.y;
      } else {
        return hlz::LinZuKurz;
      }
      firstStep_ = false;
    }
  }

  // The first step goes along the contour with the downslope side on its right. Returns 0
  // after the step, an event code when the pixel in that direction is void, and -1 when the
  // exposition gives no direction (the continuation rule takes over). A boundary belongs to
  // the earlier range.
  int32_t startStep(Point& c) {
    const float e = expo_.at(c.x, c.y, 1);
    int32_t dx = 0, dy = 0, failure = 0;
    if (e >= 0 && e <= 45) {
      dx = -1, failure = hlz::FehlstartW;
    } else if (e >= 45 && e <= 135) {
      // Example: exposition 90 means downslope to the east; walking north puts the east on the
      // right hand.
      dy = 1, failure = hlz::FehlstartN;
    } else if (e >= 135 && e <= 225) {
      dx = 1, failure = hlz::FehlstartO;
    } else if (e >= 225 && e <= 315) {
      dy = -1, failure = hlz::FehlstartS;
    } else if (e > 315) {
      // The range around north is split by the jump from 360 to 0, so west needs this second
      // branch.
      dx = -1, failure = hlz::FehlstartW;
    } else {
      // Reached by negative values, such as the void value.
      return -1;
    }
    // Tested before c moves, so a false start is reported at the start pixel.
    if (!onThread(c.x + dx, c.y + dy)) return failure;
    c.x += dx;
    c.y += dy;
    return 0;
  }

  bool onThread(int32_t x, int32_t y) const { return norm_.at(x, y, 1) != kEmptyPixel; }

  // All characters placed: the bend test, then the number goes into the store.
  bool accept(float h, const std::string& text) {
    const int32_t n = static_cast<int32_t>(text.size());
    std::vector<double> e(n + 1, 0.0);
    for (int32_t i = 1; i <= n; ++i) e[i] = expo_.at(P_[i].x, P_[i].y, 1);
    // Runs before anything is appended, so a rejected number leaves no trace in the store.
    for (int32_t i = 2; i <= n; ++i)
      if (hlzBend(e[i - 1], e[i]) > MaxAngle) return event(hlz::LinZuKrumm, P_[i]);
    const std::vector<double> kappa = hlzCurvature(e);
    HlzPosRecord& s = HlzPosStore;
    const int32_t percent = hlzPercent(h, equidistance_, r12_, r23_, r34_);
    ++found_;
    // The three lists must grow together to keep their common index. storeHeader() left each with
    // element 0, so the first number lands at index 1.
    s.HlzPosPercent.push_back(percent);
    s.HlzPosText.push_back(text);
    HlzDigitSet& d = s.HlzPosDigits.emplace_back();
    d.resize(n);
    std::vector<int32_t> X(n + 1, 0), Y(n + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
      d.DigitX[i] = X[i] = P_[i].x;
      d.DigitY[i] = Y[i] = P_[i].y;
      // The sum is not reduced to 0 .. 360: an exposition of 270 is stored as 450.
      d.DigitRotation[i] = e[i] + 180;
      d.DigitKappa[i] = kappa[i];
    }
    HlzProtocolFound(X, Y);
    // Only failures in a row count towards limit_.
    failures_ = 0;
    // The square is centred midway between the first and last character; columns 10 and 15 give
    // 12.5, rounded to 12.
    const int32_t cx = vbCLng((P_[1].x + P_[n].x) / 2.0);
    const int32_t cy = vbCLng((P_[1].y + P_[n].y) / 2.0);
    clearSquare(cx, cy);
    HlzProtocolFoundSquare(cx, cy, clearHalfSide_, found_);
    return event(hlz::PosGefunden, P_[1]);
  }

  void clearSquare(int32_t cx, int32_t cy) {
    const int64_t c = clearHalfSide_;
    // The 64-bit sums cannot overflow, and the square is cut to the image plus a margin of 15
    // pixels. A half side of 100 clears up to 201 pixels each way.
    const int32_t x0 = static_cast<int32_t>(std::max<int64_t>(cx - c, -15));
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(cx + c, int64_t{W_} + 15));
    const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(cy - c, -15));
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(cy + c, int64_t{H_} + 15));
    if (x0 > x1 || y0 > y1) return;
    // Both corners inside the matrix: every row between them is.
    (void)norm_.at(x0, y0, 1);
    (void)norm_.at(x1, y1, 1);
    for (int32_t y = y0; y <= y1; ++y) {
      // Filling through a pointer relies on the columns of a row lying next to each other in
      // memory.
      float* row = &norm_.at(x0, y, 1);
      std::fill(row, row + (x1 - x0 + 1), kEmptyPixel);
    }
  }

  // Handles an event of the attempt loop; true when it ends the search.
  bool event(int32_t e, const Point& at) {
    HlzProtocolEvent(e, j_, at.x, at.y);
    // Codes above PosGefunden are the ways an attempt can fail; the search-end codes lie below it.
    if (e > hlz::PosGefunden) ++failures_;
    // found_ was raised before this call, so the number just stored is included. The limit is
    // tested only after a find, so even a MaxNumbCounter of 0 lets one number through.
    if (e == hlz::PosGefunden && found_ >= MaxNumbCounter) {
      HlzProtocolEvent(hlz::LetzteZahl, j_, at.x, at.y);
      return true;
    }
    return false;
  }

  bool finish(int32_t e) {
    // event() has already written LetzteZahl with its pixel; the two timeouts belong to no pixel
    // and are written with 0, 0.
    if (e != hlz::LetzteZahl) HlzProtocolEvent(e, j_, 0, 0);
    report_.attempt = j_;
    report_.found = found_;
    report_.endEvent = e;
    return true;
  }

  // Lets the window system run, at most every kHlzPollIntervalMs.
  void poll() {
    const int64_t now = HlzSources.clockMs();
    if (now - lastPoll_ < kHlzPollIntervalMs) return;
    lastPoll_ = now;
    platform().processEvents();
  }

  // The progress poll's bar and status at every 20th number found. Written once per count:
  // the count only changes with a found number, and a repeated identical text shows nothing.
  void progress() {
    // shownCount_ starts at -1, so a count of 0 is also shown once.
    if (found_ % 20 != 0 || found_ == shownCount_) return;
    shownCount_ = found_;
    Platform& p = platform();
    p.setProgressValue(std::clamp(static_cast<float>(found_) / 20.0f, p.progress().Min, p.progress().Max));
    p.setStatusText(std::string(kHlzProgressText) + ": Address " + std::to_string(found_));
  }

 public:
  // Must be set between construction and run(); at 0 a find would clear only its centre pixel.
  int32_t clearHalfSide_ = 0;

 private:
  FIXMatrix& norm_;
  const FIXMatrix& expo_;
  const int32_t W_, H_, expoH_;
  HlzSearchReport report_;
  int32_t fontSize_ = 0, spacing_ = 0;
  double f_ = 0;
  double equidistance_ = 0;
  int32_t r12_ = 1, r23_ = 1, r34_ = 1;
  int32_t total_ = 0, limit_ = 0;
  int32_t j_ = 0, found_ = 0, failures_ = 0;
  int32_t shownCount_ = -1;
  int64_t lastPoll_ = 0;
  bool firstStep_ = false;
  std::vector<Point> P_;
};

void storeHeader(const std::string& fontName, int32_t fontSize, uint8_t fontSpacing,
                 std::span<const float> fontValue, double equidistance, int32_t normReg, int32_t elevReg) {
  HlzPosRecord& s = HlzPosStore;
  s.HlzPosFontName = fontName;
  s.HlzPosFontSize = fontSize;
  s.HlzPosFontSpacing = fontSpacing;
  for (size_t i = 0; i < fontValue.size() && i < std::size(s.HlzPosFontValue); ++i)
    s.HlzPosFontValue[i] = fontValue[i];
  s.HlzPosEquidistance = equidistance;
  s.HlzPosImageX = RMHdr[normReg].ImgXXXX;
  s.HlzPosImageY = RMHdr[normReg].ImgYYYY;
  // The text form checks (and so normalises) the header it is given: a copy keeps the
  // elevation register's header as it is.
  FIXHeader copy = RMHdr[elevReg];
  FIXHdrToText(copy, s.HlzPosImageHeader);
  s.HlzPosReserved = 0;
  // clearNumbers() does not touch the weights, so they are cut back to element 0 here; otherwise
  // the weights of an earlier search would shift against the new numbers.
  s.HlzPosPercent.assign(1, 0);
  s.clearNumbers();
}

}  // namespace

void SUBHlzPositionSearch(FIXMatrix& NormContours, int32_t NormReg, const FIXMatrix& Exposition,
                          int32_t ExpoReg, const FIXMatrix& Elevation, int32_t ElevReg, FIXMatrix& Target,
                          int32_t TargetReg, const std::string& FontName, int32_t FontSize,
                          uint8_t FontSpacing, std::span<const float> FontValue, double Equidistance,
                          int32_t Ratio12, int32_t Ratio23, int32_t Ratio34) {
  runOperation({.title = "Contour line number position search", .subtext = kSubtext}, [&](OperationRun&) {
    // A refused protocol start returns before the image, the store or the progress bar is touched.
    if (!HlzProtocolStart(ProtocolMode, ExpoReg)) return;
    HiddenProgressBar hidden;
    std::string upperName = toUpperAscii(FontName);
    // Has to come before the walk, because hlzStepDistance() takes the character widths from this
    // table.
    SUBRafPatriceActivate(upperName, RAFGlyphRows);
    HlzProtocolClear();
    PositionSearch search(NormContours, NormReg, Exposition, ExpoReg, ElevReg);
    search.clearHalfSide_ = vbCLng(FontSize * static_cast<double>(MinDigitDistance) / 2);
    // The fixed seed makes a search with the same images and settings repeat its positions.
    HlzSources.seed(1);
    storeHeader(FontName, FontSize, FontSpacing, FontValue, Equidistance, NormReg, ElevReg);
    HlzSearchReport& r = search.report();
    r.TargetReg = TargetReg;
    r.FontName = FontName;
    r.FontSize = FontSize;
    r.FontSpacing = FontSpacing;
    r.FontValue = FontValue;
    r.Equidistance = Equidistance;
    r.imageHeader = HlzPosStore.HlzPosImageHeader;
    if (!search.run(upperName, FontSize, Equidistance, Ratio12, Ratio23, Ratio34)) return;
    HlzProtocolEnd(r);
    Platform& p = platform();
    if (r.found == 0) {
      p.setStatusText(kNothingFound);
      p.showMessage(kNothingFound, kNothingFoundTitle);
    } else {
      p.setStatusText(std::to_string(r.found) + " Contour line number positions found. Finished.");
    }
    // Shows the bar ahead of the closing protocol call; the guard's destructor repeats this
    // harmlessly when the scope ends.
    setProgressBarVisible(true);
    HlzProtocolImageEnd();
  });
}

// ---- the pieces of an attempt ---------------------------------------------------------------

std::string hlzNumberText(float height) {
  std::string t = formatGeneralSingle(height);
  const size_t point = t.rfind('.'), comma = t.rfind(',');
  size_t p = 0;  // 1-based position of the last separator, 0 without one
  if (point != std::string::npos) p = point + 1;
  if (comma != std::string::npos) p = std::max(p, comma + 1);
  // p counts from 1, so p + 4 characters reach the fourth decimal. "12.34568" has p = 3 and
  // becomes "12.3456": cut, not rounded.
  if (p > 0) t = t.substr(0, p + 4);
  // At least two characters are guaranteed, so each number has a walk between a first and a last
  // place.
  if (t.empty()) return "  ";
  if (t.size() == 1) return " " + t;
  return t;
}

int32_t hlzAdjustedSpacing(const std::string& upperName, uint8_t fontSpacing, int32_t fontSize) {
  int32_t s = std::max<int32_t>(fontSpacing, kMinSpacing);
  // Matches do not add up, since each starts again from fontSpacing. "EXTRA BOLD" with 105 gives
  // 115.5, rounded to 116; at size 10 the next step makes that 134.56, so 135.
  if (contains(upperName, "FETT")) s = vbCLng(fontSpacing * 105 / 100.0);
  if (contains(upperName, "BOLD")) s = vbCLng(fontSpacing * 105 / 100.0);
  if (contains(upperName, "EXTRA")) s = vbCLng(fontSpacing * 110 / 100.0);
  if (fontSize >= 1 && fontSize <= 10) {
    s = vbCLng(s * 116.0 / 100);
  } else if (fontSize >= 11 && fontSize <= 20) {
    s = vbCLng(s * 108.0 / 100);
  } else if (fontSize >= 21) {
    s = vbCLng(s * 100.0 / 100);
  }
  return s;
}

int32_t hlzStepDistance(char a, char b, int32_t fontSize, int32_t spacing) {
  const int32_t w1 = glyphWidth(a), w2 = glyphWidth(b);
  // Half of a's width is rounded on its own before the sum is. Widths 25 and 21 give 12 + 10.5 =
  // 22.5, so 22; at size 20 that is 11, and at spacing 113 it is 12.43, so 12.
  int32_t m = vbCLng(w2 / 2.0 + roundHalfEven(w1 / 2.0));
  if (a == '7' && b == ',') m -= 4;
  if (a == '7' && b == '.') m -= 4;
  int32_t D = vbCLng(static_cast<double>(m) * fontSize / kDesignHeight);
  D = vbCLng(spacing / 100.0 * D);
  return D;
}

int32_t hlzTotalAttempts(int32_t timeout, int32_t W, int32_t H) {
  // The product is formed in double, as three 32-bit factors could overflow. A timeout of 5 on 100
  // x 100 pixels gives 500, raised to 1000.
  return std::max(vbCLng(static_cast<double>(timeout) * W * H / 100), int32_t{1000});
}

int32_t hlzFailureLimit(int32_t totalAttempts) { return vbCLng(totalAttempts / 2.0); }

double hlzBend(double e1, double e2) {
  double d = std::fabs(e1 - e2);
  // Expositions 350 and 10 differ by 340, which is a bend of 20.
  if (d > 180) d = 360 - d;
  return d;
}

std::vector<double> hlzCurvature(const std::vector<double>& e) {
  // e must hold at least the unused element 0; an empty vector would wrap the unsigned size.
  const size_t n = e.size() - 1;
  std::vector<double> k(n + 1, 0.0);
  if (n < 2) return k;
  k[1] = wrapDifference(e[2] - e[1]);
  // Inner characters take half the change across both neighbours, the ends the change to their
  // single neighbour. The difference is wrapped before it is halved, or a crossing of north would
  // distort it.
  for (size_t i = 2; i < n; ++i) k[i] = wrapDifference(e[i + 1] - e[i - 1]) / 2;
  k[n] = wrapDifference(e[n] - e[n - 1]);
  // Works in place from left to right, and the ends stay as they are. Expositions 0, 10, 40, 40
  // give 10, 20, 15, 0, which becomes 10, 15, 10, 0.
  for (size_t i = 2; i < n; ++i) k[i] = (k[i - 1] + k[i] + k[i + 1]) / 3;
  return k;
}

int32_t hlzPercent(float height, double equidistance, int32_t ratio12, int32_t ratio23, int32_t ratio34) {
  const double h = height;
  int32_t percent = 125000;
  // The tests go from fine to coarse and a later match overwrites an earlier one. With
  // equidistance 5 and ratios 5, 2, 2 the divisors are 10, 20 and 100: height 45 keeps 125000, 40
  // gets 500000, and 0 gets 1000000.
  if (wholeQuotient(h, ratio34 * equidistance)) percent = 250000;
  if (wholeQuotient(h, ratio23 * equidistance * ratio34)) percent = 500000;
  if (wholeQuotient(h, ratio12 * equidistance * ratio23 * ratio34)) percent = 1000000;
  return percent;
}

}  // namespace qlb
