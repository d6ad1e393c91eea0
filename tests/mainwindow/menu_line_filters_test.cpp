// The Filter menu's segmentation and image preservation items through the real engine on
// a small line image, and Undo after each.

#include <algorithm>
#include <string>

#include "fix/header.h"
#include "mainwindow/menu_image.h"
#include "mainwindow/menu_table.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

constexpr float E = -9999.0f;

class LineFilterMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    setMenuCommandSender({});  // the real engine
  }
  // RM00: an 8 x 8 image, empty but for a block of four 5s at columns and rows 2, 3 and a
  // line of 9s in row 6, columns 2 .. 6.
  static void accumulator() {
    RM00.redimImage(8, 8, 1);
    RM00.fill(E);
    for (int32_t y : {2, 3})
      for (int32_t x : {2, 3}) RM00(x, y, 1) = 5;
    for (int32_t x = 2; x <= 6; ++x) RM00(x, 6, 1) = 9;
    int32_t cx = 8, cy = 8;
    uint8_t bands = 1;
    FIXHdrInit(RMHdr[0], cx, cy, bands, 0, "SINGLE");
    RMUsed[0] = -1;
  }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
};

TEST_F(LineFilterMenu, ItemsFilterTheAccumulatorAndUndoRestoresIt) {
  const struct {
    const char* control;
    int32_t index;
    const char* finished;
    int32_t x, y;
    float want;
  } cases[] = {
      {"mnuSegmentierungsfilter", 10, "Thread erosion: Finished.", 2, 3, E},  // the block loses a corner
      {"mnuSegmentierungsfilter", 20, "Thread filter: Finished.", 2, 6, E},   // the line loses its end
      {"mnuSegmentierungsfilter", 110, "Count-Filter (8x8 neighbourhood): Finished.", 2, 2, 3},
      {"mnuSegmentierungsfilter", 120, "Count-Filter (4x4 neighbourhood): Finished.", 2, 2, 2},
      {"mnuAntialiasing", 10, "Pixel filter: Finished.", 4, 6, E},  // the line vanishes
      {"mnuAntialiasing", 20, "Anti-aliasing filter I: Finished.", 4, 6, E},
      {"mnuAntialiasing", 30, "Anti-aliasing filter II: Finished.", 4, 6, E},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.index));
    accumulator();
    const FIXMatrix before = RM00;
    const MenuItem* item = findMenuItem(c.control, c.index);
    ASSERT_NE(item, nullptr);
    menuItemClick(*item);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(statusSeen(c.finished));
    EXPECT_EQ(RM00(c.x, c.y, 1), c.want);
    EXPECT_EQ(RMAccChanged, -1);
    EXPECT_EQ(RMUsed[25], 0);  // the scratch registers are released
    mnuBildverwaltung_Click(11);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(RM00 == before);
  }
}

}  // namespace
}  // namespace qlb::test
