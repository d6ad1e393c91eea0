// The SVG map signature submenu: the generator items, the file-name prefix, the skeleton
// colour, the documentation window and the Help menu's documentation item.

#include "help/help_menu.h"
#include "mainwindow/menu_svg.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"
#include "plot/primitives.h"
#include "plot/svg_documentation.h"
#include "plot/svg_execute.h"

namespace qlb::test {
namespace {

// The two SVG resets run on both sides of every test, after the base set-up and before the base
// tear-down, so that state kept by the reader and the menu neither comes in from an earlier test
// nor leaks into the next.
class SvgMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    resetSvgReader();
    resetSvgMenu();
  }
  void TearDown() override {
    resetSvgReader();
    resetSvgMenu();
    MenuTest::TearDown();
  }
};

// The three items differ only in the first number of the command's first group: item 10 sends 0,
// item 15 sends 1 and item 20 sends 2.
TEST_F(SvgMenu, GeneratorItemsSendTheCommandWithTheirMode) {
  const SimpleItem items[] = {
      {mnuSVG_Click, 10, "SVGInterpreter|NEW|0,0,0,0|0,0|||5,5"},
      {mnuSVG_Click, 15, "SVGInterpreter|NEW|1,0,0,0|0,0|||5,5"},
      {mnuSVG_Click, 20, "SVGInterpreter|NEW|2,0,0,0|0,0|||5,5"},
  };
  expectSimpleItems(items);
}

TEST_F(SvgMenu, PrefixKeepsOnEmptyAnswerAndClearsOnLeadingBlank) {
  struct Case {
    std::optional<std::string> answer;
    const char* before;
    const char* after;
  };
  // An empty answer and no answer at all both keep the old prefix. A leading blank clears it even
  // when text follows, so " x" gives "" and not "x".
  const Case cases[] = {
      {"map_", "", "map_"}, {"", "old_", "old_"}, {std::nullopt, "old_", "old_"},
      {" x", "old_", ""},   {"new", "old_", "new"},
  };
  for (const Case& c : cases) {
    SVGFilePrefix = c.before;
    // Emptied for each case so that the count of one and the index 0 below refer to this case's
    // box.
    ui.inputBoxes.clear();
    ui.inputAnswers.push_back(c.answer);
    mnuSVG_Click(25);
    EXPECT_EQ(SVGFilePrefix, c.after) << c.before;
    ASSERT_EQ(ui.inputBoxes.size(), 1u);
    EXPECT_EQ(ui.inputBoxes[0][1], "SVG file name prefix");
    EXPECT_EQ(ui.inputBoxes[0][2], c.before);
    EXPECT_EQ(ui.statusText(), "Set SVG file name prefix: Finished.");
  }
  // The box of the last case is still there, because the list is emptied at the start of a pass
  // and not at its end.
  EXPECT_EQ(ui.inputBoxes[0][0],
            "The SVG file name prefix is the first part of the genearted file name. It can be used as a file group "
            "name. The file name root of each single file will be taken from the <id>-Attribute of the SVG-<svg>- "
            "or SVG-<g>-element.\r\n\r\n(<Empty> = Abort, <Space(s)> = Clear)");
  EXPECT_TRUE(sent.empty());
}

TEST_F(SvgMenu, SkeletonColourGoesIntoTheFirstFourChannels) {
  // A marker in the fifth slot: the comparison below covers slots 1 to 5, so 77 must survive while
  // 1 to 4 are overwritten.
  PLTSkeletonGrey[5] = 77;
  ui.valueAnswers.push_back(accept({2}));
  mnuSVG_Click(28);
  // tomato is (255, 99, 71): in the printing norm 0, 156, 184.
  EXPECT_EQ(ui.statusText(), "New SVG skeleton graph color: tomato - 0 156 184 0");
  EXPECT_EQ(std::vector<float>(PLTSkeletonGrey + 1, PLTSkeletonGrey + 6), (std::vector<float>{0, 156, 184, 0, 77}));
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"SVG skeleton color",
                                                     "   1 royalblue   2 tomato   3 crimson   4 sienna   5 goldenrod"
                                                     "   6 limegreen   7 seagreen   8 turquoise   9 slategray   10 "
                                                     "black",
                                                     "Color  1..10 = 1"}));

  // The dialog starts at the colour chosen last; a cancel changes nothing.
  ui.valueAnswers.push_back(accept({1}));
  mnuSVG_Click(28);
  // Each channel is 255 minus the RGB value: royalblue (65, 105, 225) gives 190, 150, 30.
  EXPECT_EQ(ui.statusText(), "New SVG skeleton graph color: royalblue - 190 150 30 0");
  EXPECT_EQ(dialogRows(1).back(), "Color  1..10 = 2");
  ui.setStatusText("");
  ui.valueAnswers.push_back(cancel());
  mnuSVG_Click(28);
  EXPECT_EQ(ui.statusText(), "");
  EXPECT_EQ(PLTSkeletonGrey[1], 190);
}

TEST_F(SvgMenu, DocumentationIsShownModallyAndInTheHelpMenu) {
  // The expected text comes from the generator itself, so the test ties both windows to it without
  // fixing the wording.
  std::string text;
  SUBSvgDocumentation(text);
  ui.textAnswers.push_back({});
  mnuSVG_Click(30);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_EQ(ui.textWindows[0].title, "SVG elements");
  EXPECT_TRUE(ui.textWindows[0].modal);
  EXPECT_TRUE(ui.textWindows[0].monospaced);
  EXPECT_EQ(ui.textWindows[0].text, text);

  registerSvgMenuHandlers();
  mnuHilfe_Click(750);
  ASSERT_EQ(ui.textWindows.size(), 2u);
  EXPECT_FALSE(ui.textWindows[1].modal);
  EXPECT_EQ(ui.textWindows[1].text, text);
  // Takes the source of item 750 away again, so that it does not outlast this test.
  setHelpDocumentationSource(750, nullptr);
}

}  // namespace
}  // namespace qlb::test
