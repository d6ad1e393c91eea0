// Contour lines of two to four equidistances: the grey value of each run, the order of the
// equidistances, the auxiliary line, the registers each run and merge leaves, an abort and
// a failed run.

#include "contours/contour_lines.h"

#include "contour_fixture.h"

namespace qlb::test {
namespace {

using Rows = std::vector<std::string>;

// Heights 10 x column; columns 0 .. 11 of row 3 after the command.
class Equidistances : public ContourTest {
 protected:
  // Column 10 is the first to reach height 100, so the mark for equidistance 100 sits on column 9,
  // the last one below the level; for 20 the marks fall on the odd columns.
  static void ramp(int32_t n) { image(n, 12, 5, 1, [](int32_t x, int32_t, int32_t) { return x * 10; }); }
  static Rows row3() { return picture(0, 0, 11, 3, 3); }
  // What the runs wrote into the auxiliary line (the engine writes there too).
  std::vector<std::string> equidistanceTexts() const {
    std::vector<std::string> texts;
    for (const std::string& t : ui.auxHistory)
      if (t.rfind("ÄQ ", 0) == 0) texts.push_back(t);
    return texts;
  }
};

TEST_F(Equidistances, EachRunHasItsGreyAndTheFirstRunWins) {
  struct Case {
    const char* command;
    std::vector<double> q;
    const char* row;
    std::vector<std::string> aux;
  };
  // Where levels of several runs coincide, the earlier equidistance keeps the pixel. With 100, 40,
  // 20, 10 the step behind column 3 reaches 40, a multiple of 20 and 10 as well, and shows the
  // grey of the second run. In the last row 0.126 crosses at every column, so the row is uniform
  // and the texts check the rounding to two decimals.
  const Case cases[] = {
      {"Höhenlinie", {100}, ".........#..", {}},
      {"Höhenlinien2Äq", {100, 20}, ".-.-.-.-.#.-", {"ÄQ 100.00", "ÄQ 20.00"}},
      {"Höhenlinien2Äq", {20, 100}, ".#.#.#.#.#.#", {"ÄQ 20.00", "ÄQ 100.00"}},
      {"Höhenlinien2Äq", {20, 20}, ".#.#.#.#.#.#", {"ÄQ 20.00", "ÄQ 20.00"}},
      {"Höhenlinien3Äq", {100, 40, 20}, ".-.+.-.+.#.+", {"ÄQ 100.00", "ÄQ 40.00", "ÄQ 20.00"}},
      {"Höhenlinien4Äq", {100, 40, 20, 10}, ":-:+:-:+:#:+", {"ÄQ 100.00", "ÄQ 40.00", "ÄQ 20.00", "ÄQ 10.00"}},
      {"Höhenlinien4Äq", {0.126, 1234.5678, 20, 10}, "############", {"ÄQ 0.13", "ÄQ 1234.57", "ÄQ 20.00", "ÄQ 10.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.q[0]));
    // The command replaces the heights in register 0 by its lines, so each case needs a fresh
    // ramp.
    ramp(0);
    ui.auxHistory.clear();
    std::vector<double> q = c.q;
    // Unused equidistances are passed as 0; c.q keeps the real count for the status text below.
    q.resize(4);
    contours(c.command, 1, q[0], q[1], q[2], q[3]);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(row3(), Rows{c.row});
    EXPECT_EQ(equidistanceTexts(), c.aux);
    const size_t n = c.q.size();
    const std::string finished = n == 1 ? "Contour lines, 1 equidistance: Finished."
                                        : "Contour lines with " + std::to_string(n) + " equidistances: Finished.";
    EXPECT_TRUE(statusSeen(finished + " Printing norm values selected."));
    EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 255);
    EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 0);
  }
}

TEST_F(Equidistances, TestModeKeepsEveryRunAndMerge) {
  for (int16_t flag : {int16_t(-1), int16_t(0)}) {
    SCOPED_TRACE(flag);
    resetRegisters();
    TestFlag = flag;
    ramp(4);
    // The third and fourth equidistances travel in CmdParD1 and CmdParD2, which must be set before
    // the call.
    CmdParD1 = 20;
    CmdParD2 = 10;
    SUBRelContours4Eq(RM04, 4, RM00, 0, 1, 100, 40);
    ASSERT_EQ(FIXErrCode, 0);
    // Registers 24 to 27 hold the runs for 100, 40, 20 and 10; 28 merges the first pair, 29 the
    // second, and RM00 is 28 laid over 29. With flag 0 all six are released, so their content is
    // not read.
    for (int32_t r = 24; r <= 29; ++r) EXPECT_EQ(RMUsed[r], flag) << r;
    if (flag == -1) {
      EXPECT_EQ(picture(24, 0, 11, 3, 3), Rows{".........#.."});
      EXPECT_EQ(picture(25, 0, 11, 3, 3), Rows{"...+...+...+"});
      EXPECT_EQ(picture(26, 0, 11, 3, 3), Rows{".-.-.-.-.-.-"});
      EXPECT_EQ(picture(27, 0, 11, 3, 3), Rows{"::::::::::::"});
      EXPECT_EQ(picture(28, 0, 11, 3, 3), Rows{"...+...+.#.+"});
      EXPECT_EQ(picture(29, 0, 11, 3, 3), Rows{":-:-:-:-:-:-"});
    }
    EXPECT_EQ(row3(), Rows{":-:+:-:+:#:+"});
  }
}

TEST_F(Equidistances, AnAbortInASecondRunLeavesTheTargetAsItWas) {
  ramp(0);
  const FIXMatrix dem = RM00;
  // The abort comes at the first poll of the second run.
  ui.onPoll = [&](int) {
    if (ui.auxText() == "ÄQ 20.00") FIXAbortFlag = -1;
  };
  contours("Höhenlinien2Äq", 1, 100, 20);
  ui.onPoll = {};
  EXPECT_EQ(DIPAborted, -1);
  EXPECT_EQ(FIXErrCode, 90);
  // The pass count belongs to a single run: the second run stops in its own first pass.
  EXPECT_TRUE(statusSeen("Contour lines, pass 1/2, band I: Aborted."));
  EXPECT_EQ(equidistanceTexts(), (std::vector<std::string>{"ÄQ 100.00", "ÄQ 20.00"}));
  EXPECT_TRUE(RM00 == dem);
  for (const std::string& s : ui.statusHistory) EXPECT_EQ(s.find("Finished. Printing"), std::string::npos) << s;
}

TEST_F(Equidistances, AFailedRunDoesNotStopTheOthers) {
  ramp(4);
  // The run with 30000 fails and the one with 100 succeeds: the error code and subtext stay set,
  // yet the finish message appears and the first line reaches RM00.
  SUBRelContours2Eq(RM04, 4, RM00, 0, 1, 100, 30000);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(ErrSubtext, "Contour lines: Error during pass 1/2");
  EXPECT_TRUE(statusSeen("Contour lines with 2 equidistances: Finished. Printing norm values selected."));
  EXPECT_EQ(row3(), Rows{".........#.."});
}

}  // namespace
}  // namespace qlb::test
