#pragma once
// The fixture of the position-search tests.

#include <deque>
#include <string>
#include <vector>

#include "contour_fixture.h"
#include "contours/pos_store.h"
#include "contours/position_search.h"
#include "contours/search_config.h"
#include "contours/search_protocol.h"
#include "fonts/glyph_table.h"

namespace qlb::test {

// Line images of 120 x 80: the norm contours in RM25 (void but for the threads a test draws),
// the exposition in RM24 (180 unless a test says otherwise), the elevation model in RM00.
// Font H70-Grotesk at size 30 (half size 15) and spacing 100: the steps of "1250" are 20,
// 22 and 24 pixels. Start points are chosen by the test; when they run out every start falls
// on the void pixel (0, 0). The clock stands still unless a test lets it run.
class PositionSearch : public ContourTest {
 protected:
  static constexpr int32_t W = 120, H = 80;
  static constexpr int32_t kNorm = 25, kExpo = 24;

  void SetUp() override {
    ContourTest::SetUp();
    resetHlzPosStore();
    resetHlzProtocol();
    resetRafGlyphTable();
    configure(1, 1);
    constant(0, W, H, 1, 500);
    constant(kNorm, W, H, 1, kEmptyPixel);
    constant(kExpo, W, H, 1, 180);
    HlzSources.seed = [this](uint64_t s) { seeds.push_back(s); };
    HlzSources.random = [this] {
      if (randoms.empty()) return 0.0;
      const double r = randoms.front();
      randoms.pop_front();
      return r;
    };
    HlzSources.clockMs = [this] {
      const int64_t now = clock;
      clock += clockStep;
      return now;
    };
  }
  void TearDown() override {
    resetHlzSearchSources();
    resetHlzProtocol();
    resetHlzPosStore();
    resetRafGlyphTable();
    configure(6, 5);  // the program's defaults
    ContourTest::TearDown();
  }

  static void configure(int32_t minDigitDistance, int32_t timeout) {
    MaxAngle = 15;
    MaxNumbCounter = 100;
    MinDigitDistance = minDigitDistance;
    Timeout = timeout;
    ThreadMode = 1;
    ProtocolMode = 0;
  }

  static void thread(int32_t x0, int32_t x1, int32_t y0, int32_t y1, float h = 1250) {
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) RMMatrix(kNorm)(x, y, 1) = h;
  }
  static void exposition(int32_t x0, int32_t x1, int32_t y0, int32_t y1, float e) {
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) RMMatrix(kExpo)(x, y, 1) = e;
  }
  void start(int32_t x, int32_t y) {
    randoms.push_back(static_cast<double>(x) / W);
    randoms.push_back(static_cast<double>(y) / H);
  }
  void search(double equidistance = 250, int32_t r12 = 1, int32_t r23 = 1, int32_t r34 = 1) {
    SUBHlzPositionSearch(RMMatrix(kNorm), kNorm, RMMatrix(kExpo), kExpo, RM00, 0, RM00, 0, fontName, fontSize,
                         fontSpacing, fontValue, equidistance, r12, r23, r34);
  }
  // A search that ends by time-out finds nothing: its box is expected.
  void searchExpectingNothing() {
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    search();
  }
  static std::string storeText() {
    std::string t;
    SUBHlzPosToText(t);
    return t;
  }
  int32_t count(int32_t e) const { return HlzEventCounter[e]; }

  std::deque<double> randoms;
  std::vector<uint64_t> seeds;
  int64_t clock = 0, clockStep = 0;
  std::string fontName = "H70-Grotesk";
  int32_t fontSize = 30;
  uint8_t fontSpacing = 100;
  std::vector<float> fontValue = std::vector<float>(32, 255.0f);
};

}  // namespace qlb::test
