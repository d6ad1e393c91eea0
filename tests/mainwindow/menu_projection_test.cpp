// The projection engine items of the Geometry menu and the Radiometry menu's radio engine:
// what they send, what a cancelled file dialog does, the interpolation mode the engine
// clamps back into the option, and the radio engine from its item through the real engine.

#include "mainwindow/menu_projection.h"

#include "core/globals.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"
#include "projection/engine_frame.h"
#include "rta/debugger.h"
#include "rta/tables.h"

namespace qlb::test {
namespace {

class ProjectionMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetRtaTables();
    mode = OptGeoIntMod;
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetRtaTables();
    OptGeoIntMod = mode;
    MenuTest::TearDown();
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
  int32_t mode = 0;
};

TEST_F(ProjectionMenu, TransformatorAsksItsProgramAndSendsTheMode) {
  OptGeoIntMod = 3;
  ui.fileAnswers = {ScriptedPlatform::file("/tmp/merc.rta"), FileDialogResult{}};
  clickItem("mnuGeoRTATransform");
  EXPECT_EQ(sent, std::vector<std::string>{"RTA-Transformator|GEO|3,0,0,0|0,0|/tmp/merc.rta||5,5"});
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "RT assembler program");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("RTA source file|*.rta", 0), 0u);
  clickItem("mnuGeoRTATransform");  // cancelled: nothing sent
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_NE(FIXErrCode, 0);
}

// The engine clamps the mode it was sent; the option takes the clamped mode back.
TEST_F(ProjectionMenu, TransformatorTakesBackTheClampedMode) {
  setMenuCommandSender([](CommandRequest& r) { r.L1 = 4; });
  OptGeoIntMod = 7;
  ui.fileAnswers = {ScriptedPlatform::file("/tmp/merc.rta")};
  clickItem("mnuGeoRTATransform");
  EXPECT_EQ(OptGeoIntMod, 4);
}

TEST_F(ProjectionMenu, RadioEngineRunsThroughTheEngine) {
  setMenuCommandSender({});
  TempDir dir;
  writeAll(dir.file("neg.rta"), "_name Negate\r\nmov x' 0\r\nsub x' x\r\nexit\r\n");
  RM00.redimImage(2, 2, 1);
  RM00.fill(3);
  int32_t x = 2, y = 2;
  uint8_t b = 1;
  FIXHdrInit(RMHdr[0], x, y, b, 0, "SINGLE");
  RMUsed[0] = -1;
  ui.fileAnswers = {ScriptedPlatform::file(dir.file("neg.rta"))};
  clickItem("mnuRTARadioEngine");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(1, 1, 1), -3.0f);
  EXPECT_EQ(RM00(-15, 18, 1), -3.0f);
  EXPECT_EQ(RTAProgName, "Negate");
}

TEST_F(ProjectionMenu, EnginesWriteTheDebuggersMessageLine) {
  ASSERT_TRUE(RTADebuggerMessage);
  RTADebuggerMessage("Assembler program runs in secondary operands target geometry ...");
  EXPECT_EQ(QFRTADEB.text2, "Assembler program runs in secondary operands target geometry ...");
}

}  // namespace
}  // namespace qlb::test
