// The help display with its two generated pages, and the Help menu.

#include "plot/svg_documentation.h"
#include "plot/vpa.h"
#include "help/help_display.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/formatdoc.h"
#include "help/help_menu.h"
#include "numerics/matfile.h"
#include "rta/doc_text.h"
#include "rta/listings.h"
#include "rta/processor_state.h"
#include "help_fixture.h"
#include "core/globals.h"
#include "mainwindow/menu_rta.h"
#include "mainwindow/menu_svg.h"
#include "mainwindow/menu_vpa.h"

namespace qlb::test {
namespace {

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again and the loop ends. The pattern must not be empty, since an empty one
// matches at every position.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

// The golden page holds "@EXEDIR@" and "@EXENAME@" where the program part names this
// test program.
void expectPageGolden(const std::string& actual, const std::string& golden) {
  // Directory and name of the running executable are filled in at test time, so the stored page
  // holds on any build directory.
  const ProgramVersionInfo& v = programVersionInfo();
  const std::string expected = replaceAll(
      replaceAll(readAll(helpDataPath(golden)), "@EXEDIR@", v.exeDirectory), "@EXENAME@",
      v.exeName);
  // On a difference the actual text goes to a file in the current working directory, not next to
  // the golden page, and the message gives its absolute path. The failure is non-fatal, so the
  // calling test runs on.
  if (actual != expected) {
    writeAll(golden + ".actual", actual);
    ADD_FAILURE() << "differs from " << golden << "; actual text in "
                  << std::filesystem::absolute(golden + ".actual").string();
  }
}

// Builds on the compiled-in help, so titles can be looked up for real, and adds a scripted
// platform that records status messages, help windows and text windows. A new fixture object per
// test starts these records afresh.
class HelpDisplay : public RealStore {
 protected:
  // The tick count is a global that one test sets to 125; it goes back to zero here so that no
  // later test sees it.
  void TearDown() override {
    TimerTicks = 0;
    RealStore::TearDown();
  }
  ScriptedPlatform ui;
};

TEST_F(HelpDisplay, GenerationPageMatchesGolden) {
  TimerTicks = 125;  // 12.5 s
  expectPageGolden(HLPGenerationInformationText(), "generation_page.txt");
  // The golden comparison takes the name from the same source as the page and would accept any
  // name, so the expected one is pinned here.
  EXPECT_EQ(programVersionInfo().exeName, "test_help");
}

TEST_F(HelpDisplay, ActualInformationPageMatchesGolden) {
  expectPageGolden(HLPActualInformationText(), "actual_page.txt");
}

TEST_F(HelpDisplay, GenerationTextFollowsTheTestFlag) {
  // The flag is set before the reset, so the reset already runs with it, and the text is built
  // only afterwards.
  TestFlag = -1;
  resetMainWindowGlobals();
  EXPECT_NE(HLPGenerationInformationText().find("Generation:" + std::string(20, ' ') +
                                                "\tTest Generation\r\n"),
            std::string::npos);
  // Cleared before TearDown, whose reset of the main window globals must run with the flag off
  // again.
  TestFlag = 0;
}

// Case does not matter. "generation whatever" agrees in its first eleven characters, the blank
// included, and "actual info" is exactly eleven long, while "Generation" has only ten and goes to
// the store as an ordinary title.
TEST_F(HelpDisplay, TitlesChooseTheGeneratedPagesByTheirFirstElevenCharacters) {
  struct Row {
    const char* title;
    int32_t page;  // -99, -97, or 0 for a lookup in the store that finds nothing
    const char* status;
  } rows[] = {
      {"Generation information", -99, "Help: Generation information ..."},
      {"GENERATION INFORMATION", -99, "Help: Generation information ..."},
      {"generation whatever", -99, "Help: Generation information ..."},
      {"Generation", 0, nullptr},
      {"Actual information", -97, "Help: Actual Information ..."},
      {"actual info", -97, "Help: Actual Information ..."},
      {"Actual", 0, nullptr},
      {"Quelba information", 0, nullptr},
      {"Passpunkteingabe", 0, nullptr},
  };
  for (const Row& r : rows) {
    ui.statusHistory.clear();
    // The window counter runs on through the rows, so each row compares with the value before its
    // own call; the status history is cleared instead.
    const int windows = ui.helpWindows;
    SUBHelpShow(r.title, "Schritt 1");
    EXPECT_EQ(ui.helpWindows, windows + 1) << r.title;
    EXPECT_EQ(HLPPageNumb, r.page) << r.title;
    if (r.page == -99) {
      EXPECT_EQ(CurrentPage::now(),
                (CurrentPage{"Generation information", -99, "Liesmich", -1, -1,
                             HLPGenerationInformationText()}));
    } else if (r.page == -97) {
      // Unlike the generation page, this one is not monospaced: the fifth value is 0 here and -1
      // there.
      EXPECT_EQ(CurrentPage::now(), (CurrentPage{"Actual information", -97, "Liesmich", -1, 0,
                                                 HLPActualInformationText()}));
    } else {
      // A failed lookup still opens a window. Page number 0 marks the miss, and name and text are
      // made from the title asked for.
      EXPECT_EQ(HLPPageName, std::string("Page ") + r.title);
      EXPECT_EQ(HLPPageText, std::string("Page »") + r.title + "« not found in the Help text. ");
    }
    if (r.status) {
      EXPECT_EQ(ui.statusHistory, std::vector<std::string>{r.status}) << r.title;
    } else {
      EXPECT_TRUE(ui.statusHistory.empty()) << r.title;
    }
  }
  // After generated pages and misses, a title from the store must still replace name and chapter.
  SUBHelpShow("Image-Parameter", "");
  EXPECT_EQ(HLPPageName, "Image-Parameter");
  EXPECT_EQ(HLPChapterName, "Aufbau der Fixbilder");
}

// ---- Help menu ----

TEST_F(HelpDisplay, MenuItemsInDisplayOrder) {
  std::vector<std::pair<int, std::string>> items;
  for (const HelpMenuItem& i : helpMenuItems()) items.emplace_back(i.index, i.caption);
  EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{
                       {710, "&Quelba-Help"},
                       {720, "&Fixlib documentation"},
                       {730, "&Matlib documentation"},
                       {740, "&VPA documentation"},
                       {750, "&SVG documentation"},
                       {760, "&RTA Documentation"},
                       {770, "Last RTA call protocol"},
                       {860, "&Actual information"},
                       {870, "&Generation information"}}));
  EXPECT_STREQ(kHelpMenuCaption, "&Help");
}

TEST_F(HelpDisplay, MenuHelpPages) {
  mnuHilfe_Click(870);
  EXPECT_EQ(HLPPageNumb, -99);
  mnuHilfe_Click(860);
  EXPECT_EQ(HLPPageNumb, -97);
  // The generated pages do not depend on the store.
  HLPDeHelpText.redim(1);
  // With the store cut down to an end mark, item 870 must still show its page.
  HLPDeHelpText[1] = "#END";
  mnuHilfe_Click(870);
  EXPECT_EQ(HLPPageNumb, -99);
  // Drops the cut-down store. The test does not call SUBHelpInit itself before item 710 has to
  // show page 1.
  resetHelpGlobals();
  mnuHilfe_Click(710);  // the opening page of the help
  EXPECT_EQ(HLPPageNumb, 1);
  EXPECT_EQ(HLPChapterName, "Über das Programm Quelba");
  // Four windows from the clicks on 870, 860, 870 and 710; the unknown indexes 999 and 0 below
  // must add none.
  EXPECT_EQ(ui.helpWindows, 4);
  mnuHilfe_Click(999);
  mnuHilfe_Click(0);
  EXPECT_EQ(ui.helpWindows, 4);
  EXPECT_TRUE(ui.textWindows.empty());
}

TEST_F(HelpDisplay, MenuDocumentationTexts) {
  // The Fix and matrix texts come from their libraries; the SVG and VPA menus hand theirs
  // to the Help menu when they are installed, whatever ran before.
  registerSvgMenuHandlers();
  registerVpaMenuHandlers();
  registerRtaMenuHandlers();
  std::string fixDoc, matDoc;
  FIXDescFormatDoc(fixDoc);
  MATDocumentation(matDoc);
  std::string svgDoc;
  SUBSvgDocumentation(svgDoc);
  std::string vpaDoc;
  SUBVpaDocumentation(vpaDoc);
  const std::string rtaDoc = RTADocText();
  // Taken before the clicks, so the protocol must not change until item 770 is compared with it.
  const std::string rtaProtocol = RTAExecProtocol();
  struct Row {
    int index;
    const char* caption;
    const std::string* wired;  // the text wired in, or none yet
  } rows[] = {{720, "Fixlib documentation", &fixDoc},
              {730, "Matlib documentation", &matDoc},
              {740, "VPA documentation", &vpaDoc},
              {750, "Quelba SVG documentation", &svgDoc},
              {760, "RTA documentation", &rtaDoc},
              {770, "Last RTA call protocol", &rtaProtocol}};
  for (const Row& r : rows) {
    ui.statusHistory.clear();
    mnuHilfe_Click(r.index);
    if (r.wired) {
      // Fatal on purpose, because the next lines read element 0. Clearing the list after each row
      // keeps the expected count at one.
      ASSERT_EQ(ui.textWindows.size(), 1u) << r.index;
      // Window titles are not simply the menu captions without the ampersand: "&SVG documentation"
      // opens "Quelba SVG documentation".
      EXPECT_EQ(ui.textWindows[0].title, r.caption);
      EXPECT_EQ(ui.textWindows[0].text, *r.wired);
      EXPECT_FALSE(r.wired->empty());
      EXPECT_TRUE(ui.textWindows[0].monospaced);
      EXPECT_FALSE(ui.textWindows[0].modal);
      ui.textWindows.clear();
      continue;
    }
    EXPECT_TRUE(ui.textWindows.empty()) << r.index;
    ASSERT_EQ(ui.statusHistory.size(), 1u);
    EXPECT_NE(ui.statusHistory[0].find(": not available."), std::string::npos);

    // A library hands its routine to the menu.
    const std::string text = "text of " + std::to_string(r.index) + "\r\n";
    setHelpDocumentationSource(r.index, [text] { return text; });
    mnuHilfe_Click(r.index);
    ASSERT_EQ(ui.textWindows.size(), 1u) << r.index;
    EXPECT_EQ(ui.textWindows[0].title, r.caption);
    EXPECT_EQ(ui.textWindows[0].text, text);
    EXPECT_TRUE(ui.textWindows[0].monospaced);
    EXPECT_FALSE(ui.textWindows[0].modal);
    ui.textWindows.clear();
    setHelpDocumentationSource(r.index, nullptr);
  }
  // An item whose library has not handed its text says so; an index the menu lacks is
  // ignored.
  setHelpDocumentationSource(770, nullptr);
  ui.statusHistory.clear();
  mnuHilfe_Click(770);
  EXPECT_TRUE(ui.textWindows.empty());
  EXPECT_EQ(ui.statusHistory, std::vector<std::string>{"Last RTA call protocol: not available."});
  // Handing in a text for an index does not create a menu item, so the click on 771 opens nothing.
  setHelpDocumentationSource(771, [] { return std::string("x"); });
  mnuHilfe_Click(771);
  EXPECT_TRUE(ui.textWindows.empty());
  EXPECT_EQ(ui.helpWindows, 0);
  // Registering again gives item 770 back the source taken away above.
  registerSvgMenuHandlers();
  registerVpaMenuHandlers();
  registerRtaMenuHandlers();
  // Set after the last registration, so that nothing there can replace it. The handler ignores its
  // argument and answers 0 at once; it captures nothing and so may outlive this test.
  RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
}

}  // namespace
}  // namespace qlb::test
