// The zoom slider, the "1:1" button, the scroll bars and the picture's mouse events.

#include <algorithm>
#include <stdexcept>

#include "display_fixture.h"

namespace qlb::test {
namespace {

using ZoomControls = DisplayFixture;

// Displays so far: each one writes "SHOW" to the auxiliary line.
int displays(const ScriptedPlatform& p) {
  return static_cast<int>(std::count(p.auxHistory.begin(), p.auxHistory.end(), "SHOW"));
}

void showSmallImage() {
  showInAccumulator(imageMatrix(300, 200, 1, [](int, int, int) { return 0.0f; }),
                    imageHeader(300, 200, 1, "MONO", 0, 255));
}

TEST_F(ZoomControls, DraggingTheSliderChangesZoomAndTextButNotThePicture) {
  ScriptedPlatform platform;
  showSmallImage();
  HF.ScaleScroll1.userScroll(3);
  EXPECT_EQ(DSPZoom, 3);
  EXPECT_EQ(HF.ScaleText, "300.00%");
  EXPECT_EQ(displays(platform), 1);
  // Releasing it redisplays, centred on the previous view's centre.
  HF.ScaleScroll1.userChange(3);
  EXPECT_EQ(displays(platform), 2);
  EXPECT_EQ(DSPRecentre, 0);
  EXPECT_EQ(DSPFullWidth, 918);
  HF.ScaleScroll1.userScroll(-1);
  EXPECT_EQ(HF.ScaleText, "66.67%");
}

TEST_F(ZoomControls, OneToOneButton) {
  ScriptedPlatform platform;
  showSmallImage();
  // Slider already at 0: one redisplay.
  Normalansicht_Click();
  EXPECT_EQ(displays(platform), 2);
  // Elsewhere: the slider's change redisplays, then the button does.
  HF.ScaleScroll1.userChange(4);
  EXPECT_EQ(displays(platform), 3);
  Normalansicht_Click();
  EXPECT_EQ(displays(platform), 5);
  EXPECT_EQ(DSPZoom, 1);
  EXPECT_EQ(HF.ScaleScroll1.Value, 0);
  EXPECT_EQ(HF.ScaleText, "100.00%");
}

TEST_F(ZoomControls, ScrollBarsRedisplayWithTheirValuesAsOffsets) {
  ScriptedPlatform platform;
  DSPMaxWidth = 100;
  DSPMaxHeight = 80;
  showSmallImage();
  HF.HScroll1.userChange(37);
  EXPECT_EQ(displays(platform), 2);
  EXPECT_EQ(DSPOffsetX, 37);
  HF.VScroll1.userChange(40);
  EXPECT_EQ(DSPOffsetY, DSPScrollMaxY - 40);
  // The user cannot go past the range.
  HF.HScroll1.userChange(100000);
  EXPECT_EQ(DSPOffsetX, DSPScrollMaxX);
}

TEST_F(ZoomControls, AssignmentsOfTheDisplayDoNotStartAnotherDisplay) {
  ScriptedPlatform platform;
  DSPMaxWidth = 100;
  DSPMaxHeight = 80;
  showSmallImage();
  HF.HScroll1.userChange(50);
  // Zoom 1/64 hides the bars (their values go to 0) inside one display.
  HF.ScaleScroll1.userChange(-12);
  EXPECT_EQ(displays(platform), 3);
  EXPECT_EQ(DSPEnabled, -1);
  EXPECT_FALSE(HF.HScroll1.Visible);
  EXPECT_EQ(HF.HScroll1.Value, 0);
}

TEST_F(ZoomControls, ScrollBarModelBehavesLikeTheControl) {
  int changes = 0;
  ScrollBarModel bar;
  bar.Change = [&] { ++changes; };
  bar.setMax(10);
  bar.setValue(7);
  bar.setValue(7);
  EXPECT_EQ(changes, 1);
  // A smaller range moves the value inside and raises the change event.
  bar.setMax(5);
  EXPECT_EQ(bar.Value, 5);
  EXPECT_EQ(changes, 2);
  EXPECT_THROW(bar.setValue(6), QlbFailure);
  EXPECT_EQ(bar.Value, 5);
}

TEST_F(ZoomControls, MouseEventsArrivingWhileOneIsHandledAreDropped) {
  std::vector<std::string> calls;
  PictureMouseTool tool;
  tool.MouseDown = [&](int16_t b, int16_t s, float x, float y) {
    calls.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + " " +
                    std::to_string(y));
    EXPECT_EQ(HFMouseBusy, -1);
    Picture1_MouseMove(0, 0, 1, -1);  // arrives while the down is handled
    Picture1_DblClick();
  };
  tool.MouseMove = [&](int16_t, int16_t, float, float) { calls.push_back("move"); };
  tool.MouseUp = [&](int16_t, int16_t, float, float) { throw std::runtime_error("tool failed"); };
  tool.DblClick = [&] { calls.push_back("dblclick"); };
  setPictureMouseTool(tool);

  Picture1_MouseDown(1, 2, 3.5f, -4.25f);
  EXPECT_EQ(HFMouseBusy, 0);
  Picture1_MouseMove(0, 0, 1, -1);
  Picture1_DblClick();
  EXPECT_THROW(Picture1_MouseUp(1, 0, 0, 0), std::runtime_error);
  EXPECT_EQ(HFMouseBusy, 0);
  Picture1_MouseMove(0, 0, 2, -2);
  EXPECT_EQ(calls, (std::vector<std::string>{"down 1 2 3.500000 -4.250000", "move", "dblclick", "move"}));
  setPictureMouseTool({});
  Picture1_MouseMove(0, 0, 2, -2);  // no tool: nothing happens
}

}  // namespace
}  // namespace qlb::test
