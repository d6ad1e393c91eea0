// The gap and margin items of the Model menu through the real command engine, on small
// images with holes.

#include <algorithm>
#include <cmath>
#include <string>

#include "fix/header.h"
#include "mainwindow/menu_table.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

constexpr float E = kEmptyPixel;

class RestorationMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    setMenuCommandSender({});  // the real engine
  }
  // RM00: a 12 x 12 one-band image, every pixel (frame included) f(x, y).
  template <class F>
  static void accumulator(F f) {
    RM00.redimImage(12, 12, 1);
    for (int32_t y = -15; y <= 28; ++y)
      for (int32_t x = -15; x <= 28; ++x) RM00(x, y, 1) = static_cast<float>(f(x, y));
    int32_t cx = 12, cy = 12;
    uint8_t bands = 1;
    FIXHdrInit(RMHdr[0], cx, cy, bands, 0, "SINGLE");
    RMUsed[0] = -1;
  }
  static void click(const char* control, int32_t index) {
    const MenuItem* item = findMenuItem(control, index);
    ASSERT_NE(item, nullptr) << control << " " << index;
    menuItemClick(*item);
  }
};

TEST_F(RestorationMenu, GapItems) {
  // A 3 x 3 hole (centre weight 60) for the restoration, a 7 x 7 hole (data 4 columns from
  // its centre) for the interpolation, in a surrounding of 40.
  struct Case {
    const char* control;
    int32_t index, hole;
    bool centreFilled;
  };
  const Case cases[] = {
      {"mnuEinzelpunktrestauration", 8, 1, true},  {"mnuEinzelpunktrestauration", 32, 1, true},
      {"mnuEinzelpunktrestauration", 128, 1, false}, {"mnuFehlpixeljnterpolation", 2, 3, false},
      {"mnuFehlpixeljnterpolation", 4, 3, true},   {"mnuFehlpixeljnterpolation", 8, 3, true},
      {"mnuFehlpixeljnterpolation", 16, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.index));
    accumulator([&](int32_t x, int32_t y) { return std::abs(x - 6) <= c.hole && std::abs(y - 6) <= c.hole ? E : 40.0f; });
    click(c.control, c.index);
    ASSERT_EQ(FIXErrCode, 0);
    if (c.centreFilled)
      EXPECT_NEAR(RM00(6, 6, 1), 40.0f, 1e-4);
    else
      EXPECT_EQ(RM00(6, 6, 1), E);
    EXPECT_EQ(RM00(1, 1, 1), 40.0f);
    EXPECT_EQ(RMUndoValid, -1);
    EXPECT_EQ(RM04(6, 6, 1), E);
    EXPECT_EQ(RM04(-15, -15, 1), 40.0f);  // the undo copy keeps its frame
    EXPECT_EQ(ui.shownRegisters.back(), 0);
  }
}

TEST_F(RestorationMenu, MarginItems) {
  // Column 6 of the plane 3x + 5y + 7 empty in rows 1 and 2.
  const auto plane = [](int32_t x, int32_t y) { return static_cast<float>(3 * x + 5 * y + 7); };
  struct Case {
    int32_t index;
    float row2, row1;
  };
  const Case cases[] = {{20, plane(6, 3), plane(6, 3)},   // continue: the edge value
                        {30, plane(6, 4), plane(6, 5)},   // mirror at row 3
                        {40, plane(6, 2), plane(6, 1)}};  // extrapolate: the plane
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    accumulator([&](int32_t x, int32_t y) { return x == 6 && y <= 2 && y >= 1 ? E : plane(x, y); });
    click("mnuInnenrandergänzung", c.index);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(6, 2, 1), c.row2);
    EXPECT_EQ(RM00(6, 1, 1), c.row1);
    EXPECT_EQ(RM04(6, 1, 1), E);
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Inside margin completition: Finished."),
              ui.statusHistory.end());
  }
}

}  // namespace
}  // namespace qlb::test
