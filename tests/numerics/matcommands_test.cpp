/*
 * Runs the matrix commands by name through the engine and checks the code left in FIXErrCode
 * together with the contents of the global matrix registers. Operands enter as files written by
 * MATWrite and loaded with MatRead, so most tests fill registers 1 and 2 first and then look for
 * the result in register 3. Registers, options and error codes are globals, which is why the
 * fixture resets them around each test. A scripted platform takes the place of the user interface
 * and records the status texts, message boxes and text windows that the tests examine.
 */
#include "numerics/matcommands.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/globals.h"
#include "core/globals.h"
#include "numerics/ida.h"
#include "numerics/matfile.h"
#include "numerics/matrix_helpers.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

class MatCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetEngine();
    resetMatlibGlobals();
    resetIdaGlobals();
    resetMatCommandGlobals();
    OptMatAriTyp = 1;
    RMAccChanged = 0;
  }
  void TearDown() override {
    resetMatCommandGlobals();
    resetMatlibGlobals();
    resetErrorGlobals();
    OptMatAriTyp = 1;
  }

  // A matrix file in the test folder.
  std::string file(const std::string& name, const MATMatrix& m) {
    const std::string path = dir.file(name);
    MATWrite(m, "test matrix", 0, 0, path);
    return path;
  }
  // Runs one matrix command through the engine; returns the code it ends with.
  static int run(const std::string& name, int32_t L1 = 0, const std::string& T1 = "") {
    // L1 carries the register number and T1 the file name, where a command takes them; MatToRM is
    // the one command run with "NEW" here.
    runCommand(name, name == "MatToRM" ? "NEW" : "NIL", L1, 0, 0, 0, 0, 0, T1);
    return FIXErrCode;
  }

  // The commands are not handed this object, yet their messages arrive in it, so it has to live as
  // long as the test.
  ScriptedPlatform ui;
  TempDir dir;
};

TEST_F(MatCommands, OperationsOnTheRegisters) {
  const std::string a = file("a.mat", make(2, 2, {4, 7, 2, 6}));
  const std::string b = file("b.mat", make(2, 2, {1, 2, 3, 4}));
  const std::string row = file("row.mat", make(1, 2, {1, 2}));
  ASSERT_EQ(run("MatRead", 1, a), 0);
  ASSERT_EQ(run("MatRead", 2, b), 0);
  EXPECT_EQ(MATRegComment[1], "test matrix");

  // All three work from registers 1 and 2 as read above. The product is register 1 times register
  // 2: its first element is 4*1 + 7*3 = 25. The inverse is that of register 1, whose determinant
  // is 4*6 - 7*2 = 10.
  const struct {
    const char* command;
    int code;
    MATMatrix reg3;
  } steps[] = {
      {"MatAdd", 0, make(2, 2, {5, 9, 5, 10})},
      {"MatMul", 0, make(2, 2, {25, 36, 20, 28})},
      {"MatInvers", 0, make(2, 2, {0.6, -0.7, -0.2, 0.4})},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    EXPECT_EQ(run(s.command), s.code);
    ASSERT_EQ(MATReg3.rows(), s.reg3.rows());
    for (int32_t i = 1; i <= 2; ++i)
      for (int32_t k = 1; k <= 2; ++k) EXPECT_NEAR(MATReg3(i, k), s.reg3(i, k), 1e-15);
  }

  // Size errors pass through with the library's code and leave the reset matrix.
  ASSERT_EQ(run("MatRead", 2, row), 0);
  // Register 1 is 2 x 2 and register 2 now 1 x 2. The sum needs equal sizes, and the product needs
  // as many rows on the right as there are columns on the left (2 against 1).
  EXPECT_EQ(run("MatAdd"), 20);
  EXPECT_TRUE(isReset(MATReg3));
  EXPECT_EQ(run("MatMul"), 20);
  EXPECT_NE(ui.statusText().find("Error with code 20"), std::string::npos) << ui.statusText();
}

TEST_F(MatCommands, NamesMustMatchExactly) {
  const std::string a = file("a.mat", make(1, 1, {2}));
  ASSERT_EQ(run("MatRead", 1, a), 0);
  ASSERT_EQ(run("MatRead", 2, a), 0);
  // The engine finds the padded key, the front end the exact name.
  EXPECT_EQ(run("MatAdd-"), 24);
  EXPECT_EQ(run("MatAdd"), 0);
  std::string name = "MATADD";
  int32_t L = 0;
  std::string T;
  SUBMatCommand(name, L, T);
  EXPECT_EQ(FIXErrCode, 24);
}

TEST_F(MatCommands, ReadIntoEachRegisterOnly) {
  const std::string a = file("a.mat", make(1, 2, {3, 4}));
  for (int32_t n = 1; n <= 4; ++n) {
    ASSERT_EQ(run("MatRead", n, a), 0);
    EXPECT_EQ(MATReg(n), make(1, 2, {3, 4}));
  }
  // Another size and another value, so that a read landing in any of the four registers would
  // show.
  const std::string other = file("b.mat", make(1, 1, {9}));
  // A register number outside 1 to 4 gives code 0 and changes nothing.
  for (int32_t n : {0, 5, -1}) {
    EXPECT_EQ(run("MatRead", n, other), 0);
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(MATReg(k), make(1, 2, {3, 4}));
  }
  // A bad file stops with the reader's code.
  writeAll(dir.file("short.mat"), "c\r\n2 2 0 0\r\n1 2 3\r\n");
  // The header asks for 2*2 = 4 elements and the file has 3. Register 1 held a 1 x 2 matrix until
  // here, so the reset below is the work of the failed read.
  EXPECT_EQ(run("MatRead", 1, dir.file("short.mat")), 30);
  EXPECT_TRUE(isReset(MATReg1));
  EXPECT_EQ(run("MatRead", 1, dir.file("missing.mat")), 24);
}

TEST_F(MatCommands, WriteAlwaysWritesRegisterThree) {
  const std::string a = file("a.mat", make(2, 2, {1, 2, 3, 4}));
  ASSERT_EQ(run("MatRead", 1, a), 0);
  ASSERT_EQ(run("MatRead", 2, a), 0);
  ASSERT_EQ(run("MatMul"), 0);
  const std::string out = dir.file("out.mat");
  ASSERT_EQ(run("MatWrite", 0, out), 0);
  // The square of the matrix read, for example 1*1 + 2*3 = 7. The file gets its own comment line
  // and user numbers 1 and 1, not the "test matrix" and zeros of the operand files.
  EXPECT_EQ(readAll(out), "Quelba Matrix file\r\n\t2\t2\t1\t1\r\n\t7\t10\r\n\t15\t22\r\n");
  EXPECT_EQ(run("MatWrite", 0, dir.file("no/such/folder/out.mat")), 25);
}

TEST_F(MatCommands, InversionPrecisionFollowsTheOptionAndStays) {
  const std::string a = file("a.mat", make(2, 2, {4, 7, 2, 6}));
  ASSERT_EQ(run("MatRead", 1, a), 0);
  // Options 1 to 5 choose the digits, and values outside that range give 0. The 0 follows the 608
  // of option 5, so a leftover value could not pass for it.
  const struct {
    int32_t option;
    int16_t digits;
  } cases[] = {{1, 0}, {2, 80}, {3, 160}, {4, 320}, {5, 608}, {0, 0}, {7, 0}};
  for (const auto& c : cases) {
    OptMatAriTyp = c.option;
    EXPECT_EQ(run("MatInvers"), 0);
    EXPECT_EQ(MATIdaDigits, c.digits) << c.option;
  }
  // A register of more than 100 rows inverts in double precision whatever the option says.
  MATUnitSet(101, MATReg1);
  OptMatAriTyp = 3;
  // The loop above has already produced the double precision text, which would satisfy the search
  // below without this clearing.
  ui.statusHistory.clear();
  EXPECT_EQ(run("MatInvers"), 0);
  bool doublePath = false;
  for (const auto& s : ui.statusHistory) doublePath = doublePath || s == "Matrix inversion in double precision ...";
  EXPECT_TRUE(doublePath);
  // The option's 160 digits stay in the setting although this inversion did not use them.
  EXPECT_EQ(MATIdaDigits, 160);
}

// A replaced zero pivot is accepted only when the result checks out as an inverse.
TEST_F(MatCommands, ReplacedPivotMustStillInvert) {
  const struct {
    MATMatrix a;
    int32_t option;
    int code;
  } cases[] = {
      {make(2, 2, {1, 2, 2, 4}), 1, 21},  // singular
      {make(2, 2, {0, 1, 1, 0}), 1, 21},  // double precision loses the row to the epsilon
      {make(2, 2, {0, 1, 1, 0}), 2, 0},   // IDA numbers cancel it exactly
  };
  for (const auto& c : cases) {
    MATWrite(c.a, "m", 0, 0, dir.file("m.mat"));
    ASSERT_EQ(run("MatRead", 1, dir.file("m.mat")), 0);
    OptMatAriTyp = c.option;
    EXPECT_EQ(run("MatInvers"), c.code) << c.option;
    // An element (1,1) of 1 marks the singular matrix, with two replaced pivots. The exchange
    // matrix counts one in either precision yet ends with 21 or 0, so the count alone does not
    // decide acceptance.
    EXPECT_EQ(MATEpsCount, c.a(1, 1) == 1 ? 2 : 1);
  }
}

TEST_F(MatCommands, NeverFilledRegisterIsAReportedFailure) {
  for (const char* command : {"MatAdd", "MatMul", "MatInvers", "MatDump", "MatWrite", "MatToRM"}) {
    SCOPED_TRACE(command);
    // The answer must be queued before the command runs, because the failure opens a message box
    // that asks for one.
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    run(command, 0, dir.file("x.mat"));
    EXPECT_NE(FIXErrCode, 0);
    ASSERT_FALSE(ui.boxes.empty());
    // Emptied so that the next command has to raise a box of its own.
    ui.boxes.clear();
    EXPECT_FALSE(MATRegFilled(3));
  }
  // An accumulator without an image.
  RM00.erase();
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run("MatFromRM");
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(MatCommands, DumpNamesTheFile) {
  const std::string a = file("a.mat", make(2, 3, {1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(run("MatRead", 1, a), 0);
  ASSERT_EQ(run("MatDump", 1, "a.mat"), 0);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  // The name comes from the text argument, not from the path that was read; the size is given as
  // rows, then columns.
  EXPECT_EQ(ui.textWindows[0].title, "File »a.mat«: Matrix dump (2,3)");
}

TEST_F(MatCommands, AccumulatorToMatrixAndBack) {
  const std::string a = file("a.mat", make(2, 3, {4, 5, 6, 1, 2, 3}));
  ASSERT_EQ(run("MatRead", 1, a), 0);
  ASSERT_EQ(run("MatToRM"), 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 3);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 2);
  // Matrix row 1 is the northern image row, while image rows count from the south. So matrix
  // element (2,1) becomes pixel (1,1), and element (1,3) becomes pixel (3,2).
  EXPECT_EQ(RM00(1, 1, 1), 1);  // south-west
  EXPECT_EQ(RM00(3, 2, 1), 6);  // north-east
  EXPECT_EQ(RMFile[0], "<Bild aus MAT-Matrix erzeugt>");
  ASSERT_EQ(run("MatFromRM"), 0);
  EXPECT_EQ(MATReg3, MATReg1);
}

TEST_F(MatCommands, MultiplicationCanBeAborted) {
  MATUnitSet(3, MATReg1);
  const std::string a = file("a.mat", MATReg1);
  ASSERT_EQ(run("MatRead", 1, a), 0);
  ASSERT_EQ(run("MatRead", 2, a), 0);
  // Set only after both reads, so that the multiplication is what meets the abort at its first
  // poll.
  ui.onPoll = [](int) { MATAbortFlag = -1; };
  EXPECT_EQ(run("MatMul"), 90);
}

}  // namespace
}  // namespace qlb::test
