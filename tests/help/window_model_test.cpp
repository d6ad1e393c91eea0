// The help window's state and navigation, headless.

#include "help/help_window_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "help/help_display.h"
#include "help_fixture.h"
#include "core/globals.h"

namespace qlb::test {
namespace {

// Runs the window model on the small fixture help. The model shows what the page globals hold, so
// open sets those first and then loads a new model, which carries nothing over from an earlier
// open. The status history is emptied last, so that a test sees just the messages of its own
// moves.
class HelpWindow : public FixtureStore {
 protected:
  // Opens the window on a page as the help display does.
  void open(const std::string& title) {
    HLPSetCurrentPage(title);
    w = HelpWindowModel();
    w.load();
    ui.statusHistory.clear();
  }
  void expectShown(const std::string& caption, const std::string& label) {
    EXPECT_EQ(w.caption(), caption);
    EXPECT_EQ(w.pageNumberLabel(), label);
    // The shown text must agree with the global page text after a move, not just the caption and
    // the number.
    EXPECT_EQ(w.text(), HLPPageText);
  }
  ScriptedPlatform ui;
  HelpWindowModel w;
};

TEST_F(HelpWindow, ListsAndFirstShow) {
  open("zweite seite");
  // The contents list of the store without its empty element 0, and with the cancel entry added at
  // the end.
  EXPECT_EQ(w.contentsEntries(),
            (std::vector<std::string>{"Vorwort", " ", "Erstes Kapitel", "Zweite Seite", " ",
                                      "Zweites Kapitel", "Übergang", "Letzte Seite",
                                      "{Abbrechen}"}));
  // Sorted by title, unlike the page order that SUBHelpGlossaryList gives. The cancel entry comes
  // first because "{" sorts before letters and digits in this order.
  EXPECT_EQ(w.glossaryEntries(), (std::vector<std::string>{"{Abbrechen}", "Erstes Kapitel",
                                                           "Letzte Seite", "Vorwort",
                                                           "Zweites Kapitel"}));
  expectShown("Erstes Kapitel - Zweite Seite", "3");
  EXPECT_TRUE(w.monospaced());
  EXPECT_EQ(w.fontName(), "Courier New");
  EXPECT_EQ(w.fontPoints(), 8);
  // Goes from a monospaced page to a proportional one, so the font has to be set back from Courier
  // New 8 to Arial 10.
  w.firstPage();
  EXPECT_FALSE(w.monospaced());
  EXPECT_EQ(w.fontName(), "Arial");
  EXPECT_EQ(w.fontPoints(), 10);
  // A page before the first chapter: the chapter title is empty.
  expectShown(" - Vorwort", "1");
}

TEST(HelpListOrder, CaseAndAccentsDoNotCount) {
  std::vector<std::string> v = {"Zebra", "Über", "Binary", "Bézierkurven (Formel)", "Äpfel",
                                "bézierkurven", "Aktualitäten", "1 Zahl", "{Abbrechen}",
                                "Strasse", "Straße"};
  // Accented letters sort with their base letters: "Äpfel" stands after "Aktualitäten" because p
  // follows k, and "Bézierkurven" before "Binary" because e precedes i. Plain byte order would put
  // "Äpfel" and "Über" behind "Zebra".
  std::sort(v.begin(), v.end(), helpListLess);
  EXPECT_EQ(v, (std::vector<std::string>{"{Abbrechen}", "1 Zahl", "Aktualitäten", "Äpfel",
                                         "bézierkurven", "Bézierkurven (Formel)", "Binary",
                                         "Strasse", "Straße", "Über", "Zebra"}));
}

TEST_F(HelpWindow, PagesAndChaptersStopAtTheEnds) {
  open("Zweite Seite");
  w.nextPage();
  // The first page of a chapter: the caption is the chapter title alone.
  expectShown("Zweites Kapitel", "4");
  // The lookup itself names this page "Zweites Kapitel"; showing the first page of a chapter
  // empties the name, which keeps the title from appearing twice in the caption.
  EXPECT_EQ(HLPPageName, "");
  w.nextPage();
  expectShown("Zweites Kapitel - Übergang", "5");
  w.nextPage();
  // Page 6 is the last one, so this call stays there.
  w.nextPage();
  expectShown("Zweites Kapitel - Letzte Seite", "6");
  // Chapter 2 is the last, so the move leads to its first page, from page 6 back to page 4.
  w.nextChapter();
  expectShown("Zweites Kapitel", "4");
  w.previousChapter();
  expectShown("Erstes Kapitel", "2");
  w.previousChapter();
  expectShown("Erstes Kapitel", "2");
  w.previousPage();
  w.previousPage();
  expectShown(" - Vorwort", "1");
  // Nine moves give nine messages: a move that is stopped at an end reports itself too. The
  // messages are compared exactly, including the small "p" of the previous chapter.
  EXPECT_EQ(ui.statusHistory,
            (std::vector<std::string>{"Next help site ...", "Next help site ...",
                                      "Next help site ...", "Next help site ...",
                                      "Next help chapter ...", "previous help chapter ...",
                                      "previous help chapter ...", "Previous help site ...",
                                      "Previous help site ..."}));
  // From chapter 0 both chapter buttons lead to chapter 1.
  w.nextChapter();
  expectShown("Erstes Kapitel", "2");
  // Back to page 1, which is in chapter 0, so that the other chapter button starts from the same
  // place.
  w.firstPage();
  w.previousChapter();
  expectShown("Erstes Kapitel", "2");
}

TEST_F(HelpWindow, MovesFromGeneratedAndNotFoundPages) {
  open("Generation information");
  expectShown("Liesmich - Generation information", "-99");
  EXPECT_EQ(w.fontName(), "Courier New");
  // Adds 1 to -99 and asks for page -98; numbers below 1 are not raised to 1 on the way forward.
  w.nextPage();
  expectShown("Chapter <unknown> - Seite -98", "-98");
  EXPECT_EQ(w.text(), "Page -98 not found in the help text. ");

  open("Generation information");
  // Going back from -99 ends at page 1, the lower limit, and not at -100.
  w.previousPage();
  expectShown(" - Vorwort", "1");

  open("Actual information");
  expectShown("Liesmich - Actual information", "-97");
  EXPECT_EQ(w.fontName(), "Arial");
  // From this generated page the next chapter is number 0, which does not exist, while going back
  // is raised to chapter 1.
  w.nextChapter();
  expectShown("Chapter <unknown> - Page <non existing>", "0");
  EXPECT_EQ(w.text(), "Chapter 0 not found in the Help text. ");

  open("Actual information");
  w.previousChapter();
  expectShown("Erstes Kapitel", "2");

  open("Quelba information");
  expectShown("Chapter <unknown> - Page Quelba information", "0");
  // A title that was not found leaves page number 0, so the next page is page 1.
  w.nextPage();
  expectShown(" - Vorwort", "1");
}

TEST_F(HelpWindow, ListChoices) {
  open("Vorwort");
  // The cancel entry and the blank between chapters are no titles. The model returns false, keeps
  // the page and writes no message.
  for (const char* entry : {"{Abbrechen}", " "}) {
    EXPECT_FALSE(w.contentsChosen(entry));
    expectShown(" - Vorwort", "1");
  }
  EXPECT_FALSE(w.glossaryChosen("{Abbrechen}"));
  expectShown(" - Vorwort", "1");
  EXPECT_TRUE(ui.statusHistory.empty());

  EXPECT_TRUE(w.contentsChosen("Übergang"));
  expectShown("Zweites Kapitel - Übergang", "5");
  EXPECT_TRUE(w.glossaryChosen("Letzte Seite"));
  expectShown("Zweites Kapitel - Letzte Seite", "6");
  // The two spaces before "glossar" belong to the message.
  EXPECT_EQ(ui.statusHistory,
            (std::vector<std::string>{"Help site »Übergang« from index ...",
                                      "Help site from »Letzte Seite«  glossar ..."}));
}

TEST_F(HelpWindow, ResizeFitsTheTextField) {
  // For options 1 and 4 the field is 420 narrower and 1020 lower than the window: 9405 - 420 =
  // 8985 and 7365 - 1020 = 6345. For options 5 and 8 it is 300 and 900: 12000 - 300 = 11700 and
  // 9000 - 900 = 8100. A width of 421 still leaves 1, but 420 would leave 0, and then the size is
  // not changed.
  struct Row {
    int option, width, height;
    TwipsRect expected;
  } rows[] = {
      {1, 9405, 7365, {120, 420, 8985, 6345}},
      {4, 9405, 7365, {120, 420, 8985, 6345}},
      {5, 9405, 7365, {120, 420, 9105, 6465}},
      {8, 12000, 9000, {120, 420, 11700, 8100}},
      {1, 421, 1321, {120, 420, 1, 301}},
      {1, 420, 1320, {120, 420, 9192, 6852}},  // too small: the field keeps its size
  };
  for (const Row& r : rows) {
    OptPicDesTy2 = r.option;
    // A new model for each row, so that the last row meets the starting size of 9192 by 6852 and
    // not the result of the row before.
    HelpWindowModel m;
    m.resize(r.width, r.height);
    EXPECT_EQ(m.textPlace().left, r.expected.left);
    EXPECT_EQ(m.textPlace().top, r.expected.top);
    EXPECT_EQ(m.textPlace().width, r.expected.width) << r.option << " " << r.width;
    EXPECT_EQ(m.textPlace().height, r.expected.height) << r.option << " " << r.height;
  }
}

}  // namespace
}  // namespace qlb::test
