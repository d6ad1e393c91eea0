/*
 * Checks how failures become error codes, texts and reports, and how long loops are polled for an
 * abort. A failure raised inside a trap is stored in globals, FIXDescErrorText turns the code into
 * text, and HPErrMessage builds the message box and the status line from both. An aborted poll
 * reports through the same FIXErrCode. Because these globals outlive a test, both fixtures reset
 * them before and after each one.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

#include "core/progress.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class ErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetErrorGlobals(); }
  void TearDown() override { resetErrorGlobals(); }
};

TEST_F(ErrorsTest, TextsOfTheTable) {
  // The five codes with an empty text are deliberate entries, distinct from the codes without an
  // entry, which fall back to "Unknown error".
  struct Row {
    int code;
    const char* text;
  } rows[] = {
      {0, "No error"},
      {1, "Error already detected or error code deleted"},
      {14, ""}, {15, ""}, {17, ""}, {18, ""}, {19, ""},
      {38, "File length 0 or no such file or invalid file name"},
      {42, "Spaltenanzahl größer als 262144"},
      {44, "Zeilenanzahl größer als 262144"},
      {52, "Dateiformatfehler -- Drohender Zugriff hinter Dateiende"},
      {59, "Fiximage access error"},
      {80, "TOF not »BM«. Not a Bmp file. Not importable."},
      {86, "System error in data processing"},
      {90, "Operator abort during running operation"},
      {91, "Operator abort before operation call"},
      {99, "Miscelleanous error"},
      {121, "RTA error 121"},
      {5, "Unknown error"}, {33, "Unknown error"}, {85, "Unknown error"},
      {100, "Unknown error"}, {200, "Unknown error"}, {255, "Unknown error"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(FIXDescErrorText(static_cast<uint8_t>(r.code)), r.text) << "code " << r.code;
}

TEST_F(ErrorsTest, EveryCodeHasATextAndTheLookupLeavesTheCode) {
  // An arbitrary marker value: looking up all 256 texts must not write to the current code.
  FIXErrCode = 77;
  for (int c = 0; c < 256; ++c) {
    std::string t = FIXDescErrorText(static_cast<uint8_t>(c));
    bool empty = c == 14 || c == 15 || c == 17 || c == 18 || c == 19;
    EXPECT_EQ(t.empty(), empty) << c;
  }
  EXPECT_EQ(FIXErrCode, 77);
}

TEST_F(ErrorsTest, StoredDescriptionIsAppendedTo59And86) {
  // With an empty description, no colon is appended to the table text. Once one is stored, codes
  // 59 and 86 carry it, while 38 ignores it.
  FIXSysErrText = "";
  EXPECT_EQ(FIXDescErrorText(86), "System error in data processing");
  FIXSysErrText = "File not found";
  EXPECT_EQ(FIXDescErrorText(86), "System error in data processing: File not found");
  EXPECT_EQ(FIXDescErrorText(59), "Fiximage access error: File not found");
  EXPECT_EQ(FIXDescErrorText(38), "File length 0 or no such file or invalid file name");
}

TEST_F(ErrorsTest, PendingDescriptionFollowsUnknownError) {
  PendingError e;
  e.number = 5;
  e.description = "Invalid procedure call";
  // The error counts as pending only while this scope object lives. Its description is joined with
  // a slash to an unknown code, but code 0 keeps its plain text.
  PendingErrorScope scope(e);
  EXPECT_EQ(FIXDescErrorText(200), "Unknown error/Invalid procedure call");
  EXPECT_EQ(FIXDescErrorText(0), "No error");
}

TEST_F(ErrorsTest, SubtextWithoutArgumentKeepsIt) {
  HPErrSubtextSet("Fiximage file write error");
  // A call without an argument leaves the subtext alone instead of clearing it; a number is stored
  // as its decimal text.
  HPErrSubtextSet();
  EXPECT_EQ(ErrSubtext, "Fiximage file write error");
  HPErrSubtextSet(42LL);
  EXPECT_EQ(ErrSubtext, "42");
}

TEST_F(ErrorsTest, ReportTextIsExact) {
  test::ScriptedPlatform p;
  p.boxAnswers = {MsgAnswer::Ok};
  ErrSubtext = "Copy step";
  FIXErrCode = 86;
  FIXSysErrNumber = 53;
  FIXSysErrText = "File not found";
  EXPECT_EQ(HPErrMessage("Image copy error."), 1);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].title, "QUELBA - Error message");
  EXPECT_EQ(p.boxes[0].buttons, MsgButtons::Ok);
  // No error is pending here, so the system error code is 0 and its text empty. The stored number
  // 53 appears as the last system error, and the stored description follows the text of code 86.
  const std::string expected =
      "QUELBA error text:            \tImage copy error.\r\n"
      "Error subtext:                \tCopy step\r\n"
      "\r\n"
      "FIXLIB error code:            \t86\r\n"
      "FIXLIB error text:            \tSystem error in data processing: File not found\r\n"
      "\r\n"
      "System error code:            \t0\r\n"
      "Last system error code:       \t53\r\n"
      "System error text:            \t\r\n"
      "\r\n"
      "Last API error message:       \t0\r\n"
      "\r\n"
      "\r\n"
      "(Note: Please wait here 2 seconds.)\r\n";
  EXPECT_EQ(p.boxes[0].text, expected);
  // A result of 0 from rfind with start position 0 means that the status text begins with this
  // string.
  EXPECT_EQ(p.statusText().rfind("Image copy error. (Copy step: ", 0), 0u) << p.statusText();
  EXPECT_EQ(ErrOpName, "Image copy error.");
}

TEST_F(ErrorsTest, ReportPrefersErrText) {
  test::ScriptedPlatform p;
  p.boxAnswers = {MsgAnswer::Ok};
  // A text set beforehand takes the place of the argument in both the box and the status line, and
  // it is still there afterwards.
  ErrText = "Color transformation RGB into MONO";
  FIXErrCode = 13;
  HPErrMessage("Something else.");
  EXPECT_EQ(p.boxes[0].text.rfind("QUELBA error text:            \tColor transformation RGB into MONO\r\n", 0), 0u);
  EXPECT_EQ(p.statusText().rfind("Color transformation RGB into MONO (", 0), 0u);
  EXPECT_EQ(ErrText, "Color transformation RGB into MONO");
}

TEST_F(ErrorsTest, CancelledDialogRaisedAs8091OnlyWritesTheStatus) {
  test::ScriptedPlatform p;
  FIXErrCode = 91;
  // The second lambda is the handler and runs while code 91 is being dealt with. The report then
  // returns 3 and shows no box, so no scripted answer is needed.
  bool trapped = qlbTrap([] { raiseCode(91); }, [] { EXPECT_EQ(HPErrMessage("Op."), 3); });
  EXPECT_TRUE(trapped);
  EXPECT_TRUE(p.boxes.empty());
  EXPECT_EQ(p.statusText(), "Function aborted.");
}

TEST_F(ErrorsTest, PendingErrorWithoutCodeBecomes93) {
  test::ScriptedPlatform p;
  p.boxAnswers = {MsgAnswer::Ok};
  PendingError e;
  e.number = 11;
  e.description = "Division by zero";
  {
    // The report finds a pending error but a FIXErrCode of 0, so it sets 93 itself. That code
    // stays after the scope has ended, as the check behind the block shows.
    PendingErrorScope scope(e);
    FIXErrCode = 0;
    EXPECT_EQ(HPErrMessage("Op."), 1);
  }
  EXPECT_EQ(FIXErrCode, 93);
  EXPECT_NE(p.boxes[0].text.find("FIXLIB error code:            \t93\r\n"), std::string::npos);
  EXPECT_NE(p.boxes[0].text.find("\tOperating system error message\r\n"), std::string::npos);
  EXPECT_NE(p.boxes[0].text.find("System error code:            \t11\r\n"), std::string::npos);
  EXPECT_NE(p.boxes[0].text.find("System error text:            \tDivision by zero\r\n"), std::string::npos);
}

TEST_F(ErrorsTest, TrapStoresFailureUnlessInTestMode) {
  EXPECT_TRUE(qlbTrap([] { raiseFailure(76, "Path not found"); }));
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber.value(), 76);
  EXPECT_EQ(FIXSysErrText.value(), "Path not found");

  resetErrorGlobals();
  // Running out of memory has its own code, 50, instead of the general 86.
  EXPECT_TRUE(qlbTrap([] { throw std::bad_alloc(); }));
  EXPECT_EQ(FIXErrCode, 50);

  resetErrorGlobals();
  // In test mode qlbTrap lets the failure through to the caller, so it surfaces as an exception.
  TestFlag = -1;
  EXPECT_THROW(qlbTrap([] { raiseFailure(6, "Overflow"); }), QlbFailure);
}

TEST_F(ErrorsTest, FixTrapIsArmedEvenInTestModeAndGives59) {
  TestFlag = -1;
  EXPECT_TRUE(fixTrap([] { raiseFailure(53, "File not found"); }));
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_EQ(FIXDescErrorText(59), "Fiximage access error: File not found");
}

class PollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
  }
  void TearDown() override {
    resetErrorGlobals();
    resetProgressGlobals();
  }
};

// Rows 1 to 19 return 0 without touching the bar, the status or the poll count. Row 20 polls once
// and sets the bar to 20 / 20 = 1.
TEST_F(PollTest, ActsOnEveryTwentiethRow) {
  test::ScriptedPlatform p;
  p.setProgressRange(0, 10);
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(DIPProgress(row, "Filter"), 0);
  EXPECT_EQ(p.pollCount, 0);
  EXPECT_TRUE(p.statusHistory.empty());
  EXPECT_EQ(DIPProgress(20, "Filter"), 0);
  EXPECT_EQ(p.progress().Value, 1.0f);
  EXPECT_EQ(p.statusText(), "Filter: Address 20");
  EXPECT_EQ(p.pollCount, 1);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(PollTest, ClampsToTheBarRange) {
  test::ScriptedPlatform p;
  p.setProgressRange(2, 5);
  // The bar value is the row divided by 20, held within 2 to 5: row 0 gives 0 and is raised to 2,
  // row 200 gives 10 and is cut to 5, row -40 gives -2 and is raised to 2. The status keeps the
  // unclamped row.
  DIPProgress(0, "Op");
  EXPECT_EQ(p.progress().Value, 2.0f);
  DIPProgress(200, "Op");
  EXPECT_EQ(p.progress().Value, 5.0f);
  DIPProgress(-40, "Op");
  EXPECT_EQ(p.progress().Value, 2.0f);
  EXPECT_EQ(p.statusText(), "Op: Address -40");
}

TEST_F(PollTest, AbortRequestIsActedOnAtTheNextMultipleOfTwenty) {
  test::ScriptedPlatform p;
  p.setProgressRange(0, 100);
  DIPProgress(20, "Op");
  FIXAbortFlag = -1;  // the user pressed Esc at row 21
  for (int row = 21; row < 40; ++row) EXPECT_EQ(DIPProgress(row, "Op"), 0);
  EXPECT_EQ(DIPProgress(40, "Op"), -1);
  EXPECT_EQ(p.statusText(), "Op: Aborted.");
  // The bar does not stay at the row of the abort.
  EXPECT_EQ(p.progress().Value, 0.0f);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(DIPAborted, -1);
  // The request is used up by the abort, so it cannot stop the next operation as well.
  EXPECT_EQ(FIXAbortFlag, 0);
}

TEST_F(PollTest, ScriptedAbortEndsALoopWithCode90) {
  test::ScriptedPlatform p;
  p.setProgressRange(0, 50);
  // Polls happen at rows 20, 40 and 60, so the third one ends the loop at row 60.
  p.abortOnPoll = 3;
  int lastRow = 0;
  for (int row = 1; row <= 1000; ++row) {
    lastRow = row;
    if (DIPProgress(row, "Loop") == -1) break;
  }
  EXPECT_EQ(lastRow, 60);
  EXPECT_EQ(FIXErrCode, 90);
}

}  // namespace
}  // namespace qlb
