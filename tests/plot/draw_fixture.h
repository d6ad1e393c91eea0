#pragma once
// Drawing tests record every pixel a figure writes through the stroke journal: with a pen
// whose disc is two pixels ((0, 0) and the one 15 rows above) and whose rim is one, the journal
// shows each dab, whether it was a full or a rim dab, and each single pixel, in order.

#include <utility>
#include <vector>

#include "plot_fixture.h"

namespace qlb::test {

struct Written {
  int32_t c = 0, r = 0;
  friend bool operator==(const Written&, const Written&) = default;
};

class DrawTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    PLTJournalSize = 200000;
    makeImage(0, 40, 30, 2);
    reopenJournal();
    PENSIZE = 1;
    COORDMODE = 0;
    useMarkedPen();
  }
  // Full dabs write (0, 0) and (0, 15); rim dabs (0, 0) only.
  static void useMarkedPen() {
    PLTPenRegen = 0;
    PLTPenDisc = {{0, 0}, {0, kMarkRow}};
    PLTPenRim = {{0, 0}};
  }
  static std::vector<Written> written() {
    std::vector<Written> out;
    for (int32_t p = 1; p <= PLTJournalPos; ++p)
      out.push_back({static_cast<int32_t>(PLTJournal.entry(p)[0]), static_cast<int32_t>(PLTJournal.entry(p)[1])});
    return out;
  }
  static constexpr int16_t kMarkRow = 15;
  // The dabs of a journal written by the marked pen: a full dab is an entry followed by
  // the one kMarkRow rows above it; anything else is a rim dab or a single pixel.
  struct Dabs {
    int full = 0, single = 0;
    std::vector<char> pattern;  // 'F' full, 'R' rim or single pixel
  };
  static Dabs dabs() {
    Dabs d;
    const std::vector<Written> w = written();
    for (size_t i = 0; i < w.size(); ++i) {
      if (i + 1 < w.size() && w[i + 1].c == w[i].c && w[i + 1].r == w[i].r + kMarkRow) {
        ++d.full;
        d.pattern.push_back('F');
        ++i;
      } else {
        ++d.single;
        d.pattern.push_back('R');
      }
    }
    return d;
  }
};

inline std::vector<float> greys(std::initializer_list<float> v) { return v; }

}  // namespace qlb::test
