// The store and the lookups on the synthetic help source, and the compiled-in help.

#include <gtest/gtest.h>

#include <climits>

#include "help/help_lookup.h"
#include "help/help_store.h"
#include "help_fixture.h"
#include "mainwindow/init.h"

namespace qlb::test {
namespace {

// Expected results of the lookups, indexed by page number. The values run: page title, page
// number, chapter title, chapter number, monospaced flag (-1 for monospaced, else 0) and text with
// CR LF after the lines. Page 1 lies before the first chapter, so it has chapter number 0 and no
// chapter title. The text of page 6 is built with its length of 27 because a plain literal would
// end at the NUL inside it.
const CurrentPage kPage[] = {
    {},  // pages count from 1
    {"Vorwort", 1, "", 0, 0, "Seite vor dem ersten Kapitel.\r\n"},
    {"Erstes Kapitel", 2, "Erstes Kapitel", 1, 0,
     "  Eingerückt, mit \"Anführungszeichen\" und C:\\Pfad\\\r\n\r\n"},
    {"Zweite Seite", 3, "Erstes Kapitel", 1, -1,
     "Spalte 1\tSpalte 2\r\nFarbe #f0f088 im Text.\r\n"},
    {"Zweites Kapitel", 4, "Zweites Kapitel", 2, 0, "Zweites Kapitel, erste Seite.\r\n"},
    {"Übergang", 5, "Zweites Kapitel", 2, 0, "Proportional.\r\n"},
    {"Letzte Seite", 6, "Zweites Kapitel", 2, 0, std::string("\r\nEnde.\r\nMit NUL\0 mitten.\r\n", 27)},
};

// The upper bound follows from the source: 35 lines less 3 comment lines are 32, and the element
// taken by ";;;" makes 33, with the lines counting from 1.
TEST_F(FixtureStore, StoreHoldsTheNonCommentLinesAndTheCounts) {
  // 35 source lines: 3 comment lines, one of them ";;;", which still takes an element.
  EXPECT_EQ(HLPDeHelpText.ubound(), 33);
  EXPECT_EQ(HLPMaxPageNumb, 6);
  EXPECT_EQ(HLPMaxChapterNumb, 2);
  EXPECT_EQ(HLPDeHelpText[1], "Text vor der ersten Seite gehört zu keiner Seite.");
  EXPECT_EQ(HLPDeHelpText[7], "  Eingerückt, mit \"Anführungszeichen\" und C:\\Pfad\\");
  EXPECT_EQ(HLPDeHelpText[8], "");
  EXPECT_EQ(HLPDeHelpText[14], "#VAR");  // the comment line between is not stored
  EXPECT_EQ(HLPDeHelpText[32], "#GLOSSAR");
  EXPECT_EQ(HLPDeHelpText[33], "");
  // A filled store is left alone.
  SUBHelpInit();
  // A second call that appended or counted again would raise the bound above 33 and the page count
  // above 6.
  EXPECT_EQ(HLPDeHelpText.ubound(), 33);
  EXPECT_EQ(HLPMaxPageNumb, 6);
}

// The rows fix a column format: after "#" come three characters of key, the fourth character is
// skipped whatever it is, and the rest is the argument. So "#CHAPTER" gives "CHA", drops the "P"
// and leaves "TER", and "#mono" leaves nothing. Key and argument are trimmed and the key is put in
// capitals: "#en = Titel" has the key columns "en ", which become "EN". Columns are characters,
// not bytes, as "#äöü=x" shows.
TEST(HtxLineFormat, KeysAndArguments) {
  struct Row {
    const char* line;
    HtxKind kind;
    const char* key;
    const char* argument;
  } rows[] = {
      {"#PAG=Rückgängig", HtxKind::Instruction, "PAG", "Rückgängig"},
      {"#CHAPTER", HtxKind::Instruction, "CHA", "TER"},
      {"#GLOASSAR", HtxKind::Instruction, "GLO", "SSAR"},
      {"#MONOSPACED", HtxKind::Instruction, "MON", "SPACED"},
      {"#mono", HtxKind::Instruction, "MON", ""},
      {"#en = Titel mit Blanks  ", HtxKind::Instruction, "EN", "Titel mit Blanks"},
      {"#äöü=x", HtxKind::Instruction, "ÄÖÜ", "x"},
      {"#", HtxKind::Instruction, "", ""},
      {";#PAG=x", HtxKind::Comment, "", ""},
      {" #PAG=x", HtxKind::Paragraph, "", ""},
      {"", HtxKind::Paragraph, "", ""},
  };
  // The markers count in the first column alone: a ";" there wins over a following "#", and a
  // blank before "#" turns the line into a paragraph.
  for (const Row& r : rows) {
    const HtxLine l = htxParseLine(r.line);
    EXPECT_EQ(l.kind, r.kind) << r.line;
    EXPECT_EQ(l.key, r.key) << r.line;
    EXPECT_EQ(l.argument, r.argument) << r.line;
  }
}

TEST_F(FixtureStore, PagesByNumber) {
  for (int n = 1; n <= 6; ++n) {
    SUBHelpFindPageByNumber(n);
    EXPECT_EQ(CurrentPage::now(), kPage[n]) << "page " << n;
  }
  // The numbers next to the valid range 1 to 6, a negative one as met when leafing on from a
  // generated page, and both ends of the 32-bit range.
  for (int n : {0, -1, 7, -98, INT32_MIN, INT32_MAX}) {
    SUBHelpFindPageByNumber(3);  // a monospaced page before: the failure sets 0
    SUBHelpFindPageByNumber(n);
    // A failed lookup by number keeps the number asked for as the page number and sets the chapter
    // to 0. The window counts on from that number.
    const std::string num = std::to_string(n);
    EXPECT_EQ(CurrentPage::now(), (CurrentPage{"Seite " + num, n, "Chapter <unknown>", 0, 0,
                                               "Page " + num + " not found in the help text. "}));
  }
}

// In the fixture chapter 1 starts at page 2 and chapter 2 at page 4, so the lookup has to stop at
// the first page of the chapter.
TEST_F(FixtureStore, FirstPagesOfChapters) {
  SUBHelpFindChapterByNumber(1);
  EXPECT_EQ(CurrentPage::now(), kPage[2]);
  SUBHelpFindChapterByNumber(2);
  EXPECT_EQ(CurrentPage::now(), kPage[4]);
  // Here the failure keeps the chapter number asked for and sets the page to 0, the reverse of a
  // failed lookup by page number.
  for (int n : {0, 3, -5}) {
    SUBHelpFindChapterByNumber(n);
    const std::string num = std::to_string(n);
    EXPECT_EQ(CurrentPage::now(),
              (CurrentPage{"Page <non existing>", 0, "Chapter <unknown>", n, 0,
                           "Chapter " + num + " not found in the Help text. "}));
  }
}

// The whole title must match: "Zweite" does not find "Zweite Seite", and a blank before or after
// it is not trimmed. Case is ignored for umlauts too, so "ÜBERGANG" finds page 5.
TEST_F(FixtureStore, PagesByTitleIgnoreCaseButNotBlanks) {
  struct Row {
    const char* title;
    int page;  // 0: not found
  } rows[] = {
      {"Zweite Seite", 3}, {"zweite seite", 3}, {"ZWEITE SEITE", 3}, {"übergang", 5},
      {"ÜBERGANG", 5},     {"Vorwort", 1},      {" Zweite Seite", 0}, {"Zweite Seite ", 0},
      {"", 0},             {"Zweite", 0},       {"Nach dem Ende.", 0},
  };
  for (const Row& r : rows) {
    SUBHelpFindPageByName(r.title);
    if (r.page > 0) {
      EXPECT_EQ(CurrentPage::now(), kPage[r.page]) << r.title;
    } else {
      // A title that is not found comes back in the page name and in the message, and both numbers
      // are 0. The empty title gives the name "Page " with nothing after it.
      const std::string t = r.title;
      EXPECT_EQ(CurrentPage::now(), (CurrentPage{"Page " + t, 0, "Chapter <unknown>", 0, 0,
                                                 "Page »" + t + "« not found in the Help text. "}))
          << r.title;
    }
  }
}

TEST_F(FixtureStore, ContentsAndGlossaryLists) {
  // The old entries show that the list is replaced and not added to.
  std::vector<std::string> list{"stale", "entries"};
  SUBHelpContentsList(list);
  // Element 0 is empty, so the entries count from 1. A " " stands before a chapter that has pages
  // ahead of it; chapter 1 gets one here because "Vorwort" precedes it.
  EXPECT_EQ(list, (std::vector<std::string>{"", "Vorwort", " ", "Erstes Kapitel", "Zweite Seite",
                                            " ", "Zweites Kapitel", "Übergang",
                                            "Letzte Seite"}));
  // The "#GLOSSAR" after "#END" is never read.
  SUBHelpGlossaryList(list);
  // The glossary comes in page order and without blanks between chapters; the sorting is seen in
  // the window model's list.
  EXPECT_EQ(list, (std::vector<std::string>{"", "Vorwort", "Erstes Kapitel", "Zweites Kapitel",
                                            "Letzte Seite"}));
}

TEST_F(HelpTest, LookupRefillsAStoreSetBack) {
  // A lookup refills a store that was set back to one line.
  EXPECT_EQ(HLPDeHelpText.ubound(), 1);
  std::vector<std::string> list;
  SUBHelpContentsList(list);
  EXPECT_GT(HLPDeHelpText.ubound(), 1);
  // The empty element 0, 112 titles and 5 blanks make 118, which also shows that the compiled-in
  // help was loaded.
  EXPECT_EQ(list.size(), 1u + 112 + 5);
}

// ---- the compiled-in help ----

TEST_F(RealStore, CountsAndRefill) {
  // The counts are those of the compiled-in text. A page or chapter added there changes them here,
  // in the list sizes below and in the window test.
  EXPECT_EQ(HLPMaxPageNumb, 112);
  EXPECT_EQ(HLPMaxChapterNumb, 6);
  const int32_t upper = HLPDeHelpText.ubound();
  // Set back to one line as the re-initialisation does: the refill counts from 0 again.
  HLPDeHelpText.redim(1);
  SUBHelpInit();
  EXPECT_EQ(HLPDeHelpText.ubound(), upper);
  EXPECT_EQ(HLPMaxPageNumb, 112);
  EXPECT_EQ(HLPMaxChapterNumb, 6);
}

TEST_F(RealStore, EveryTitleOtherWindowsAskForIsAPage) {
  const char* titles[] = {
      "Image-Parameter", "Geo-Parameter", "Radio-Parameter", "Kommentarbereich",
      "Höhenlinienzahlen-Schriftauswahl", "Höhenlinienzahlen-Konfiguration",
      "Höhenlinienzahlen-Positionierung", "Höhenlinienzahlen-Satz",
      "Kubisch-gleichabständige Interpolation mit Lagrange-Polynomen",
      "Kubische Polynome (allgemein)", "Kubikkoeffiziententabellierung (CCT)", "Bézierkurven",
      "Bézierkurven (Formel)", "SVG-Ellipsenbögen"};
  std::vector<std::string> glossary;
  SUBHelpGlossaryList(glossary);
  for (const char* t : titles) {
    SUBHelpFindPageByName(t);
    EXPECT_GT(HLPPageNumb, 0) << t;
    // The lookup ignores case, but the page name carries the spelling of the help text, so this
    // also catches a title that differs in case.
    EXPECT_EQ(HLPPageName, t);
    EXPECT_FALSE(HLPPageText.empty()) << t;
    // "Bézierkurven (Formel)" is the one title of this list that is shown monospaced.
    EXPECT_EQ(HLPMonospaced, std::string(t) == "Bézierkurven (Formel)" ? -1 : 0) << t;
    EXPECT_NE(std::find(glossary.begin(), glossary.end(), t), glossary.end()) << t;
  }
  SUBHelpFindPageByName("geo-parameter");
  EXPECT_EQ(HLPPageName, "Geo-Parameter");
  EXPECT_EQ(HLPChapterName, "Aufbau der Fixbilder");
}

TEST_F(RealStore, ChaptersAndContents) {
  const char* chapters[] = {"Über das Programm Quelba", "Arbeiten mit Quelba",
                            "Die Menüfunktionen",       "Dateiformate",
                            "Aufbau der Fixbilder",     "Anhang"};
  for (int c = 1; c <= 6; ++c) {
    SUBHelpFindChapterByNumber(c);
    // The first page of a chapter bears the chapter's own title.
    EXPECT_EQ(HLPPageName, chapters[c - 1]);
    EXPECT_EQ(HLPChapterName, chapters[c - 1]);
    EXPECT_EQ(HLPChapterNumb, c);
  }
  SUBHelpFindPageByName("Anhang");
  EXPECT_EQ(HLPPageText, "\r\nEs folgen Einzelthemen.\r\n\r\n");
  std::vector<std::string> list;
  SUBHelpContentsList(list);
  ASSERT_EQ(list.size(), 1u + 112 + 5);  // 112 titles and a blank before chapters 2 to 6
  EXPECT_EQ(list[1], "Über das Programm Quelba");
  // Chapter 1 has pages 1 to 12 in elements 1 to 12. The blank takes 13, and page 13, the first of
  // chapter 2, moves to 14.
  EXPECT_EQ(list[13], " ");
  EXPECT_EQ(list[14], "Arbeiten mit Quelba");
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

TEST_F(HelpTest, ProgramInitialisationFillsTheStoreOnceEachTime) {
  SUBProgramInit();
  EXPECT_EQ(HLPMaxPageNumb, 112);
  const int32_t upper = HLPDeHelpText.ubound();
  // SUBHelpInit leaves a filled store alone, so this mark would survive if the initialisation did
  // not set the store back first.
  HLPDeHelpText[1] = "changed";
  SUBProgramInit();  // the test menu's re-initialisation refills the store
  // The same bound as before means that the second fill replaced the lines and did not append
  // them.
  EXPECT_EQ(HLPDeHelpText.ubound(), upper);
  EXPECT_NE(HLPDeHelpText[1], "changed");
  EXPECT_EQ(HLPMaxPageNumb, 112);
  EXPECT_EQ(HLPMaxChapterNumb, 6);
}

}  // namespace
}  // namespace qlb::test
