/*
 * Tests the thread erosion operation on image registers: eight passes thin thick areas pixel by
 * pixel, two more passes, A and B, close diagonal gaps, and the whole is repeated until no band
 * loses a pixel or twenty iterations have run. Small drawings in register 4 are eroded into
 * register 0 and compared pixel by pixel, together with the auxiliary lines, status texts and
 * shown registers that ui records. Larger images are compared with referenceErosion, a plain
 * second implementation that also predicts the scratch register 25 and the auxiliary lines.
 */
#include "filters/thread_erosion.h"

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "filter_fixture.h"

namespace qlb::test {
namespace {

// The value of an empty pixel. A pixel holding 0 counts as set, so emptiness is tested against E
// and not against zero.
constexpr float E = -9999.0f;

using Pixels = std::vector<std::pair<std::pair<int32_t, int32_t>, float>>;

class ThreadErosion : public FilterTest {
 protected:
  // Register n: an empty W x H image (frame included) with the listed pixels set.
  static void sparse(int32_t n, int32_t W, int32_t H, const Pixels& set, int32_t bands = 1) {
    image(n, W, H, bands, [](int32_t, int32_t, int32_t) { return E; });
    // The bands all get the same pixels; a test that needs them to differ writes to the register
    // afterwards.
    for (int32_t b = 1; b <= bands; ++b)
      for (const auto& [xy, v] : set) RMMatrix(n)(xy.first, xy.second, b) = v;
  }
  // The pixels of band b of register n that are not empty, in the image and its frame.
  static Pixels setPixels(int32_t n, int32_t b = 1) {
    const FIXMatrix& m = RMMatrix(n);
    Pixels out;
    // The scan goes by y first and by x within a row, and Pixels compares in order, so expected
    // lists must be written the same way: {4, 3} comes before {3, 4}.
    for (int32_t y = m.lbound(2); y <= m.ubound(2); ++y)
      for (int32_t x = m.lbound(1); x <= m.ubound(1); ++x)
        if (m(x, y, b) != E) out.push_back({{x, y}, m(x, y, b)});
    return out;
  }
  // Leaves out the outermost ring of the frame. In the scratch register that ring holds 0 instead
  // of E, so setPixels would report it as set.
  static Pixels setInside(int32_t n, int32_t b = 1) {
    Pixels out;
    const FIXMatrix& m = RMMatrix(n);
    for (const auto& p : setPixels(n, b))
      if (p.first.first > m.lbound(1) && p.first.first < m.ubound(1) && p.first.second > m.lbound(2) &&
          p.first.second < m.ubound(2))
        out.push_back(p);
    return out;
  }
};

// The auxiliary line of the ten passes over one band in iteration i, whose passes 1 .. 8
// left these running counts.
std::vector<std::string> passAux(int i, const std::vector<int>& counts) {
  // The counts run on within an iteration and must be eight: one pixel lost in pass 2 gives 0, 1,
  // 1, 1, 1, 1, 1, 1. Passes A and B only add pixels, which are not counted, so their lines carry
  // no number.
  std::vector<std::string> lines;
  for (int k = 1; k <= 8; ++k)
    lines.push_back(std::to_string(i) + "/" + std::to_string(k) + ": " + std::to_string(counts[k - 1]) + " PIXEL");
  lines.push_back("A");
  lines.push_back("B");
  return lines;
}

// The same for a one-band iteration, from its start.
std::vector<std::string> iterationAux(int i, const std::vector<int>& counts) {
  // The heading line comes once per iteration and not once per band, so further bands are appended
  // with passAux alone.
  std::vector<std::string> lines{std::to_string(i) + " ..."};
  for (const std::string& s : passAux(i, counts)) lines.push_back(s);
  return lines;
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<int> kNone(8, 0);

// The diagonal shows which gaps stay open: {3, 2} has its set neighbours at x - 1 and y + 1, a
// pair that neither A nor B looks for. In the L corner, {4, 4} has the two set neighbours pass A
// wants, but {3, 3} is set as well, and pass A needs that one empty.
TEST_F(ThreadErosion, ShapesThatAreThreadsAlreadyStay) {
  const struct {
    const char* name;
    Pixels pixels;
  } cases[] = {
      {"no set pixel", {}},
      {"single pixel", {{{5, 5}, 3}}},
      {"row", {{{3, 5}, 1}, {{4, 5}, 2}, {{5, 5}, 3}, {{6, 5}, 4}}},
      {"column", {{{5, 2}, 1}, {{5, 3}, 1}, {{5, 4}, 1}, {{5, 5}, 1}, {{5, 6}, 1}}},
      {"L corner", {{{3, 3}, 7}, {{4, 3}, 7}, {{5, 3}, 7}, {{3, 4}, 7}, {{3, 5}, 7}}},
      {"rising diagonal", {{{2, 2}, 1}, {{3, 3}, 2}, {{4, 4}, 3}, {{5, 5}, 4}, {{6, 6}, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The history grows from call to call, so it must be emptied for each case.
    ui.auxHistory.clear();
    sparse(4, 9, 8, c.pixels);
    SUBFilThreadErosion(RM04, 4, RM00, 0);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(setPixels(0), c.pixels);
    EXPECT_EQ(ui.auxHistory, iterationAux(1, kNone));
    EXPECT_EQ(ui.statusText(), "Thread erosion: Finished.");
    // The result is shown between two iterations, so a run that ends after the first shows
    // nothing.
    EXPECT_TRUE(ui.shownRegisters.empty());
  }
}

// At {5, 5} the three neighbours with x = 4 are set and the three with x = 6 are empty, which is
// the template of pass 1. The count of 1 then stands through pass 8, and because something was
// removed a second iteration has to confirm that nothing is left to do.
TEST_F(ThreadErosion, PixelBesideAColumnGoesInPassOne) {
  sparse(4, 9, 9, {{{4, 4}, 1}, {{4, 5}, 1}, {{4, 6}, 1}, {{5, 5}, 2}});
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(setPixels(0), (Pixels{{{4, 4}, 1}, {{4, 5}, 1}, {{4, 6}, 1}}));
  EXPECT_EQ(ui.auxHistory, join(iterationAux(1, std::vector<int>(8, 1)), iterationAux(2, kNone)));
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});  // between the two iterations
}

// Pass 1 needs three set pixels in a column and finds none. Pass 2 matches at {3, 4}: {3, 3}, {4,
// 3} and {4, 4} are set, while {2, 4}, {2, 5} and {3, 5} are empty. The remaining three pixels
// match no later template.
TEST_F(ThreadErosion, BlockOfFourLosesOnePixelInPassTwo) {
  sparse(4, 8, 8, {{{3, 3}, 1}, {{4, 3}, 2}, {{3, 4}, 3}, {{4, 4}, 4}});
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(setPixels(0), (Pixels{{{3, 3}, 1}, {{4, 3}, 2}, {{4, 4}, 4}}));
  EXPECT_EQ(ui.auxHistory, join(iterationAux(1, {0, 1, 1, 1, 1, 1, 1, 1}), iterationAux(2, kNone)));
}

// The gap {6, 3} lies between {5, 3} = 5 and {6, 2} = 6 and gets 5.5. Pass B would fill the gaps
// on the other side, such as {5, 2}, but needs {6, 3} empty, and pass A has just filled it. So B
// changes nothing, and the line becomes thicker on one side only.
TEST_F(ThreadErosion, FallingDiagonalGainsMeansInPassA) {
  sparse(4, 8, 8, {{{2, 6}, 2}, {{3, 5}, 3}, {{4, 4}, 4}, {{5, 3}, 5}, {{6, 2}, 6}});
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  const Pixels want{{{6, 2}, 6},   {{5, 3}, 5}, {{6, 3}, 5.5f}, {{4, 4}, 4}, {{5, 4}, 4.5f},
                    {{3, 5}, 3}, {{4, 5}, 3.5f}, {{2, 6}, 2},   {{3, 6}, 2.5f}};
  EXPECT_EQ(setPixels(0), want);
  EXPECT_EQ(ui.auxHistory, iterationAux(1, kNone));
  // The scratch register keeps the result of pass A, its frame empty but for the outermost
  // ring, which no pass writes.
  EXPECT_EQ(RMUsed[25], -1);
  EXPECT_EQ(RMFile[25], "<Thread erosion filter scratch image>");
  EXPECT_EQ(RMHdr[25], RMHdr[4]);
  EXPECT_EQ(setInside(25), want);
  // With 8 pixels and a frame of 16 the bounds are -15 and 24. Rows -15 and 24 belong to the
  // unwritten ring and hold 0; the rows from -14 to 0 inside it hold E.
  EXPECT_EQ(mismatches(25, 1, -15, 24, -15, -15, 0), 0);
  EXPECT_EQ(mismatches(25, 1, 24, 24, -15, 24, 0), 0);
  EXPECT_EQ(mismatches(25, 1, -14, 23, -14, 0, E), 0);
}

// The operation as its description reads: float planes, every pass a sweep that copies
// each pixel and then tests its template; the templates as the tables list them.
struct Reference {
  // T ends as the expected target register, R as the expected scratch register, which is the state
  // after the last pass A.
  FIXMatrix T, R;
  std::vector<std::string> aux;
};

Reference referenceErosion(const FIXMatrix& S, int32_t W, int32_t H) {
  using Offsets = std::vector<std::pair<int, int>>;
  // Offsets are relative to the pixel under test. Those in set must hold a value and those in
  // empty must hold E; adds tells a filling pass from a removing one.
  struct Pass {
    Offsets set, empty;
    bool adds;
  };
  // Passes 5 to 8 repeat passes 1 to 4 with set and empty exchanged, so areas are worn from
  // opposite sides. A and B list {0, 0} as empty, so they cannot overwrite a set pixel.
  const Pass passes[10] = {
      {{{-1, -1}, {-1, 0}, {-1, 1}}, {{1, -1}, {1, 0}, {1, 1}}, false},
      {{{0, -1}, {1, -1}, {1, 0}}, {{-1, 0}, {-1, 1}, {0, 1}}, false},
      {{{-1, 1}, {0, 1}, {1, 1}}, {{-1, -1}, {0, -1}, {1, -1}}, false},
      {{{-1, -1}, {-1, 0}, {0, -1}}, {{0, 1}, {1, 0}, {1, 1}}, false},
      {{{1, -1}, {1, 0}, {1, 1}}, {{-1, -1}, {-1, 0}, {-1, 1}}, false},
      {{{-1, 0}, {-1, 1}, {0, 1}}, {{0, -1}, {1, -1}, {1, 0}}, false},
      {{{-1, -1}, {0, -1}, {1, -1}}, {{-1, 1}, {0, 1}, {1, 1}}, false},
      {{{0, 1}, {1, 0}, {1, 1}}, {{-1, -1}, {-1, 0}, {0, -1}}, false},
      {{{-1, 0}, {0, -1}}, {{0, 0}, {-1, -1}, {0, 1}, {1, 0}, {1, 1}}, true},
      {{{1, 0}, {0, 1}}, {{0, 0}, {-1, -1}, {-1, 0}, {0, -1}, {1, 1}}, true},
  };
  Reference r;
  r.T = S;
  const int32_t LC = S.lbound(1), UC = S.ubound(1), LR = S.lbound(2), UR = S.ubound(2), B = S.ubound(3);
  for (int32_t b = 1; b <= B; ++b)
    for (int32_t y = LR; y <= UR; ++y)
      for (int32_t x = LC; x <= UC; ++x)
        if (x < 1 || x > W || y < 1 || y > H) r.T(x, y, b) = E;
  r.R.redim(LC, UC, LR, UR, 1, B);
  for (int i = 1;; ++i) {
    int count = 0;
    r.aux.push_back(std::to_string(i) + " ...");
    bool again = false;
    for (int32_t b = 1; b <= B && !again; ++b) {
      for (int k = 0; k < 10; ++k) {
        // The passes alternate between the two planes, so a pass does not see its own changes. Ten
        // passes are an even number, which brings the result of pass B back into T for the next
        // iteration.
        const FIXMatrix& in = k % 2 == 0 ? r.T : r.R;
        FIXMatrix& out = k % 2 == 0 ? r.R : r.T;
        const Pass& p = passes[k];
        // The outermost ring is left out because the templates read one pixel further in each
        // direction.
        for (int32_t y = LR + 1; y <= UR - 1; ++y)
          for (int32_t x = LC + 1; x <= UC - 1; ++x) {
            out(x, y, b) = in(x, y, b);
            bool match = true;
            for (auto [dx, dy] : p.set) match = match && in(x + dx, y + dy, b) != E;
            for (auto [dx, dy] : p.empty) match = match && in(x + dx, y + dy, b) == E;
            if (!match) continue;
            if (p.adds) {
              const auto [ax, ay] = p.set[0];
              const auto [bx, by] = p.set[1];
              out(x, y, b) = static_cast<float>((double(in(x + ax, y + ay, b)) + in(x + bx, y + by, b)) / 2);
            } else {
              // A template can match around a pixel that is already empty. Counting that would
              // report removals that did not happen and keep the iterations going.
              if (in(x, y, b) != E) ++count;
              out(x, y, b) = E;
            }
          }
        r.aux.push_back(k < 8 ? std::to_string(i) + "/" + std::to_string(k + 1) + ": " + std::to_string(count) + " PIXEL"
                              : k == 8 ? "A" : "B");
      }
      // A removal ends the loop over the bands, and the next iteration begins at band 1 again. In
      // iteration 20 this stays false, so the remaining bands are still processed before the end.
      again = count > 0 && i < 20;
    }
    if (!again) break;
  }
  return r;
}

TEST_F(ThreadErosion, RandomAreasAsTheDescriptionReads) {
  // Blobs of random values wider than one bitmap word, two bands; some areas are thick
  // enough to need several iterations.
  std::mt19937 rng(11);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const int32_t W = 70 + 13 * round, H = 40 + 7 * round;
    std::vector<std::pair<float, float>> centres;
    std::uniform_real_distribution<float> u(-3, 1);
    // The disc also yields set pixels of value 0, for example {28, 21} in band 1 of round 0, so an
    // implementation that takes 0 for empty would fail here.
    image(4, W, H, 2, [&](int32_t x, int32_t y, int32_t b) -> float {
      // Discs, rings and speckle; in the frame too, which the operation empties.
      const float dx = float(x - W / 3 - 5 * b), dy = float(y - H / 2);
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < 8 + round) return float(x % 7 + y % 3);
      if (std::fabs(d - 18) < 2.5f) return 40.0f + b;
      if (u(rng) > 0.6f) return float(x * y % 11);
      if (x > 2 * W / 3 && x < 2 * W / 3 + 9 && y > 5 && y < H - 3) return 9.0f;
      return E;
    });
    ui.auxHistory.clear();
    const Reference want = referenceErosion(RM04, W, H);
    SUBFilThreadErosion(RM04, 4, RM00, 0);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(RM00 == want.T);
    EXPECT_TRUE(RM25 == want.R);
    EXPECT_EQ(ui.auxHistory, want.aux);
    // One iteration over both bands writes 1 + 2 * 10 = 21 lines. Two write at least 11 + 21 = 32,
    // when the first one stops after band 1.
    EXPECT_GT(want.aux.size(), 24u);  // more than one iteration
  }
}

TEST_F(ThreadErosion, TwentyIterationsAtMost) {
  // A solid square of 60 loses about a pixel per side and iteration.
  image(4, 70, 70, 1, [](int32_t x, int32_t y, int32_t) { return x >= 5 && x < 65 && y >= 5 && y < 65 ? 1.0f : E; });
  const Reference want = referenceErosion(RM04, 70, 70);
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == want.T);
  ASSERT_EQ(ui.auxHistory, want.aux);
  // One band gives 11 lines per iteration, so the heading of iteration 20 has index 209 and its
  // pass 8 index 217. A count other than 0 there shows that the limit ended the run and not a lack
  // of pixels to remove.
  EXPECT_EQ(ui.auxHistory.size(), 20u * 11);
  EXPECT_EQ(ui.auxHistory[19 * 11], "20 ...");
  EXPECT_NE(ui.auxHistory[19 * 11 + 8], "20/8: 0 PIXEL");
  EXPECT_EQ(ui.shownRegisters.size(), 19u);
}

TEST_F(ThreadErosion, RemovalInALaterBandStartsAgainAtBandOne) {
  sparse(4, 9, 9, {{{4, 4}, 1}, {{4, 5}, 1}, {{4, 6}, 1}}, 2);
  RM04(5, 5, 2) = 2;  // only band 2 has a pixel to lose
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  const Pixels column{{{4, 4}, 1}, {{4, 5}, 1}, {{4, 6}, 1}};
  EXPECT_EQ(setPixels(0, 1), column);
  EXPECT_EQ(setPixels(0, 2), column);
  // Band I, band II (one removal), then band I and band II again.
  EXPECT_EQ(ui.auxHistory, join(join(iterationAux(1, kNone), passAux(1, std::vector<int>(8, 1))),
                                join(iterationAux(2, kNone), passAux(2, kNone))));
  std::vector<std::string> bands;
  for (const std::string& s : ui.statusHistory)
    if (s.rfind("Thread erosion, pass 1/8, band ", 0) == 0 && s.find(": Address 0") != std::string::npos)
      bands.push_back(s.substr(31, s.find(':') - 31));
  EXPECT_EQ(bands, (std::vector<std::string>{"I", "II", "I", "II"}));
}

TEST_F(ThreadErosion, UndoCopyStaysValidAndFrameIsEmptied) {
  constant(4, 6, 5, 1, 3.0f);  // frame included
  RMUndoValid = -1;
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUndoValid, -1);
  EXPECT_EQ(RMHdr[0], RMHdr[4]);
  EXPECT_EQ(RMUsed[0], -1);
  for (const auto& [xy, v] : setPixels(0)) {
    EXPECT_TRUE(xy.first >= 1 && xy.first <= 6 && xy.second >= 1 && xy.second <= 5) << xy.first << "," << xy.second;
    // Filled gaps cannot bring in another value, since the mean of 3 and 3 is 3.
    EXPECT_EQ(v, 3.0f);
  }
  EXPECT_EQ(RM04(-15, -15, 1), 3.0f);  // the source is only read
}

TEST_F(ThreadErosion, AbortAndFailuresLeaveACode) {
  image(4, 40, 40, 1, [](int32_t x, int32_t y, int32_t) { return x > 5 && x < 30 && y > 5 && y < 30 ? 1.0f : E; });
  // The fifth poll falls into pass 2, so the abort comes in the middle of an iteration, with the
  // status text naming that pass.
  ui.abortOnPoll = 5;
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(DIPAborted, -1);
  EXPECT_FALSE(statusSeen("Thread erosion: Finished."));
  EXPECT_EQ(ui.statusText(), "Thread erosion, pass 2/8, band I: Aborted.");

  // The error globals outlive a call, so they are reset before the next case is judged.
  resetErrorGlobals();
  // Target number 40 is refused with code 86 alone, without a message box.
  SUBFilThreadErosion(RM04, 4, RM00, 40);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(ui.boxes.empty());

  resetErrorGlobals();
  RMUsed[4] = 0;
  SUBFilThreadErosion(RM04, 4, RM00, 0);
  EXPECT_EQ(FIXErrCode, 57);
}

}  // namespace
}  // namespace qlb::test
