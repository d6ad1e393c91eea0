/*
 * Checks the text dump of matrices and the exchange of matrices with image registers. Register
 * state is spread over global arrays for pixels, header, used flag and file name, which have to
 * agree, so the fixture clears them around each test. A scripted platform stands in for the user
 * interface and records the text windows and shown registers; it is not passed to the calls and
 * must exist before them.
 */
#include "numerics/matregister.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/textwindow.h"
#include "fix/globals.h"
#include "numerics/matrix_helpers.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

class MatRegister : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMatlibGlobals();
    resetRegisters();
  }
  void TearDown() override { resetRegisters(); }
};

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST_F(MatRegister, DumpFields) {
  // Each field is 14 characters wide. 5000 fits in fixed form with a leading blank, but
  // -5000.00000000 would fill the whole field and touch its neighbour, so the exponent form takes
  // over. Magnitudes beyond a two-digit exponent are shown as 9.90E+99.
  const struct {
    double v;
    const char* field;
  } cases[] = {
      {0, "    0.00000000"},       {1, "    1.00000000"},      {-2.5, "   -2.50000000"},
      {999.5, "  999.50000000"},   {-999.5, " -999.50000000"}, {5000, " 5000.00000000"},
      {-5000, "     -5.00E+03"},   {10000, "      1.00E+04"},  {0.0000005, "      5.00E-07"},
      {1e-6, "      1.00E-06"},    {1.5e-6, "    0.00000150"}, {-1e300, "     -9.90E+99"},
      {1e120, "      9.90E+99"},   {123456789, "      1.23E+08"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MATDumpText(make(1, 1, {c.v})), std::string(c.field) + "\r\n") << c.v;
  }
}

TEST_F(MatRegister, DumpCutsAtSixtyRowsAndColumns) {
  MATMatrix tall(70, 3);
  const std::string row = repeat("    0.00000000", 3) + "\r\n";
  // The row mark appears once per column and, unlike the rows, ends without a line break.
  EXPECT_EQ(MATDumpText(tall), repeat(row, 60) + repeat("     ...  ", 3));

  MATMatrix wide(2, 61);
  wide(1, 61) = 7;  // not shown
  // The column mark is repeated in each row, before its line break.
  const std::string cut = repeat("    0.00000000", 60) + "  ...\r\n";
  EXPECT_EQ(MATDumpText(wide), cut + cut);

  MATMatrix exact(60, 60);
  // Exactly 60 by 60 is still complete, so neither mark appears.
  EXPECT_EQ(MATDumpText(exact), repeat(repeat("    0.00000000", 60) + "\r\n", 60));
}

TEST_F(MatRegister, DumpShowsTheTextWindowWithTheFullSize) {
  ScriptedPlatform ui;
  MATDump(MATMatrix(70, 3), "File »a.mat«: Matrix dump");
  ASSERT_EQ(ui.textWindows.size(), 1u);
  const TextWindowRequest& w = ui.textWindows[0];
  // The title carries the real size even though the text below it stops after 60 rows.
  EXPECT_EQ(w.title, "File »a.mat«: Matrix dump (70,3)");
  EXPECT_TRUE(w.monospaced);
  EXPECT_TRUE(w.modal);
  EXPECT_FALSE(w.editable);
  EXPECT_EQ(w.helpPage, "Matrizen|Matrices");
  EXPECT_EQ(w.text, MATDumpText(MATMatrix(70, 3)));
}

// A 3 x 2 image: rows (1, 2, 3) in the south, (4, 5, 6) in the north.
void putSmallImage(int32_t n) {
  FIXMatrix& m = RMMatrix(n);
  m.redimImage(3, 2, 2);
  for (int32_t x = 1; x <= 3; ++x) {
    m(x, 1, 1) = static_cast<float>(x);
    m(x, 2, 1) = static_cast<float>(3 + x);
    m(x, 1, 2) = m(x, 2, 2) = 99;  // band 2 takes no part
  }
  m(0, 1, 1) = m(4, 2, 1) = m(1, 0, 1) = m(1, 3, 1) = -9999;  // nor does the frame
  int32_t x = 3, y = 2;
  uint8_t b = 2;
  FIXHdrInit(RMHdr[n], x, y, b, 1, "FIX");
  RMUsed[n] = -1;
}

TEST_F(MatRegister, TopImageRowIsMatrixRowOneAndBack) {
  putSmallImage(5);
  MATMatrix m;
  MATFromRegister(RMMatrix(5), 5, m);
  // Image rows count from the south, matrix rows from the top, so image row 2 with 4, 5, 6 becomes
  // matrix row 1. A 99 or -9999 here would mean that band 2 or the frame had leaked in.
  EXPECT_EQ(m, make(2, 3, {4, 5, 6, 1, 2, 3}));

  ScriptedPlatform ui;
  // An old name is planted to show that it is replaced along with the pixels.
  RMFile[7] = "old.fix";
  MATToRegister(m, RMMatrix(7), 7, true);
  const FIXMatrix& img = RMMatrix(7);
  EXPECT_EQ(RMHdr[7].ImgXXXX, 3);
  EXPECT_EQ(RMHdr[7].ImgYYYY, 2);
  EXPECT_EQ(RMHdr[7].ImgNofB, 1);
  EXPECT_EQ(RMHdr[7].RadMode.trimmed(), "MONO");
  EXPECT_EQ(RMHdr[7].ImgDTyp.trimmed(), "FIXPOINT");
  EXPECT_EQ(RMUsed[7], -1);
  EXPECT_EQ(RMFile[7], "<Bild aus MAT-Matrix erzeugt>");
  // The frame is 16 pixels wide on each side: columns start at 1 - 16 = -15 and rows end at 2 + 16
  // = 18.
  EXPECT_EQ(img.lbound(1), -15);
  EXPECT_EQ(img.ubound(2), 18);
  EXPECT_EQ(img.ubound(3), 1);
  for (int32_t x = 1; x <= 3; ++x) {
    EXPECT_EQ(img(x, 1, 1), RMMatrix(5)(x, 1, 1));
    EXPECT_EQ(img(x, 2, 1), RMMatrix(5)(x, 2, 1));
  }
  EXPECT_EQ(img(0, 1, 1), 0);  // the frame starts at 0
  EXPECT_EQ(img(1, 3, 1), 0);
  // The last argument, true, asks for the register to be shown; with false the list stays empty,
  // as the next test checks.
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{7});
}

TEST_F(MatRegister, ValuesAreLimitedOnTheWayIntoAnImage) {
  ScriptedPlatform ui;
  MATToRegister(make(1, 4, {1e300, -1e300, 0.1, 3e38}), RMMatrix(2), 2, false);
  EXPECT_EQ(RMMatrix(2)(1, 1, 1), 1e38f);
  EXPECT_EQ(RMMatrix(2)(2, 1, 1), -1e38f);
  EXPECT_EQ(RMMatrix(2)(3, 1, 1), 0.1f);
  // 3e38 would still fit into a float, but the limit is 1e38 in either direction.
  EXPECT_EQ(RMMatrix(2)(4, 1, 1), 1e38f);
  EXPECT_TRUE(ui.shownRegisters.empty());
}

TEST_F(MatRegister, MismatchedRegisterIsARunTimeFailure) {
  MATMatrix m;
  // Register numbers 32 and -1 are refused by an exception, not through MATErrCode.
  EXPECT_THROW(MATFromRegister(RMMatrix(0), 32, m), QlbFailure);
  EXPECT_THROW(MATToRegister(m, RMMatrix(0), -1, false), QlbFailure);
  putSmallImage(5);
  RMMatrix(5).erase();
  EXPECT_THROW(MATFromRegister(RMMatrix(5), 5, m), QlbFailure);
  // The register is filled again so that the next failure comes only from the pairing: header 5
  // says 3 x 2, matrix 6 is smaller.
  putSmallImage(5);
  EXPECT_THROW(MATFromRegister(RMMatrix(6), 5, m), QlbFailure);  // 2 x 2 placeholder
}

}  // namespace
}  // namespace qlb::test
