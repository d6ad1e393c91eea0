#include "filters/anti_aliasing.h"

#include <functional>
#include <string>

#include "filter_fixture.h"

namespace qlb::test {
namespace {

// Stands for empty pixels in the pictures below.
constexpr float E = -9999.0f;

using Filter = void (*)(FIXMatrix&, int32_t, FIXMatrix&, int32_t);
using Picture = std::function<float(int32_t, int32_t)>;

class AntiAliasing : public FilterTest {
 protected:
  // The image (frame included) in RM00, as the engine leaves it after its load cycle.
  static void accumulator(int32_t W, int32_t H, const Picture& f) {
    image(0, W, H, 1, [&](int32_t x, int32_t y, int32_t) { return f(x, y); });
  }
  // Pixels of RM00 that differ from want(x, y), over all but the outermost ring.
  static int wrong(const Picture& want) {
    // Goes on counting after the third mismatch but reports only the first three. The comparison
    // is exact, so expected values must be representable as float, as 12.5 and 15 are.
    int n = 0;
    for (int32_t y = RM00.lbound(2) + 1; y < RM00.ubound(2); ++y)
      for (int32_t x = RM00.lbound(1) + 1; x < RM00.ubound(1); ++x)
        if (RM00(x, y, 1) != want(x, y) && ++n <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " != " << want(x, y);
    return n;
  }
  // Longer phase names match too: "Anti-aliasing filter I" also finds the texts of filter II, but
  // not the other way round.
  bool statusStartsWith(const std::string& prefix) const {
    for (const std::string& s : ui.statusHistory)
      if (s.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST_F(AntiAliasing, StepsAndTheirSoftening) {
  // Straight edges along a row or a column must come back unchanged from both filters.
  const auto horizontal = [](int32_t, int32_t y) { return y <= 5 ? 10.0f : 20.0f; };
  const auto vertical = [](int32_t x, int32_t) { return x <= 7 ? 10.0f : 20.0f; };
  const auto diagonal = [](int32_t x, int32_t y) { return x + y <= 12 ? 10.0f : 20.0f; };
  // Only the last diagonal on the low side changes, to the mean (10 + 20) / 2 = 15.
  const auto diagonalDone = [](int32_t x, int32_t y) { return x + y < 12 ? 10.0f : x + y == 12 ? 15.0f : 20.0f; };
  // Column 10 turns from 10 to 20 between rows 10 and 11.
  const auto step = [](int32_t x, int32_t y) { return x < 10 || (x == 10 && y <= 10) ? 10.0f : 20.0f; };
  const auto stepI = [=](int32_t x, int32_t y) { return x == 10 && y == 10 ? 15.0f : step(x, y); };
  const auto stepII = [=](int32_t x, int32_t y) {
    // Filter II spreads the jump over three pixels in quarter steps: rows 8, 9 and 10 become 12.5,
    // 15 and 17.5.
    if (x == 10 && y >= 8 && y <= 10) return 12.5f + 2.5f * float(y - 8);
    return step(x, y);
  };
  const auto speck = [](int32_t x, int32_t y) { return x == 4 && y == 6 ? 5.0f : 7.0f; };
  const auto seven = [](int32_t, int32_t) { return 7.0f; };
  const auto emptyDiagonal = [](int32_t x, int32_t y) { return x + y <= 12 ? 100.0f : E; };
  const auto emptyDone = [](int32_t x, int32_t y) {
    // The empty value enters the mean like an ordinary number, which gives -4949.5 on the
    // diagonal.
    return x + y < 12 ? 100.0f : x + y == 12 ? (100.0f - 9999.0f) / 2 : E;
  };
  const struct {
    const char* name;
    Picture in, afterI, afterII;
  } cases[] = {
      {"horizontal edge", horizontal, horizontal, horizontal},
      {"vertical edge", vertical, vertical, vertical},
      {"diagonal edge", diagonal, diagonalDone, diagonalDone},
      {"step in one column", step, stepI, stepII},
      {"speck", speck, seven, seven},
      {"diagonal to empty", emptyDiagonal, emptyDone, emptyDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    accumulator(20, 20, c.in);
    SUBFilAntiAliasing1(RM04, 4, RM00, 0);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(wrong(c.afterI), 0);
    // RM00 now holds the output of filter I, so the picture is restored before the second filter
    // runs.
    accumulator(20, 20, c.in);
    SUBFilAntiAliasing2(RM04, 4, RM00, 0);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(wrong(c.afterII), 0);
  }
}

TEST_F(AntiAliasing, PhasesWriteTheirTextsInTurn) {
  accumulator(8, 8, [](int32_t x, int32_t y) { return x + y <= 8 ? 1.0f : 2.0f; });
  SUBFilAntiAliasing2(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  std::vector<std::string> ends;
  // Keeps the start and end text of each phase and drops later addresses such as 20, so the list
  // does not depend on the picture height.
  for (const std::string& s : ui.statusHistory)
    if (s.find("Finished.") != std::string::npos || s.find(": Address 0") != std::string::npos) ends.push_back(s);
  EXPECT_EQ(ends, (std::vector<std::string>{"Pixel filter, band I: Address 0", "Pixel filter: Finished.",
                                            "Anti-aliasing filter I, band I: Address 0",
                                            "Anti-aliasing filter I: Finished.",
                                            "Anti-aliasing filter II, band I: Address 0",
                                            "Anti-aliasing filter II: Finished."}));
}

TEST_F(AntiAliasing, AnAbortEndsTheFilterInThePhaseItHits) {
  // Rows -14 .. 45 of each phase poll at 0, 20 and 40: call 1 is in the dust filter, call 4
  // in the pass of filter I.
  const struct {
    const char* name;
    Filter filter;
    int poll;
    const char* lastPhase;    // the phase whose poll texts show last
    const char* laterPhase;   // a phase that must not start
  } cases[] = {
      {"II, dust filter", SUBFilAntiAliasing2, 1, "Pixel filter", "Anti-aliasing filter I"},
      {"II, filter I", SUBFilAntiAliasing2, 4, "Anti-aliasing filter I", "Anti-aliasing filter II"},
      {"I, dust filter", SUBFilAntiAliasing1, 2, "Pixel filter", "Anti-aliasing filter I"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case. Without these resets the abort code and texts of the
    // previous case would remain, and polls would be counted from the wrong start.
    resetErrorGlobals();
    resetProgressGlobals();
    ui.statusHistory.clear();
    ui.pollCount = 0;
    ui.abortOnPoll = c.poll;
    // A speck below the abort row and one above it.
    accumulator(30, 30, [](int32_t x, int32_t y) { return x == 5 && (y == -5 || y == 25) ? 5.0f : 7.0f; });
    c.filter(RM04, 4, RM00, 0);
    EXPECT_EQ(FIXErrCode, 90);
    EXPECT_EQ(DIPAborted, -1);
    EXPECT_EQ(ui.statusText(), std::string(c.lastPhase) + ", band I: Aborted.");
    EXPECT_FALSE(statusStartsWith(c.laterPhase));
    // Row -5 is filtered before the first poll at row 0, so this speck is gone in each case.
    EXPECT_EQ(RM00(5, -5, 1), 7.0f);
    // Row 25 comes after the polls at rows 0 and 20, so an abort there leaves the 5. By poll 4 the
    // dust filter has covered all its rows.
    EXPECT_EQ(RM00(5, 25, 1), c.poll == 4 ? 7.0f : 5.0f);
  }
}

}  // namespace
}  // namespace qlb::test
