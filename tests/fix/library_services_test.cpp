// Band numerals, the library's row poll and the format documentation.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"
#include "core/progress.h"
#include "core/text.h"
#include "fix/formatdoc.h"
#include "fix/progress.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

TEST(RomanNumber, Table) {
  // Halves go to the even number, so 2.5 gives II. 3.5 becomes 4 yet gives IV, while an exact 4
  // gives IIII, so that form depends on the argument before rounding. Zero, negatives and values
  // above 4000 come back as plain digits, 4000.5 with its fraction.
  const std::pair<double, const char*> rows[] = {
      {1, "I"},        {3, "III"},         {4, "IIII"},  {9, "IX"},      {14, "XIV"},
      {40, "XL"},      {49, "IL"},         {99, "IC"},   {490, "XD"},    {499, "CDIC"},
      {990, "XM"},     {999, "CMIC"},      {1990, "MXM"}, {3999, "MMMCMIC"}, {4000, "MMMM"},
      {4001, "4001"},  {0, "0"},           {-3, "-3"},   {2.5, "II"},    {3.5, "IV"},
      {255, "CCLV"},   {32, "XXXII"},      {4000.5, "4000.5"},
  };
  for (const auto& [n, want] : rows) EXPECT_EQ(FIXRomanNumber(n), want) << n;
  // 3e9 lies beyond the 32-bit integer range and throws instead of falling back to digits as 4001
  // does.
  EXPECT_THROW(FIXRomanNumber(3e9), QlbFailure);
}

class PollTest : public ::testing::Test {
 protected:
  // The error and progress state is global, so it is reset on both sides of a test to keep an
  // abort from reaching the next one.
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
  }
  void TearDown() override {
    resetErrorGlobals();
    resetProgressGlobals();
  }
  test::ScriptedPlatform ui;
};

TEST_F(PollTest, ActsOnEverySixteenthRow) {
  ui.setProgressRange(0, 1);
  // 15 is no multiple of 16, so the call returns before it polls or touches the status line.
  EXPECT_EQ(FIXProgress(15, "Work"), 0);
  EXPECT_EQ(ui.pollCount, 0);
  EXPECT_TRUE(ui.statusHistory.empty());
  // Row 32 is held to the range's upper end, 1; row -16 below also counts as a multiple of 16 and
  // is held to 0.
  EXPECT_EQ(FIXProgress(32, "Work"), 0);
  EXPECT_EQ(ui.progress().Value, 1.0f);
  EXPECT_EQ(ui.statusText(), "Work: Zeile 32");
  EXPECT_EQ(FIXProgress(-16, "Work"), 0);
  EXPECT_EQ(ui.progress().Value, 0.0f);
  EXPECT_EQ(ui.pollCount, 2);

  // Polls are counted over the whole test: rows 32 and -16 used two, so row 64 makes the third and
  // aborts.
  ui.abortOnPoll = 3;
  ui.setProgressRange(0, 9);
  EXPECT_EQ(FIXProgress(64, "Work"), -1);
  EXPECT_EQ(ui.progress().Value, 0.0f);  // not left at the row of the abort
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(ui.statusText(), "Work: aborted.");
}

std::string golden(const std::string& name) {
  return test::readAll(std::string(QUELBA_TEST_DATA_DIR) + "/fix/" + name);
}

TEST(FormatDoc, MatchesGoldenText) {
  std::string doc;
  FIXDescFormatDoc(doc);
  // EXPECT_TRUE on the comparison keeps a mismatch from printing both whole texts.
  EXPECT_TRUE(doc == golden("formatdoc.txt")) << "regenerate tests/data/fix/formatdoc.txt and review";

  // Every line ends in CR LF; one table row per header field; sixteen constants.
  std::vector<std::string> lines = splitLines(doc);
  size_t crlf = 0;
  // Equal counts of CR LF pairs and of LF prove that no LF stands alone. Writing i + 1 < size
  // avoids the unsigned wrap that size - 1 would have on an empty text.
  for (size_t i = 0; i + 1 < doc.size(); ++i) crlf += doc[i] == '\r' && doc[i + 1] == '\n';
  EXPECT_EQ(std::count(doc.begin(), doc.end(), '\n'), static_cast<long>(crlf));
  int fields = 0, constants = 0;
  for (const auto& l : lines) {
    // A field row has two digits after one blank, then three blanks, as in " 00   ImgType". The
    // cast is needed because isdigit is undefined for negative char values, which non-ASCII text
    // can give.
    if (l.size() > 6 && std::isdigit(static_cast<unsigned char>(l[1])) != 0 &&
        std::isdigit(static_cast<unsigned char>(l[2])) != 0 && l.substr(3, 3) == "   ")
      ++fields;
    for (const char* kind : {"   (Long)   ", "   (Double) ", "   (String) "})
      if (l.rfind(" FIX", 0) == 0 && l.find(kind) != std::string::npos) ++constants;
  }
  EXPECT_EQ(fields, 35);
  EXPECT_EQ(constants, 16);
  EXPECT_NE(doc.find(" 00   ImgType  String*8   X  Must be FIXIMAGE"), std::string::npos);
  EXPECT_NE(doc.find("»TETRABYTE«"), std::string::npos);
  EXPECT_EQ(doc.find(" 6. "), std::string::npos);
  EXPECT_TRUE(doc.ends_with(" \r\n\r\n\r\n\r\n[End of Fixlib documentation]\r\n\r\n"));
}

}  // namespace
}  // namespace qlb
