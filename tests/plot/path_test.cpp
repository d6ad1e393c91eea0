// Path data: the error lists, the cursor the commands leave, what each command draws
// compared with the primitives it stands for, and the pen switched off.
#include <gtest/gtest.h>

#include <functional>

#include "core/jitter.h"
#include "plot/curves.h"
#include "plot/path.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::PlotTest;

const double* const J = GEOJitter;
const float kInk[1] = {200};

class PathTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    resetGeoJitter();
    resetPlotPath();
    makeImage(0, 120, 120, 1);
    makeImage(1, 120, 120, 1);
    reopenJournal();
    COORDMODE = 0;
    PENSIZE = 2;
    PLTPenRegen = -1;
    PLTCursor = PLTLastControl = {0, 0};
  }

  static void path(std::string_view text) { PLTPath(RM00, 0, text, kInk); }

  // The path drawn into RM00 equals what `direct` draws into RM01; both start at `from`.
  static void expectDrawsLike(std::string_view text, const PLTPt& from,
                              const std::function<void(FIXMatrix&)>& direct) {
    PLTCursor = PLTLastControl = from;
    path(text);
    EXPECT_EQ(FIXErrCode, 0) << text;
    EXPECT_EQ(PLTPathErrors, "") << text;
    direct(RM01);
    ASSERT_FALSE(changed(RM00).empty()) << text;
    EXPECT_EQ(changed(RM00), changed(RM01)) << text;
  }
  // The status texts of the path itself (the pen generation writes its own).
  std::vector<std::string> pathStatus() const {
    std::vector<std::string> out;
    for (const std::string& s : ui.statusHistory)
      if (s.starts_with("Vector plot: ")) out.push_back(s);
    return out;
  }
  static void line(FIXMatrix& m, const PLTPt& p, const PLTPt& q) { PLTLine(m, 1, p, q, kInk, false); }
};

TEST_F(PathTest, ErrorListsAndCodes) {
  struct Case {
    const char* text;
    const char* errors;
  };
  const Case cases[] = {
      // M reads only "10"; "20L" stays one word because no blank goes in front of a letter.
      {"M10 20L30 40",
       "  [POS002-E.ARG]: M(m)-command - missing argument(s)\r\n"
       "  [POS003-E.UNK]: Unknown command \xC2\xBB" "20L\xC2\xAB\r\n"
       "  [POS004-E.UNK]: Unknown command \xC2\xBB" "30\xC2\xAB\r\n"
       "  [POS005-E.UNK]: Unknown command \xC2\xBB" "40\xC2\xAB\r\n"},
      {"M 0 0 L 10 10 H", "  [POS007-E.EOS]: H(h)-command - EOL detected\r\n"},
      {"L 1 1 M", "  [POS004-E.EOS]: M(m)-command - EOF detected\r\n"},
      // The interpretation ends at the command without numbers: the X is not looked at.
      {"X c", "  [POS001-E.UNK]: Unknown command \xC2\xBBX\xC2\xAB\r\n"
              "  [POS002-E.EOS]: C(c)-command - EOL detected\r\n"},
      {"Z", "  [POS001-E.INZ]: Z-command without initialization\r\n"},
      {" ,~, \t\r\n", "  [POS000-E.NUL]: String empty\r\n"},
      {"", "  [POS000-E.NUL]: String empty\r\n"},
      // E.ARG at the last number read; the words behind it are read again as commands.
      {"C 1 2 3 4 5 L 1 1", "  [POS006-E.ARG]: C(c)-command - missing argument(s)\r\n"},
      {"a 1 2 3 4 5 6 Q 1 2 3", "  [POS007-E.ARG]: A(a)-command - missing argument(s)\r\n"
                                "  [POS011-E.ARG]: Q(q)-command - missing argument(s)\r\n"},
      {"S t 1 2", "  [POS001-E.ARG]: S(s)-command - missing argument(s)\r\n"},
      // Exponents fall apart behind their letter; a minus inside a word separates nothing.
      {"L 1 1e5", "  [POS002-E.ARG]: L(l)-command - missing argument(s)\r\n"
                  "  [POS003-E.UNK]: Unknown command \xC2\xBB" "1e\xC2\xAB\r\n"
                  "  [POS004-E.UNK]: Unknown command \xC2\xBB" "5\xC2\xAB\r\n"},
      {"M 10-20 5", "  [POS001-E.ARG]: M(m)-command - missing argument(s)\r\n"
                    "  [POS002-E.UNK]: Unknown command \xC2\xBB" "10-20\xC2\xAB\r\n"
                    "  [POS003-E.UNK]: Unknown command \xC2\xBB" "5\xC2\xAB\r\n"},
      // Only the twenty letters are commands; a letter beyond ASCII is split off whole.
      {"M 1 1 B 2 \xC3\xA4" "5 5", "  [POS004-E.UNK]: Unknown command \xC2\xBB" "B\xC2\xAB\r\n"
                                   "  [POS005-E.UNK]: Unknown command \xC2\xBB" "2\xC2\xAB\r\n"
                                   "  [POS006-E.UNK]: Unknown command \xC2\xBB\xC3\xA4\xC2\xAB\r\n"
                                   "  [POS007-E.UNK]: Unknown command \xC2\xBB" "5\xC2\xAB\r\n"
                                   "  [POS008-E.UNK]: Unknown command \xC2\xBB" "5\xC2\xAB\r\n"},
      {"M 1.5.5 2", "  [POS001-E.ARG]: M(m)-command - missing argument(s)\r\n"
                    "  [POS002-E.UNK]: Unknown command \xC2\xBB" "1.5.5\xC2\xAB\r\n"
                    "  [POS003-E.UNK]: Unknown command \xC2\xBB" "2\xC2\xAB\r\n"},
  };
  for (const Case& c : cases) {
    FIXErrCode = 0;
    PLTPathErrors = "old\r\n";
    path(c.text);
    EXPECT_EQ(PLTPathErrors, c.errors) << c.text;
    EXPECT_EQ(FIXErrCode, 88) << c.text;
    EXPECT_EQ(ui.statusText(), "Vector plot: Path interpretation exit. Invalid command(s) detected.") << c.text;
  }
  // The path of the first case drew nothing.
  makeImage(0, 120, 120, 1);
  path("M10 20L30 40");
  EXPECT_TRUE(changed(RM00).empty());
}

TEST_F(PathTest, CleanTextDrawsWithoutErrorAndStatusTexts) {
  FIXErrCode = 0;
  PLTPathErrors = "old\r\n";
  path("M<9>5,5\\L~6 6 z");
  EXPECT_EQ(PLTPathErrors, "");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(pathStatus(), (std::vector<std::string>{
                                  "Vector plot: path interpretation M<9>5,5\\L~6 6 z ...",
                                  "Vector plot: Pfadkommando Moveto",
                                  "Vector plot: Pfadkommando Lineto",
                                  "Vector plot: Pfadkommando CloZepath",
                                  "Vector plot: Path interpretation complete.",
                              }));
  ui.statusHistory.clear();
  path("c 1 1 1 1 1 1 s 1 1 1 1 q 1 1 1 1 t 1 1 a 1 1 0 0 0 1 1 h 1 v 1");
  EXPECT_EQ(pathStatus(), (std::vector<std::string>{
                                  "Vector plot: path interpretation c 1 1 1 1 1 1 s 1 1 1 1 q 1 1 1 1 t 1 1 a "
                                  "1 1 0 0 0 1 1 h 1 v 1 ...",
                                  "Vector plot: Pfadkommando B\xC3\xA9zier Curveto",
                                  "Vector plot: Pfadkommando Smooth B\xC3\xA9zier Curveto",
                                  "Vector plot: Pfadkommando Quadratic B\xC3\xA9zier Curveto",
                                  "Vector plot: Pfadkommando SmooTh Quadratic B\xC3\xA9zier Curveto",
                                  "Vector plot: Pfadkommando Arcto",
                                  "Vector plot: Pfadkommando Horizontal Lineto",
                                  "Vector plot: Pfadkommando Vertical Lineto",
                                  "Vector plot: Path interpretation complete.",
                              }));
}

TEST_F(PathTest, SquareDrawsFourLinesAndLeavesTheCursorAtTheLastLineTo) {
  expectDrawsLike("M 100,100 L 0,100 L 0,0 L 100,0 Z", {7, 7}, [](FIXMatrix& m) {
    const PLTPt a{100, 100}, b{0 + J[1], 100 + J[2]}, c{0 + J[1], 0 + J[2]}, d{100 + J[1], 0 + J[2]};
    line(m, a, b);
    line(m, b, c);
    line(m, c, d);
    line(m, d, a);
  });
  EXPECT_EQ(PLTCursor, (PLTPt{100 + J[1], 0 + J[2]}));
  EXPECT_EQ(PLTLastControl, PLTCursor);
  EXPECT_EQ(PLTFigureStart, (PLTPt{100, 100}));
  EXPECT_EQ(PLTStartControl, (PLTPt{100, 100}));
  // Four sides, nothing inside.
  for (auto [c, r] : {std::pair{50, 100}, {0, 50}, {50, 0}, {100, 50}}) EXPECT_EQ(RM00(c, r, 1), 200.0f) << c << r;
  EXPECT_NE(RM00(50, 50, 1), 200.0f);
}

TEST_F(PathTest, LinesAndMovesGroupByGroupFromTheMovedCursor) {
  // Relative forms add to the cursor that the group before moved, jitter included.
  expectDrawsLike("h 10 v 10 H 5 V 5", {50, 50}, [](FIXMatrix& m) {
    const PLTPt a{50, 50}, b{50 + 10 + J[7], 50 + J[8]}, c{b[0] + J[11], b[1] + 10 + J[12]}, d{5 + J[5], c[1] + J[6]},
        e{d[0] + J[9], 5 + J[10]};
    line(m, a, b);
    line(m, b, c);
    line(m, c, d);
    line(m, d, e);
  });
  EXPECT_EQ(PLTCursor, (PLTPt{5 + J[5] + J[9], 5 + J[10]}));

  makeImage(0, 120, 120, 1);
  makeImage(1, 120, 120, 1);
  expectDrawsLike("l 10 0 0 10 L 60 50 3", {40, 40}, [](FIXMatrix& m) {
    const PLTPt a{40, 40}, b{40 + 10 + J[3], 40 + 0 + J[4]}, c{b[0] + 0 + J[3], b[1] + 10 + J[4]},
        d{60 + J[1], 50 + J[2]};
    line(m, a, b);
    line(m, b, c);
    line(m, c, d);  // the 3 is dropped without a message
  });

  // Further pairs behind M are moves; nothing is drawn.
  makeImage(0, 120, 120, 1);
  PLTCursor = {1, 2};
  path("m 10 10 20 20");
  EXPECT_EQ(PLTCursor, (PLTPt{31, 32}));
  EXPECT_EQ(PLTFigureStart, (PLTPt{31, 32}));
  EXPECT_EQ(PLTStartControl, (PLTPt{31, 32}));
  EXPECT_EQ(PLTLastControl, (PLTPt{31, 32}));
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_EQ(PLTPathErrors, "");
}

TEST_F(PathTest, CurvesReflectTheLastControlPoint) {
  expectDrawsLike("M 10 10 C 20 40 60 40 70 10 S 110 0 100 50", {0, 0}, [](FIXMatrix& m) {
    PLTBezier(m, 1, {10, 10}, {20, 40}, {60, 40}, {70, 10}, kInk);
    PLTBezier(m, 1, {70, 10}, {80, -20}, {110, 0}, {100, 50}, kInk);
  });
  EXPECT_EQ(PLTCursor, (PLTPt{100, 50}));
  EXPECT_EQ(PLTLastControl, (PLTPt{110, 0}));

  makeImage(0, 120, 120, 1);
  makeImage(1, 120, 120, 1);
  expectDrawsLike("M 10 60 q 20 -30 40 0 t 40 0", {0, 0}, [](FIXMatrix& m) {
    PLTQBezier(m, 1, {10, 60}, {30, 30}, {50, 60}, kInk);
    PLTQBezier(m, 1, {50, 60}, {70, 90}, {90, 60}, kInk);
  });
  EXPECT_EQ(PLTCursor, (PLTPt{90, 60}));
  EXPECT_EQ(PLTLastControl, (PLTPt{70, 90}));

  // After an arc (and after M, L, H, V) the reflected point is the cursor itself.
  makeImage(0, 120, 120, 1);
  makeImage(1, 120, 120, 1);
  expectDrawsLike("M 20 60 a 30 20 0 0 1 60 0 T 100 100", {0, 0}, [](FIXMatrix& m) {
    PLTArc(m, 1, {20, 60}, 30, 20, 0, 0, 1, {80, 60}, kInk);
    PLTQBezier(m, 1, {80, 60}, {80, 60}, {100, 100}, kInk);
  });
}

TEST_F(PathTest, ClosingGoesToTheFigureStartOfAnEarlierPath) {
  path("M 20 20 L 30 30");
  makeImage(0, 120, 120, 1);
  const PLTPt from = PLTCursor;
  expectDrawsLike("L 5 5 Z", from, [&](FIXMatrix& m) {
    const PLTPt to{5 + J[1], 5 + J[2]};
    line(m, from, to);
    line(m, to, {20, 20});
  });
}

TEST_F(PathTest, PenOffDoesNothingAtAll) {
  PENSIZE = 0;
  PLTPathErrors = "  [POS001-E.INZ]: Z-command without initialization\r\n";
  FIXErrCode = 0;
  PLTCursor = {3, 4};
  path("M 10 10 L 50 50 X");
  EXPECT_EQ(PLTPathErrors, "  [POS001-E.INZ]: Z-command without initialization\r\n");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_EQ(PLTCursor, (PLTPt{3, 4}));
  EXPECT_TRUE(changed(RM00).empty());
}

TEST(PathNumbers, ReadsPlainDecimalsUpToTheFirstOtherWord) {
  const std::vector<std::string> words{"", "L", "+1.5", "-.5", "3.", "-7", "1.2.3", "4"};
  std::vector<double> numbers{99};
  int32_t pos = 1;
  PLTPathNumbers(words, pos, numbers);
  EXPECT_EQ(numbers, (std::vector<double>{0, 1.5, -0.5, 3, -7}));
  EXPECT_EQ(pos, 5);
  // A command at the end of the list, or before it, reads nothing and stays.
  for (int32_t start : {7, 8, -1}) {
    pos = start;
    PLTPathNumbers(words, pos, numbers);
    EXPECT_EQ(numbers, std::vector<double>{-1}) << start;
    EXPECT_EQ(pos, start);
  }
  // None of these is a number.
  for (const char* w : {".", "-", "+", "1e5", "0x10", " 1", "1,5"}) {
    pos = 1;
    PLTPathNumbers({"", "L", w}, pos, numbers);
    EXPECT_EQ(numbers, std::vector<double>{0}) << w;
    EXPECT_EQ(pos, 1);
  }
}

}  // namespace
}  // namespace qlb
