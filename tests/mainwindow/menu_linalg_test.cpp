// The Linear algebra menu's sequences: what each asks and sends, and end to end through the
// real engine on matrix files.

#include "mainwindow/menu_linalg.h"

#include "fix/header.h"
#include "core/globals.h"
#include "mainwindow/menu_table.h"
#include "menu_fixture.h"
#include "numerics/matcommands.h"
#include "numerics/matfile.h"
#include "numerics/matlib.h"
#include "numerics/matrix_helpers.h"

namespace qlb::test {
namespace {

// Runs the Linear algebra items in two ways: with a recorder that only notes the requests, and, in
// the derived fixture, with the real engine on files in a temporary directory. A sequence asks for
// its sources, reads them into the matrix registers, computes and then asks for the target. File
// answers are used up in order, so choose and chooseTarget must be called in the order of the
// dialogs. The registers are globals and are reset before and after each test.
class LinearAlgebraMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    resetMatCommandGlobals();
    resetMatlibGlobals();
    OptMatAriTyp = 1;
    RMAccChanged = 0;
  }
  void TearDown() override {
    resetMatCommandGlobals();
    resetMatlibGlobals();
    OptMatAriTyp = 1;
    MenuTest::TearDown();
  }
  // Writes a matrix file and queues it as the answer of the next file dialog.
  std::string choose(const std::string& name, const MATMatrix& m) {
    // The file must exist before the click, because the real engine opens it during the sequence.
    const std::string path = dir.file(name);
    MATWrite(m, name, 0, 0, path);
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
    return path;
  }
  // Queues the path without creating the file, so a result found there was written by the sequence
  // itself.
  std::string chooseTarget(const std::string& name) {
    const std::string path = dir.file(name);
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
    return path;
  }
  std::vector<std::string> dialogTitles() const {
    std::vector<std::string> t;
    // The suffix makes a save dialog differ from an open dialog with the same title.
    for (const auto& d : ui.fileDialogs) t.push_back(d.title + (d.save ? " (save)" : ""));
    return t;
  }
  // Comment and units are required by MATRead but are not compared here.
  static MATMatrix readBack(const std::string& path) {
    std::string comment;
    double u1 = 0, u2 = 0;
    MATMatrix m;
    MATRead(path, comment, u1, u2, m);
    return m;
  }
  TempDir dir;
};

using Titles = std::vector<std::string>;

// The commands each sequence sends, with the recorder in the engine's place.
TEST_F(LinearAlgebraMenu, SequencesSendTheirCommands) {
  const struct {
    int index;
    // Also the number of answers queued, named f1, f2 and so on. The recorder never opens them, so
    // they need not exist.
    int files;  // dialogs answered
    Titles titles;
    std::vector<std::string> commands;  // name|kind|L1|T1 file name
    const char* status;
  } cases[] = {
      {10, 3, {"Source matrix A", "Source matrix B", "Target matrix (save)"},
       {"MatRead|NIL|1|f1", "MatRead|NIL|2|f2", "MatAdd|NIL|0|", "MatWrite|NIL|0|f3"}, "Matrix addition: Finished."},
      {20, 3, {"Source matrix A", "Source matrix B", "Target matrix (save)"},
       {"MatRead|NIL|1|f1", "MatRead|NIL|2|f2", "MatMul|NIL|0|", "MatWrite|NIL|0|f3"},
       "Matrix multiplication: Fertig."},
      {30, 2, {"Source matrix", "Target matrix (save)"}, {"MatRead|NIL|1|f1", "MatInvers|NIL|0|", "MatWrite|NIL|0|f2"},
       "Matrix inversion: Finished."},
      {40, 1, {"Matrix"}, {"MatRead|NIL|1|f1", "MatDump|NIL|0|f1"}, ""},
      {50, 1, {"Target matrix  (save)"}, {"MatFromRM|NIL|0|", "MatWrite|NIL|0|f1"},
       "Matrix transfer accumulator into MAT file: Finished."},
      {60, 1, {"Matrix"}, {"MatRead|NIL|1|f1", "MatToRM|NEW|0|"}, "Matrix transfer MAT file into accumulator: Finished."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ui.fileDialogs.clear();
    requests.clear();
    // Item 40 is expected to leave the status empty, which would fail with the text of the item
    // before.
    ui.setStatusText("");
    for (int i = 1; i <= c.files; ++i) ui.fileAnswers.push_back(ScriptedPlatform::file("f" + std::to_string(i)));
    mnuLineareAlgebra_Click(c.index);
    EXPECT_EQ(dialogTitles(), c.titles);
    std::vector<std::string> got;
    // The file name shows which dialog's answer reached which command, and L1 which register a
    // source is read into: 1 for A, 2 for B.
    for (const auto& r : requests) got.push_back(r.Command + "|" + r.Kind + "|" + std::to_string(r.L1) + "|" + r.T1);
    EXPECT_EQ(got, c.commands);
    EXPECT_EQ(ui.statusText(), c.status);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the filter.
    for (const auto& d : ui.fileDialogs)
      EXPECT_EQ(d.filter.rfind(c.index == 60 ? "Matrix file|*.mat|" : "Matrix files|*.mat|", 0), 0u) << d.filter;
  }
}

// Item 66 is not a sequence: it sends a single command and opens no file dialog beforehand.
TEST_F(LinearAlgebraMenu, OtherItemsKeepTheirMenuEntry) {
  mnuLineareAlgebra_Click(66);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Command, "2x2MatInvers");
  EXPECT_EQ(requests[0].Kind, "UNI");
}

class LinearAlgebraEngine : public LinearAlgebraMenu {
 protected:
  void SetUp() override {
    LinearAlgebraMenu::SetUp();
    // Has to follow the base SetUp, as the recorder would otherwise stay in place and no file
    // would be read or written.
    setMenuCommandSender({});  // the real engine
  }
};

TEST_F(LinearAlgebraEngine, AdditionMultiplicationAndInversionOnFiles) {
  // With A = (4 7; 2 6) and B = (1 2; 3 4) the first product element is 4 x 1 + 7 x 3 = 25. The
  // order matters: B x A would begin with 8. The determinant of A is 4 x 6 - 7 x 2 = 10, so the
  // inverse begins with 6 / 10 = 0.6.
  const struct {
    int index;
    MATMatrix result;
  } cases[] = {
      {10, make(2, 2, {5, 9, 5, 10})},
      {20, make(2, 2, {25, 36, 20, 28})},
      {30, make(2, 2, {0.6, -0.7, -0.2, 0.4})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    choose("a.mat", make(2, 2, {4, 7, 2, 6}));
    // Inversion asks for one source only. A second queued file would be taken as its target.
    if (c.index != 30) choose("b.mat", make(2, 2, {1, 2, 3, 4}));
    const std::string target = chooseTarget("result" + std::to_string(c.index) + ".mat");
    mnuLineareAlgebra_Click(c.index);
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    const MATMatrix written = readBack(target);
    ASSERT_EQ(written.rows(), 2);
    for (int32_t i = 1; i <= 2; ++i)
      for (int32_t k = 1; k <= 2; ++k) EXPECT_NEAR(written(i, k), c.result(i, k), 1e-14);
    EXPECT_EQ(readAll(target).substr(0, 20), "Quelba Matrix file\r\n");
  }
}

TEST_F(LinearAlgebraEngine, SequencesStopAtTheFirstCode) {
  // Cancelling "Source matrix B" keeps A and writes nothing.
  choose("a.mat", make(1, 2, {1, 2}));
  // A default result stands for a cancelled dialog.
  ui.fileAnswers.push_back(FileDialogResult{});
  mnuLineareAlgebra_Click(10);
  // The register was filled before the second dialog, and the abort does not clear it.
  EXPECT_EQ(MATReg1, make(1, 2, {1, 2}));
  EXPECT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.statusText(), "Source matrix B: Abort during file dialog.");

  // A bad file stops with the reader's code: no further dialog.
  ui.fileDialogs.clear();
  writeAll(dir.file("bad.mat"), "bad\r\n0 2 0 0\r\n");
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("bad.mat")));
  mnuLineareAlgebra_Click(30);
  EXPECT_EQ(FIXErrCode, 24);
  // The target dialog comes after the read, so a count of 1 proves that the sequence ended there.
  EXPECT_EQ(ui.fileDialogs.size(), 1u);

  // A singular matrix is not written.
  ui.fileDialogs.clear();
  // The second row is twice the first: 1 x 4 - 2 x 2 = 0.
  choose("singular.mat", make(2, 2, {1, 2, 2, 4}));
  mnuLineareAlgebra_Click(30);
  EXPECT_EQ(FIXErrCode, 21);
  // Only the source was asked for, so no target could be overwritten.
  EXPECT_EQ(ui.fileDialogs.size(), 1u);
}

TEST_F(LinearAlgebraEngine, DumpLeavesTheMatrixForTheNextItem) {
  const std::string path = choose("d.mat", make(2, 2, {4, 7, 2, 6}));
  mnuLineareAlgebra_Click(40);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  // The size in the title is rows, then columns.
  EXPECT_EQ(ui.textWindows[0].title, "File »" + path + "«: Matrix dump (2,2)");
  EXPECT_EQ(MATReg1, make(2, 2, {4, 7, 2, 6}));
  // The inversion reads its own source again.
  choose("e.mat", make(1, 1, {4}));
  const std::string target = chooseTarget("inv.mat");
  mnuLineareAlgebra_Click(30);
  // The kept 2 x 2 matrix would give another size. 1 / 4 is exact in binary, so equality can be
  // tested without a tolerance.
  EXPECT_EQ(readBack(target), make(1, 1, {0.25}));
}

TEST_F(LinearAlgebraEngine, AccumulatorThroughAMatrixFile) {
  RM00.redimImage(3, 2, 1);
  // Image row 1 becomes 1 2 3 and image row 2 becomes 4 5 6.
  for (int32_t x = 1; x <= 3; ++x) {
    RM00(x, 1, 1) = static_cast<float>(x);
    RM00(x, 2, 1) = static_cast<float>(3 + x);
  }
  int32_t cx = 3, cy = 2;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[0], cx, cy, bands, 0, "SINGLE");
  RMUsed[0] = -1;
  const std::string target = chooseTarget("acc.mat");
  mnuLineareAlgebra_Click(50);
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  // The rows are turned over: image rows count from the south, matrix rows from the top. Image row
  // 2 is therefore matrix row 1, and 3 columns by 2 lines become a 2 x 3 matrix.
  EXPECT_EQ(readBack(target), make(2, 3, {4, 5, 6, 1, 2, 3}));

  // Shrinks the array so that the pixels compared below can only come from the file.
  RM00.redimImage(1, 1, 1);
  ui.fileAnswers.push_back(ScriptedPlatform::file(target));
  mnuLineareAlgebra_Click(60);
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  EXPECT_EQ(RMHdr[0].ImgXXXX, 3);
  for (int32_t x = 1; x <= 3; ++x) {
    // Both rows are back in their old places, so the import turns them over again.
    EXPECT_EQ(RM00(x, 1, 1), x);
    EXPECT_EQ(RM00(x, 2, 1), 3 + x);
  }
  EXPECT_EQ(ui.statusText(), "Matrix transfer MAT file into accumulator: Finished.");
}

}  // namespace
}  // namespace qlb::test
