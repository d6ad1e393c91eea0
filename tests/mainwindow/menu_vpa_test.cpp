// The VPA submenu: the single instruction, the file item, the documentation window, the Help
// menu's documentation item and the toolbar's painting-tools button.

#include <algorithm>

#include "help/help_menu.h"
#include "mainwindow/menu_vpa.h"
#include "mainwindow/toolbar.h"
#include "menu_fixture.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "plot/vpa.h"

namespace qlb::test {
namespace {

class VpaMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    resetVpa();
    resetPlotLibrary();
  }
  void TearDown() override {
    resetVpa();
    resetPlotLibrary();
    MenuTest::TearDown();
  }

  bool displayed() const { return std::find(ui.auxHistory.begin(), ui.auxHistory.end(), "DONE") != ui.auxHistory.end(); }
};

TEST_F(VpaMenu, FileItemAndPaintingToolsSendTheirCommands) {
  const SimpleItem items[] = {
      {mnuVektorplot_Click, 10, "Zeichenwerkzeuge|UNI|0,0,0,0|0,0|||5,5"},
      {mnuVektorplot_Click, 20, "VPAAssembler|UNI|0,0,0,0|0,0|||5,5"},
  };
  expectSimpleItems(items);
  sent.clear();
  mnuVektorplot_Click(11);
  EXPECT_TRUE(sent.empty());

  // The toolbar's painting-tools button reaches the painting tools through index 10.
  registerVpaMenuHandlers();
  TSchaltflächenleiste_Click(98);
  EXPECT_EQ(sent, std::vector<std::string>{"Zeichenwerkzeuge|UNI|0,0,0,0|0,0|||5,5"});
}

TEST_F(VpaMenu, SingleInstructionRunsOnTheAccumulator) {
  ui.inputAnswers.push_back(std::string("IMAGENEW 20 10 1 MONO"));
  mnuVektorplot_Click(18);
  ASSERT_EQ(ui.inputBoxes.size(), 1u);
  EXPECT_EQ(ui.inputBoxes[0], (std::vector<std::string>{"VPA plot instruction", "VPA interpreter", ""}));
  EXPECT_EQ(ui.statusText(), "VPA instructuion: Done.");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 20);
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_EQ(VpaLine, "IMAGENEW 20 10 1 MONO");
  // Written past the engine: the accumulator counts as changed, and no undo copy was made.
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_EQ(RMAccHdrChanged, -1);
  EXPECT_NE(RMHdr[4].ImgXXXX, 20);
  EXPECT_TRUE(displayed());
  EXPECT_TRUE(sent.empty());

  // The next box offers the last line; a failing line reports its code and still shows.
  ui.auxHistory.clear();
  ui.inputAnswers.push_back(std::string("IMAGESET RADBLEV dark"));
  mnuVektorplot_Click(18);
  EXPECT_EQ(ui.inputBoxes[1][2], "IMAGENEW 20 10 1 MONO");
  EXPECT_EQ(ui.statusText(), "VPA instruction. Error code 86");
  EXPECT_TRUE(displayed());

  // The drawing is in the accumulator; the changed flag is set by a drawing alone.
  RMAccChanged = 0;
  RMAccHdrChanged = 0;
  ui.inputAnswers.push_back(std::string("PIXEL 3,4 200"));
  mnuVektorplot_Click(18);
  EXPECT_EQ(RM00(3, 4, 1), 200);
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_EQ(RMAccHdrChanged, 0);

  // A cancelled box empties the line and executes nothing.
  RMAccChanged = 0;
  ui.inputAnswers.push_back(std::nullopt);
  mnuVektorplot_Click(18);
  EXPECT_EQ(ui.inputBoxes[3][2], "PIXEL 3,4 200");
  EXPECT_EQ(VpaLine, "");
  EXPECT_EQ(ui.statusText(), "VPA instructuion: Done.");
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(VpaMenu, DocumentationItemResetsTheParametersAndHelpDoesNot) {
  PLTInit();
  PLTSet("PENSIZE", 7.0);
  ui.textAnswers.push_back({});
  mnuVektorplot_Click(30);
  EXPECT_EQ(PENSIZE, 1);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_EQ(ui.textWindows[0].title, "VPA instructions");
  EXPECT_TRUE(ui.textWindows[0].modal);
  EXPECT_TRUE(ui.textWindows[0].monospaced);
  EXPECT_EQ(ui.textWindows[0].text, PLTDocText);
  EXPECT_FALSE(PLTDocText.empty());

  registerVpaMenuHandlers();
  PLTSet("PENSIZE", 7.0);
  mnuHilfe_Click(740);
  EXPECT_EQ(PENSIZE, 7);
  ASSERT_EQ(ui.textWindows.size(), 2u);
  EXPECT_EQ(ui.textWindows[1].title, "VPA documentation");
  EXPECT_FALSE(ui.textWindows[1].modal);
  EXPECT_TRUE(ui.textWindows[1].monospaced);
  EXPECT_EQ(ui.textWindows[1].text, PLTDocText);

  // Before the first initialisation the Help item initialises the library.
  resetPlotLibrary();
  PLTDocText.clear();
  mnuHilfe_Click(740);
  ASSERT_EQ(ui.textWindows.size(), 3u);
  EXPECT_EQ(ui.textWindows[2].text, ui.textWindows[0].text);
}

}  // namespace
}  // namespace qlb::test
