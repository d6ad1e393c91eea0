// The Htx compiler: its module text (golden file), the compiled module filling the same
// store as the reader, the checked-in help module, and the dialog flow.

#include "help/htx_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "help/help_store.h"
#include "help_fixture.h"
#include "mainwindow/menu_extras.h"
#include "mainwindow/shell.h"

// The compiler's output for the fixture, compiled under another name than the store's own
// procedure.
#define SUBHelpInit SUBHelpInitFromFixtureModule
namespace qlb {
// Tests the path from help source text to a generated C++ module and on to the help store. One
// group of tests compares the module text with golden files and runs the compiled result against
// the reader, which fills the same global store directly from the source. The other scripts the
// answers to message boxes and file dialogs, runs the whole command and reads the file it wrote.
// The store and its page and chapter counts are global, and a generated module leaves a filled
// store alone, so they must be reset between the two ways of filling it.
void SUBHelpInitFromFixtureModule();
}
#include "../data/help/fixture_module.inc"
#undef SUBHelpInit

namespace qlb::test {
namespace {

// Handed to the compiler as a name for the banner, so it has to be the path the golden file was
// made with; a different spelling changes the text and fails the comparison.
constexpr const char* kFixtureModulePath = "tests/data/help/fixture_module.inc";

// Compares with a golden file; on a difference the actual text is written beside the test
// program for inspection.
void expectGolden(const std::string& actual, const std::string& goldenPath,
                  const std::string& name) {
  // The comparison is byte for byte, line ends included. The failure is not fatal, so the checks
  // after the call still run and can show which part of the module differs.
  const std::string golden = readAll(goldenPath);
  if (actual != golden) {
    writeAll(name + ".actual", actual);
    ADD_FAILURE() << "differs from " << goldenPath << "; the actual text is in "
                  << std::filesystem::absolute(name + ".actual").string();
  }
}

// Copies the store from index 0 up to and including its upper bound, so that two ways of filling
// it are compared in size as well as in content. The text itself starts at index 1.
std::vector<std::string> storeLines() {
  std::vector<std::string> v;
  for (int32_t i = 0; i <= HLPDeHelpText.ubound(); ++i) v.push_back(HLPDeHelpText[i]);
  return v;
}

TEST_F(HelpTest, ModuleOfTheFixtureMatchesGolden) {
  const std::string module =
      htxCompileModule(htxLines(helpDataPath("fixture.htx")), kFixtureModulePath);
  expectGolden(module, helpDataPath("fixture_module.inc"), "fixture_module.inc");
  const std::vector<std::string> lines = splitLines(module);
  // Banner: 80-character box lines in the form of the target language, the path in
  // capitals cut or filled to 35 characters.
  EXPECT_EQ(lines[0], "// " + std::string(76, '*'));
  // The path has 34 characters, so one blank fills it up to 35 and a second one separates it from
  // the dashes.
  EXPECT_EQ(lines[2], "// * TESTS/DATA/HELP/FIXTURE_MODULE.INC  -- QUELBA: HELP TEXT DEFINTIONS      *");
  // Six-digit indices; quotes and backslashes escaped; trailing blanks dropped; a comment
  // line takes no index; lower-case "#pag" counts as a page.
  const std::string text = module;
  EXPECT_NE(text.find("HLPDeHelpText.redim(33); HLPMaxPageNumb = 0; HLPMaxChapterNumb = 0;\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("HLPDeHelpText[HLP_LINE(000007)] = \"  Eingerückt, mit "
                      "\\\"Anführungszeichen\\\" und C:\\\\Pfad\\\\\";\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("HLPDeHelpText[HLP_LINE(000008)] = \"\";\r\n"), std::string::npos);
  // Searched as one string with the line before it, which proves that the page count is raised
  // directly after the page's own entry.
  EXPECT_NE(text.find("HLPDeHelpText[HLP_LINE(000011)] = \"#pag=Zweite Seite\";\r\n"
                      "HLPMaxPageNumb = HLPMaxPageNumb + 1;\r\n"),
            std::string::npos);
  // A backslash at the end of a // comment would join the next line to it and swallow the
  // assignment of index 14. The closing // after the backslash prevents that.
  EXPECT_NE(text.find("HLPDeHelpText[HLP_LINE(000013)] = \"Spalte 1\tSpalte 2\";\r\n"
                      "// ; Kommentar in einer Seite endet mit \\ //\r\n"
                      "HLPDeHelpText[HLP_LINE(000014)] = \"#VAR\";\r\n"),
            std::string::npos);
  EXPECT_EQ(lines.back(), "}");
}

TEST_F(HelpTest, CompiledModuleFillsTheSameStoreAsTheReader) {
  HLPStoreFromHtx(htxLines(helpDataPath("fixture.htx")));
  const std::vector<std::string> read = storeLines();
  const int32_t pages = HLPMaxPageNumb, chapters = HLPMaxChapterNumb;
  // Fixed numbers, so that the comparison further down cannot pass with both ways counting
  // nothing.
  EXPECT_EQ(pages, 6);
  EXPECT_EQ(chapters, 2);

  // Without this reset the module would find a filled store and return at once, and the comparison
  // would just see the reader's lines again.
  resetHelpGlobals();
  SUBHelpInitFromFixtureModule();
  EXPECT_EQ(storeLines(), read);
  EXPECT_EQ(HLPMaxPageNumb, pages);
  EXPECT_EQ(HLPMaxChapterNumb, chapters);
  // The guard: a filled store stays as it is.
  HLPDeHelpText[1] = "changed";
  SUBHelpInitFromFixtureModule();
  EXPECT_EQ(HLPDeHelpText[1], "changed");
}

// Fails as soon as the help source or the compiler's output changes without the checked-in module
// being generated anew. The path is given as it stands in that module's banner.
TEST_F(HelpTest, CheckedInHelpModuleIsTheCompilerOutputOfTheHelpSource) {
  const std::vector<std::string> source = htxLines(helpSourcePath("QuelbHtx.txt"));
  expectGolden(htxCompileModule(source, "src/help/qdinihde.cpp"),
               helpSourcePath("qdinihde.cpp"), "qdinihde.cpp");
  HLPStoreFromHtx(source);
  const std::vector<std::string> read = storeLines();
  resetHelpGlobals();
  SUBHelpInit();
  EXPECT_EQ(storeLines(), read);
}

TEST_F(HelpTest, CommentLinesChangeOnlyCommentLinesOfTheModule) {
  std::vector<std::string> a = htxLines(helpDataPath("fixture.htx"));
  std::vector<std::string> b;
  for (const std::string& l : a) {
    // Lines that begin with three semicolons stay in, as they do not count as plain comments here.
    if (!l.empty() && l[0] == ';' && l.rfind(";;;", 0) != 0) continue;  // drop plain comments
    b.push_back(l);
  }
  b.insert(b.begin() + 5, "; ein anderer Kommentar");
  // Keeps the lines that do not begin with //, which leaves the assignments with their indices. If
  // a comment took an index, the numbers after it would shift and the two lists would differ.
  auto statements = [](const std::string& module) {
    std::vector<std::string> out;
    for (const std::string& l : splitLines(module))
      if (l.rfind("//", 0) != 0) out.push_back(l);
    return out;
  };
  const std::string ma = htxCompileModule(a, "m.cpp"), mb = htxCompileModule(b, "m.cpp");
  // Shows that comments do reach the module; without it the test would also pass if they were
  // dropped on the way.
  EXPECT_NE(ma, mb);
  EXPECT_EQ(statements(ma), statements(mb));
}

// ---- the dialog flow ----

class CompilerFlow : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    resetErrorGlobals();
  }
  ScriptedPlatform ui;
  TempDir dir;
};

TEST_F(CompilerFlow, WritesTheModuleAndReports) {
  const std::string source = helpDataPath("fixture.htx");
  const std::string target = dir.file("QDINIHEN.cpp");
  // The answers are queued in the order of the flow: the introduction and the closing message for
  // the boxes, the source and then the target for the file dialogs.
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  ui.fileAnswers = {ScriptedPlatform::file(source), ScriptedPlatform::file(target)};
  SUBHelpCompileHTXFile();
  // The target path is also the module name in the banner, so the expected text has to be compiled
  // with that same path.
  EXPECT_EQ(readAll(target), htxCompileModule(htxLines(source), target));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "Htx compiler");
  // rfind with position 0 can match at the start alone, so a result of 0 means that the text
  // begins with these words.
  EXPECT_EQ(ui.boxes[0].text.rfind(
                "The Htx compiler is an programming tool to generate the Quelba help pages.", 0),
            0u);
  EXPECT_EQ(ui.boxes[1].text.rfind("You have now a new Help pages source. \r\n\r\n"
                                   "Now it is necessary to build up a new linked Quleba exe. "
                                   "\r\n\r\n",
                                   0),
            0u);
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_FALSE(ui.fileDialogs[0].save);
  EXPECT_EQ(ui.fileDialogs[0].filter, "Text files|*.txt|Alle Dateien|*.*|");
  EXPECT_EQ(ui.fileDialogs[0].title.rfind("Htx file. Recommendation: ", 0), 0u);
  EXPECT_TRUE(ui.fileDialogs[1].save);
  ASSERT_GE(ui.statusHistory.size(), 2u);
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2],
            "Compule " + source + " in " + target + " ... ");
  EXPECT_EQ(ui.statusText(), source + " in " + target + " compiled. Finished.");
}

TEST_F(CompilerFlow, Windows1252SourceBecomesUtf8) {
  const std::string source = dir.file("cp1252.txt");
  // The literal is split after \xFC because a hex escape takes in all hex digits that follow, and
  // the c of "ckg" is one. After \xE4 no split is needed, as n is not a hex digit.
  writeAll(source, "#PAG=R\xFC" "ckg\xE4ngig\r\nZur\xFC" "ck.\r\n#END\r\n");
  const std::string target = dir.file("module.cpp");
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  ui.fileAnswers = {ScriptedPlatform::file(source), ScriptedPlatform::file(target)};
  SUBHelpCompileHTXFile();
  const std::string module = readAll(target);
  EXPECT_NE(module.find("HLPDeHelpText[HLP_LINE(000001)] = \"#PAG=Rückgängig\";\r\n"
                        "HLPMaxPageNumb = HLPMaxPageNumb + 1;\r\n"
                        "HLPDeHelpText[HLP_LINE(000002)] = \"Zurück.\";\r\n"),
            std::string::npos);
  EXPECT_NE(module.find("redim(3);"), std::string::npos);
}

TEST_F(CompilerFlow, CancelledDialogsWriteNothing) {
  // Round 0 cancels the source dialog; round 1 gives a source and cancels the target dialog. An
  // empty FileDialogResult stands for the cancelled dialog.
  for (int cancelAt : {0, 1}) {
    const std::string target = dir.file("cancel" + std::to_string(cancelAt) + ".cpp");
    ui.boxAnswers = {MsgAnswer::Ok};
    ui.fileAnswers.clear();
    if (cancelAt == 1) ui.fileAnswers.push_back(ScriptedPlatform::file(helpDataPath("fixture.htx")));
    ui.fileAnswers.push_back(FileDialogResult{});
    SUBHelpCompileHTXFile();
    EXPECT_EQ(ui.statusText(), "Htx compiler: Aborted.");
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  // The boxes add up over both rounds: one introduction each and no closing message.
  EXPECT_EQ(ui.boxes.size(), 2u);  // only the introductions
}

TEST_F(CompilerFlow, UnreadableSourceIsReportedAndWritesNothing) {
  const std::string target = dir.file("out.cpp");
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  ui.fileAnswers = {ScriptedPlatform::file(dir.file("missing.txt"))};
  SUBHelpCompileHTXFile();
  ASSERT_EQ(ui.boxes.size(), 2u);
  // The second box is the error and takes the place of the closing message.
  EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Critical);
  EXPECT_NE(ui.boxes[1].text.find("missing.txt cannot be read"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

TEST_F(CompilerFlow, ByteOrderMarkDoesNotHideTheFirstPage) {
  // The first three bytes are the UTF-8 byte order mark. If they stayed in front of #PAG, the line
  // would not be recognised as a page and the count would be 0.
  const std::string bytes = "\xEF\xBB\xBF#PAG=Erste Seite\r\nText.\r\n#END\r\n";
  HLPStoreFromHtx(htxSourceLines(bytes));
  EXPECT_EQ(HLPMaxPageNumb, 1);
  EXPECT_EQ(HLPDeHelpText[1], "#PAG=Erste Seite");
  // Lines handed over with the mark still in the first line are taken the same way.
  HLPStoreFromHtx({"\xEF\xBB\xBF#PAG=Erste Seite", "Text."});
  EXPECT_EQ(HLPMaxPageNumb, 1);
  EXPECT_EQ(HLPDeHelpText[1], "#PAG=Erste Seite");

  const std::string source = dir.file("bom.txt");
  writeAll(source, bytes);
  const std::string target = dir.file("module.cpp");
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  ui.fileAnswers = {ScriptedPlatform::file(source), ScriptedPlatform::file(target)};
  SUBHelpCompileHTXFile();
  EXPECT_NE(readAll(target).find("HLPDeHelpText[HLP_LINE(000001)] = \"#PAG=Erste Seite\";\r\n"
                                 "HLPMaxPageNumb = HLPMaxPageNumb + 1;\r\n"),
            std::string::npos);
}

TEST_F(CompilerFlow, DialogTitlesNameNoFolderOfTheBuildMachine) {
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  ui.fileAnswers = {ScriptedPlatform::file(helpDataPath("fixture.htx")),
                    ScriptedPlatform::file(dir.file("m.cpp"))};
  SUBHelpCompileHTXFile();
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  // The title carries a placeholder for the folder, so it reads the same wherever the program was
  // built.
  EXPECT_EQ(ui.fileDialogs[0].title, "Htx file. Recommendation: <Doc directory>/QuelbHtx.txt");
  EXPECT_EQ(ui.fileDialogs[1].title.find("/src/"), std::string::npos);
}

TEST(HtxCompiler, LineWithNulByteIsStoredWhole) {
  // The reader keeps the whole line; the module must give the store the same line.
  const std::string line("Vor\0Nach", 8);
  HLPStoreFromHtx({line});
  EXPECT_EQ(HLPDeHelpText[1], line);
  // The NUL is written as three octal digits, the most such an escape can take, so a digit after
  // it could not be drawn in. The length 8 keeps the generated literal from being cut at the NUL
  // in the same way.
  EXPECT_NE(htxCompileModule({line}, "m.cpp")
                .find("HLPDeHelpText[HLP_LINE(000001)] = std::string(\"Vor\\000Nach\", 8);\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

// The working directory of a test, put back at its end.
class InDirectory {
 public:
  // The old directory is stored before the change, as the initialiser runs ahead of the body. The
  // working directory belongs to the whole process, so other tests would be affected if it were
  // not put back.
  explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // Runs on an early return from a failed ASSERT as well. As a local object it also goes before
  // the fixture's temporary folder, which is then no longer the working directory when it is
  // removed.
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST_F(CompilerFlow, ExtrasItemCompilesTheHelpSourceIntoTheCheckedInModule) {
  registerMainWindowMenuHandlers();
  ASSERT_TRUE(hasExtrasItem(190));
  // The module is written under the name it is checked in as, so that its banner, which
  // names the module file, matches too.
  std::filesystem::create_directories(dir.file("src/help"));
  // From here on the relative target path leads into the temporary folder, so the checked-in
  // module is compared with the result and not overwritten by it.
  InDirectory cwd(dir.path());
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  ui.fileAnswers = {ScriptedPlatform::file(helpSourcePath("QuelbHtx.txt")),
                    ScriptedPlatform::file("src/help/qdinihde.cpp")};
  mnuExtras_Click(190);
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(readAll(dir.file("src/help/qdinihde.cpp")), readAll(helpSourcePath("qdinihde.cpp")));
}

}  // namespace
}  // namespace qlb::test
