// The File and Image parameters menus end to end, headless, through the real command engine:
// new images of every kind, open, save, save as, close, recent files, write protection,
// undo, levels, resolution, size change and copies between registers.

#include "fix/coords.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "mainwindow/menu_table.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

class MenuEngine : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    setMenuCommandSender({});  // the real engine
  }

  // The accumulator's image read back from its file.
  static FIXMatrix fileImage(const std::string& path, FIXHeader& h) {
    FIXMatrix m;
    FIXMatRead(h, m, path);
    EXPECT_EQ(FIXErrCode, 0) << path;
    return m;
  }
  static double resolutionShown() {
    FIXCoordParamsOut c;
    FIXCoordParams(RMHdr[0], c);
    return c.pixelsPerCmX;
  }
};

TEST_F(MenuEngine, NewImageOfEachKind) {
  struct Case {
    int kind;
    std::vector<ValueDialogResult> answers;
    int32_t columns, rows, bands;
    const char* type;
    const char* unit;
    double sw[2], ne[2], scale;
  };
  const Case cases[] = {
      // Pixels of 1 unit from the corner (0, 0): centres at 0.5.
      {1, {accept({30, 20})}, 30, 20, 1, "BYTE", "E", {0.5, 0.5}, {29.5, 19.5}, 1},
      // 0.1 cm pixels, centres half a pixel inside the sheet.
      {2, {accept({8, 6, 10})}, 80, 60, 3, "BYTE", "CM", {0.05, 0.05}, {7.95, 5.95}, 1},
      // 0.01 km pixels at 1:100000, pixel-is-vertex: one more post each way.
      {3, {accept({0.8, 0.6, 100.5, 200.25}), accept({100, 100000, 1})}, 81, 61, 3, "BYTE", "KM",
       {100.5, 200.25}, {101.3, 200.85}, 100000},
      // 36" = 0.01 degree.
      {4, {accept({0.1, 0.05, 14, 51}), accept({36, 0})}, 10, 5, 1, "FIXPOINT", "DEGREE",
       {14.005, 51.005}, {14.095, 51.045}, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ui.valueAnswers.assign(c.answers.begin(), c.answers.end());
    mnuNeu_Click(c.kind);
    ASSERT_EQ(FIXErrCode, 0);
    const FIXHeader& h = RMHdr[0];
    EXPECT_EQ(h.ImgXXXX, c.columns);
    EXPECT_EQ(h.ImgYYYY, c.rows);
    EXPECT_EQ(h.ImgNofB, c.bands);
    EXPECT_EQ(FIXDataTypeName(h.ImgDTyp.str(), true), FIXDataTypeName(c.type, true));
    EXPECT_EQ(h.GeoNUni.trimmed(), c.unit);
    EXPECT_EQ(h.GeoSWPX.toDouble(), c.sw[0]);
    EXPECT_EQ(h.GeoSWPY.toDouble(), c.sw[1]);
    EXPECT_EQ(h.GeoNEPX.toDouble(), c.ne[0]);
    EXPECT_EQ(h.GeoNEPY.toDouble(), c.ne[1]);
    EXPECT_EQ(h.GeoScaX.toDouble(), c.scale);
    EXPECT_EQ(RM00.ubound(1), c.columns + 16);
    EXPECT_EQ(RM00.ubound(3), c.bands);
    EXPECT_EQ(RMFile[0], "<New image. Still without file connection.>");
    EXPECT_EQ(ui.shownRegisters.back(), 0);  // the kind "NEW" redisplays
  }

  // A changed accumulator is offered for saving first; "No" goes on without saving.
  RMAccChanged = -1;
  ui.valueAnswers = {accept({7, 5})};
  ui.boxAnswers = {MsgAnswer::No};
  mnuNeu_Click(1);
  EXPECT_EQ(ui.boxes.back().text, "The accumulator has been changed. Save the accumulator image?");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 7);
  EXPECT_EQ(RMAccChanged, 0);
}

TEST_F(MenuEngine, SaveAsSaveCloseOpenAndRecentFiles) {
  TempDir dir;
  const std::string path = dir.file("relief.fix");
  ui.valueAnswers = {accept({4, 3})};
  mnuNeu_Click(1);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 4; ++x) RM00(x, y, 1) = static_cast<float>(10 * y + x);

  // Save as: the file, its name in the accumulator and at the top of the recent files.
  ui.fileAnswers = {ScriptedPlatform::file(path)};
  mnuDatei_Click(4);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], path);
  EXPECT_EQ(RecentFile[1], path);
  EXPECT_TRUE(menuEnabledNow(*findMenuItem("mnuDateiname", 1)));
  FIXHeader h;
  FIXMatrix m = fileImage(path, h);
  EXPECT_EQ(h.ImgXXXX, 4);
  EXPECT_EQ(m(3, 2, 1), 23);

  // An edit, then Save writes it into the same file.
  RM00(3, 2, 1) = 99;
  RMAccChanged = -1;
  mnuDatei_Click(3);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(fileImage(path, h)(3, 2, 1), 99);

  // Close leaves the empty 2 x 2 image without a file.
  mnuDatei_Click(5);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], "<Empty image>");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 2);

  // Open by the dialog.
  ui.fileAnswers = {ScriptedPlatform::file(path)};
  mnuDatei_Click(2);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], path);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 4);
  EXPECT_EQ(RM00(3, 2, 1), 99);

  // Open again from the recent-file item, after another image took the accumulator.
  ui.valueAnswers = {accept({5, 5})};
  mnuNeu_Click(1);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 5);
  mnuDateiname_Click(1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], path);
  EXPECT_EQ(RM00(3, 2, 1), 99);
}

TEST_F(MenuEngine, WriteProtectionDecidesWhetherSaveWrites) {
  TempDir dir;
  const std::string path = dir.file("protected.fix");
  ui.valueAnswers = {accept({3, 3})};
  mnuNeu_Click(1);
  ui.fileAnswers = {ScriptedPlatform::file(path)};
  mnuDatei_Click(4);
  ASSERT_EQ(FIXErrCode, 0);

  mnuDatei_Click(12);  // on
  RM00(1, 1, 1) = 42;
  RMAccChanged = -1;
  ui.boxAnswers = {MsgAnswer::Ok};
  mnuDatei_Click(3);
  EXPECT_EQ(ui.boxes.back().text, "Actual file write protected. No write access.\r\nPlease clear the write protection.");
  FIXHeader h;
  EXPECT_EQ(fileImage(path, h)(1, 1, 1), 0);

  mnuDatei_Click(11);  // off
  mnuDatei_Click(3);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(fileImage(path, h)(1, 1, 1), 42);
}

TEST_F(MenuEngine, SizeChangeThenUndo) {
  ui.valueAnswers = {accept({4, 3}), accept({6, 5, 0, 0})};
  mnuNeu_Click(1);
  RM00(1, 1, 1) = 7;
  mnuBildmatrixgröße_Click(1);  // 6 x 5 whose pixel (1, 1) is the old (0, 0)
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 6);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 5);
  EXPECT_EQ(RM00(2, 2, 1), 7);
  EXPECT_EQ(RMUndoValid, -1);

  mnuBildverwaltung_Click(11);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 4);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 3);
  EXPECT_EQ(RM00(1, 1, 1), 7);

  // Nothing left to undo: a box, and code 91.
  ui.boxAnswers = {MsgAnswer::Ok};
  mnuBildverwaltung_Click(11);
  EXPECT_EQ(ui.boxes.back().text, "No Undo image available.");
}

TEST_F(MenuEngine, LevelsAndResolution) {
  ui.valueAnswers = {accept({4, 3})};
  mnuNeu_Click(1);
  mnuSchwarzWeissPegel_Click(4);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), -127.5);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 127.5);
  EXPECT_EQ(RMAccHdrChanged, -1);
  mnuSchwarzWeissPegel_Click(1);
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 255);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 0);

  // 0.1 mm pixels at scale 1 make 100 dots per cm; 127 dpi by scale, then 20 dots per mm by
  // the geo coordinates: each time the next dialog proposes the resolution just set.
  ASSERT_EQ(resolutionShown(), 100);
  ui.valueAnswers = {accept({127, 1, 1}), accept({20, 3, 2}), cancel()};
  mnuBildverwaltung_Click(51);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_NEAR(resolutionShown(), 50, 1e-9);
  EXPECT_EQ(RMHdr[0].GeoScaX.toDouble(), 0.5);
  mnuBildverwaltung_Click(51);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_NEAR(resolutionShown(), 200, 1e-9);
  EXPECT_EQ(RMHdr[0].GeoScaX.toDouble(), 0.5);  // the scale stayed; the corners moved
  mnuBildverwaltung_Click(51);
  EXPECT_NEAR(ui.valueDialogs.back().value[0], 200, 1e-9);
}

TEST_F(MenuEngine, CopiesBetweenAccumulatorAndOperands) {
  ui.valueAnswers = {accept({4, 3}), accept({9, 9})};
  mnuNeu_Click(1);
  RM00(2, 2, 1) = 5;
  mnuSOp_Click(1);  // accumulator into RM08
  mnuTOp_Click(1);  // and into RM09
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[8], -1);
  EXPECT_EQ(RMHdr[8].ImgXXXX, 4);
  EXPECT_EQ(RM08(2, 2, 1), 5);
  EXPECT_EQ(RM09(2, 2, 1), 5);

  mnuNeu_Click(1);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 9);
  RMAccChanged = 0;
  mnuSOp_Click(9);  // back into the accumulator, which counts as changed
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 4);
  EXPECT_EQ(RM00(2, 2, 1), 5);
  EXPECT_EQ(RMAccChanged, -1);

  mnuTOp_Click(11);
  EXPECT_EQ(RMUsed[9], 0);
  // Copying an empty operand fails with code 57 and leaves the accumulator.
  mnuTOp_Click(9);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(RM00(2, 2, 1), 5);
}

}  // namespace
}  // namespace qlb::test
