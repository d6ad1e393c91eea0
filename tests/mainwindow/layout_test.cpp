// The resize rule of the main window: least size, display area, places of the scroll bars
// and of the status row; the register panel around level fields wider than designed.

#include "core/globals.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

using Layout = ShellTest;

TEST_F(Layout, ResizeTable) {
  putImage(0, 100, 80, 1, 1, "acc.fix");
  const struct {
    double w, h;
    HFWindowState state;
    double tx, ty;
    int32_t opt;
    bool setSize;
    int32_t width, height, maxW, maxH;
  } rows[] = {
      // 1280 - (1080 + 120) / 15 = 1200; 1024 - (2760 + 120) / 15 = 832
      {1280, 1024, HFWindowState::Maximised, 15, 15, 1, false, 1280, 1024, 1200, 832},
      // without the margin (option 5 and above): 1280 - 72 = 1208, 1024 - 184 = 840
      {1280, 1024, HFWindowState::Maximised, 15, 15, 5, false, 1280, 1024, 1208, 840},
      {4000, 3000, HFWindowState::Maximised, 15, 15, 1, false, 4000, 3000, 2048, 1536},
      // the least size in the normal state: 768 x 256
      {500, 100, HFWindowState::Normal, 15, 15, 1, true, 768, 256, 688, 64},
      {1000.5, 700.5, HFWindowState::Normal, 15, 15, 1, true, 1000, 700, 920, 508},
      // 12 twips per pixel (120 dpi): 1600 - 1200 / 12 = 1500, 1200 - 2880 / 12 = 960
      {1600, 1200, HFWindowState::Maximised, 12, 12, 2, false, 1600, 1200, 1500, 960},
      // a high-resolution screen at the least height leaves no room for the picture
      {800, 256, HFWindowState::Normal, 7.5, 7.5, 1, true, 800, 256, 640, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
    OptPicDesTy2 = r.opt;
    const HFResizeResult got = Form_Resize(r.w, r.h, r.state, r.tx, r.ty);
    EXPECT_EQ(got.setSize, r.setSize);
    EXPECT_EQ(got.width, r.width);
    EXPECT_EQ(got.height, r.height);
    EXPECT_EQ(DSPMaxWidth, r.maxW);
    EXPECT_EQ(DSPMaxHeight, r.maxH);
  }
  OptPicDesTy2 = 1;
}

TEST_F(Layout, ControlsFollowThePicturesEdges) {
  putImage(0, 100, 80, 1, 1, "acc.fix");
  OptPicDesTy2 = 1;
  Form_Resize(1280, 1024, HFWindowState::Maximised, 15, 15);
  const HFMovedControls& l = HFLayout;
  // The picture's corner lies at 600, 1260 twips; the area is 1200 x 832 pixels.
  EXPECT_EQ(l.VScroll1.left, 600 + 1203 * 15);
  EXPECT_EQ(l.VScroll1.height, 832 * 15);
  EXPECT_EQ(l.HScroll1.top, 1260 + 835 * 15);
  EXPECT_EQ(l.HScroll1.width, 1200 * 15);
  EXPECT_EQ(l.Text2.top, 1260 + 862 * 15);
  EXPECT_EQ(l.Text1.top, l.Text2.top);
  EXPECT_EQ(l.ProgressBar1.top, l.Text2.top);
  EXPECT_EQ(l.Text2.left, 600);
  EXPECT_EQ(l.Text2.width, 1190 * 15 - 2775 - 2715);
  EXPECT_EQ(l.Text1.left, 600 + l.Text2.width + 75);
  EXPECT_EQ(l.ProgressBar1.left, l.Text1.left + 2775 + 75);
  // The status row ends at the picture's right edge.
  EXPECT_EQ(l.ProgressBar1.left + l.ProgressBar1.width, 600 + 1200 * 15);
  EXPECT_EQ(ui.statusText(), "New window size: 1280 x 1024 (15 x 15 Twips per Pixel)");

  // A fractional number of twips per pixel: the status row's top is rounded to whole twips.
  Form_Resize(1000, 800, HFWindowState::Maximised, 13.5, 13.5);
  EXPECT_EQ(DSPMaxHeight, 587);  // 800 - 2880 / 13.5 = 586.67
  EXPECT_EQ(l.Text2.top, 9590);  // 1260 + 617 * 13.5 = 9589.5, a half to the even neighbour
  EXPECT_EQ(ui.statusText(), "New window size: 1000 x 800 (13.5 x 13.5 Twips per Pixel)");

  // A minimised window changes nothing.
  const int32_t maxW = DSPMaxWidth;
  const std::string status = ui.statusText();
  Form_Resize(160, 30, HFWindowState::Minimised, 15, 15);
  EXPECT_EQ(DSPMaxWidth, maxW);
  EXPECT_EQ(ui.statusText(), status);
}

TEST_F(Layout, ResizeShowsTheShownRegister) {
  putImage(0, 3000, 2000, 1, 1, "acc.fix");
  Form_Resize(1280, 1024, HFWindowState::Maximised, 15, 15);
  EXPECT_EQ(DSPViewWidth, 1200);
  EXPECT_EQ(DSPViewHeight, 832);
  Form_Resize(900, 600, HFWindowState::Normal, 15, 15);
  EXPECT_EQ(DSPViewWidth, 820);
  EXPECT_EQ(DSPViewHeight, 408);
  // No room for the picture is no failure.
  Form_Resize(800, 256, HFWindowState::Normal, 7.5, 7.5);
  EXPECT_EQ(DSPViewHeight, 0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.boxes.empty());
}

// Level fields 360 twips wider than designed: the columns right of them move by one or two
// growths, the file name keeps its right edge in line, nothing overlaps in a row.
TEST_F(Layout, PanelMakesRoomForWiderLevelFields) {
  const auto& designed = hfDesignedControls();
  for (const double narrow : {0.0, 915.0}) {
    const auto panel = hfPanelControls(narrow);
    for (const auto& [name, r] : panel) {
      SCOPED_TRACE(name);
      const TwipRect& d = designed.at(name);
      EXPECT_EQ(r.left, d.left);
      EXPECT_EQ(r.width, d.width);
    }
  }

  const auto panel = hfPanelControls(1275);
  struct Case {
    const char* name;
    double left, width;
  };
  const Case cases[] = {
      {"TextWLev", 5820, 1275},        {"TextBLev", 7200, 1275},         {"TextDatenformat", 8580, 915},
      {"TextNofB", 9600, 915},         {"TextRadType", 8580, 915},       {"TextMBNetto", 9600, 915},
      {"LabGeändert", 10620, 4500},    {"Normalansicht", 5820, 915},     {"ScaleScroll1", 7200, 1935},
      {"ScaleText", 9600, 915},        {"TextDatei", 600, 7875},         {"TextKartenauflösung", 3300, 2415},
      {"RMName", 120, 315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(panel.count(c.name));
    EXPECT_EQ(panel.at(c.name).left, c.left);
    EXPECT_EQ(panel.at(c.name).width, c.width);
    EXPECT_EQ(panel.at(c.name).top, designed.at(c.name).top);
  }
  EXPECT_EQ(panel.count("Picture1"), 0u);
  EXPECT_EQ(panel.count("ShowReg(0)"), 0u);
  for (const auto& [a, ra] : panel)
    for (const auto& [b, rb] : panel) {
      if (a >= b || ra.top != rb.top) continue;
      EXPECT_TRUE(ra.left + ra.width <= rb.left || rb.left + rb.width <= ra.left) << a << " overlaps " << b;
    }
}

}  // namespace
}  // namespace qlb::test
